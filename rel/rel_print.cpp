/*
 * Reads and writes report print requests as XML items under a "print" section. An item's "pt" or
 * "kogt" attribute picks the type and gives the time, and relPrintList rebuilds itself from a
 * section or from a file.
 */
#include "rel_print.h"

#include "rel_base_file.h"
#include "rel_xml_number.h"

namespace rel {

void relPrint::xml_to(const pugi::xml_node &node)
{
    // Reset here so that an item with neither attribute ends with time 0.
    time = 0;
    // "pt" wins when an item has both attributes; e.g. pt="10" gives time 10 and the label
    // "P(10)".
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
    // A "label" attribute replaces the label built above.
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
