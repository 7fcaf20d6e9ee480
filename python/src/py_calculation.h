#pragma once
// Model.calculate, Model.importance and Model.simulate, and the result
// objects they return.
#include <pybind11/pybind11.h>

#include <string>

#include "py_model.h"
#include "rel_element_rows.h"
#include "rel_run_settings.h"

namespace kestor_py {

/// The grid and simplification arguments every calculating method takes.
struct CalculationArgs {
    pybind11::object end;
    double step;
    double start;
    std::string calc;
    pybind11::object operation;
    int threads;
    pybind11::object auto_level;
    std::string evaluation;
};

/// The engine's settings that the arguments give (ValueError for a value no option takes).
rel::relRunSettings run_settings(const ModelState &m, const CalculationArgs &a);

/// Rows nobody keeps: importance and simulation need the calculated tree alone.
class DiscardedRows : public rel::relRowListener {
public:
    void take(const rel::relBaseLight &, const rel::relValue &) override {}
};

void register_calculation(pybind11::module_ &m, pybind11::class_<ModelState, ModelHandle> &model);

}  // namespace kestor_py
