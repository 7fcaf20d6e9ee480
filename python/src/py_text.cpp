/*
 * Turns library bytes into a Python str, replacing invalid UTF-8 and raising any decode failure.
 */
#include "py_text.h"

namespace py = pybind11;

namespace kestor_py {

py::str shown_text(std::string_view text)
{
    PyObject *s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

}  // namespace kestor_py
