#pragma once
// Loading of base files: libraries of ready records, one section each.
#include <string>

#include <pugixml.hpp>

#include "rel_error_code.h"

namespace rel {

/// Parses file_name and returns its top-level section; throws relException
/// with code when the file does not parse (detail: the parser's description)
/// or has no such section (the document is printed to standard output first).
pugi::xml_node load_base_section_e(pugi::xml_document &doc, const std::string &file_name, const char *section,
                                   relError code);

/// Prints a node or document as the readers' diagnostics do: one blank per level.
void print_xml_diagnostic(const pugi::xml_node &node);

}  // namespace rel
