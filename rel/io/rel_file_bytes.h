#pragma once
// A file name as the library takes it: the bytes the C library opens.
#include <string>

namespace rel {

/// The bytes of a file name given in two encodings: the C library's locale
/// encoding, or UTF-8 when the locale cannot represent the name (its locale
/// form then comes out empty).
inline std::string file_bytes(const std::string &locale_bytes, const std::string &utf8)
{
    return locale_bytes.empty() ? utf8 : locale_bytes;
}

}  // namespace rel
