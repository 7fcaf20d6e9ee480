/*
 * Converts the editor's texts to and from UTF-8 strings and numbers. Numbers are written with
 * std::to_chars, whose shortest form reads back as the same double, and read with strtod or strtol
 * after spaces and tabs around them are trimmed. read_number puts a field's rules on top of these
 * parsers: an empty text may keep the old value, the whole text must parse, and the value must
 * fall in the field's range. A refusal comes back as a message naming the field, the text and what
 * is allowed; file_bytes hands the library a file name both as local multibyte text and as UTF-8.
 */
#include "text_values.h"

#include "rel_file_bytes.h"

#include <wx/intl.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

wxString from_utf8(const std::string &s)
{
    return wxString::FromUTF8(s.data(), s.size());
}

std::string to_utf8(const wxString &s)
{
    const wxScopedCharBuffer buffer = s.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

wxString format_real(double value)
{
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return wxString(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

wxString format_int(int value)
{
    return wxString::Format("%d", value);
}

namespace {

// The text without blanks around it, as the C conversions expect it.
std::string trimmed(const wxString &text)
{
    const std::string s = to_utf8(text);
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

wxString range_text(NumberField::Range range)
{
    switch (range) {
    case NumberField::Range::positive: return _("greater than 0");
    case NumberField::Range::not_negative: return _("0 or more");
    case NumberField::Range::any: break;
    }
    return wxString();
}

bool in_range(NumberField::Range range, double v)
{
    switch (range) {
    case NumberField::Range::positive: return v > 0;
    case NumberField::Range::not_negative: return v >= 0;
    case NumberField::Range::any: break;
    }
    return true;
}

wxString refusal(const NumberField &field, const wxString &text, bool number)
{
    // number is true only when the text parsed but failed the range, so "abc" is "not a number"
    // while "-1" for a positive field is "out of range".
    const wxString what = number ? _("is out of range") : field.whole ? _("is not a whole number") : _("is not a number");
    wxString allowed = field.whole ? _("a whole number") : _("a number");
    if (field.range != NumberField::Range::any) allowed += ", " + range_text(field.range);
    return wxString::Format(_("%s: \"%s\" %s (allowed: %s)."), field.name, text, what, allowed);
}

}  // namespace

bool parse_real(const wxString &text, double &value)
{
    const std::string s = trimmed(text);
    if (s.empty()) return false;
    char *end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Trailing text such as "1.5x" leaves end before the string's end; "inf" and "nan" parse but
    // are refused as not finite.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parse_int(const wxString &text, int &value)
{
    const std::string s = trimmed(text);
    if (s.empty()) return false;
    char *end = nullptr;
    // strtol sets errno only on overflow, so it is cleared first to keep a stale ERANGE from
    // refusing a good number.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The int limits matter where long is wider than int: "3000000000" fits a 64-bit long but is
    // refused here.
    if (end != s.c_str() + s.size() || errno == ERANGE || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

namespace {

bool parse(const wxString &text, double &value) { return parse_real(text, value); }
bool parse(const wxString &text, int &value) { return parse_int(text, value); }

template <typename T>
wxString read_checked(const NumberField &field, const wxString &text, T &value)
{
    // An accepted empty text returns no message and leaves value as it was.
    if (field.empty_keeps && trimmed(text).empty()) return wxString();
    T v = 0;
    if (!parse(text, v)) return refusal(field, text, false);
    // Parsing into a local first leaves value unchanged on either refusal; for a positive field,
    // "0" parses but is refused here.
    if (!in_range(field.range, v)) return refusal(field, text, true);
    value = v;
    return wxString();
}

}  // namespace

wxString read_number(const NumberField &field, const wxString &text, double &value)
{
    return read_checked(field, text, value);
}

wxString read_number(const NumberField &field, const wxString &text, int &value)
{
    return read_checked(field, text, value);
}

std::string file_bytes(const wxString &name)
{
    return rel::file_bytes(std::string(name.mb_str()), std::string(name.utf8_str()));
}
