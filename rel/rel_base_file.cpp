/*
 * Loads an XML base file and returns its named top-level section. A parse failure or a missing
 * section becomes relException with the caller's code.
 */
#include "rel_base_file.h"

#include <iostream>

#include "rel_exception.h"

namespace rel {

void print_xml_diagnostic(const pugi::xml_node &node)
{
    node.print(std::cout, " ");
    std::cout.flush();
}

pugi::xml_node load_base_section_e(pugi::xml_document &doc, const std::string &file_name, const char *section, int code)
{
    const pugi::xml_parse_result result = doc.load_file(file_name.c_str());
    if (!result) throw relException(code, result.description());
    pugi::xml_node node = doc.child(section);
    if (!node) {
        // When the section is missing, the parsed document is printed to standard output before
        // the throw.
        print_xml_diagnostic(doc);
        throw relException(code);
    }
    return node;
}

}  // namespace rel
