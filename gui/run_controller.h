#pragma once
// The engine runs of the editor, one at a time: the engine kestor started as
// a child process, followed by a timer while the window stays live (progress,
// Cancel), its end handed to the part that started it; and the state of the
// reports the calculations left.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "engine_process.h"
#include "engine_progress.h"
#include "rel_report_reading.h"
#include "results_state.h"

class RunController : public wxEvtHandler {
public:
    /// What the part that starts a run is told about its end.
    struct Client {
        std::function<void()> ended;      ///< the engine ended by itself (see exit_status)
        std::function<void()> cancelled;  ///< the run was cancelled
    };

    RunController();
    ~RunController() override;

    /// Starts the engine with the arguments, following its progress on the
    /// grid of progress; false when it could not be started.
    bool start(const std::vector<std::string> &arguments, const EngineProgress &progress, Client client);
    /// Reads what the engine wrote and handles its end; true while a run goes
    /// on. The timer calls it; tests may call it directly.
    bool poll();
    /// Ends the running engine; the client hears of it.
    void cancel();

    bool running() const { return engine.running(); }
    /// Seconds the run going on has taken so far, or the last run took.
    double elapsed_seconds() const;
    /// The time of day the last run ended ("14:05:31"); empty when no run
    /// ended since the model came in.
    const wxString &finished_at() const { return finished_at_; }
    /// A new model came in: no run of it has ended yet.
    void forget_last_run() { finished_at_.clear(); }
    const EngineProgress &progress() const { return progress_; }
    /// The arguments of the run going on or last run.
    const std::vector<std::string> &arguments() const { return arguments_; }
    /// The exit status of the last run; -1 when it did not exit normally.
    int exit_status() const { return engine.exit_status(); }
    /// What the engine of the last run wrote to its standard error.
    const std::string &errors() const { return engine.errors(); }

    /// Told true when a run starts and false when it ends, before its client.
    std::function<void(bool running)> on_running;
    /// Told at the start and at every step of a run's progress.
    std::function<void()> on_progress;

    /// What the report pages show, compared with the model.
    ResultsState results_state = ResultsState::none;
    wxString results_problem;  ///< why the last calculation failed
    /// The labels of the model the reports were written for, as it was when
    /// they were: every page reads the reports with them, whatever the model
    /// became since.
    rel::ReportLabels report_labels;

private:
    void OnTimer(wxTimerEvent &event);
    void tell_running(bool running);
    /// Notes when the run ended and how long it took.
    void note_end();

    EngineProcess engine;
    EngineProgress progress_;
    std::vector<std::string> arguments_;
    Client client;
    wxTimer timer;
    std::chrono::steady_clock::time_point started;
    double seconds = 0;
    wxString finished_at_;
};
