#include "rel_monte_carlo_curves.h"

#include <cmath>
#include <sstream>

#include "rel_report_reading.h"

namespace rel {

std::vector<PlotSeries> monte_carlo_curves(const std::string &report_text, MonteCarloCurve which)
{
    const std::string name = which == MonteCarloCurve::reliability ? "R(t)" : "A(t)";
    std::vector<PlotSeries> curves{{name, {}, {}}, {name + " low 95 %", {}, {}}, {name + " high 95 %", {}, {}}};
    const std::size_t first = which == MonteCarloCurve::reliability ? 1 : 4;
    std::istringstream in(report_text);
    std::string line;
    bool in_table = false;
    const auto value = [](const std::string &cell) { return report_number(cell).value_or(std::nan("")); };
    // The curves are the report's last table: a table before it is part of an
    // element's label, whatever it looks like.
    while (std::getline(in, line)) {
        if (line == "t\tR\tR_low\tR_high\tA\tA_low\tA_high") {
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

}  // namespace rel
