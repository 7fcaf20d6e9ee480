// The catalogues in XML: the "item" records of the maintenance, operation and
// print sections, read from and written to model files and catalogue (base)
// files. The records themselves and their lists are model units
// (rel_maintenance.h, rel_operation.h, rel_print.h); their reading and writing
// live here, beside the other file formats.
#include "rel_base_file.h"
#include "rel_maintenance.h"
#include "rel_operation.h"
#include "rel_print.h"
#include "rel_xml_number.h"

namespace rel {

// Maintenance systems.

relMaintenance::relMaintenance(const pugi::xml_node &node)
    : id(xml_attr_int_e(node.attribute("id"), std::string("Maintenance system \"") + node.attribute("label").value() + "\"")),
      label(node.attribute("label").value()),
      interval(xml_attr_real(node.attribute("interval"))),
      detect(xml_attr_real(node.attribute("detect"))),
      coming(xml_attr_real(node.attribute("coming"))),
      supply(xml_attr_real(node.attribute("supply")))
{
}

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
    // Read aside: a refused record leaves the list as it was.
    relMaintenanceList read;
    for (pugi::xml_node item : node.children("item")) {
        auto *m = new relMaintenance(item);
        if (read.find(m->id)) {
            delete m;  // the first record of an id wins
        } else {
            read.push_back(m);
        }
    }
    swap(read);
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

// Operations.

void relOperation::xml_to(const pugi::xml_node &node)
{
    if (pugi::xml_attribute a = node.attribute("index"))
        index = xml_attr_int_e(a, std::string("Operation \"") + node.attribute("label").value() + "\"");
    if (pugi::xml_attribute a = node.attribute("label")) label = a.value();
}

void relOperation::to_xml(pugi::xml_node &node) const
{
    pugi::xml_node item = node.append_child("item");
    item.append_attribute("index").set_value(index);
    item.append_attribute("label").set_value(label.c_str());
}

void relOperationList::xml_to(const pugi::xml_node &node)
{
    // Read aside: a refused record leaves the list as it was.
    relOperationList read;
    for (pugi::xml_node item : node.children("item")) read.push_back(new relOperation(item));
    swap(read);
}

void relOperationList::to_xml(pugi::xml_node &node) const
{
    pugi::xml_node section = node.append_child("operation");
    for (const relOperation *op : *this) op->to_xml(section);
}

void relOperationList::load_file_e(const std::string &file_name)
{
    pugi::xml_document doc;
    xml_to(load_base_section_e(doc, file_name, "operation", relError::operations_not_defined));
}

// Report parameters (print records).

void relPrint::xml_to(const pugi::xml_node &node)
{
    time = 0;
    if (pugi::xml_attribute a = node.attribute("pt")) {
        type = rel_print_pt;
        time = xml_attr_real(a);
        label = std::string("P(") + a.value() + ")";
    } else if (pugi::xml_attribute b = node.attribute("kogt")) {
        type = rel_print_kogt;
        time = xml_attr_real(b);
        label = std::string("K\xD0\xBE" "af(") + b.value() + ")";  // the o is Cyrillic
    } else {
        type = rel_print_unknown;
    }
    if (pugi::xml_attribute l = node.attribute("label")) label = l.value();
}

void relPrint::to_xml(pugi::xml_node &node) const
{
    pugi::xml_node item = node.append_child("item");
    xml_set_real(item.append_attribute(rel_type_print_to_string(type).c_str()), time);
    item.append_attribute("label").set_value(label.c_str());
}

void relPrintList::xml_to(const pugi::xml_node &node)
{
    Clear();
    for (pugi::xml_node item : node.children("item")) push_back(new relPrint(item));
}

void relPrintList::to_xml(pugi::xml_node &node) const
{
    pugi::xml_node section = node.append_child("print");
    for (const relPrint *p : *this) p->to_xml(section);
}

void relPrintList::load_file_e(const std::string &file_name)
{
    pugi::xml_document doc;
    xml_to(load_base_section_e(doc, file_name, "print", relError::report_params_not_defined));
}

}  // namespace rel
