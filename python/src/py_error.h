#pragma once
// kestor.Error: the library's errors as a Python exception (a subclass of
// RuntimeError) carrying the code, the headline and the detail.
#include <pybind11/pybind11.h>

namespace kestor_py {

/// Creates kestor.Error in the module and turns every relException thrown
/// through the bindings into it; a setting the run cannot take becomes a ValueError.
void register_errors(pybind11::module_ &m);

}  // namespace kestor_py
