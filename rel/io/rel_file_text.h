#pragma once
// A file read whole.
#include <optional>
#include <string>

namespace rel {

/// The bytes of a file, as they are; nothing when it cannot be opened or read.
std::optional<std::string> file_text(const std::string &name);

}  // namespace rel
