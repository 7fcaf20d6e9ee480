#pragma once
// The library's text shown in Python. A model's labels are bytes as the file
// holds them and need not be UTF-8: shown, they are decoded with U+FFFD in
// place of what is not UTF-8, so that reading a label or an error never
// raises UnicodeDecodeError; written back, the library keeps the bytes.
#include <string_view>

#include <pybind11/pybind11.h>

namespace kestor_py {

/// text decoded as UTF-8, what is not UTF-8 replaced by U+FFFD.
pybind11::str shown_text(std::string_view text);

}  // namespace kestor_py
