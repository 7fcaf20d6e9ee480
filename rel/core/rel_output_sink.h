#pragma once
// The one way out of the library for text meant for a person: progress lines,
// notes and diagnostics. The caller sets where the text goes; until it does,
// the text goes to the process's standard output and standard error.
#include <functional>
#include <string_view>

namespace rel {

enum class relStream { out, err };

/// Where the library's text goes. `write` receives every piece of text in the
/// order it is produced; `flush` is called where a progress line must be seen
/// at once (a line ended by '\r', the end of a batch of rows).
struct relOutputSink {
    std::function<void(std::string_view text, relStream stream)> write;
    std::function<void(relStream stream)> flush;
};

/// Text written to the C streams stdout and stderr (with their buffering), flushed on request.
relOutputSink standard_output_sink();

/// Makes sink the destination of all library text and returns the one it
/// replaces. A sink without `write` discards the text; one without `flush` ignores flushes.
relOutputSink set_output_sink(relOutputSink sink);

/// Sets a sink for the lifetime of the object and restores the one before it.
class relScopedOutputSink {
public:
    explicit relScopedOutputSink(relOutputSink sink) : previous(set_output_sink(std::move(sink))) {}
    ~relScopedOutputSink() { set_output_sink(std::move(previous)); }
    relScopedOutputSink(const relScopedOutputSink &) = delete;
    relScopedOutputSink &operator=(const relScopedOutputSink &) = delete;

private:
    relOutputSink previous;
};

/// Sends text to the sink; the functions below format it first as printf would.
void output_text(std::string_view text, relStream stream = relStream::out);
[[gnu::format(printf, 1, 2)]] void output_printf(const char *format, ...);
void output_flush(relStream stream = relStream::out);

/// The caller's stop request, asked where the calculation reports its
/// progress (every grid point, the end of the To pass, every step of the end
/// time search) and inside the long loops between (the To pass's searches
/// every few thousand node results or block of points, the importance
/// measures node by node and a vote group's units one by one), so that a
/// stop is felt at once: true stops the run there with relException stopped, its
/// files left as an interrupted engine run leaves them. Returns the check it
/// replaces; an empty one never stops.
std::function<bool()> set_stop_check(std::function<bool()> stop);
/// Throws relException stopped when the stop check asks the run to stop.
void check_stop_e();

/// Sets a stop check for the lifetime of the object and restores the one before it.
class relScopedStopCheck {
public:
    explicit relScopedStopCheck(std::function<bool()> stop) : previous(set_stop_check(std::move(stop))) {}
    ~relScopedStopCheck() { set_stop_check(std::move(previous)); }
    relScopedStopCheck(const relScopedStopCheck &) = delete;
    relScopedStopCheck &operator=(const relScopedStopCheck &) = delete;

private:
    std::function<bool()> previous;
};

}  // namespace rel
