/*
 * Runs the engine as a child process and reports on it through callbacks. start launches the
 * program found beside the executable; a 100 ms timer then calls poll, which passes the engine's
 * output to the progress parser. When the engine stops, poll records the elapsed and end time,
 * clears the client and calls its ended callback; cancel stops the engine and calls the client's
 * cancelled callback instead. Only one run at a time: start refuses while one is going.
 */
#include "run_controller.h"

#include <utility>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "engine_command.h"
#include "text_values.h"

namespace {

std::string executable_dir()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return to_utf8(exe.GetPath());
}

}  // namespace

RunController::RunController()
{
    // The timer sends its events to this handler, bound by the timer's id.
    timer.SetOwner(this);
    Bind(wxEVT_TIMER, &RunController::OnTimer, this, timer.GetId());
}

RunController::~RunController()
{
    timer.Stop();
    engine.cancel();
}

bool RunController::start(const std::vector<std::string> &arguments, const EngineProgress &progress, Client run_client)
{
    if (running()) return false;
    arguments_ = arguments;
    progress_ = progress;
    // The engine is started directly with its arguments (no shell), so that
    // nothing in a file name is ever run as a command.
    const std::string program = find_engine(executable_dir());
    // If the engine is not found or does not start, this returns false with no client and no
    // timer. arguments_ and progress_ are already replaced at that point.
    if (program.empty() || !engine.start(program, arguments_)) return false;
    client = std::move(run_client);
    started = std::chrono::steady_clock::now();
    seconds = 0;
    tell_running(true);
    if (on_progress) on_progress();
    timer.Start(100);
    return true;
}

bool RunController::poll()
{
    if (!running()) return false;
    std::string output;
    const bool going = engine.poll(&output);
    progress_.feed(output);
    if (going) {
        if (on_progress) on_progress();
        return true;
    }
    timer.Stop();
    note_end();
    tell_running(false);
    // The client may start the next run.
    const Client ended = std::exchange(client, Client{});
    if (ended.ended) ended.ended();
    return running();
}

void RunController::cancel()
{
    if (!running()) return;
    engine.cancel();
    timer.Stop();
    note_end();
    tell_running(false);
    const Client ended = std::exchange(client, Client{});
    if (ended.cancelled) ended.cancelled();
}

void RunController::OnTimer(wxTimerEvent &)
{
    poll();
}

void RunController::tell_running(bool running)
{
    if (on_running) on_running(running);
}

double RunController::elapsed_seconds() const
{
    // While running, the time is counted live; after the end it is the value note_end stored.
    if (!running()) return seconds;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void RunController::note_end()
{
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Stores the end as an ISO time of day, for example 14:05:09.
    finished_at_ = wxDateTime::Now().FormatISOTime();
}
