#pragma once
// A curve plot as every renderer draws it: the curves, the axes with their
// ticks and labels, the plot area and the colours. The engine's SVG files and
// the editor's window take all of these from here, so both show the same axes.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace rel {

/// One axis: the drawn range and its ticks. A logarithmic axis places values by their log10.
struct PlotAxis {
    double low = 0;             ///< drawn range, in values (not logarithms)
    double high = 1;
    bool log = false;
    std::vector<double> ticks;  ///< tick positions in values, ascending, within [low, high]
    std::vector<std::string> labels;  ///< one text per tick

    /// Position of v from low (0) to high (1); NaN when v cannot be drawn
    /// (not finite, or not positive on a logarithmic axis).
    double fraction(double v) const;
    /// The value at a position (the inverse of fraction).
    double value_at(double fraction) const;
};

/// An axis over the data range [lo, hi] with at most about max_ticks ticks:
/// linear ticks at 1, 2 or 5 times a power of ten, logarithmic ones at powers
/// of ten. With `round_out` a linear range grows to the next ticks outside it
/// and a logarithmic one to whole decades; otherwise it is [lo, hi] itself.
PlotAxis make_axis(double lo, double hi, bool log, int max_ticks, bool round_out);

/// One curve: points (x[i], y[i]) joined in order; NaN, infinite and (on a
/// logarithmic axis) non-positive values break the line.
struct PlotSeries {
    std::string name;  ///< the legend entry
    std::vector<double> x;
    std::vector<double> y;
};

/// A shaded band around a curve (a confidence interval): between the low and
/// the high value at each x of the curve it belongs to, in that curve's colour.
struct PlotBand {
    std::size_t series = 0;  ///< the index of its curve in the picture
    std::vector<double> low;
    std::vector<double> high;
};

struct PlotColour {
    unsigned char r, g, b;
};
/// The colour of the n-th curve of a plot.
PlotColour plot_colour(std::size_t n);

/// What a plot shows. The x range defaults to the range of the data.
/// A curve with its 95 % bounds, by their places in PlotPicture::series: the
/// screen shades the band between the bounds and reads the three together.
struct PlotBoundedCurve {
    std::size_t mean, low, high;
};

struct PlotPicture {
    std::string title;
    std::string x_title = "t, h";
    std::string y_title;
    std::vector<PlotSeries> series;
    std::vector<PlotBand> bands;  ///< drawn under the curves; their values widen the y axis
    bool log_y = false;
    double x_from = std::numeric_limits<double>::quiet_NaN();  ///< NaN: from the first point
    double x_to = std::numeric_limits<double>::quiet_NaN();    ///< NaN: to the last point
    std::string note;  ///< a warning shown over the plot area ("out of date"), or empty
    std::vector<PlotBoundedCurve> bounded;  ///< curves drawn with their bounds (series of their own) as a shaded band
};

/// The plot area within a picture of width × height pixels.
struct PlotArea {
    double left, top, width, height;
};
PlotArea plot_area(double width, double height);

/// The axes a picture is drawn with: x over the chosen time range as it is,
/// y rounded out to ticks over the values shown in that range.
struct PlotAxes {
    PlotAxis x;
    PlotAxis y;
};
PlotAxes plot_axes(const PlotPicture &picture);

/// The runs of drawable points of a curve within [from, to] of x, as index
/// ranges [first, last). Points just outside the range are kept so that lines
/// reach the edge of the plot area.
std::vector<std::pair<std::size_t, std::size_t>> drawable_runs(const PlotSeries &s, const PlotAxes &axes);

}  // namespace rel
