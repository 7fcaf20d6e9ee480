#pragma once
// The figures of the Monte Carlo experiments, computed from their merged
// tally: the summary, the maintained elements' counts and the R(t) / A(t)
// curves with their 95 % intervals. The report writes them; a caller that
// keeps the results in memory takes them as numbers.
#include <string>
#include <vector>

#include "rel_monte_carlo_grid.h"
#include "rel_monte_carlo_structure.h"
#include "rel_monte_carlo_tally.h"

namespace rel {

struct relMcSummary {
    long long experiments = 0;
    long long events = 0;
    double availability = 0, availability_low = 0, availability_high = 0;  ///< mean over the window and its interval
    double failures = 0, failures_low = 0, failures_high = 0;  ///< system failures in the window per experiment
    double first_failure = 0;  ///< mean time of the first system failure of those that had one; NaN for none
    long long experiments_with_failure = 0;
};
relMcSummary monte_carlo_summary(const relMcGrid &grid, const relMcTally &tally);

/// A maintained element's counts per experiment; NaN where there is nothing to divide by.
struct relMcElementFigures {
    int index = 0;
    std::string label;
    int spare_parts = 0;
    double repairs = 0;
    double parts_used = 0;
    double waited = 0;     ///< share of the repairs that needed a part and found none
    double mean_wait = 0;  ///< mean wait for a part
};
/// The maintained elements, in the structure's order.
std::vector<relMcElementFigures> monte_carlo_elements(const relMcStructure &structure, const relMcGrid &grid,
                                                      const relMcTally &tally);

/// R(t) and A(t) at a grid point with their 95 % intervals.
struct relMcCurvePoint {
    double t, r, r_low, r_high, a, a_low, a_high;
};
/// Calls f(point) for every grid point in order.
template <typename F>
void for_each_curve_point(const relMcGrid &grid, const relMcTally &tally, F &&f);
relMcCurvePoint curve_point(double t, long long experiments, long long failed_by, long long down);

template <typename F>
void for_each_curve_point(const relMcGrid &grid, const relMcTally &tally, F &&f)
{
    long long failed_by = 0;
    long long down = 0;
    for (std::size_t i = 0; i < grid.points.size(); ++i) {
        failed_by += tally.failed_by[i];
        down += tally.down[i];
        f(curve_point(grid.points[i], tally.experiments, failed_by, down));
    }
}

}  // namespace rel
