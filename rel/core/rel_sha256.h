#pragma once
// The SHA-256 digest (FIPS 180-4) of a sequence of bytes, the checksum that
// identifies a model file in the documents written for people.
#include <string>
#include <string_view>

namespace rel {

/// The digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace rel
