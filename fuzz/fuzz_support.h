#pragma once
// Shared by the fuzz targets: a private scratch directory, the input written
// to a file there (the readers take file names), and a quiet standard output.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestor_fuzz {

/// Sends standard output (the readers' diagnostics, the help text) to /dev/null.
void silence_stdout();

/// A directory of this process, created on first use.
const std::string &scratch_dir();

/// Writes the bytes into name inside the scratch directory and returns its path.
std::string write_input(const std::string &name, const uint8_t *data, size_t size);

/// The whole content of a file ("" when it cannot be read).
std::string read_all(const std::string &path);

/// Stops the run with a finding that the sanitizers would not see themselves.
[[noreturn]] void fail(const char *what, const std::string &detail);

}  // namespace kestor_fuzz
