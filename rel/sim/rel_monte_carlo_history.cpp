/*
 * Runs one experiment as a discrete-event simulation over a 4-ary min-heap ordered by time, then
 * by a key packing kind and number. run handles the top event until none is left before grid.end.
 * The first event planned while handling one takes the top's slot; otherwise the top is popped
 * afterwards. Unit failures and repairs go through change_gate. After each event the root gate is
 * compared with the previous state, and system_changed collects downtime, failures and the first
 * failure, which run adds to the tally at the end.
 */
#include "rel_monte_carlo_history.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "rel_exception.h"
#include "rel_life_sampling.h"

namespace rel {

namespace {

// Strict order: earlier time first; at equal times the smaller key, whose upper 32 bits are the
// Kind, so kind order comes before the number.
bool before(double at, std::uint64_t key, double other_at, std::uint64_t other_key)
{
    return at < other_at || (at == other_at && key < other_key);
}

}  // namespace

// every is raised to at least 1 so run's countdown reaches zero. The per-stock and per-unit
// vectors are sized once and reused by each experiment.
relMcHistory::relMcHistory(const relMcStructure &structure, const relMcGrid &grid, std::uint64_t seed,
                           double event_limit, Progress progress, long long every)
    : structure(structure), grid(grid), seed(seed), event_limit(event_limit), progress(std::move(progress)),
      every(std::max(1LL, every)),
      stock_level(structure.stocks.size()),
      waiting_head(structure.stocks.size()), waiting_tail(structure.stocks.size()),
      next_waiting(structure.units.size()), wait_since(structure.units.size()), fails_at(structure.units.size())
{
    gates.reserve(structure.gates.size());
    for (std::size_t g = 0; g < structure.gates.size(); ++g) {
        const relMcGate &s = structure.gates[g];
        // failed starts at 0 here; run overwrites it with the structure's initial counts before
        // each experiment.
        gates.push_back({0, s.threshold, s.parent, s.negated, structure.has_shared_parents(static_cast<int>(g))});
    }
    queue.reserve(structure.units.size() + structure.stocks.size() + 16);
}

// Sift-up with a hole: earlier parents move down and e is written once. The parent of i is
// (i-1)/4; e.g. positions 5 to 8 have parent 1.
void relMcHistory::push(const Event &e)
{
    std::size_t i = queue.size();
    queue.push_back(e);
    while (i > 0) {
        const std::size_t p = (i - 1) / 4;
        if (!before(e.time, e.key, queue[p].time, queue[p].key)) break;
        queue[i] = queue[p];
        i = p;
    }
    queue[i] = e;
}

// Puts e at position i and moves it down to its place.
void relMcHistory::sift_down(std::size_t i, const Event &e)
{
    const std::size_t n = queue.size();
    for (;;) {
        // Children of i are 4i+1 to 4i+4, clipped to the size; e.g. node 2 has 9 to 12.
        const std::size_t first = 4 * i + 1;
        if (first >= n) break;
        std::size_t best = first;
        const std::size_t last = std::min(first + 4, n);
        for (std::size_t c = first + 1; c < last; ++c) {
            if (before(queue[c].time, queue[c].key, queue[best].time, queue[best].key)) best = c;
        }
        // e stops as soon as no child is strictly earlier, so on a tie e stays above the child.
        if (!before(queue[best].time, queue[best].key, e.time, e.key)) break;
        queue[i] = queue[best];
        i = best;
    }
    queue[i] = e;
}

void relMcHistory::pop_top()
{
    // The last element is copied out before pop_back, then re-placed from the root.
    const Event last = queue.back();
    queue.pop_back();
    if (!queue.empty()) sift_down(0, last);
}

void relMcHistory::plan(double time, int who, Kind kind)
{
    // What would happen at or after the end is never seen.
    if (!(time < grid.end)) return;
    // E.g. crew_ready (2) for unit 7 gives key 2<<32 | 7.
    const Event e{time, static_cast<std::uint64_t>(kind) << 32 | static_cast<std::uint32_t>(who)};
    // The top's slot is still the root while it is handled, and any event is valid at the root.
    // Sifting the new event down from there saves a push and a pop.
    if (top_pending) {
        top_pending = false;
        sift_down(0, e);
    } else {
        push(e);
    }
}

// Only the part of the interval inside [start, end] counts as down time. The curves use a
// difference array: +1 at the first point at or after from, -1 at the first at or after to. E.g.
// points 0,10,20,30 with from 5 and to 25 mark 10 and 20 as down.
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

void relMcHistory::system_changed(bool failed, double t)
{
    if (!failed) {
        add_down(down_since, t);
        return;
    }
    down_since = t;
    // Failures count only from grid.start, but the first failure is kept wherever it falls.
    // failed_by marks the first grid point at or after it, so R drops from there.
    if (in_window(t)) ++failures;
    if (!seen_failure) {
        seen_failure = true;
        first_failure = t;
        ++tally->failed_by[grid.first_at_or_after(t)];
    }
}

// A gate's input changed by delta (+1 failed, -1 repaired); the change goes
// up as long as it changes a gate's own state, and from a shared gate also to
// the gates of the references to it.
void relMcHistory::change_gate(int gate, int delta)
{
    // A gate is failed when its count reaches threshold, inverted when negated. E.g. a "not" gate
    // with threshold 1 is failed at count 0 and sends -1 up when its child fails. When a state
    // does not change or the root is reached, the next pending change is taken up.
    for (;;) {
        GateState &g = gates[static_cast<std::size_t>(gate)];
        const bool was_failed = (g.failed >= g.threshold) != g.negated;
        g.failed += delta;
        const bool now_failed = (g.failed >= g.threshold) != g.negated;
        if (was_failed == now_failed || gate == 0) {
            if (pending.empty()) return;
            std::tie(gate, delta) = pending.back();
            pending.pop_back();
            continue;
        }
        delta = now_failed ? 1 : -1;
        if (g.shared) {
            const std::size_t from = static_cast<std::size_t>(structure.shared_first[static_cast<std::size_t>(gate)]);
            const std::size_t to = static_cast<std::size_t>(structure.shared_first[static_cast<std::size_t>(gate) + 1]);
            // Each gate of a reference to this shared gate gets the same change, queued until the
            // current chain stops.
            for (std::size_t k = from; k < to; ++k) pending.emplace_back(structure.shared_parents[k], delta);
        }
        gate = g.parent;
    }
}

// The element of an event: the unit's, or the stock's for a delivery.
void relMcHistory::too_many_events(long long experiment, Kind kind, int who, double t) const
{
    // who is a stock index for a delivery and a shock index for a common shock, so each kind looks
    // up its own table.
    const int element = kind == part_delivered ? structure.stocks[static_cast<std::size_t>(who)].element
                        : kind == common_shock ? structure.shocks[static_cast<std::size_t>(who)].element
                                               : structure.units[static_cast<std::size_t>(who)].element;
    const relMcElement &e = structure.elements[static_cast<std::size_t>(element)];
    char figures[160];
    std::snprintf(figures, sizeof figures, "more than %.0f events by t=%g of a window ending at %g", event_limit, t,
                  grid.end);
    throw relException(relError::out_of_range,
                       "Monte Carlo: experiment " + std::to_string(experiment + 1) + " saw " + figures +
                           " h, far more than the model's lives and repairs make on average; the last at element [" +
                           std::to_string(e.index) + "] " + e.label);
}

void relMcHistory::plan_life(int unit, double t)
{
    // fails_at keeps t even when plan drops an event at or after grid.end, so the unit still
    // counts as working for common shocks.
    fails_at[static_cast<std::size_t>(unit)] = t;
    plan(t, unit, unit_fails);
}

void relMcHistory::unit_failed(int who, double t)
{
    // -1 marks the unit failed: shocks pass it over, and a failure still queued for it no longer
    // matches fails_at.
    fails_at[static_cast<std::size_t>(who)] = -1;
    const relMcUnit &u = structure.units[static_cast<std::size_t>(who)];
    change_gate(u.gate, 1);
    const relMcElement &e = structure.elements[static_cast<std::size_t>(u.element)];
    if (!e.maintained) return;
    // Found at the next inspection (a multiple of the period from time 0).
    double found = t;
    if (e.period > 0) {
        // Rounded up to the period's multiple: t=7 with period 5 gives 10, and t=10 stays 10. A
        // period of 0 finds the failure at once.
        found = std::ceil(t / e.period) * e.period;
        if (found < t) found += e.period;
    }
    const double ready = found + e.detect + draw_exponential(e.coming, random);
    // Without a stock, repair follows the crew directly; with one, crew_ready must first get a
    // part.
    if (u.stock < 0) {
        plan(ready + draw_exponential(e.repair, random), who, unit_repaired);
    } else {
        plan(ready, who, crew_ready);
    }
}

void relMcHistory::run(long long experiment, relMcTally &t_out)
{
    tally = &t_out;
    // The draws depend only on seed and experiment number, not on the thread that runs it.
    random = relRandomStream(seed, static_cast<std::uint64_t>(experiment));
    for (std::size_t g = 0; g < gates.size(); ++g) gates[g].failed = structure.initial_failed[g];
    queue.clear();
    top_pending = false;
    down_time = 0;
    failures = 0;
    seen_failure = false;
    first_failure = 0;
    for (std::size_t k = 0; k < structure.stocks.size(); ++k) {
        stock_level[k] = structure.stocks[k].initial;
        waiting_head[k] = waiting_tail[k] = -1;
    }
    // Every unit starts new at time 0; a unit of fixed law is failed from the
    // start or never fails, decided here, before the system's state at 0.
    long long events = static_cast<long long>(structure.units.size());
    for (std::size_t u = 0; u < structure.units.size(); ++u) {
        const relMcElement &e = structure.elements[static_cast<std::size_t>(structure.units[u].element)];
        const double life = draw_life(e.law, random);
        fails_at[u] = life;
        if (e.law.kind == rel_distr_fixed) {
            // A fixed life of 0 fails the unit before the initial system state is read; any other
            // fixed value never fails.
            if (life == 0) {
                fails_at[u] = -1;
                change_gate(structure.units[u].gate, 1);
            }
            continue;
        }
        // Events are appended unordered here and heapified once all first events are in.
        if (life < grid.end) queue.push_back({life, static_cast<std::uint64_t>(unit_fails) << 32 | u});
    }
    bool was_failed = system_failed();
    // A system failed at 0 counts as a failure and as the first one.
    if (was_failed) system_changed(true, 0);
    // The common causes' first shocks, after every unit's first life.
    for (std::size_t c = 0; c < structure.shocks.size(); ++c) {
        const double first = draw_exponential(structure.shocks[c].mean, random);
        if (first < grid.end) queue.push_back({first, static_cast<std::uint64_t>(common_shock) << 32 | c});
    }
    // Bottom-up heapify; size/4 is at or above the last parent (size-2)/4, and indices past the
    // end are skipped.
    for (std::size_t i = queue.size() / 4 + 1; i-- > 0;) {
        if (i >= queue.size()) continue;
        const Event e = queue[i];  // a copy: sift_down overwrites position i
        sift_down(i, e);
    }

    // A history whose time stops advancing (zero lives and zero repairs after
    // each other) would never end.
    const long long same_time_limit = 16 * static_cast<long long>(structure.units.size() + structure.stocks.size()) + 1000;
    long long same_time = 0;
    double last_time = -1;
    // The first lives already count as events; e.g. every=16 with 10 units gives the first check
    // after 6 more events.
    long long until_progress = every - events % every;

    while (!queue.empty()) {
        // The top is copied because plan may overwrite the root while it is handled.
        const Event top = queue.front();
        top_pending = true;
        ++events;
        const double t = top.time;
        const Kind kind = static_cast<Kind>(top.key >> 32);
        const int who = static_cast<int>(top.key & 0xffffffffu);
        if (--until_progress == 0) {
            until_progress = every;
            if (static_cast<double>(events) > event_limit) too_many_events(experiment, kind, who, t);
            if (progress) progress(experiment, t);
        }
        if (t == last_time) {
            if (++same_time > same_time_limit)
                throw relException(relError::out_of_range,
                                   "Monte Carlo: the history does not advance at t=" + std::to_string(t) +
                                       ": lives and repairs of zero length follow each other");
        } else {
            same_time = 0;
            last_time = t;
        }
        switch (kind) {
        case unit_fails:
            // A failure planned before a common shock failed the unit has no more meaning.
            if (fails_at[static_cast<std::size_t>(who)] == t) unit_failed(who, t);
            break;
        case common_shock: {
            const relMcShock &c = structure.shocks[static_cast<std::size_t>(who)];
            for (int u = c.first_unit; u < c.first_unit + c.units; ++u)
                if (!(fails_at[static_cast<std::size_t>(u)] < 0)) unit_failed(u, t);
            plan(t + draw_exponential(c.mean, random), who, common_shock);
            break;
        }
        case crew_ready: {
            const relMcUnit &u = structure.units[static_cast<std::size_t>(who)];
            const std::size_t k = static_cast<std::size_t>(u.stock);
            const relMcElement &e = structure.elements[static_cast<std::size_t>(u.element)];
            relMcElementTally &counts = tally->elements[static_cast<std::size_t>(u.element)];
            if (in_window(t)) ++counts.needs;
            // A part in stock is taken at once and reordered, arriving after supply. Otherwise the
            // unit joins the stock's first-come-first-served list.
            if (stock_level[k] > 0) {
                --stock_level[k];
                if (in_window(t)) ++counts.used;
                plan(t + e.supply, static_cast<int>(k), part_delivered);
                plan(t + draw_exponential(e.repair, random), who, unit_repaired);
            } else {
                if (in_window(t)) ++counts.waited;
                wait_since[static_cast<std::size_t>(who)] = t;
                next_waiting[static_cast<std::size_t>(who)] = -1;
                if (waiting_tail[k] < 0) {
                    waiting_head[k] = who;
                } else {
                    next_waiting[static_cast<std::size_t>(waiting_tail[k])] = who;
                }
                waiting_tail[k] = who;
            }
            break;
        }
        case part_delivered: {
            const std::size_t k = static_cast<std::size_t>(who);
            const int unit = waiting_head[k];
            // With no unit waiting, the part goes back into stock.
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
                // Wait time is summed as a fraction of grid.end, and only when the delivery falls
                // in the window.
                counts.wait_time.add((t - wait_since[static_cast<std::size_t>(unit)]) / grid.end);
            }
            // The part goes to the waiting unit and is re-ordered at once.
            plan(t + e.supply, static_cast<int>(k), part_delivered);
            plan(t + draw_exponential(e.repair, random), unit, unit_repaired);
            break;
        }
        case unit_repaired: {
            const relMcUnit &u = structure.units[static_cast<std::size_t>(who)];
            const relMcElement &e = structure.elements[static_cast<std::size_t>(u.element)];
            if (in_window(t)) ++tally->elements[static_cast<std::size_t>(u.element)].repairs;
            change_gate(u.gate, -1);
            // The repaired unit starts a new life from t.
            plan_life(who, t + draw_life(e.law, random));
            break;
        }
        }
        // No planned event replaced the top, so it is removed now.
        if (top_pending) {
            top_pending = false;
            pop_top();
        }
        // Through "not" groups and shared components an event may fail and
        // repair the system at once: only the state it leaves counts.
        if (system_failed() != was_failed) {
            was_failed = !was_failed;
            system_changed(was_failed, t);
        }
    }

    // A system still down at the end closes its last interval at grid.end.
    if (was_failed) add_down(down_since, grid.end);
    const double window = grid.end - grid.start;
    // E.g. 50 h down in a window from 0 to 1000 gives 0.05.
    const double u = down_time / window;
    tally->experiments += 1;
    tally->events += events;
    tally->unavailability.add(u);
    tally->unavailability_sq.add(u * u);
    tally->failures += failures;
    // Squares are summed in 128 bits, leaving far more room than long long.
    tally->failures_sq += static_cast<unsigned __int128>(failures) * static_cast<unsigned __int128>(failures);
    if (seen_failure && first_failure < grid.end) {
        ++tally->first_seen;
        tally->first_time.add(first_failure / grid.end);
    }
}

}  // namespace rel
