/*
 * Routes every piece of library text through one process-wide sink held behind a mutex, so each
 * call's text arrives whole when several threads report. The same shared record holds the caller's
 * stop check. set_output_sink and set_stop_check swap a new value in under the lock and hand back
 * the old one, which the scoped classes use to restore it. check_stop_e copies the check out under
 * the lock and calls it outside.
 */
#include "rel_output_sink.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "rel_exception.h"

namespace rel {

namespace {

std::FILE *c_stream(relStream stream) { return stream == relStream::err ? stderr : stdout; }

// The sink and the lock that keeps its calls whole when several threads report.
struct Destination {
    std::mutex mutex;
    relOutputSink sink = standard_output_sink();
    std::function<bool()> stop;
    std::atomic<bool> stop_set{false};  // a check is set: the engine's runs never take the lock to ask
};

Destination &destination()
{
    // A function-local static is built on first use, and the language makes that construction
    // thread-safe.
    static Destination d;
    return d;
}

}  // namespace

relOutputSink standard_output_sink()
{
    return {[](std::string_view text, relStream stream) { std::fwrite(text.data(), 1, text.size(), c_stream(stream)); },
            [](relStream stream) { std::fflush(c_stream(stream)); }};
}

relOutputSink set_output_sink(relOutputSink sink)
{
    Destination &d = destination();
    const std::lock_guard<std::mutex> lock(d.mutex);
    std::swap(d.sink, sink);
    return sink;
}

void output_text(std::string_view text, relStream stream)
{
    Destination &d = destination();
    const std::lock_guard<std::mutex> lock(d.mutex);
    if (d.sink.write) d.sink.write(text, stream);
}

void output_printf(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    // The first pass, with a null buffer, only measures the text; it consumes args, which is why a
    // copy was made for the second pass.
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A length of 0 (empty text) or a negative one (a formatting error) sends nothing to the sink.
    if (n > 0) {
        // One extra byte holds the terminator vsnprintf writes, and the resize drops it. Example:
        // "%d" with 42 measures 2, fills 3 bytes and keeps 2.
        std::string text(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(n));
        output_text(text);
    }
    va_end(again);
}

void output_flush(relStream stream)
{
    Destination &d = destination();
    const std::lock_guard<std::mutex> lock(d.mutex);
    if (d.sink.flush) d.sink.flush(stream);
}

std::function<bool()> set_stop_check(std::function<bool()> stop)
{
    Destination &d = destination();
    const std::lock_guard<std::mutex> lock(d.mutex);
    std::swap(d.stop, stop);
    // Kept in step with stop under the lock, so check_stop_e can skip the lock entirely while no
    // check is set.
    d.stop_set.store(static_cast<bool>(d.stop));
    return stop;
}

void check_stop_e()
{
    Destination &d = destination();
    // The flag only saves taking the lock. The check itself is read again under the lock, so a
    // check cleared in the meantime counts as empty.
    if (!d.stop_set.load(std::memory_order_relaxed)) return;
    std::function<bool()> stop;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        if (!d.stop) return;
        stop = d.stop;
    }
    // Asked outside the lock: the caller's check may take its time (a script's interpreter).
    if (stop()) throw relException(relError::stopped, "the caller asked the calculation to stop");
}

}  // namespace rel
