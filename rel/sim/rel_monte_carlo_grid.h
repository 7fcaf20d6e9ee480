#pragma once
// The time grid and the observation window of the Monte Carlo experiments:
// the grid points of the calculation's run (start, then the step added
// repeatedly, exactly as the drivers step), the window [start, end] over which
// availability and counts are taken. Every history begins at time 0 with every
// unit new, as the calculation's P(t) does, and is followed up to end.
#include <algorithm>
#include <vector>

namespace rel {

struct relMcGrid {
    relMcGrid(double start, double end, double step, long long points) : start(start), end(end)
    {
        this->points.reserve(static_cast<std::size_t>(points));
        double t = start;
        for (long long i = 0; i < points; ++i, t = t + step) this->points.push_back(t);
    }

    /// Number of grid points below x: the first point at or after x.
    std::size_t first_at_or_after(double x) const
    {
        return static_cast<std::size_t>(std::lower_bound(points.begin(), points.end(), x) - points.begin());
    }

    double start;
    double end;
    std::vector<double> points;
};

}  // namespace rel
