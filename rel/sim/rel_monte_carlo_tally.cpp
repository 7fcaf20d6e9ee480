/*
 * Merges per-thread Monte Carlo tallies by adding every count and fixed-point sum, so the total is
 * the same whatever the thread order.
 */
#include "rel_monte_carlo_tally.h"

namespace rel {

void relMcElementTally::merge(const relMcElementTally &o)
{
    repairs += o.repairs;
    needs += o.needs;
    waited += o.waited;
    used += o.used;
    waits_ended += o.waits_ended;
    wait_time.merge(o.wait_time);
}

// Both difference arrays get one entry past the grid; each element gets a default tally.
relMcTally::relMcTally(std::size_t grid_points, std::size_t elements)
    : failed_by(grid_points + 1, 0), down(grid_points + 1, 0), elements(elements)
{
}

void relMcTally::merge(const relMcTally &o)
{
    experiments += o.experiments;
    events += o.events;
    unavailability.merge(o.unavailability);
    unavailability_sq.merge(o.unavailability_sq);
    failures += o.failures;
    failures_sq += o.failures_sq;
    first_seen += o.first_seen;
    first_time.merge(o.first_time);
    // Indexes o by this tally's sizes, so both tallies must be built with equal grid_points and
    // elements.
    for (std::size_t i = 0; i < failed_by.size(); ++i) {
        failed_by[i] += o.failed_by[i];
        down[i] += o.down[i];
    }
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i].merge(o.elements[i]);
}

}  // namespace rel
