/*
 * Runs library work for Python under one shared lock with the GIL released. run_locked installs a
 * scoped output sink that passes library text to the progress callback under the GIL, and a scoped
 * stop check that polls Python signals. It then runs the function and captures any exception.
 * finish raises a pending Python exception ahead of the library's own failure. The flags
 * python_error and pending are shared by the sink, the stop check and finish.
 */
#include "py_library_call.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "py_text.h"
#include "rel_output_sink.h"

namespace py = pybind11;

namespace kestor_py {

namespace {
// How often a running calculation asks Python for a pending signal.
constexpr std::chrono::milliseconds signal_check_interval{50};
}  // namespace

LibraryCall::LibraryCall(py::object progress) : progress(std::move(progress)) {}

std::mutex &LibraryCall::library_mutex()
{
    // A function-local static, so every LibraryCall shares one lock, created on first use.
    static std::mutex m;
    return m;
}

bool LibraryCall::stop_requested()
{
    if (python_error) return true;
    const auto now = std::chrono::steady_clock::now();
    // Throttles the check: between checks, at least 50 ms apart, the GIL is not taken at all.
    if (now < next_check) return false;
    next_check = now + signal_check_interval;
    const py::gil_scoped_acquire held;
    // Runs the handlers of the signals received (on the main thread only):
    // Ctrl-C leaves a KeyboardInterrupt pending.
    if (PyErr_CheckSignals() != 0) {
        pending = std::make_shared<py::error_already_set>();
        python_error = true;
    }
    return python_error;
}

std::exception_ptr LibraryCall::run_locked(const std::function<void()> &f)
{
    rel::relOutputSink sink;
    if (!progress.is_none()) {
        sink.write = [this](std::string_view text, rel::relStream) {
            // Once stopped, later text is dropped so the callback is not called again.
            if (python_error) return;
            const py::gil_scoped_acquire held;
            try {
                progress(shown_text(text));
            } catch (py::error_already_set &e) {
                // Raised again when the run has stopped.
                pending = std::make_shared<py::error_already_set>(std::move(e));
                python_error = true;
            }
        };
    }
    const rel::relScopedOutputSink scoped(std::move(sink));
    const rel::relScopedStopCheck stop([this] { return stop_requested(); });
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void LibraryCall::finish(std::exception_ptr failure)
{
    if (pending) {
        const std::shared_ptr<py::error_already_set> e = std::move(pending);
        throw py::error_already_set(*e);
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kestor_py
