#pragma once
// NumPy arrays that take over a vector's numbers without copying them.
#include <cstddef>
#include <memory>
#include <vector>

#include <pybind11/numpy.h>

#include "rel_row_arrays.h"

namespace kestor_py {

/// A read-write array of the given shape (C order) owning the numbers.
template <typename T>
pybind11::array_t<T> to_array(std::vector<T> &&values, std::vector<pybind11::ssize_t> shape)
{
    auto *kept = new std::vector<T>(std::move(values));
    pybind11::capsule owner(kept, [](void *p) { delete static_cast<std::vector<T> *>(p); });
    return pybind11::array_t<T>(shape, kept->data(), owner);
}

/// The same for an array of numbers handed over by its owner.
inline pybind11::array_t<double> to_array(rel::relNumberArray values, std::vector<pybind11::ssize_t> shape)
{
    double *data = values.release();
    pybind11::capsule owner(data, [](void *p) { rel::relArrayFree()(static_cast<double *>(p)); });
    return pybind11::array_t<double>(shape, data, owner);
}

}  // namespace kestor_py
