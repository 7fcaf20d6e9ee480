// The one escaping of text into HTML.
#include "rel_html_text.h"

#include "rel_xml_text.h"

namespace rel {

namespace {

const char *const replacement = "\xEF\xBF\xBD";

// Characters legal in XML that an HTML parser still reports: delete, the C1
// controls and the noncharacters (U+FDD0 ... U+FDEF, and the last two of
// every plane; those of plane 0 xml_legal_text has replaced already).
bool refused_by_html(char32_t c)
{
    return c == 0x0D || (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// The character starting at text[at] of well-formed UTF-8, and its length.
char32_t decode(std::string_view text, std::size_t at, std::size_t &length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = c << 6 | (byte(i) & 0x3F);
    return c;
}

}  // namespace

std::string html_legal_text(std::string_view text)
{
    const std::string legal = xml_legal_text(text);
    std::string out;
    out.reserve(legal.size());
    for (std::size_t at = 0; at < legal.size();) {
        std::size_t length = 1;
        if (refused_by_html(decode(legal, at, length)))
            out += replacement;
        else
            out.append(legal, at, length);
        at += length;
    }
    return out;
}

std::string html_escaped(std::string_view text)
{
    std::string out;
    for (const char c : html_legal_text(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace rel
