/*
 * Runs one Monte Carlo experiment as a discrete-event simulation. Unit lives, inspections, crew
 * arrivals, part deliveries and repairs are drawn from the random stream and kept in a heap
 * ordered by time, then by plan order. Each unit failure or repair changes the failed-input count
 * of its gate, and change_gate carries a change of state up to gate 0, whose changes
 * system_changed turns into downtime, failure counts and the first failure. Units without a spare
 * part wait in a first-come queue per stock. run resets this state for each experiment and adds
 * its results to the caller's tally.
 */
#include "rel_monte_carlo_history.h"

#include <algorithm>
#include <cmath>

#include "rel_exception.h"
#include "rel_life_sampling.h"

namespace rel {

namespace {

// The std heap functions keep the greatest element first, so this "later than" order puts the
// earliest event on top. Of two events at the same time, the one planned first comes out first.
struct Later {
    template <typename E>
    bool operator()(const E &a, const E &b) const
    {
        return a.time > b.time || (a.time == b.time && a.order > b.order);
    }
};

}  // namespace

relMcHistory::relMcHistory(const relMcStructure &structure, const relMcGrid &grid, std::uint64_t seed)
    : structure(structure), grid(grid), seed(seed), stock_level(structure.stocks.size()),
      waiting_head(structure.stocks.size()), waiting_tail(structure.stocks.size()),
      next_waiting(structure.units.size()), wait_since(structure.units.size())
{
    queue.reserve(structure.units.size() + structure.stocks.size() + 16);
}

void relMcHistory::plan(double time, std::int32_t who, Kind kind)
{
    // What would happen at or after the end is never seen.
    if (!(time < grid.end)) return;
    queue.push_back({time, planned++, who, kind});
    std::push_heap(queue.begin(), queue.end(), Later{});
}

// The downtime is clipped to [grid.start, grid.end]. The grid indices i to j-1 are marked in
// difference form, +1 at i and -1 at j, so a running sum over indices gives each point's down
// count.
void relMcHistory::add_down(double from, double to)
{
    const double a = std::max(from, grid.start);
    const double b = std::min(to, grid.end);
    if (b > a) down_time += b - a;
    const std::size_t i = grid.first_at_or_after(from);
    const std::size_t j = grid.first_at_or_after(to);
    if (i < j) {
        ++tally->down[i];
        --tally->down[j];
    }
}

// A repair closes the down interval opened by the last failure. A failure is counted only inside
// the window, and only the first failure of a history goes into failed_by.
void relMcHistory::system_changed(bool failed, double t)
{
    if (!failed) {
        add_down(down_since, t);
        return;
    }
    down_since = t;
    if (in_window(t)) ++failures;
    if (!seen_failure) {
        seen_failure = true;
        first_failure = t;
        ++tally->failed_by[grid.first_at_or_after(t)];
    }
}

// A gate's input changed by delta (+1 failed, -1 repaired); the change goes
// up as long as it changes a gate's own state.
void relMcHistory::change_gate(int gate, int delta, double t)
{
    for (;;) {
        const std::size_t g = static_cast<std::size_t>(gate);
        const int threshold = structure.gates[g].threshold;
        // A gate is failed once its failed inputs reach the threshold. For example, with threshold
        // 2 and one failed input, delta +1 makes 2: the gate changes state, and its parent gets
        // +1.
        const bool was_failed = failed_inputs[g] >= threshold;
        failed_inputs[g] += delta;
        const bool now_failed = failed_inputs[g] >= threshold;
        if (was_failed == now_failed) return;
        if (gate == 0) {
            system_changed(now_failed, t);
            return;
        }
        delta = now_failed ? 1 : -1;
        gate = structure.gates[g].parent;
    }
}

void relMcHistory::run(long long experiment, relMcTally &t_out)
{
    tally = &t_out;
    // The random stream is rebuilt from the seed and the experiment number, so an experiment's
    // draws depend only on these two.
    random = relRandomStream(seed, static_cast<std::uint64_t>(experiment));
    failed_inputs = structure.initial_failed;
    queue.clear();
    planned = 0;
    down_time = 0;
    failures = 0;
    seen_failure = false;
    first_failure = 0;
    for (std::size_t k = 0; k < structure.stocks.size(); ++k) {
        stock_level[k] = structure.stocks[k].initial;
        waiting_head[k] = waiting_tail[k] = -1;
    }
    // A system already failed at time 0 is down from 0.
    if (structure.failed_at_start()) system_changed(true, 0);

    // Every unit starts new at time 0.
    long long events = static_cast<long long>(structure.units.size());
    for (std::size_t u = 0; u < structure.units.size(); ++u) {
        const relMcElement &e = structure.elements[static_cast<std::size_t>(structure.units[u].element)];
        const double life = draw_life(e.law, random);
        // First lives are pushed without plan and heapified once at 485. A life at or after the
        // end is dropped but still counted in events.
        if (life < grid.end) queue.push_back({life, planned++, static_cast<std::int32_t>(u), unit_fails});
    }
    std::make_heap(queue.begin(), queue.end(), Later{});

    // A history whose time stops advancing (zero lives and zero repairs after
    // each other) would never end.
    const long long same_time_limit = 16 * static_cast<long long>(structure.units.size() + structure.stocks.size()) + 1000;
    long long same_time = 0;
    double last_time = -1;

    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), Later{});
        const Event ev = queue.back();
        queue.pop_back();
        ++events;
        const double t = ev.time;
        if (t == last_time) {
            if (++same_time > same_time_limit)
                throw relException(1, "Monte Carlo: the history does not advance at t=" + std::to_string(t) +
                                          ": lives and repairs of zero length follow each other");
        } else {
            same_time = 0;
            last_time = t;
        }
        switch (ev.kind) {
        case unit_fails: {
            const relMcUnit &u = structure.units[static_cast<std::size_t>(ev.who)];
            change_gate(u.gate, 1, t);
            const relMcElement &e = structure.elements[static_cast<std::size_t>(u.element)];
            if (!e.maintained) break;
            // Found at the next inspection (a multiple of the period from time 0).
            double found = t;
            if (e.period > 0) {
                // With period 10, a failure at t=23 is found at 30 and one at t=30 at 30. The
                // check below covers a rounded product that lands below t. With period 0 the
                // failure is found at once.
                found = std::ceil(t / e.period) * e.period;
                if (found < t) found += e.period;
            }
            // Without a stock the repair follows the crew directly; with a stock the crew first
            // needs a part.
            const double ready = found + e.detect + draw_exponential(e.coming, random);
            if (u.stock < 0) {
                plan(ready + draw_exponential(e.repair, random), ev.who, unit_repaired);
            } else {
                plan(ready, ev.who, crew_ready);
            }
            break;
        }
        case crew_ready: {
            const relMcUnit &u = structure.units[static_cast<std::size_t>(ev.who)];
            const std::size_t k = static_cast<std::size_t>(u.stock);
            const relMcElement &e = structure.elements[static_cast<std::size_t>(u.element)];
            relMcElementTally &counts = tally->elements[static_cast<std::size_t>(u.element)];
            if (in_window(t)) ++counts.needs;
            // A part in stock is taken and reordered at once, arriving after the supply time.
            // Otherwise the unit is appended to the stock's queue, which is linked through
            // next_waiting.
            if (stock_level[k] > 0) {
                --stock_level[k];
                if (in_window(t)) ++counts.used;
                plan(t + e.supply, static_cast<std::int32_t>(k), part_delivered);
                plan(t + draw_exponential(e.repair, random), ev.who, unit_repaired);
            } else {
                if (in_window(t)) ++counts.waited;
                wait_since[static_cast<std::size_t>(ev.who)] = t;
                next_waiting[static_cast<std::size_t>(ev.who)] = -1;
                if (waiting_tail[k] < 0) {
                    waiting_head[k] = ev.who;
                } else {
                    next_waiting[static_cast<std::size_t>(waiting_tail[k])] = ev.who;
                }
                waiting_tail[k] = ev.who;
            }
            break;
        }
        case part_delivered: {
            const std::size_t k = static_cast<std::size_t>(ev.who);
            const int unit = waiting_head[k];
            // A delivery with nobody waiting goes back to stock; otherwise it goes to the head of
            // the queue.
            if (unit < 0) {
                ++stock_level[k];
                break;
            }
            waiting_head[k] = next_waiting[static_cast<std::size_t>(unit)];
            if (waiting_head[k] < 0) waiting_tail[k] = -1;
            const relMcElement &e = structure.elements[static_cast<std::size_t>(structure.stocks[k].element)];
            relMcElementTally &counts = tally->elements[static_cast<std::size_t>(structure.stocks[k].element)];
            if (in_window(t)) {
                ++counts.used;
                ++counts.waits_ended;
                // The waiting time is kept as a fraction of grid.end.
                counts.wait_time.add((t - wait_since[static_cast<std::size_t>(unit)]) / grid.end);
            }
            // The part goes to the waiting unit and is re-ordered at once.
            plan(t + e.supply, static_cast<std::int32_t>(k), part_delivered);
            plan(t + draw_exponential(e.repair, random), unit, unit_repaired);
            break;
        }
        case unit_repaired: {
            const relMcUnit &u = structure.units[static_cast<std::size_t>(ev.who)];
            const relMcElement &e = structure.elements[static_cast<std::size_t>(u.element)];
            if (in_window(t)) ++tally->elements[static_cast<std::size_t>(u.element)].repairs;
            // The repaired unit lowers its gate's count and starts a new life.
            change_gate(u.gate, -1, t);
            plan(t + draw_life(e.law, random), ev.who, unit_fails);
            break;
        }
        }
    }

    // A system still down at the end has its last interval closed at grid.end.
    if (failed_inputs[0] >= structure.gates[0].threshold) add_down(down_since, grid.end);
    const double window = grid.end - grid.start;
    // For example, a window from 0 to 100 with 5 time units down gives u = 0.05. The square is
    // kept for the variance.
    const double u = down_time / window;
    tally->experiments += 1;
    tally->events += events;
    tally->unavailability.add(u);
    tally->unavailability_sq.add(u * u);
    tally->failures += failures;
    // The square of the failure count is summed in 128 bits, as large counts squared can pass 64
    // bits.
    tally->failures_sq += static_cast<unsigned __int128>(failures) * static_cast<unsigned __int128>(failures);
    // Only a first failure before the end counts, stored as a fraction of grid.end.
    if (seen_failure && first_failure < grid.end) {
        ++tally->first_seen;
        tally->first_time.add(first_failure / grid.end);
    }
}

}  // namespace rel
