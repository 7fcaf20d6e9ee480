#include "rel_xml_number.h"

#include <cerrno>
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
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace rel
