// A file read whole.
#include "rel_file_text.h"

#include <fstream>
#include <sstream>

namespace rel {

std::optional<std::string> file_text(const std::string &name)
{
    // Binary mode keeps the bytes exactly as stored, with no newline translation.
    std::ifstream in(name, std::ios::binary);
    // A file that cannot be opened gives nothing, while an empty file gives an empty string.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace rel
