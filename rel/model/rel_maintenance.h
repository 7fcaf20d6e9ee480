#pragma once
// Maintenance systems: the records elements refer to by id, and their list.
// Their XML reading and writing (the xml_to, to_xml and load_file_e members)
// is defined with the other file formats, in rel_catalogue_xml.cpp.
#include <string>

#include <pugixml.hpp>

#include "rel_pointer_list.h"

namespace rel {

class relMaintenance {
public:
    relMaintenance() = default;
    relMaintenance(const relMaintenance &) = default;
    relMaintenance &operator=(const relMaintenance &) = default;
    /// Reads an "item" node; a missing id gives 0.
    explicit relMaintenance(const pugi::xml_node &node);
    /// Appends one "item" child to node.
    void to_xml(pugi::xml_node &node) const;

    int id = -1;
    std::string label;
    double interval = 0;  ///< maintenance period Tm, hours
    double detect = 0;    ///< time to detect a failure, hours
    double coming = 0;    ///< time for the crew to arrive (MTTA), hours
    double supply = 0;    ///< spare-part supply delay, hours
};

class relMaintenanceList : public relPointerList<relMaintenance *> {
public:
    relMaintenanceList() = default;
    explicit relMaintenanceList(const pugi::xml_node &node) { xml_to(node); }

    /// Replaces the records by the "item" children of node; a repeated id is dropped.
    void xml_to(const pugi::xml_node &node);
    /// Appends a "maint" section (written even when empty).
    void to_xml(pugi::xml_node &node) const;
    /// Loads a maintenance base file; throws code 50.
    void load_file_e(const std::string &file_name);
    relMaintenance *find(int id) const;
};

}  // namespace rel
