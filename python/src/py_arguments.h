#pragma once
// Arguments as a Python caller gives them: numbers of any numeric type (NumPy's
// too), file names as str, bytes or os.PathLike. What cannot be taken raises
// TypeError (a wrong type) or ValueError (a value out of range) naming the
// argument, the value as given and what is allowed.
#include <string>

#include <pybind11/pybind11.h>

namespace kestor_py {

/// A whole number in [low, high]: int, a NumPy integer or anything with
/// __index__ (not bool, not float).
long long whole_argument(const pybind11::handle &value, const char *name, long long low, long long high);
/// A whole number in [0, 2^64 - 1], taken as whole_argument takes it.
unsigned long long unsigned_argument(const pybind11::handle &value, const char *name);
/// A real number: int, float, a NumPy number or anything with __float__ (not bool, not str).
double real_argument(const pybind11::handle &value, const char *name);
/// A file name as the C library opens it: a str, bytes or os.PathLike,
/// encoded as os.fsencode encodes it.
std::string path_argument(const pybind11::handle &value, const char *name);
/// A text argument: a str (TypeError otherwise), as UTF-8.
std::string text_argument(const pybind11::handle &value, const char *name);
/// The value as the caller wrote it, for messages: its repr.
std::string given(const pybind11::handle &value);

/// A node named by the caller: by number (an int or a NumPy integer) or by
/// label (a str, or bytes for a label that is not UTF-8).
struct NodeKey {
    bool by_number = false;
    long long number = 0;
    std::string label;   ///< a str key as UTF-8, a bytes key as it is
    bool text = false;   ///< the key was a str: it also matches a label shown so

    /// Whether a node of that number and label is the one meant.
    bool matches(int id, const std::string &node_label) const;
    /// "node 7", "node labelled 'Pump'" as the key was given.
    std::string named;
};
/// TypeError for anything but an int, a NumPy integer, a str or bytes.
NodeKey node_key(const pybind11::handle &key);

}  // namespace kestor_py
