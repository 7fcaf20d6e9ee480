/*
 * Helpers for the XML files: an iterative depth check on nested "element" nodes, the file-name and
 * declaration conventions, and turning a document into text that save_file_safely_e then writes.
 * check_element_depth_e walks the tree in document order without recursion. It keeps a running
 * count of the "element" nodes on the path from top.
 */
#include "rel_xml_file.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "rel_exception.h"
#include "rel_safe_save.h"

namespace rel {

namespace {

bool is_element_node(const pugi::xml_node &n)
{
    return n.type() == pugi::node_element && std::strcmp(n.name(), "element") == 0;
}

}  // namespace

void check_element_depth_e(const pugi::xml_node &top, int allowed)
{
    pugi::xml_node n = top.first_child();
    // Only "element" nodes add a level; text, comments and other tags between them do not. So with
    // allowed 2, the third nested element throws.
    int depth = 0;  // "element" nodes on the path from top to n, n included
    while (n) {
        if (is_element_node(n) && ++depth > allowed)
            throw relException(relError::model_not_loaded,
                               "Elements nested deeper than " + std::to_string(max_element_depth) + " levels");
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        // Leave n, and every ancestor whose last child it was.
        for (;;) {
            // n is being left, so an element n no longer counts toward the path of whatever the
            // walk reaches next.
            if (is_element_node(n)) --depth;
            if (pugi::xml_node next = n.next_sibling()) {
                n = next;
                break;
            }
            n = n.parent();
            // Climbing back to top ends the walk, so top's own siblings are never visited.
            if (!n || n == top) return;
        }
    }
}

std::string xml_file_name(const std::string &name)
{
    // Any occurrence counts, not only a suffix: "plan.xml.bak" is returned as it is, while "plan"
    // becomes "plan.xml".
    return name.find(".xml") == std::string::npos ? name + ".xml" : name;
}

void add_xml_declaration(pugi::xml_document &doc)
{
    pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("UTF-8");
}

std::string xml_document_text(const pugi::xml_document &doc)
{
    std::ostringstream text;
    doc.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

void save_xml_document(const pugi::xml_document &doc, const std::string &file_name)
{
    save_file_safely_e(file_name, xml_document_text(doc));
}

}  // namespace rel
