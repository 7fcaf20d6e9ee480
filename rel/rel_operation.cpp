/*
 * Reads and writes operation records as XML "item" nodes. Each relOperation takes its index and
 * label from one item, and relOperationList rebuilds itself from the items of an "operation"
 * section, given as a node or loaded from a file, and writes them back under a new section.
 */
#include "rel_operation.h"

#include "rel_base_file.h"
#include "rel_xml_number.h"

namespace rel {

void relOperation::xml_to(const pugi::xml_node &node)
{
    // Only the attributes that are present change the members; a missing one keeps its earlier
    // value.
    if (pugi::xml_attribute a = node.attribute("index")) index = xml_attr_int(a);
    if (pugi::xml_attribute a = node.attribute("label")) label = a.value();
}

void relOperation::to_xml(pugi::xml_node &node) const
{
    pugi::xml_node item = node.append_child("item");
    item.append_attribute("index").set_value(index);
    item.append_attribute("label").set_value(label.c_str());
}

relOperationList &relOperationList::operator=(const relOperationList &src)
{
    // Without this test, Clear would empty the source before it is copied.
    if (this == &src) return *this;
    Clear();
    for (const relOperation *op : src) push_back(new relOperation(*op));
    return *this;
}

void relOperationList::xml_to(const pugi::xml_node &node)
{
    Clear();
    for (pugi::xml_node item : node.children("item")) push_back(new relOperation(item));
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

relOperation *relOperationList::find(int wanted) const
{
    // Null entries are skipped and the first match is returned, so with duplicate indexes the
    // earliest one wins; nullptr when none matches.
    for (relOperation *op : *this)
        if (op && op->index == wanted) return op;
    return nullptr;
}

std::string relOperationList::show() const
{
    // The indexes are joined by commas, e.g. "1,4,7"; an empty list gives "".
    std::string out;
    for (const relOperation *op : *this) {
        if (!out.empty()) out += ",";
        out += std::to_string(op->index);
    }
    return out;
}

}  // namespace rel
