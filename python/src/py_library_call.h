#pragma once
// A call into the library from Python: one at a time (the library's output
// sink, row listener and element counter are the process's), with the GIL
// released so that the caller's other threads keep running, the library's
// text sent to an optional progress callback and nowhere else, and Ctrl-C
// (KeyboardInterrupt) or an exception of the callback stopping the run at
// its next progress point.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include <pybind11/pybind11.h>

namespace kestor_py {

class LibraryCall {
public:
    /// progress: None, or a callable taking each piece of the library's text.
    explicit LibraryCall(pybind11::object progress = pybind11::none());

    /// Runs f with the GIL released and the library to itself. Rethrows what
    /// f throws (library errors become kestor.Error); a run stopped by
    /// KeyboardInterrupt or by the callback raises that exception instead.
    template <typename F>
    void run(F &&f)
    {
        std::exception_ptr failure;
        {
            pybind11::gil_scoped_release released;
            const std::lock_guard<std::mutex> lock(library_mutex());
            failure = run_locked([&f] { f(); });
        }
        finish(failure);
    }

    /// The lock every call into the library takes.
    static std::mutex &library_mutex();

private:
    std::exception_ptr run_locked(const std::function<void()> &f);
    void finish(std::exception_ptr failure);
    bool stop_requested();

    pybind11::object progress;
    bool python_error = false;  // a KeyboardInterrupt or the callback's exception stops the run
    std::shared_ptr<pybind11::error_already_set> pending;  // ... and is raised when it has stopped
    std::chrono::steady_clock::time_point next_check{};
};

}  // namespace kestor_py
