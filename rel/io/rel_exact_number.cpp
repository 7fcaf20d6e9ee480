/*
 * Formats a double in shortest round-trip form with std::to_chars into a buffer of
 * exact_number_max_length bytes.
 */
#include "rel_exact_number.h"

#include <charconv>

namespace rel {

char *write_exact_number(char *out, double v) { return std::to_chars(out, out + exact_number_max_length, v).ptr; }

std::string exact_number_text(double v)
{
    char buffer[exact_number_max_length];
    return std::string(buffer, write_exact_number(buffer, v));
}

}  // namespace rel
