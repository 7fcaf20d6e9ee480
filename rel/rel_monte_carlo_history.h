#pragma once
// One Monte Carlo experiment: the history of every unit of the model from
// time 0 to the end of the window, event by event (a unit's first life, a
// failure, a crew ready to repair, a part delivered, a repair completed), with
// the system's state followed through the gates. A history object is the
// working memory of one thread and is reused for all its experiments.
#include <cstdint>
#include <vector>

#include "rel_monte_carlo_grid.h"
#include "rel_monte_carlo_structure.h"
#include "rel_monte_carlo_tally.h"
#include "rel_random_stream.h"

namespace rel {

class relMcHistory {
public:
    relMcHistory(const relMcStructure &structure, const relMcGrid &grid, std::uint64_t seed);

    /// Runs experiment number `experiment` and adds what it saw to tally.
    /// Throws relException 1 when the history stops advancing (lives and
    /// repairs of zero length following each other for ever).
    void run(long long experiment, relMcTally &tally);

private:
    enum Kind : std::int32_t { unit_fails, crew_ready, part_delivered, unit_repaired };
    struct Event {
        double time;
        std::uint64_t order;  // ties in time are taken in the order the events were planned
        std::int32_t who;     // the unit, or the stock for a delivery
        Kind kind;
    };

    void plan(double time, std::int32_t who, Kind kind);
    void change_gate(int gate, int delta, double t);
    void system_changed(bool failed, double t);
    void add_down(double from, double to);
    bool in_window(double t) const { return t >= grid.start; }

    const relMcStructure &structure;
    const relMcGrid &grid;
    std::uint64_t seed;
    std::vector<int> failed_inputs;
    std::vector<Event> queue;  // a binary heap, earliest first
    std::uint64_t planned = 0;
    std::vector<int> stock_level;
    std::vector<int> waiting_head, waiting_tail;  // per stock: units waiting for a part, first come first served
    std::vector<int> next_waiting;
    std::vector<double> wait_since;
    relRandomStream random{0, 0};
    relMcTally *tally = nullptr;
    double down_since = 0;
    double down_time = 0;
    double first_failure = 0;
    bool seen_failure = false;
    long long failures = 0;
};

}  // namespace rel
