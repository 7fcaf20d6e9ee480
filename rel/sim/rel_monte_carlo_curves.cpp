/*
 * Rebuilds the R(t) or A(t) curve with its two 95 % bounds in one of two ways. The first parses
 * the report's tab-separated table. The second reads the tally directly, thinning the grid to a
 * point budget and rounding times and values as the report writes them.
 */
#include "rel_monte_carlo_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "rel_monte_carlo_figures.h"
#include "rel_number_format.h"
#include "rel_report_reading.h"

namespace rel {

std::vector<PlotSeries> monte_carlo_curves(const std::string &report_text, MonteCarloCurve which)
{
    const std::string name = which == MonteCarloCurve::reliability ? "R(t)" : "A(t)";
    std::vector<PlotSeries> curves{{name, {}, {}}, {name + " low 95 %", {}, {}}, {name + " high 95 %", {}, {}}};
    // This is the column of the estimate: R, R_low and R_high sit in cells 1 to 3, and A, A_low
    // and A_high in cells 4 to 6.
    const std::size_t first = which == MonteCarloCurve::reliability ? 1 : 4;
    std::istringstream in(report_text);
    std::string line;
    bool in_table = false;
    // A cell that report_number gives no value for becomes NaN.
    const auto value = [](const std::string &cell) { return report_number(cell).value_or(std::nan("")); };
    // The curves are the report's last table: a table before it is part of an
    // element's label, whatever it looks like.
    while (std::getline(in, line)) {
        if (line == "t\tR\tR_low\tR_high\tA\tA_low\tA_high") {
            // Each header line clears what was gathered so far, so only the last table remains.
            for (PlotSeries &c : curves) c.x.clear(), c.y.clear();
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        const std::vector<std::string> cells = split_report_line(line, "\t");
        if (cells.size() < 7) {
            in_table = false;
            continue;
        }
        const double t = value(cells[0]);
        for (std::size_t k = 0; k < 3; ++k) {
            curves[k].x.push_back(t);
            curves[k].y.push_back(value(cells[first + k]));
        }
    }
    if (curves[0].x.empty()) return {};
    return curves;
}

namespace {

// A figure as the report's "%.9g" cell reads back.
double as_written(double v)
{
    if (std::isnan(v)) return v;
    char text[40];
    // Nine significant digits, round-tripped through text, give the same double a reader of the
    // report gets.
    std::snprintf(text, sizeof text, "%.9g", v);
    return std::strtod(text, nullptr);
}

}  // namespace

std::vector<PlotSeries> monte_carlo_curves(const relMcGrid &grid, const relMcTally &tally, MonteCarloCurve which,
                                           std::size_t most)
{
    const std::string name = which == MonteCarloCurve::reliability ? "R(t)" : "A(t)";
    std::vector<PlotSeries> curves{{name, {}, {}}, {name + " low 95 %", {}, {}}, {name + " high 95 %", {}, {}}};
    const std::size_t n = grid.points.size();
    if (n == 0) return {};
    // A floor of 2 keeps most - 1 from being 0.
    most = std::max<std::size_t>(most, 2);
    // This rounds (n - 1) / (most - 1) up. With n = 1000 and most = 100, the stride is 11, giving
    // points 0, 11, ... 990 and the last, 999, for 92 in all.
    const std::size_t stride = n <= most ? 1 : (n + most - 2) / (most - 1);
    std::size_t i = 0;
    const bool reliability = which == MonteCarloCurve::reliability;
    for_each_curve_point(grid, tally, [&](const relMcCurvePoint &p) {
        if (i % stride == 0 || i == n - 1) {
            char t_text[general6_max_length + 1];
            *write_general6(t_text, p.t) = '\0';
            const double t = std::strtod(t_text, nullptr);
            const double values[3] = {reliability ? p.r : p.a, reliability ? p.r_low : p.a_low,
                                      reliability ? p.r_high : p.a_high};
            for (std::size_t k = 0; k < 3; ++k) {
                curves[k].x.push_back(t);
                curves[k].y.push_back(as_written(values[k]));
            }
        }
        ++i;
    });
    return curves;
}

}  // namespace rel
