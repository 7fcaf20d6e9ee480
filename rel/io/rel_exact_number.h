#pragma once
// Numbers for exchange files: the shortest decimal text that reads back as
// exactly the same double.
#include <cstddef>
#include <string>

namespace rel {

/// Shortest round-trip text of v; "nan", "-nan", "inf", "-inf" for the others.
std::string exact_number_text(double v);

/// Room enough for any text of exact_number_text.
constexpr std::size_t exact_number_max_length = 32;
/// Writes the text of exact_number_text(v) at out; returns its end.
char *write_exact_number(char *out, double v);

}  // namespace rel
