// The Python module kestor._kestor (imported by the package kestor).
#include <pybind11/pybind11.h>

#include "py_error.h"
#include "py_model.h"

PYBIND11_MODULE(_kestor, m)
{
    m.doc() = "The kestor dependability calculator in the interpreter: models, calculations, importance\n"
              "measures and Monte Carlo experiments, results as NumPy arrays.";
    kestor_py::register_errors(m);
    kestor_py::register_model(m);
}
