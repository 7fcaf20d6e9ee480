#pragma once
// Model.simulate: the Monte Carlo experiments and their figures.
#include <pybind11/pybind11.h>

#include "py_model.h"

namespace kestor_py {

void register_simulation(pybind11::module_ &m, pybind11::class_<ModelState, ModelHandle> &model);

}  // namespace kestor_py
