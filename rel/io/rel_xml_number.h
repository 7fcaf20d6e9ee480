#pragma once
// Number conventions of model and base files: integers read base 10 up to the
// first non-digit (a value beyond the int range refused), reals read as C
// doubles rounded to single precision, reals written in the shortest form that
// reads back as the same value.
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace rel {

/// Base-10 prefix conversion: leading blanks, a sign, digits; no digits gives 0.
/// Nothing when the value lies beyond the int range.
std::optional<int> xml_text_to_int(const char *text);
/// Strict reading of a whole number written in full: an optional sign and
/// digits, nothing else. Nothing when the text is not such a number or its
/// value lies beyond the int range.
std::optional<int> xml_text_to_whole(std::string_view text);
/// C floating-point conversion rounded to single precision; no number gives 0.
double xml_text_to_real(const char *text);
/// Strict reading of a decimal number written in full: an optional sign,
/// digits with an optional decimal point, an optional exponent, and nothing
/// else (no blanks, no hexadecimal form, no "inf" or "nan"). False when the
/// text is not such a number or its value is not a finite double.
bool xml_text_to_decimal(std::string_view text, double &v);
/// The shortest text that xml_text_to_real reads back as v (nan and inf as "nan", "inf", "-inf").
std::string real_to_xml_text(double v);

/// The attribute read by xml_text_to_int; a value beyond the int range is
/// refused (relException invalid_parameter) in words naming owner ("Element
/// [3] Pump"), the attribute, its value as written and the range.
int xml_attr_int_e(const pugi::xml_attribute &a, const std::string &owner);
inline double xml_attr_real(const pugi::xml_attribute &a) { return xml_text_to_real(a.value()); }
inline void xml_set_real(pugi::xml_attribute a, double v) { a.set_value(real_to_xml_text(v).c_str()); }

}  // namespace rel
