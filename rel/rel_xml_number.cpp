#include "rel_xml_number.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace rel {

int xml_text_to_int(const char *text)
{
    if (!text) return 0;
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double xml_text_to_real(const char *text)
{
    if (!text) return 0;
    return static_cast<double>(static_cast<float>(std::strtod(text, nullptr)));
}

std::string real_to_xml_text(double v)
{
    char buf[64];
    // Values read from files are single precision: their shortest single
    // precision form reads back as the same value; any other value gets the
    // shortest form of the double.
    const float f = static_cast<float>(v);
    const auto r = static_cast<double>(f) == v ? std::to_chars(buf, buf + sizeof buf, f) : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace rel
