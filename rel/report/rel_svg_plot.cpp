// The SVG writer of curve plots.
#include "rel_svg_plot.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "rel_exception.h"
#include "rel_output_file.h"
#include "rel_xml_text.h"

namespace rel {

std::string svg_number(double v)
{
    char buf[32];
    // Fixed two decimals: 3.14159 becomes "3.14".
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string svg_colour(PlotColour c)
{
    char buf[32];
    // Each component is printed as an integer.
    std::snprintf(buf, sizeof buf, "rgb(%d,%d,%d)", c.r, c.g, c.b);
    return buf;
}

namespace {

std::string num(double v) { return svg_number(v); }

std::string rgb(PlotColour c) { return svg_colour(c); }

// extra is pasted into the tag as it is, so it has to begin with a space.
std::string text(double x, double y, const char *anchor, const std::string &s, const char *extra = "")
{
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           xml_escaped_text(s) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const char *stroke)
{
    return "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) +
           "\" stroke=\"" + stroke + "\"/>\n";
}

}  // namespace

std::string svg_plot(const PlotPicture &p, int width, int height)
{
    const PlotAxes axes = plot_axes(p);
    const PlotArea a = plot_area(width, height);
    const double right = a.left + a.width, bottom = a.top + a.height;
    // A fraction of 0 puts the point at the plot area's left edge, 1 at its right edge.
    auto px = [&](double x) { return a.left + axes.x.fraction(x) * a.width; };
    // Flipped, as SVG's y grows downwards: a fraction of 0 is the bottom edge, 1 the top.
    auto py = [&](double y) { return bottom - axes.y.fraction(y) * a.height; };

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) +
                    "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // The "area" clip is shared by the bands and curves, so whatever falls outside the axes is cut
    // at the frame.
    s += "<defs><clipPath id=\"area\"><rect x=\"" + num(a.left) + "\" y=\"" + num(a.top) + "\" width=\"" +
         num(a.width) + "\" height=\"" + num(a.height) + "\"/></clipPath></defs>\n";
    s += text(width / 2.0, 22, "middle", p.title, " font-size=\"14\"");

    s += "<g class=\"grid\">\n";
    // Each tick gets a light grid line across the area, a 5-pixel mark below it and its label;
    // labels are indexed like ticks.
    for (std::size_t i = 0; i < axes.x.ticks.size(); ++i) {
        const double x = px(axes.x.ticks[i]);
        s += line(x, a.top, x, bottom, "#dddddd");
        s += line(x, bottom, x, bottom + 5, "black");
        s += text(x, bottom + 18, "middle", axes.x.labels[i]);
    }
    for (std::size_t i = 0; i < axes.y.ticks.size(); ++i) {
        const double y = py(axes.y.ticks[i]);
        s += line(a.left, y, right, y, "#dddddd");
        s += line(a.left - 5, y, a.left, y, "black");
        s += text(a.left - 8, y + 4, "end", axes.y.labels[i]);
    }
    s += "</g>\n";
    s += "<rect x=\"" + num(a.left) + "\" y=\"" + num(a.top) + "\" width=\"" + num(a.width) + "\" height=\"" +
         num(a.height) + "\" fill=\"none\" stroke=\"black\"/>\n";
    s += text(a.left + a.width / 2, height - 10, "middle", p.x_title);
    // Rotated −90° about its own anchor so the y title reads upwards along the left edge.
    s += text(14, a.top + a.height / 2, "middle", p.y_title,
              (" transform=\"rotate(-90 14 " + num(a.top + a.height / 2) + ")\"").c_str());

    for (const PlotBand &b : p.bands) {
        // A band naming a series the picture does not have is skipped.
        if (b.series >= p.series.size()) continue;
        const std::vector<double> &x = p.series[b.series].x;
        // One polygon per run of points whose both edges can be drawn: along the low edge, back along the high one.
        const auto drawable = [&](std::size_t i) {
            // A point is drawable when both edges have a value there and x, low and high all map
            // to finite fractions.
            return i < b.low.size() && i < b.high.size() && std::isfinite(axes.x.fraction(x[i])) &&
                   std::isfinite(axes.y.fraction(b.low[i])) && std::isfinite(axes.y.fraction(b.high[i]));
        };
        s += "<g clip-path=\"url(#area)\" class=\"band\" fill=\"" + rgb(plot_colour(b.series)) +
             "\" fill-opacity=\"0.2\" stroke=\"none\">\n";
        // Skips undrawable points one at a time, then takes the longest run of drawable ones from
        // first.
        for (std::size_t first = 0; first < x.size();) {
            if (!drawable(first)) {
                ++first;
                continue;
            }
            std::size_t last = first;
            while (last < x.size() && drawable(last)) ++last;
            s += "<polygon points=\"";
            for (std::size_t i = first; i < last; ++i) s += num(px(x[i])) + "," + num(py(b.low[i])) + " ";
            // i-- > first walks from last − 1 down to first: for first 2 and last 5 the polygon
            // goes low 2, 3, 4 then high 4, 3, 2, closing back to the start.
            for (std::size_t i = last; i-- > first;)
                s += num(px(x[i])) + "," + num(py(b.high[i])) + (i > first ? " " : "");
            s += "\"/>\n";
            first = last;
        }
        s += "</g>\n";
    }

    for (std::size_t n = 0; n < p.series.size(); ++n) {
        const PlotSeries &c = p.series[n];
        s += "<g clip-path=\"url(#area)\" class=\"curve\" stroke=\"" + rgb(plot_colour(n)) +
             "\" fill=\"none\" stroke-width=\"1.5\">\n";
        // Each run is a half-open range [first, last) of point indexes, drawn as one polyline.
        for (const auto &[first, last] : drawable_runs(c, axes)) {
            s += "<polyline points=\"";
            for (std::size_t i = first; i < last; ++i) {
                if (i > first) s += ' ';
                s += num(px(c.x[i])) + "," + num(py(c.y[i]));
            }
            s += "\"/>\n";
        }
        s += "</g>\n";
    }

    // Legend in the top right corner of the plot area.
    double y = a.top + 16;
    // One legend entry per series, each 16 pixels below the one before, in the series' colour.
    for (std::size_t n = 0; n < p.series.size(); ++n, y += 16) {
        s += "<line x1=\"" + num(right - 150) + "\" y1=\"" + num(y - 4) + "\" x2=\"" + num(right - 130) + "\" y2=\"" +
             num(y - 4) + "\" stroke=\"" + rgb(plot_colour(n)) + "\" stroke-width=\"2\"/>\n";
        s += text(right - 125, y, "start", p.series[n].name);
    }
    // A note is drawn large and in red near the top centre, over the curves.
    if (!p.note.empty()) s += text(a.left + a.width / 2, a.top + 20, "middle", p.note, " fill=\"red\" font-size=\"16\"");
    s += "</svg>\n";
    return s;
}

void write_svg_plot(const std::string &file_name, const PlotPicture &picture, int width, int height, mode_t mode)
{
    // Replaces any existing file; failures are reported as report_not_written for a "plot file".
    write_output_file_e(file_name, svg_plot(picture, width, height), mode, relOutputCreation::replace,
                        {relError::report_not_written, "plot file"});
}

}  // namespace rel
