#pragma once
// Model.cut_sets: the minimal cut sets of a model's root at one time, as
// rows of (rank, order, probability, share, event labels).
#include <pybind11/pybind11.h>

#include "py_model.h"

namespace kestor_py {

void register_cut_sets(pybind11::class_<ModelState, ModelHandle> &model);

}  // namespace kestor_py
