// Axes, ticks, colours and the plot area shared by every drawing of a curve plot.
#include "rel_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rel {

namespace {

// Positions an axis cannot place come back as this NaN; drawable_runs breaks a curve wherever
// either coordinate gives it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The nearest of 1, 2, 5 and 10 times a power of ten not below x (x > 0).
double nice_step(double x)
{
    // The smallest of 1, 2, 5 or 10 times the decade that is not below x; for x = 0.37 the decade
    // is 0.1, f = 3.7 and the step is 0.5.
    const double decade = std::pow(10.0, std::floor(std::log10(x)));
    const double f = x / decade;
    const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return nice * decade;
}

// The text of a tick: as many significant digits as the step needs to tell
// neighbouring ticks apart, at least six ("%g" style: 0.9995, 2000, 1e-05).
std::string tick_text(double v, double step)
{
    // Zero except for rounding in k * step is snapped to exactly 0, so that tick reads "0" and not
    // a tiny e-notation residue.
    if (std::fabs(v) < step * 1e-9) v = 0;
    int digits = 6;
    // One digit more than the decades between v and the step: v = 123456.5 with step 0.5 gives
    // ceil(log10(246913)) + 1 = 7 digits, "123456.5"; for v = 1000.5 the 5 this gives is raised to
    // 6.
    if (v != 0) digits = std::max(6, static_cast<int>(std::ceil(std::log10(std::fabs(v) / step))) + 1);
    char buf[64];
    // Capped at 17, the most significant digits a double carries.
    std::snprintf(buf, sizeof buf, "%.*g", std::min(digits, 17), v);
    return buf;
}

void linear_ticks(PlotAxis &a, int max_ticks, bool round_out)
{
    double lo = a.low, hi = a.high;
    // The range is split into max_ticks - 1 gaps, and at least one: 0 to 3.5 with 8 ticks gives
    // 0.5 / gap, and nice_step keeps 0.5.
    const double step = nice_step((hi - lo) / std::max(1, max_ticks - 1));
    if (round_out) {
        // The bounds move out to whole steps, 0.12 to 3.4 becoming 0 to 3.5; the 1e-9 keeps a
        // bound already on a tick, up to rounding, from moving a further step.
        lo = std::floor(lo / step + 1e-9) * step;
        hi = std::ceil(hi / step - 1e-9) * step;
        a.low = lo;
        a.high = hi;
    }
    // Positions are k * step for a whole k rather than running sums, so rounding does not build up
    // from tick to tick.
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k += 1) {
        a.ticks.push_back(k * step);
        a.labels.push_back(tick_text(k * step, step));
    }
}

void log_ticks(PlotAxis &a, int max_ticks, bool round_out)
{
    if (round_out) {
        // Whole decades outside the data: 0.03 to 45 becomes 0.01 to 100.
        a.low = std::pow(10.0, std::floor(std::log10(a.low) + 1e-9));
        a.high = std::pow(10.0, std::ceil(std::log10(a.high) - 1e-9));
        // Keeps the range from being empty when both ends land on the same power of ten.
        if (a.high <= a.low) a.high = a.low * 10;
    }
    const double first = std::ceil(std::log10(a.low) - 1e-9);
    const double last = std::floor(std::log10(a.high) + 1e-9);
    // Decades between labels, so that about max_ticks fit: 1e-6 to 1e6 spans 13 decades, and with
    // 8 ticks every second one is labelled.
    const double every = std::max(1.0, std::ceil((last - first + 1) / std::max(1, max_ticks)));
    for (double d = first; d <= last; d += every) {
        const double v = std::pow(10.0, d);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        a.ticks.push_back(v);
        a.labels.push_back(buf);
    }
}

}  // namespace

double PlotAxis::fraction(double v) const
{
    // Non-finite values, and values not above zero on a logarithmic axis, cannot be placed.
    if (!std::isfinite(v)) return nan;
    if (log) {
        if (v <= 0) return nan;
        return (std::log10(v) - std::log10(low)) / (std::log10(high) - std::log10(low));
    }
    return (v - low) / (high - low);
}

double PlotAxis::value_at(double f) const
{
    // Interpolates in log10 on a logarithmic axis: with low 1 and high 100 the middle, 0.5, is 10.
    if (log) return std::pow(10.0, std::log10(low) + f * (std::log10(high) - std::log10(low)));
    return low + f * (high - low);
}

