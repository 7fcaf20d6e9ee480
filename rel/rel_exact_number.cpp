/*
 * Writes v into a 64-character buffer with std::to_chars, whose plain form gives the shortest
 * round-trip text.
 */
#include "rel_exact_number.h"

#include <charconv>

namespace rel {

std::string exact_number_text(double v)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

}  // namespace rel
