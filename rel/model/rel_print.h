#pragma once
// Extra report parameters: P(t) or Koaf(t) at a given time.
// Their XML reading and writing (the xml_to, to_xml and load_file_e members)
// is defined with the other file formats, in rel_catalogue_xml.cpp.
#include <string>

#include <pugixml.hpp>

#include "rel_pointer_list.h"
#include "rel_types.h"

namespace rel {

class relPrint {
public:
    relPrint(rel_type_print type, const std::string &label, double time) : type(type), time(time), label(label) {}
    relPrint(const relPrint &) = default;
    explicit relPrint(const pugi::xml_node &node) { xml_to(node); }
    virtual ~relPrint() = default;

    void xml_to(const pugi::xml_node &node);
    void to_xml(pugi::xml_node &node) const;

    rel_type_print type = rel_print_unknown;
    double time = 0;  ///< hours
    std::string label;
};

class relPrintList : public relPointerList<relPrint *> {
public:
    relPrintList() = default;
    explicit relPrintList(const pugi::xml_node &node) { xml_to(node); }

    void xml_to(const pugi::xml_node &node);
    /// Appends a "print" section (written even when empty).
    void to_xml(pugi::xml_node &node) const;
    /// Loads a report-parameters base file; throws code 49.
    void load_file_e(const std::string &file_name);
};

}  // namespace rel
