#pragma once
// Text <-> value conversions of the editor's fields. Numbers are shown in the
// shortest form that reads back as the same double, and a field is read only
// when its whole text is a number within the field's range.
#include <string>

#include <wx/string.h>

wxString from_utf8(const std::string &s);

/// The bytes the library opens for a file name typed or chosen in the editor.
std::string file_bytes(const wxString &name);
std::string to_utf8(const wxString &s);

/// The shortest text that reads back as exactly this double ("1234.56", "1e+20").
wxString format_real(double value);
wxString format_int(int value);

/// True when the whole text (blanks around it allowed) is one finite number.
bool parse_real(const wxString &text, double &value);
/// True when the whole text is a decimal whole number that fits an int.
bool parse_int(const wxString &text, int &value);

/// What a numeric field accepts.
struct NumberField {
    enum class Range { any, not_negative, positive };
    wxString name;  ///< as the user sees it, used in messages
    bool whole = false;
    Range range = Range::any;
    bool empty_keeps = false;  ///< an empty text leaves the value as it is
};

/// Reads a field's text into value. Returns the message naming the field, the
/// text and the allowed values when the text is refused; empty when accepted
/// (value is then set, otherwise left unchanged).
wxString read_number(const NumberField &field, const wxString &text, double &value);
/// The same for whole numbers.
wxString read_number(const NumberField &field, const wxString &text, int &value);
