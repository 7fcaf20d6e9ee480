/*
 * Reads and writes a model's maintenance records. Each record is built from the attributes of one
 * <item> element and written back as one <item> under a single <maint> section. xml_to empties the
 * list before loading, so a later call replaces the records rather than adding to them.
 * load_file_e takes the <maint> section from a separate file through load_base_section_e.
 */
#include "rel_maintenance.h"

#include "rel_base_file.h"
#include "rel_xml_number.h"

namespace rel {

relMaintenance::relMaintenance(const pugi::xml_node &node)
    : id(xml_attr_int(node.attribute("id"))),
      label(node.attribute("label").value()),
      interval(xml_attr_real(node.attribute("interval"))),
      detect(xml_attr_real(node.attribute("detect"))),
      coming(xml_attr_real(node.attribute("coming"))),
      supply(xml_attr_real(node.attribute("supply")))
{
}

// Each call appends a new <item> child, so writing the same record twice into one node gives two
// items.
void relMaintenance::to_xml(pugi::xml_node &node) const
{
    pugi::xml_node item = node.append_child("item");
    item.append_attribute("id").set_value(id);
    item.append_attribute("label").set_value(label.c_str());
    xml_set_real(item.append_attribute("interval"), interval);
    xml_set_real(item.append_attribute("detect"), detect);
    xml_set_real(item.append_attribute("coming"), coming);
    xml_set_real(item.append_attribute("supply"), supply);
}

void relMaintenanceList::xml_to(const pugi::xml_node &node)
{
    Clear();
    for (pugi::xml_node item : node.children("item")) {
        auto *m = new relMaintenance(item);
        // find scans every record pushed so far, so loading n items costs up to n passes over the
        // list.
        if (find(m->id)) {
            delete m;  // the first record of an id wins
        } else {
            push_back(m);
        }
    }
}

void relMaintenanceList::to_xml(pugi::xml_node &node) const
{
    pugi::xml_node section = node.append_child("maint");
    for (const relMaintenance *m : *this) m->to_xml(section);
}

void relMaintenanceList::load_file_e(const std::string &file_name)
{
    pugi::xml_document doc;
    xml_to(load_base_section_e(doc, file_name, "maint", relError::maintenance_not_defined));
}

relMaintenance *relMaintenanceList::find(int wanted) const
{
    // Null entries are passed over, so a hole in the list never matches an id.
    for (relMaintenance *m : *this)
        if (m && m->id == wanted) return m;
    return nullptr;
}

}  // namespace rel
