#pragma once
// A horizontal bar chart written as an SVG element of an HTML document: one labelled bar per
// item, longest first as given, on a linear scale from 0.
#include <string>
#include <vector>

namespace rel {

struct BarChartItem {
    std::string name;
    double value = 0;  ///< not finite or below 0: no bar, the value written as it is
};

/// The chart as an SVG element of an HTML document (no XML declaration, no
/// namespace: the HTML parser gives it its own) width pixels wide, the
/// height following from the number of items. Texts are escaped (html_escaped).
std::string svg_bar_chart(const std::string &title, const std::string &value_title,
                          const std::vector<BarChartItem> &items, int width = 800);

}  // namespace rel
