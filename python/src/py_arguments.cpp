/*
 * Converts Python argument objects into C++ values for the bindings, raising TypeError for the
 * wrong kind of object and ValueError for a value out of range, with the value's repr in each
 * message. bool is refused wherever a number is expected, although it is an int subclass. Text
 * crosses as UTF-8: reprs with backslash escapes, text arguments strictly, and node labels with
 * surrogateescape, so undecodable bytes survive. node_key sorts a key into a number or a label,
 * and NodeKey::matches compares nodes by whichever it holds.
 */
#include "py_arguments.h"

#include <climits>

#include "py_text.h"

namespace py = pybind11;

namespace kestor_py {

namespace {

// A str as UTF-8 bytes; errors: the codec's handling of what UTF-8 cannot hold.
std::string utf8(const py::handle &text, const char *errors)
{
    // The call returns a new reference, or null with the Python error set; reinterpret_steal takes
    // ownership, so the bytes object is released after the copy.
    PyObject *b = PyUnicode_AsEncodedString(text.ptr(), "utf-8", errors);
    if (!b) throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(b).cast<std::string>();
}

std::string type_name(const py::handle &value) { return py::type::handle_of(value).attr("__name__").cast<std::string>(); }

}  // namespace

std::string given(const py::handle &value)
{
    // A repr may hold a lone surrogate, which UTF-8 cannot.
    return utf8(py::repr(value), "backslashreplace");
}

long long whole_argument(const py::handle &value, const char *name, long long low, long long high)
{
    // PyIndex_Check accepts int and any object with __index__; bool is excluded first so that True
    // is not taken as 1.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be a whole number (int), not " + type_name(value) + " " +
                             given(value));
    const py::int_ i = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!i) throw py::error_already_set();
    int overflow = 0;
    // The overflow flag covers values beyond long long; with low 1 and high 10, an argument of 0
    // gives "must be 1 ... 10 (found 0)".
    const long long v = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (overflow != 0 || v < low || v > high)
        throw py::value_error(std::string(name) + " must be " + std::to_string(low) + " ... " + std::to_string(high) +
                              " (found " + given(value) + ")");
    return v;
}

unsigned long long unsigned_argument(const py::handle &value, const char *name)
{
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be a whole number (int), not " + type_name(value) + " " +
                             given(value));
    const py::int_ i = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!i) throw py::error_already_set();
    // Negative or too large values leave a Python error set; it is cleared and replaced by a
    // ValueError that gives the whole unsigned range.
    const unsigned long long v = PyLong_AsUnsignedLongLong(i.ptr());
    if (PyErr_Occurred()) {
        PyErr_Clear();
        throw py::value_error(std::string(name) + " must be 0 ... 18446744073709551615 (found " + given(value) + ")");
    }
    return v;
}

double real_argument(const py::handle &value, const char *name)
{
    // Accepts float, int-like objects and objects with __float__, but never str or bytes.
    const bool number = PyFloat_Check(value.ptr()) || PyIndex_Check(value.ptr()) ||
                        (py::hasattr(value, "__float__") && !PyUnicode_Check(value.ptr()) && !PyBytes_Check(value.ptr()));
    if (PyBool_Check(value.ptr()) || !number)
        throw py::type_error(std::string(name) + " must be a number (int or float), not " + type_name(value) + " " +
                             given(value));
    const double v = PyFloat_AsDouble(value.ptr());
    // -1.0 is also a real result, so it counts as a failure only when an error is pending, as when
    // an int such as 10**400 overflows a double.
    if (v == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        throw py::value_error(std::string(name) + " is beyond the range of a double (found " + given(value) + ")");
    }
    return v;
}

std::string path_argument(const py::handle &value, const char *name)
{
    if (!PyUnicode_Check(value.ptr()) && !PyBytes_Check(value.ptr()) && !py::hasattr(value, "__fspath__"))
        throw py::type_error(std::string(name) + " must be a file name (str, bytes or os.PathLike), not " +
                             type_name(value) + " " + given(value));
    const py::object os = py::module_::import("os");
    // os.fsencode turns str, bytes and os.PathLike alike into bytes in the file system's encoding.
    const std::string name_bytes = py::bytes(os.attr("fsencode")(value)).cast<std::string>();
    // A name with a NUL would be cut short where C reads it, and an empty name names no file, so
    // both are refused.
    if (name_bytes.find('\0') != std::string::npos)
        throw py::value_error(std::string(name) + " holds a NUL character, which no file name can (found " + given(value) +
                              ")");
    if (name_bytes.empty()) throw py::value_error(std::string(name) + " is empty: give a file name");
    return name_bytes;
}

std::string text_argument(const py::handle &value, const char *name)
{
    if (!PyUnicode_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be a str, not " + type_name(value) + " " + given(value));
    // strict makes a lone surrogate raise the codec's error instead of being escaped.
    return utf8(value, "strict");
}

bool NodeKey::matches(int id, const std::string &node_label) const
{
    // A key given as a number compares ids only and ignores labels.
    if (by_number) return id == number;
    if (node_label == label) return true;
    // A label that is not UTF-8 is found by the text it is shown as, too.
    return text && shown_text(node_label).equal(py::str(label));
}

NodeKey node_key(const py::handle &key)
{
    NodeKey k;
    // Only a str key is marked as text; a bytes key matches only labels with exactly its bytes.
    if (PyUnicode_Check(key.ptr())) {
        k.text = true;
        k.label = utf8(key, "surrogateescape");
        k.named = "node labelled " + given(key);
    } else if (PyBytes_Check(key.ptr())) {
        k.label = key.cast<std::string>();
        k.named = "node labelled " + given(key);
    } else if (!PyBool_Check(key.ptr()) && PyIndex_Check(key.ptr())) {
        k.by_number = true;
        const py::int_ i = py::reinterpret_steal<py::int_>(PyNumber_Index(key.ptr()));
        if (!i) throw py::error_already_set();
        int overflow = 0;
        k.number = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
        // LLONG_MIN lies outside int, so an id, which is an int, never equals it and the key
        // matches no node.
        if (overflow != 0 || k.number < INT_MIN || k.number > INT_MAX) k.number = LLONG_MIN;  // no node has it
        k.named = "node " + given(key);
    } else {
        throw py::type_error("a node is named by its number (int) or its label (str), not " + type_name(key) + " " +
                             given(key));
    }
    return k;
}

}  // namespace kestor_py
