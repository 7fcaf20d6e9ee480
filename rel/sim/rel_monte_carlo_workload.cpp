#include "rel_monte_carlo_workload.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "rel_exception.h"
#include "rel_life_sampling.h"

namespace rel {

namespace {

/// Mean time a maintained unit spends failed: found at the next inspection
/// (half a period on average), detected, reached by a crew, repaired.
double mean_down(const relMcElement &e)
{
    return e.period / 2 + e.detect + e.coming + e.repair;
}

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

}  // namespace

relMcWorkload mc_workload(const relMcStructure &structure, double end, bool stocks_known)
{
    const std::size_t n = structure.elements.size();
    std::vector<double> units(n, 0), stock_rate(n, 0);
    std::vector<char> stocked(n, 0);
    for (const relMcUnit &u : structure.units) units[static_cast<std::size_t>(u.element)] += 1;
    // A stock of s parts delivered supply hours after each use lets at most
    // s / supply repairs an hour go ahead.
    for (const relMcStock &k : structure.stocks) {
        const relMcElement &e = structure.elements[static_cast<std::size_t>(k.element)];
        stocked[static_cast<std::size_t>(k.element)] = 1;
        stock_rate[static_cast<std::size_t>(k.element)] += e.supply > 0 ? k.initial / e.supply : INFINITY;
    }
    // A common cause shocks its copy's units all through the window, failed or not.
    std::vector<double> shocks(n, 0);
    for (const relMcShock &c : structure.shocks) shocks[static_cast<std::size_t>(c.element)] += end / c.mean;
    relMcWorkload load;
    for (std::size_t i = 0; i < n; ++i) {
        if (units[i] == 0) continue;
        const relMcElement &e = structure.elements[i];
        // Every unit starts with one life; a maintained one fails and is
        // repaired again and again: up to four events a cycle (failure, crew,
        // delivery, repair).
        double events = units[i] + shocks[i];
        if (e.maintained && (stocks_known || !(e.supply > 0))) {
            const double cycle = mean_life(e.law) + mean_down(e);
            double cycles_per_hour = cycle > 0 ? units[i] / cycle : INFINITY;
            if (stocked[i]) cycles_per_hour = std::min(cycles_per_hour, stock_rate[i]);
            events += 4 * cycles_per_hour * end;
        }
        load.events += events;
        const double per_unit = events / units[i];
        if (per_unit > load.busiest_per_unit) {
            load.busiest_per_unit = per_unit;
            load.busiest = static_cast<int>(i);
        }
    }
    return load;
}

void check_mc_workload_e(const relMcStructure &structure, const relMcWorkload &load, double end)
{
    if (load.busiest < 0 || load.busiest_per_unit <= mc_max_events_per_unit) return;
    const relMcElement &e = structure.elements[static_cast<std::size_t>(load.busiest)];
    throw relException(
        relError::out_of_range,
        "Monte Carlo: element [" + std::to_string(e.index) + "] " + e.label + " would fail and be repaired about " +
            number(load.busiest_per_unit / 4) + " times per unit in one experiment (mean life " +
            number(mean_life(e.law)) + " h, mean time down " + number(mean_down(e)) + " h, window " + number(end) +
            " h): more than " + number(mc_max_events_per_unit) + " events a unit; the simulation would not end");
}

}  // namespace rel
