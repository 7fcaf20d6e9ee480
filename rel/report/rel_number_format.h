#pragma once
// Numbers in report rows as the output streams write them by default:
// printf "%g", six significant digits.
#include <string>

namespace rel {

/// Longest text append_general6 writes ("-1.79769e+308" and the like).
constexpr int general6_max_length = 24;

/// Writes v at p exactly as printf("%g", v) would, without a terminating
/// zero; returns the end of the text.
char *write_general6(char *p, double v);

/// Appends v to out exactly as printf("%g", v) would write it.
void append_general6(std::string &out, double v);

}  // namespace rel
