#pragma once
// Text written into HTML documents. Labels, file names and every other text
// the user gave are taken as given (any bytes); on their way into a document
// they pass here, once, and come out as characters an HTML parser reads as
// text: never markup, never a parse error.
#include <string>
#include <string_view>

namespace rel {

/// The text with what an HTML parser refuses replaced by U+FFFD: bytes that
/// are no UTF-8, control characters other than tab and line feed (a carriage
/// return included) and noncharacters. For text that a writer of its own
/// escapes afterwards (the SVG plots put inline).
std::string html_legal_text(std::string_view text);

/// The text as HTML character data or a double-quoted attribute value:
/// html_legal_text with & < > " ' as character references.
std::string html_escaped(std::string_view text);

}  // namespace rel
