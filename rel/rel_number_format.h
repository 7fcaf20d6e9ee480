#pragma once
// Numbers in report rows as the output streams write them by default:
// printf "%g", six significant digits.
#include <string>

namespace rel {

/// Appends v to out exactly as printf("%g", v) would write it.
void append_general6(std::string &out, double v);

}  // namespace rel
