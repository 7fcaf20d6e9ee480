#pragma once
// The R(t) and A(t) curves of a Monte Carlo report, with their 95 % bounds, for plots.
#include <string>
#include <vector>

#include "rel_monte_carlo_grid.h"
#include "rel_monte_carlo_tally.h"
#include "rel_plot.h"

namespace rel {

enum class MonteCarloCurve { reliability, availability };

/// The three curves (estimate, low and high 95 % bound) of R(t) or A(t) in the
/// text of a "<model file>.mc.txt" report: its table after the header line
/// "t R R_low R_high A A_low A_high". Empty when the text holds no table.
std::vector<PlotSeries> monte_carlo_curves(const std::string &report_text, MonteCarloCurve which);

/// The same three curves from the experiments' tally, at most `most` points
/// each (the grid points 0, s, 2s, ... and the last, s the smallest step that
/// keeps at most `most`), every value as the report writes it (nine
/// significant digits; NaN where it writes "-"). Empty for an empty grid.
std::vector<PlotSeries> monte_carlo_curves(const relMcGrid &grid, const relMcTally &tally, MonteCarloCurve which,
                                           std::size_t most);

}  // namespace rel
