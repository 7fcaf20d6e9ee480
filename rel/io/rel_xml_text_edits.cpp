/*
 * Finds where a start tag's attributes stand in raw XML text, and applies planned replacements to
 * that text. Callers turn the offsets from scan_start_tag into relTextEdit values measured on the
 * unchanged text. apply_text_edits then performs them all together, so no offset needs adjusting
 * between edits.
 */
#include "rel_xml_text_edits.h"

#include <algorithm>

#include "rel_exception.h"

namespace rel {

namespace {

[[noreturn]] void fail(const std::string &file, const std::string &why)
{
    throw relException(relError::model_not_saved, "Cannot write the model file " + file + ": " + why);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

relTagAttributes scan_start_tag(const std::string &text, std::size_t name_at, const std::string &file)
{
    relTagAttributes tag;
    std::size_t p = name_at;
    while (p < text.size() && !is_blank(text[p]) && text[p] != '>' && text[p] != '/') ++p;
    // attributes_end starts equal to after_name and stays so when the tag has no attributes.
    tag.after_name = tag.attributes_end = p;
    for (;;) {
        const std::size_t blank_begin = p;
        while (p < text.size() && is_blank(text[p])) ++p;
        if (p >= text.size()) fail(file, "a start tag has no end");
        if (text[p] == '>' || text[p] == '/') {
            tag.close = p;
            tag.self_closing = text[p] == '/';
            return tag;
        }
        const std::size_t name_begin = p;
        while (p < text.size() && text[p] != '=' && !is_blank(text[p])) ++p;
        const std::string name = text.substr(name_begin, p - name_begin);
        while (p < text.size() && is_blank(text[p])) ++p;
        if (p >= text.size() || text[p] != '=') fail(file, "an attribute without a value");
        ++p;
        while (p < text.size() && is_blank(text[p])) ++p;
        if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) fail(file, "an attribute value without quotes");
        const char quote = text[p++];
        const std::size_t value_begin = p;
        // The value ends at the next matching quote, so the other quote kind and '>' may stand
        // inside it.
        p = text.find(quote, p);
        if (p == std::string::npos) fail(file, "an attribute value has no end");
        // A later attribute with the same name replaces the earlier span. For the text <element
        // id="3"/> with name_at 1, after_name is 8 and id gets the span {13, 14, 15, 8}.
        // attributes_end becomes 15, and the next pass sets close to 15 and self_closing to true.
        tag.spans[name] = {value_begin, p, p + 1, blank_begin};
        tag.attributes_end = ++p;
    }
}

void apply_text_edits(std::string &text, std::vector<relTextEdit> edits)
{
    // Backwards, so that earlier offsets stay valid; of two insertions at one
    // place the later planned goes in first and so stands after the earlier one.
    std::stable_sort(edits.begin(), edits.end(), [](const relTextEdit &a, const relTextEdit &b) { return a.at < b.at; });
    // Example: two insertions at 1 in "ab", with X planned before Y. Y goes in first to give
    // "aYb", then X goes in before it to give "aXYb".
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) text.replace(it->at, it->length, it->replacement);
}

}  // namespace rel
