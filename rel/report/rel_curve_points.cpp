/*
 * Keeps, for each chosen node, a bounded P(t) curve as the rows arrive. The constructor gives each
 * distinct node a slot. expect_points picks a stride from the announced row count and clears every
 * curve. take keeps every stride-th row up to the bound and always remembers the latest row. curve
 * then adds that latest row, or puts it in place of the final kept point, when the row was not
 * itself kept.
 */
#include "rel_curve_points.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rel_number_format.h"

namespace rel {

namespace {

// The value as the element file's cell reads back.
double as_written(double v)
{
    // A round trip through the six-digit text, so the stored value equals what the element file
    // shows.
    char text[general6_max_length + 1];
    *write_general6(text, v) = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

// A node listed twice keeps one slot. most is raised to 2 so the stride formula never divides by
// zero.
relCurvePoints::relCurvePoints(const std::vector<const relBaseLight *> &nodes, std::size_t most_points)
    : most(std::max<std::size_t>(most_points, 2))
{
    for (const relBaseLight *node : nodes)
        if (slot.emplace(node, curves.size()).second) curves.emplace_back();
}

void relCurvePoints::expect_points(double points)
{
    const double n = std::floor(points);
    stride = 1;
    if (n > static_cast<double>(most))
        stride = static_cast<long long>(std::ceil((n - 1) / static_cast<double>(most - 1)));
    for (Curve &c : curves) {
        c = Curve{};
        const auto kept = static_cast<std::size_t>(std::min<double>(n, static_cast<double>(most)));
        c.x.reserve(kept);
        c.y.reserve(kept);
    }
}

void relCurvePoints::take(const relBaseLight &node, const relValue &v)
{
    const auto found = slot.find(&node);
    if (found == slot.end()) return;
    Curve &c = curves[found->second];
    c.last_t = as_written(v.time);
    c.last_p = as_written(row_figures(v).p);
    // The bound holds even when more rows come than were announced.
    if (c.rows % stride == 0 && c.x.size() < most) {
        c.x.push_back(c.last_t);
        c.y.push_back(c.last_p);
        c.last_kept = c.rows;
    }
    ++c.rows;
}

PlotSeries relCurvePoints::curve(const relBaseLight &node, const std::string &name) const
{
    PlotSeries s;
    s.name = name;
    const auto found = slot.find(&node);
    if (found == slot.end()) return s;
    const Curve &c = curves[found->second];
    s.x = c.x;
    s.y = c.y;
    // When the last row was not kept, it is appended, or it takes the place of the final point
    // when the curve is full, so the bound still holds.
    if (c.rows > 0 && c.last_kept != c.rows - 1) {
        if (s.x.size() == most) {
            s.x.back() = c.last_t;
            s.y.back() = c.last_p;
        } else {
            s.x.push_back(c.last_t);
            s.y.push_back(c.last_p);
        }
    }
    return s;
}

std::optional<std::pair<double, double>> relCurvePoints::last_row(const relBaseLight &node) const
{
    const auto found = slot.find(&node);
    if (found == slot.end() || curves[found->second].rows == 0) return std::nullopt;
    const Curve &c = curves[found->second];
    return std::make_pair(c.last_t, c.last_p);
}

}  // namespace rel
