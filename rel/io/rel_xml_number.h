#pragma once
// Number conventions of model and base files: integers read base 10 up to the
// first non-digit, reals read as C doubles rounded to single precision, reals
// written in the shortest form that reads back as the same value.
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace rel {

/// Base-10 prefix conversion: leading blanks, a sign, digits; no digits gives 0.
/// Values beyond the int range are clamped to it.
int xml_text_to_int(const char *text);
/// C floating-point conversion rounded to single precision; no number gives 0.
double xml_text_to_real(const char *text);
/// Strict reading of a decimal number written in full: an optional sign,
/// digits with an optional decimal point, an optional exponent, and nothing
/// else (no blanks, no hexadecimal form, no "inf" or "nan"). False when the
/// text is not such a number or its value is not a finite double.
bool xml_text_to_decimal(std::string_view text, double &v);
/// The shortest text that xml_text_to_real reads back as v (nan and inf as "nan", "inf", "-inf").
std::string real_to_xml_text(double v);

inline int xml_attr_int(const pugi::xml_attribute &a) { return xml_text_to_int(a.value()); }
inline double xml_attr_real(const pugi::xml_attribute &a) { return xml_text_to_real(a.value()); }
inline void xml_set_real(pugi::xml_attribute a, double v) { a.set_value(real_to_xml_text(v).c_str()); }

}  // namespace rel
