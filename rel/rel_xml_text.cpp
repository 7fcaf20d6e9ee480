/*
 * Checks and repairs text so it can stand in an XML 1.0 document. legal_length measures the one
 * well-formed UTF-8 character that XML allows at the start of a view, and the public functions
 * walk a text with it: is_xml_legal_text tests, xml_legal_text puts the replacement character in
 * place of each byte that starts no legal character, and xml_escaped_text repairs and then
 * escapes. for_each_text walks a pugixml subtree in pre-order without recursion, so is_xml_legal
 * can test, and make_xml_legal rewrite, every node's name and value and every attribute's name and
 * value.
 */
#include "rel_xml_text.h"

namespace rel {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

/// The length of the XML 1.0 character in UTF-8 at the start of the text, or
/// 0 when it does not start with one. The ranges are those of well-formed
/// UTF-8: no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t legal_length(std::string_view s)
{
    const auto at = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = at(0);
    // ASCII control bytes other than tab, newline and carriage return are not XML characters, so a
    // byte such as 0x01 gives 0.
    if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) return s.size() >= 2 && continuation(at(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (s.size() < 3 || !continuation(at(1)) || !continuation(at(2))) return 0;
        if (c == 0xE0 && at(1) < 0xA0) return 0;  // overlong
        if (c == 0xED && at(1) > 0x9F) return 0;  // surrogate
        if (c == 0xEF && at(1) == 0xBF && at(2) >= 0xBE) return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    // Lead bytes from 0xF5 up would encode values above U+10FFFF, so the four-byte range stops at
    // 0xF4.
    if (c >= 0xF0 && c <= 0xF4) {
        if (s.size() < 4 || !continuation(at(1)) || !continuation(at(2)) || !continuation(at(3))) return 0;
        if (c == 0xF0 && at(1) < 0x90) return 0;  // overlong
        if (c == 0xF4 && at(1) > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    // Lone continuation bytes, 0xC0, 0xC1 and 0xF5 to 0xFF end up here.
    return 0;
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
        const std::size_t n = legal_length(text);
        if (n == 0) return false;
        text.remove_prefix(n);
    }
    return true;
}

std::string xml_legal_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t n = legal_length(text);
        // Only one byte is dropped per bad sequence. A cut-off three-byte sequence "E2 82" at the
        // end therefore gives two replacement characters: the first pass fails on length, and then
        // 0x82 fails on its own.
        if (n == 0) {
            out += replacement;
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    return out;
}

std::string xml_escaped_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Escaping works on the repaired text, so its output is always legal. Tab, newline and
    // carriage return become character references, so an XML parser keeps them inside attribute
    // values instead of turning them into spaces.
    for (char c : xml_legal_text(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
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
        // After the first illegal text is found, the remaining nodes are still visited but not
        // tested.
        if (!legal) return;
        legal = is_xml_legal_text(n.name()) && is_xml_legal_text(n.value());
        for (pugi::xml_attribute a = n.first_attribute(); legal && a; a = a.next_attribute())
            legal = is_xml_legal_text(a.name()) && is_xml_legal_text(a.value());
    });
    return legal;
}

bool make_xml_legal(pugi::xml_node node)
{
    bool changed = false;
    // Only texts that fail the check are rewritten, so a legal subtree is left byte for byte as it
    // was, and changed shows whether any text was rewritten.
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
