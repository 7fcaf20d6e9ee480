#pragma once
// A file the user names for the library to read (a model file, an exchange
// file), read whole after it has been found to be a plain file.
#include <string>

namespace rel {

/// Says what a user probably meant when the named file does not exist; "" for nothing.
using relMissingFileHint = std::string (*)(const std::string &file_name);

/// The bytes of the file. It is opened without waiting (a FIFO would keep the
/// open waiting for a writer) and refused unless it is a regular file. Every
/// refusal is relException model_not_loaded naming the file and the reason,
/// with kind ("model file") and its article ("a") in the words: "Cannot read
/// model file m.xml: Permission denied", "m.xml is a directory, not a model
/// file", "... a model file must be a plain file".
std::string read_input_file_e(const std::string &file_name, const std::string &kind, const std::string &article = "a",
                              relMissingFileHint hint = nullptr);

}  // namespace rel
