#pragma once
// What the XML files written for other programs (the XML report, the plots,
// the MEF export) may hold: XML 1.0 characters in UTF-8. Labels, file names
// and separators are taken as the user gave them (a model file may hold any
// bytes in a label, and its saves keep them); on their way into such an
// output, what XML 1.0 cannot hold becomes U+FFFD, the replacement character.
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace rel {

/// Whether the text is UTF-8 of XML 1.0 characters only: no invalid or
/// overlong sequence, no surrogate, no U+FFFE or U+FFFF, and of the control
/// characters below U+0020 only tab, line feed and carriage return.
bool is_xml_legal_text(std::string_view text);

/// The text with what is_xml_legal_text refuses replaced by U+FFFD: one for
/// each byte that starts no well-formed UTF-8 sequence, one for each refused
/// character; legal text comes back unchanged.
std::string xml_legal_text(std::string_view text);

/// The legal text escaped for an attribute value between double quotes or for
/// character data: & < > " as entities, tab, line feed and carriage return as
/// character references (so that a reader's attribute normalisation keeps them).
std::string xml_escaped_text(std::string_view text);

/// Makes every attribute value and every text of the node and its subtree
/// legal (as xml_legal_text). Returns whether anything changed.
bool make_xml_legal(pugi::xml_node node);

/// Whether the subtree needs make_xml_legal.
bool is_xml_legal(const pugi::xml_node &node);

}  // namespace rel
