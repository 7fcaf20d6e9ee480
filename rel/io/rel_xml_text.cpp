/*
 * Checks and repairs UTF-8 text against the XML 1.0 character set. first_sequence classifies the
 * leading sequence of a text. The string functions step through a text sequence by sequence, and
 * either refuse it, replace each refused sequence with U+FFFD, or also escape markup characters.
 * for_each_text walks a pugixml subtree without recursion, so is_xml_legal and make_xml_legal can
 * check or rewrite every name, value and attribute in it.
 */
#include "rel_xml_text.h"

namespace rel {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Continuation bytes have the bit pattern 10xxxxxx.
bool continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

/// The UTF-8 sequence at the start of a text: its length (1 for a byte that
/// starts no well-formed sequence) and whether it is an XML 1.0 character.
struct Sequence {
    std::size_t length;
    bool legal;
};

/// The ranges are those of well-formed UTF-8: no overlong form, no surrogate,
/// nothing above U+10FFFF.
Sequence first_sequence(std::string_view s)
{
    const auto at = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = at(0);
    // Below 0x80 a byte is its own character, and of the controls only tab, LF and CR are legal.
    // So 0x01 gives {1, false}.
    if (c < 0x80) return {1, c >= 0x20 || c == '\t' || c == '\n' || c == '\r'};
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so the range starts at 0xC2.
    // "\xC3\xA9" gives {2, true}, and a lone 0xC3 gives {1, false}.
    if (c >= 0xC2 && c <= 0xDF) return {s.size() >= 2 && continuation(at(1)) ? 2u : 1u, s.size() >= 2 && continuation(at(1))};
    if (c >= 0xE0 && c <= 0xEF) {
        // A broken or truncated sequence counts as its first byte only, so each byte after it is
        // judged again on its own.
        if (s.size() < 3 || !continuation(at(1)) || !continuation(at(2))) return {1, false};
        if (c == 0xE0 && at(1) < 0xA0) return {1, false};  // overlong
        if (c == 0xED && at(1) > 0x9F) return {1, false};  // surrogate
        return {3, !(c == 0xEF && at(1) == 0xBF && at(2) >= 0xBE)};  // U+FFFE and U+FFFF are no characters
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (s.size() < 4 || !continuation(at(1)) || !continuation(at(2)) || !continuation(at(3))) return {1, false};
        if (c == 0xF0 && at(1) < 0x90) return {1, false};  // overlong
        if (c == 0xF4 && at(1) > 0x8F) return {1, false};  // above U+10FFFF
        // Every four-byte character lies above U+FFFF, so none of them is one of the two
        // noncharacters refused above.
        return {4, true};
    }
    // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF start no sequence.
    return {1, false};
}

template <class Visit>
void for_each_text(pugi::xml_node top, Visit visit)
{
    // Iterative: a parsed document may nest deeper than the stack could follow.
    pugi::xml_node n = top;
    while (n) {
        visit(n);
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        while (n && n != top && !n.next_sibling()) n = n.parent();
        if (!n || n == top) return;
        n = n.next_sibling();
    }
}

}  // namespace

bool is_xml_legal_text(std::string_view text)
{
    while (!text.empty()) {
        const Sequence q = first_sequence(text);
        if (!q.legal) return false;
        text.remove_prefix(q.length);
    }
    return true;
}

std::string xml_legal_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Sequence q = first_sequence(text);
        if (q.legal)
            out.append(text.substr(0, q.length));
        else
            out += replacement;
        text.remove_prefix(q.length);
    }
    return out;
}

std::string xml_escaped_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Escaping runs on the legalised text, so the output holds only legal characters plus the
    // entities.
    for (char c : xml_legal_text(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Literal tab, LF and CR in an attribute would become spaces under a reader's
        // attribute-value normalisation; references survive it.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

bool is_xml_legal(const pugi::xml_node &node)
{
    bool legal = true;
    for_each_text(node, [&legal](pugi::xml_node n) {
        // After the first refusal the walk goes on, but each remaining visit returns at once.
        if (!legal) return;
        // Text and comment nodes have empty names, which count as legal.
        legal = is_xml_legal_text(n.name()) && is_xml_legal_text(n.value());
        for (pugi::xml_attribute a = n.first_attribute(); legal && a; a = a.next_attribute())
            legal = is_xml_legal_text(a.name()) && is_xml_legal_text(a.value());
    });
    return legal;
}

bool make_xml_legal(pugi::xml_node node)
{
    bool changed = false;
    // set receives the c_str() of a temporary that lives until the end of the call, and pugixml's
    // setters copy the text they are given.
    const auto fix = [&changed](const char *text, auto set) {
        if (is_xml_legal_text(text)) return;
        set(xml_legal_text(text).c_str());
        changed = true;
    };
    for_each_text(node, [&fix](pugi::xml_node n) {
        fix(n.name(), [&n](const char *t) { n.set_name(t); });
        fix(n.value(), [&n](const char *t) { n.set_value(t); });
        for (pugi::xml_attribute a : n.attributes()) {
            fix(a.name(), [&a](const char *t) { a.set_name(t); });
            fix(a.value(), [&a](const char *t) { a.set_value(t); });
        }
    });
    return changed;
}

}  // namespace rel
