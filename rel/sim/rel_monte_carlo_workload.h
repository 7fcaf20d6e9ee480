#pragma once
// How much one Monte Carlo experiment has to do, judged before any is run: a
// unit whose lives and repairs are short against the window goes through
// failure and repair cycles without end (a mean life of a microsecond over a
// year is billions of events). The expected events of each element follow
// from its mean life, its mean time down and the window; a model expecting
// more than a bound of them per unit is refused, and a running experiment is
// stopped when it sees far more events than its model was expected to make.
#include <string>

#include "rel_monte_carlo_structure.h"

namespace rel {

/// Most events one unit is expected to see in one experiment, on average.
/// A million is a thousand years of hourly failures; an experiment of such
/// units takes a few hundredths of a second per unit.
constexpr double mc_max_events_per_unit = 1e6;

/// The events one experiment of the structure makes on average up to `end`
/// hours, and the element with the most of them per unit.
struct relMcWorkload {
    double events = 0;       ///< of the whole experiment
    int busiest = -1;        ///< into structure.elements; -1 when no element repeats
    double busiest_per_unit = 0;
    /// Events after which a running experiment is stopped: far above what
    /// it is expected to make, so that no valid history comes near it.
    double limit() const { return 16 * events + mc_max_events_per_unit; }
};

/// stocks_known: false before the calculation, which may still give an
/// element its spare parts; an element whose repairs wait for deliveries
/// (supply > 0) then counts as making no events beyond its first life.
relMcWorkload mc_workload(const relMcStructure &structure, double end, bool stocks_known = true);

/// Throws relException 1 naming the busiest element when it is expected to
/// make more than mc_max_events_per_unit events per unit in one experiment.
void check_mc_workload_e(const relMcStructure &structure, const relMcWorkload &load, double end);

}  // namespace rel