PlotAxis make_axis(double lo, double hi, bool log, int max_ticks, bool round_out)
{
    PlotAxis a;
    a.log = log;
    // A range with no finite end, such as HUGE_VAL to -HUGE_VAL when plot_axes found no points, or
    // a non-positive end on a logarithmic axis, falls back to [0, 1] or [0.1, 1].
    if (!std::isfinite(lo) || !std::isfinite(hi) || (log && (lo <= 0 || hi <= 0))) {
        lo = log ? 0.1 : 0;
        hi = 1;
    }
    if (hi < lo) std::swap(lo, hi);
    if (hi == lo) {
        // A constant curve still gets a range around its value.
        if (log) {
            lo /= 10;
            hi *= 10;
        } else {
            // A linear constant gets 10 % of its value on each side, 5 giving 4.5 to 5.5, or 1 on
            // each side when it is zero.
            const double d = lo == 0 ? 1 : std::fabs(lo) * 0.1;
            lo -= d;
            hi += d;
        }
    }
    a.low = lo;
    a.high = hi;
    if (log)
        log_ticks(a, max_ticks, round_out);
    else
        linear_ticks(a, max_ticks, round_out);
    return a;
}

PlotColour plot_colour(std::size_t n)
{
    // Distinguishable on white and for the common colour-vision deficiencies.
    static const PlotColour colours[] = {{0, 114, 178},  {213, 94, 0},  {0, 158, 115}, {204, 121, 167},
                                         {230, 159, 0},  {86, 180, 233}, {0, 0, 0},    {240, 228, 66}};
    // The eight colours repeat from the ninth curve on.
    return colours[n % (sizeof colours / sizeof colours[0])];
}

PlotArea plot_area(double width, double height)
{
    // Room for the y tick labels on the left, the title on top, the x tick
    // labels and the axis title below.
    const double left = 80, right = 20, top = 36, bottom = 52;
    // Fixed margins in pixels; the area keeps at least 10 pixels each way even in a small picture.
    return {left, top, std::max(10.0, width - left - right), std::max(10.0, height - top - bottom)};
}

PlotAxes plot_axes(const PlotPicture &p)
{
    double x_lo = p.x_from, x_hi = p.x_to;
    // Only the unset ends are taken from the data: the least and greatest finite x of all curves.
    if (std::isnan(x_lo) || std::isnan(x_hi)) {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (const PlotSeries &s : p.series)
            for (double x : s.x)
                if (std::isfinite(x)) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        if (std::isnan(x_lo)) x_lo = lo;
        if (std::isnan(x_hi)) x_hi = hi;
    }
    PlotAxes axes;
    // The x axis is not rounded out, so it spans exactly the chosen time range.
    axes.x = make_axis(x_lo, x_hi, false, 8, false);

    double y_lo = HUGE_VAL, y_hi = -HUGE_VAL;
    for (const PlotSeries &s : p.series)
        for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
            const double y = s.y[i];
            // Only points within the x axis that can be drawn widen the y range.
            if (s.x[i] < axes.x.low || s.x[i] > axes.x.high || !std::isfinite(y) || (p.log_y && y <= 0)) continue;
            y_lo = std::min(y_lo, y);
            y_hi = std::max(y_hi, y);
        }
    for (const PlotBand &b : p.bands) {
        // A band whose curve index is past the series is skipped; otherwise its edges count at the
        // x values of that curve.
        if (b.series >= p.series.size()) continue;
        const std::vector<double> &x = p.series[b.series].x;
        for (const std::vector<double> *edge : {&b.low, &b.high})
            for (std::size_t i = 0; i < x.size() && i < edge->size(); ++i) {
                const double y = (*edge)[i];
                if (x[i] < axes.x.low || x[i] > axes.x.high || !std::isfinite(y) || (p.log_y && y <= 0)) continue;
                y_lo = std::min(y_lo, y);
                y_hi = std::max(y_hi, y);
            }
    }
    // Rounded out so that the top and bottom of the plot are ticks.
    axes.y = make_axis(y_lo, y_hi, p.log_y, 8, true);
    return axes;
}

std::vector<std::pair<std::size_t, std::size_t>> drawable_runs(const PlotSeries &s, const PlotAxes &axes)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const std::size_t n = std::min(s.x.size(), s.y.size());
    // The points inside the x range, widened by one on each side.
    std::size_t from = 0, to = n;
    while (from < n && s.x[from] < axes.x.low) ++from;
    // One point before the range, and one after it below, so lines run to the plot's edge; the
    // scans from each end take x as ascending.
    if (from > 0) --from;
    while (to > from && s.x[to - 1] > axes.x.high) --to;
    if (to < n) ++to;
    std::size_t start = from;
    bool open = false;
    for (std::size_t i = from; i < to; ++i) {
        // A point that either axis cannot place ends the open run there, that index excluded.
        const bool ok = !std::isnan(axes.x.fraction(s.x[i])) && !std::isnan(axes.y.fraction(s.y[i]));
        if (ok && !open) {
            start = i;
            open = true;
        } else if (!ok && open) {
            runs.emplace_back(start, i);
            open = false;
        }
    }
    // A run still open at the end closes at the widened end of the range.
    if (open) runs.emplace_back(start, to);
    return runs;
}

}  // namespace rel
