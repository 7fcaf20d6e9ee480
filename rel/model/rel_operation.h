#pragma once
// Operations (operating modes): the model's catalogue and every element's own copies.
// Their XML reading and writing (the xml_to, to_xml and load_file_e members)
// is defined with the other file formats, in rel_catalogue_xml.cpp.
#include <string>

#include <pugixml.hpp>

#include "rel_pointer_list.h"

namespace rel {

class relOperation {
public:
    relOperation(const std::string &label, int index) : label(label), index(index) {}
    relOperation(const relOperation &) = default;
    explicit relOperation(const pugi::xml_node &node) { xml_to(node); }
    virtual ~relOperation() = default;

    /// Absent attributes leave their field unchanged.
    void xml_to(const pugi::xml_node &node);
    void to_xml(pugi::xml_node &node) const;

    std::string label;
    int index = 0;
};

class relOperationList : public relPointerList<relOperation *> {
public:
    relOperationList() = default;
    explicit relOperationList(const pugi::xml_node &node) { xml_to(node); }
    relOperationList(const relOperationList &) = delete;
    /// Deep copy.
    relOperationList &operator=(const relOperationList &src);

    void xml_to(const pugi::xml_node &node);
    /// Appends an "operation" section (written even when empty).
    void to_xml(pugi::xml_node &node) const;
    /// Loads an operations base file; throws code 48.
    void load_file_e(const std::string &file_name);
    relOperation *find(int index) const;
    /// The indices in list order, joined by "," ("" when empty).
    std::string show() const;
};

}  // namespace rel
