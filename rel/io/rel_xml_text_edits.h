#pragma once
// Changes made inside the text of an XML file as the user wrote it: where a
// start tag's attributes stand, and spans of the text replaced, so that every
// byte no change touches (comments, layout, quotes, numbers as written) stays.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace rel {

/// Where the attributes of one start tag stand in the text.
struct relTagAttributes {
    struct Span {
        std::size_t value_begin, value_end;  ///< the value, between its quotes
        std::size_t end;                     ///< just past the closing quote
        std::size_t blank_begin;             ///< the blanks before the attribute's name begin here
    };
    std::map<std::string, Span> spans;
    std::size_t after_name = 0;       ///< just past the tag's name
    std::size_t attributes_end = 0;   ///< just past the last attribute (after_name when none)
    std::size_t close = 0;            ///< the '>' or the '/' of "/>" that ends the tag
    bool self_closing = false;        ///< the tag ends with "/>"
};

/// Scans the start tag whose name begins at name_at (a pugixml node's
/// offset_debug() in a document parsed from text). Throws relException 36,
/// "Cannot write the model file <file>: <why>", when the tag is malformed.
relTagAttributes scan_start_tag(const std::string &text, std::size_t name_at, const std::string &file);

/// One change of a text: [at, at + length) becomes replacement.
struct relTextEdit {
    std::size_t at, length;
    std::string replacement;
};

/// Applies edits planned on the original offsets, from the end backwards; of
/// two insertions at one place the one planned first stands first.
void apply_text_edits(std::string &text, std::vector<relTextEdit> edits);

}  // namespace rel
