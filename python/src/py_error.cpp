/*
 * Creates kestor.Error as a subclass of RuntimeError and installs a translator that turns
 * relException into it, with code, headline and detail attributes, and relSettingError into
 * ValueError. register_errors must run before any translation, because raise_error reads
 * error_type.
 */
#include "py_error.h"

#include "py_text.h"
#include "rel_exception.h"
#include "rel_run_settings.h"

namespace py = pybind11;

namespace kestor_py {

namespace {

// Set once by register_errors; the handles made from it borrow it.
PyObject *error_type = nullptr;

const char *const error_doc =
    "An error of the kestor library: a bad model, a bad value, a run that cannot go on.\n\n"
    "Attributes:\n"
    "    code: the library's error number (the engine's message shows the same).\n"
    "    headline: the fixed text of the code.\n"
    "    detail: what exactly is wrong (may be empty).\n"
    "str(error) is the headline, a line end and the detail.";

void raise_error(const rel::relException &e)
{
    py::object type = py::reinterpret_borrow<py::object>(error_type);
    // A detail may name a label that is not UTF-8.
    py::object error = type(shown_text(rel::error_text_short(e)));
    error.attr("code") = e.getcode();
    error.attr("headline") = shown_text(e.what());
    error.attr("detail") = shown_text(e.getmessage());
    // The error is set as an instance with its attributes already filled in.
    PyErr_SetObject(error_type, error.ptr());
}

}  // namespace

void register_errors(py::module_ &m)
{
    error_type = PyErr_NewExceptionWithDoc("kestor.Error", error_doc, PyExc_RuntimeError, nullptr);
    m.add_object("Error", py::handle(error_type));
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // An exception of any other type leaves this translator and goes on to pybind11's
            // other translators.
            if (p) std::rethrow_exception(p);
        } catch (const rel::relException &e) {
            raise_error(e);
        } catch (const rel::relSettingError &e) {
            PyErr_SetObject(PyExc_ValueError, shown_text(e.what()).ptr());
        }
    });
}

}  // namespace kestor_py
