#pragma once
// The P(t) curves of chosen nodes, kept from a run's rows as the run makes
// them (a row listener), for the plots: at most a bound of points per curve,
// evenly spaced, the last row always, so that a curve's memory does not grow
// with the grid. Every point is the row's time and P(t) as the element file
// writes them (six significant digits), so a plot shows what the file says.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rel_element_rows.h"
#include "rel_plot.h"

namespace rel {

class relCurvePoints : public relRowListener {
public:
    /// nodes: those whose curves are kept; most: the points kept per curve (at least 2).
    relCurvePoints(const std::vector<const relBaseLight *> &nodes, std::size_t most);

    void expect_points(double points) override;
    void take(const relBaseLight &node, const relValue &v) override;

    /// The node's curve named name; no points for a node not kept. With n
    /// rows above the bound, the rows 0, s, 2s, ... and the last one, s the
    /// smallest step that keeps at most the bound.
    PlotSeries curve(const relBaseLight &node, const std::string &name) const;
    /// The node's last row: its time and P(t); none before any row.
    std::optional<std::pair<double, double>> last_row(const relBaseLight &node) const;

    /// Bytes a kept curve may hold at most.
    static double bytes_per_curve(std::size_t most) { return static_cast<double>(most) * 2 * sizeof(double) + 128; }

private:
    struct Curve {
        std::vector<double> x, y;
        long long rows = 0;
        long long last_kept = -1;  // the row the last kept point is
        double last_t = 0, last_p = 0;
    };
    std::unordered_map<const relBaseLight *, std::size_t> slot;
    std::vector<Curve> curves;
    std::size_t most;
    long long stride = 1;
};

}  // namespace rel
