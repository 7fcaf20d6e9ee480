#pragma once
// The longest time grid a run takes.

namespace rel {

/// More points than this on a grid could never be written out: every point is
/// one line in every element file (and one row of the Monte Carlo report).
inline constexpr double max_grid_points = 1e8;

}  // namespace rel
