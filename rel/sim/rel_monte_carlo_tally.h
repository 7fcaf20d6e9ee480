#pragma once
// What the Monte Carlo experiments count: gathered per thread, merged at the
// end. Every field is an integer or a fixed-point sum, so the merged tally is
// the same whatever the threads and the order of the experiments.
#include <cstdint>
#include <vector>

#include "rel_fixed_sum.h"

namespace rel {

/// Counts of one element over all its units and copies, events in [start, end).
struct relMcElementTally {
    long long repairs = 0;      ///< repairs completed
    long long needs = 0;        ///< repairs that needed a part (counted when the crew is ready)
    long long waited = 0;       ///< ... of which found no part in stock
    long long used = 0;         ///< parts taken from the stock
    long long waits_ended = 0;  ///< waits ended by a delivered part
    relFixedSum wait_time;      ///< their waiting time, in units of the history's end

    void merge(const relMcElementTally &o);
};

struct relMcTally {
    relMcTally(std::size_t grid_points, std::size_t elements);
    void merge(const relMcTally &o);

    long long experiments = 0;
    long long events = 0;
    relFixedSum unavailability;     ///< per experiment: down time in the window / window length
    relFixedSum unavailability_sq;  ///< its square
    long long failures = 0;         ///< system failures in the window
    unsigned __int128 failures_sq = 0;
    long long first_seen = 0;       ///< experiments whose system failed before the end
    relFixedSum first_time;         ///< their first failure times, in units of the history's end
    /// Per grid point, as differences (entry i adds to every point from i on):
    /// experiments whose system had failed at least once up to the point, and
    /// experiments whose system was down at the point. One entry past the grid.
    std::vector<std::int64_t> failed_by;
    std::vector<std::int64_t> down;
    std::vector<relMcElementTally> elements;
};

}  // namespace rel
