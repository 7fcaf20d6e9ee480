/*
 * Reads the Monte Carlo report text and turns its result table into three plot series: the
 * reliability or availability curve and its low and high 95 % bounds. Reading starts after the
 * exact header line and stops at the first shorter row. Every series gets one point per row, with
 * t from column 0.
 */
#include "rel_monte_carlo_curves.h"

#include <cstdlib>
#include <limits>
#include <sstream>

namespace rel {

namespace {

// A cell with no number at its start gives NaN. Only a leading number is read, so "12x" gives 12.
double cell_value(const std::string &cell)
{
    char *end = nullptr;
    const double v = std::strtod(cell.c_str(), &end);
    return end == cell.c_str() ? std::numeric_limits<double>::quiet_NaN() : v;
}

// Empty cells are kept, so "a\t\tb" gives three cells and an empty line gives one empty cell.
std::vector<std::string> split_tabs(const std::string &line)
{
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return cells;
        from = tab + 1;
    }
}

}  // namespace

std::vector<PlotSeries> monte_carlo_curves(const std::string &report_text, MonteCarloCurve which)
{
    const std::string name = which == MonteCarloCurve::reliability ? "R(t)" : "A(t)";
    std::vector<PlotSeries> curves{{name, {}, {}}, {name + " low 95 %", {}, {}}, {name + " high 95 %", {}, {}}};
    // Reliability takes columns 1 to 3 (R, R_low, R_high), availability columns 4 to 6.
    const std::size_t first = which == MonteCarloCurve::reliability ? 1 : 4;
    std::istringstream in(report_text);
    std::string line;
    bool in_table = false;
    while (std::getline(in, line)) {
        if (!in_table) {
            in_table = line == "t\tR\tR_low\tR_high\tA\tA_low\tA_high";
            continue;
        }
        const std::vector<std::string> cells = split_tabs(line);
        // The first line with fewer than seven cells, such as a blank line, ends the table.
        if (cells.size() < 7) break;
        const double t = cell_value(cells[0]);
        for (std::size_t k = 0; k < 3; ++k) {
            curves[k].x.push_back(t);
            curves[k].y.push_back(cell_value(cells[first + k]));
        }
    }
    // With no header or no row, the result is an empty vector, not three empty series.
    if (curves[0].x.empty()) return {};
    return curves;
}

}  // namespace rel
