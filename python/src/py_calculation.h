#pragma once
// Model.calculate, Model.importance and Model.simulate, and the result
// objects they return.
#include <pybind11/pybind11.h>

#include <string>

#include "py_model.h"
#include "rel_element_rows.h"
#include "rel_run_settings.h"

namespace kestor_py {

/// The grid and simplification arguments every calculating method takes, as
/// the caller gave them (run_settings converts and checks them).
struct CalculationArgs {
    pybind11::object end;
    pybind11::object step;
    pybind11::object start;
    pybind11::object calc;
    pybind11::object operation;
    pybind11::object threads;
    pybind11::object auto_level;
    pybind11::object evaluation;
};

/// The engine's settings that the arguments give: TypeError for an argument
/// of a type it cannot take, ValueError for a value no option takes (a calc
/// text that is not made of the codes, an operation the model does not have).
rel::relRunSettings run_settings(const ModelState &m, const CalculationArgs &a);

/// Rows nobody keeps: importance and simulation need the calculated tree alone.
class DiscardedRows : public rel::relRowListener {
public:
    void take(const rel::relBaseLight &, const rel::relValue &) override {}
};

void register_calculation(pybind11::module_ &m, pybind11::class_<ModelState, ModelHandle> &model);

}  // namespace kestor_py
