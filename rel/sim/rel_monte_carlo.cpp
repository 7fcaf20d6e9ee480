/*
 * Checks the run, then shares numbered experiments among worker threads, the calling thread
 * included, each with its own history and tally. A shared atomic counter hands out runs of
 * experiments, and each thread merges its tally into the outcome under one mutex once the counter
 * is exhausted. A flag stops every thread after the first exception, which is rethrown after all
 * threads are joined. Progress serializes the progress lines across threads under its own mutex.
 */
#include "rel_monte_carlo.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "rel_exception.h"
#include "rel_grid_limit.h"
#include "rel_monte_carlo_grid.h"
#include "rel_monte_carlo_history.h"
#include "rel_monte_carlo_report.h"
#include "rel_monte_carlo_structure.h"
#include "rel_output_file.h"
#include "rel_monte_carlo_tally.h"
#include "rel_monte_carlo_workload.h"
#include "rel_output_sink.h"
#include "rel_worker_pool.h"

namespace rel {

namespace {

// Progress lines at every whole per cent of the experiments, in order, the
// same lines whatever the threads: "Monte Carlo experiments:%lld of %lld\r";
// and within an experiment of many events a line every relMcHistory::
// progress_events events, which with several threads come in the order the
// experiments reach them.
class Progress {
public:
    Progress(long long total, bool show) : total(total), show(show) {}

    void done(long long n)
    {
        if (!show) return;
        std::lock_guard<std::mutex> lock(mutex);
        finished += n;
        // One call may cross several marks, and each is printed in turn. With total = 1000 the
        // marks sit at 10, 20, ... 1000.
        while (next_percent <= 100 && finished >= mark(next_percent)) {
            output_printf("Monte Carlo experiments:%lld of %lld\r", mark(next_percent), total);
            ++next_percent;
        }
        output_flush();
    }

    // A long experiment's history reached t: "Monte Carlo experiment %lld t:%06.0f\r".
    void inside(long long experiment, double t)
    {
        if (!show) return;
        std::lock_guard<std::mutex> lock(mutex);
        // Experiments are numbered from 0 here and shown from 1.
        output_printf("Monte Carlo experiment %lld t:%06.0f\r", experiment + 1, t);
        output_flush();
    }

    void end()
    {
        if (show) output_printf("\n");
    }

private:
    // This rounds up: with total = 250, 1 % is 3 experiments.
    long long mark(int percent) const { return (total * percent + 99) / 100; }

    std::mutex mutex;
    long long total;
    bool show;
    long long finished = 0;
    int next_percent = 1;
};

}  // namespace

void check_monte_carlo_model_e(const relModelingLight &model, double end)
{
    const relMcStructure structure(model.root);
    check_mc_workload_e(structure, mc_workload(structure, end, false), end);
}

relMonteCarloOutcome simulate_monte_carlo_e(const relModelingLight &model, const relMonteCarloSettings &settings)
{
    if (settings.experiments < 1 || settings.experiments > INT_MAX)
        throw relException(relError::out_of_range,
                           "Monte Carlo: the number of experiments must be 1 ... 2147483647 (found " +
                               std::to_string(settings.experiments) + ")");
    // The comparison is negated so that NaN ends are refused too.
    if (!(model.grid_end > model.start_time))
        throw relException(relError::bad_time_interval, "Monte Carlo: the grid ends (" +
                                                            std::to_string(model.grid_end) + ") before it starts (" +
                                                            std::to_string(model.start_time) + ")");
    if (static_cast<double>(model.grid_points) > max_grid_points)
        throw relException(relError::bad_time_interval, "Monte Carlo: the time grid has more than 100000000 points (" +
                                                            std::to_string(model.grid_points) + ")");
    // The tally starts empty and is resized below, once the grid and structure it is sized by
    // exist inside outcome.
    relMonteCarloOutcome outcome{relMcStructure(model.root),
                                 relMcGrid(model.start_time, model.grid_end, model.grid_step, model.grid_points),
                                 relMcTally(0, 0)};
    const relMcStructure &structure = outcome.structure;
    const relMcGrid &grid = outcome.grid;
    const relMcWorkload load = mc_workload(structure, grid.end);
    check_mc_workload_e(structure, load, grid.end);

    const long long n = settings.experiments;
    const long long threads = std::min<long long>(relWorkerPool::threads_for(settings.threads), n);

    relMcTally &total = outcome.tally;
    total = relMcTally(grid.points.size(), structure.elements.size());
    std::mutex total_mutex;
    std::atomic<long long> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    Progress progress(n, settings.progress);
    // Experiments are handed out in small runs of consecutive numbers; which
    // thread takes which does not change any result.
    const long long chunk = std::clamp(n / (threads * 64), 1LL, 64LL);

    auto work = [&](int number) {
        try {
            if (settings.thread_started) settings.thread_started(number);
            relMcHistory history(structure, grid, settings.seed, load.limit(),
                                 [&progress](long long experiment, double t) { progress.inside(experiment, t); });
            relMcTally mine(grid.points.size(), structure.elements.size());
            for (;;) {
                // This is checked before each run, so after any thread fails the others stop
                // within one run of experiments.
                if (failed.load()) return;
                // Only the calling thread asks the stop check. What it throws goes through the
                // catch below like any other error.
                if (number == 0) check_stop_e();
                // fetch_add gives each thread a range no other thread receives. first can pass n,
                // which ends the loop.
                const long long first = next.fetch_add(chunk);
                if (first >= n) break;
                const long long last = std::min(first + chunk, n);
                for (long long e = first; e < last; ++e) history.run(e, mine);
                progress.done(last - first);
            }
            // This is reached only when the counter is exhausted. A thread that returned on failed
            // merges nothing, since the outcome is then never returned.
            std::lock_guard<std::mutex> lock(total_mutex);
            total.merge(mine);
        } catch (...) {
            std::lock_guard<std::mutex> lock(total_mutex);
            // Only the first exception is kept.
            if (!error) error = std::current_exception();
            failed.store(true);
        }
    };
    std::vector<std::thread> pool;
    for (long long i = 1; i < threads; ++i) pool.emplace_back(work, static_cast<int>(i));
    // Thread 0 runs on the caller, so threads = 1 starts no other thread.
    work(0);
    for (std::thread &t : pool) t.join();
    progress.end();
    // This is rethrown only after every thread is joined, so no worker still touches total or
    // progress.
    if (error) std::rethrow_exception(error);
    return outcome;
}

relMonteCarloOutcome run_monte_carlo_e(const relModelingLight &model, const relMonteCarloSettings &settings)
{
    // The report is written only when the simulation returns without throwing.
    relMonteCarloOutcome outcome = simulate_monte_carlo_e(model, settings);
    write_monte_carlo_report(monte_carlo_report_name(model.model_file), settings.seed, outcome.structure, outcome.grid,
                             outcome.tally, output_mode_for(model.model_file));
    return outcome;
}

}  // namespace rel
