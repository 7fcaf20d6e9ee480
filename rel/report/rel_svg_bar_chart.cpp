// The SVG writer of bar charts.
#include "rel_svg_bar_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rel_plot.h"
#include "rel_svg_plot.h"
#include "rel_html_text.h"

namespace rel {

namespace {

// Shares svg_number's two-decimal form.
std::string num(double v) { return svg_number(v); }

std::string value_text(double v)
{
    char buf[32];
    // Four significant digits, so 1234567 prints as 1.235e+06.
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

}  // namespace

std::string svg_bar_chart(const std::string &title, const std::string &value_title,
                          const std::vector<BarChartItem> &items, int width)
{
    constexpr double bar = 20, gap = 6, top = 40, label_width = 260, value_width = 80;
    // A 40-pixel top, 26 pixels per item and 30 at the bottom: 3 items give 148.
    const double height = top + items.size() * (bar + gap) + 30;
    // Starting at 0 keeps 0 as the scale's foot; with no positive finite value no bar is drawn.
    double high = 0;
    for (const BarChartItem &item : items)
        if (std::isfinite(item.value)) high = std::max(high, item.value);
    // With the default width 800 the bars get 800 − 270 − 80 = 450 pixels, never fewer than 10.
    const double left = label_width + 10, room = std::max(10.0, width - left - value_width);
    const std::string fill = svg_colour(plot_colour(0));

    std::string s = "<svg width=\"" + std::to_string(width) + "\" height=\"" +
                    num(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + num(height) +
                    "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s += "<text x=\"" + num(width / 2.0) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"14\">" +
         html_escaped(title) + "</text>\n";
    double y = top;
    for (const BarChartItem &item : items) {
        s += "<text x=\"" + num(label_width) + "\" y=\"" + num(y + bar - 6) + "\" text-anchor=\"end\">" +
             html_escaped(item.name) + "</text>\n";
        const bool drawn = std::isfinite(item.value) && item.value > 0 && high > 0;
        // Linear from 0: a value half the highest is 225 of 450 pixels long.
        const double length = drawn ? room * item.value / high : 0;
        if (drawn)
            s += "<rect x=\"" + num(left) + "\" y=\"" + num(y) + "\" width=\"" + num(length) + "\" height=\"" +
                 num(bar) + "\" fill=\"" + fill + "\"/>\n";
        // The value sits 4 pixels past the bar's end, or past the axis when there is no bar.
        s += "<text x=\"" + num(left + length + 4) + "\" y=\"" + num(y + bar - 6) + "\">" + value_text(item.value) +
             "</text>\n";
        y += bar + gap;
    }
    // The axis runs from just above the first bar to below the last item.
    s += "<line x1=\"" + num(left) + "\" y1=\"" + num(top - 4) + "\" x2=\"" + num(left) + "\" y2=\"" + num(y) +
         "\" stroke=\"black\"/>\n";
    s += "<text x=\"" + num(left + room / 2) + "\" y=\"" + num(y + 18) + "\" text-anchor=\"middle\">" +
         html_escaped(value_title) + "</text>\n";
    s += "</svg>\n";
    return s;
}

}  // namespace rel
