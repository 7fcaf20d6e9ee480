#pragma once
// One Monte Carlo experiment: the history of every unit of the model from
// time 0 to the end of the window, event by event (a unit's first life, a
// failure, a crew ready to repair, a part delivered, a repair completed), with
// the system's state followed through the gates. A history object is the
// working memory of one thread and is reused for all its experiments.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "rel_monte_carlo_grid.h"
#include "rel_monte_carlo_structure.h"
#include "rel_monte_carlo_tally.h"
#include "rel_random_stream.h"

namespace rel {

class relMcHistory {
public:
    /// Told of a long experiment every `every` events: its number and the
    /// time its history has reached.
    using Progress = std::function<void(long long experiment, double t)>;
    static constexpr long long progress_events = 1LL << 24;

    /// event_limit: most events one experiment may see (rel_monte_carlo_workload.h),
    /// checked with each progress call, every `every` events.
    relMcHistory(const relMcStructure &structure, const relMcGrid &grid, std::uint64_t seed,
                 double event_limit = 1e300, Progress progress = nullptr, long long every = progress_events);

    /// Runs experiment number `experiment` and adds what it saw to tally.
    /// Throws relException 1 when the history stops advancing (lives and
    /// repairs of zero length following each other for ever) or sees more
    /// than event_limit events.
    void run(long long experiment, relMcTally &tally);

private:
    // At equal times repairs come first, then deliveries, crews and failures
    // (a unit repaired at the moment another fails leaves no gap), and within
    // a kind the lower number: the order never depends on the threads.
    enum Kind : std::uint64_t { unit_repaired, part_delivered, crew_ready, unit_fails, common_shock };
    struct Event {
        double time;
        std::uint64_t key;  // kind << 32 | the unit, the stock for a delivery, the shock for a common shock
    };
    struct GateState {
        int failed;  // failed inputs
        int threshold;
        int parent;
        bool negated;  // fails while fewer than threshold inputs have failed
        bool shared;   // also an input of the gates of references
    };

    // The event queue: a 4-ary heap, earliest first. While an event is being
    // handled it stays on top, and the first event it plans takes its place.
    void plan(double time, int who, Kind kind);
    void push(const Event &e);
    void sift_down(std::size_t i, const Event &e);
    void pop_top();

    [[noreturn]] void too_many_events(long long experiment, Kind kind, int who, double t) const;
    /// A gate's input failed (+1) or was repaired (-1): the gates above learn
    /// it. The system's own change is taken once the event is handled.
    void change_gate(int gate, int delta);
    /// The unit fails at t: its gate learns it, and a maintained unit is sent for.
    void unit_failed(int unit, double t);
    /// A working unit's next failure of its own at t (which may lie beyond the window).
    void plan_life(int unit, double t);
    bool system_failed() const { return gates[0].failed >= gates[0].threshold; }
    void system_changed(bool failed, double t);
    void add_down(double from, double to);
    bool in_window(double t) const { return t >= grid.start; }

    const relMcStructure &structure;
    const relMcGrid &grid;
    std::uint64_t seed;
    double event_limit;
    Progress progress;
    long long every;
    std::vector<GateState> gates;
    std::vector<std::pair<int, int>> pending;  // shared gates' further parents still to learn a change
    std::vector<Event> queue;
    bool top_pending = false;  // the event on top is being handled and has not been replaced
    std::vector<int> stock_level;
    std::vector<int> waiting_head, waiting_tail;  // per stock: units waiting for a part, first come first served
    std::vector<int> next_waiting;
    std::vector<double> wait_since;
    /// Per unit: the time of its own next failure while it works, -1 while it
    /// is failed. A common shock fails a unit before its planned failure,
    /// which is then passed over when it comes.
    std::vector<double> fails_at;
    relRandomStream random{0, 0};
    relMcTally *tally = nullptr;
    double down_since = 0;
    double down_time = 0;
    double first_failure = 0;
    bool seen_failure = false;
    long long failures = 0;
};

}  // namespace rel
