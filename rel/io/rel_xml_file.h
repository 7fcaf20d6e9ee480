#pragma once
// Writing conventions shared by model and node files.
#include <string>

#include <pugixml.hpp>

namespace rel {

class relBaseLight;

/// Deepest nesting of "element" nodes the readers accept: every step of the
/// tree's reading, calculation and reports goes one call deeper per level.
constexpr int max_element_depth = 1000;

/// Throws relException 35 naming the limit when "element" nodes nest deeper
/// than `allowed` levels anywhere below top. The walk itself is iterative, so
/// any depth that the parser accepted is measured safely.
void check_element_depth_e(const pugi::xml_node &top, int allowed);

/// Whether the files carry a node's spare-part counts ("exp_or_spta" and
/// "min_spta"): only an element with an exponential-like law whose units
/// combine by "or" has them. They are read when present and written when the
/// count is not 0; for every other node the files neither read nor write them.
bool spare_parts_in_file(const relBaseLight &node);

/// The written name: ".xml" appended unless the name already contains ".xml".
std::string xml_file_name(const std::string &name);
/// Adds the declaration version="1.0" encoding="UTF-8".
void add_xml_declaration(pugi::xml_document &doc);
/// The text of doc as written to files: one tab per level, UTF-8.
std::string xml_document_text(const pugi::xml_document &doc);
/// Writes doc with one tab per level in place of file_name (see
/// save_file_safely_e): a failed write leaves the old file intact and throws
/// relException 36 naming the file and the reason. Texts are written as they
/// are (a control character as a character reference): model and node files
/// give back every label exactly; files for other programs are first made
/// legal XML (make_xml_legal in rel_xml_text.h).
void save_xml_document(const pugi::xml_document &doc, const std::string &file_name);

}  // namespace rel
