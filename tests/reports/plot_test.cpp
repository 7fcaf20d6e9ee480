// Curve plots: axes and ticks, the runs of drawable points, the SVG writer,
// and the report files read back into tables and curves.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "rel_exception.h"
#include "rel_plot.h"
#include "rel_report_reading.h"
#include "rel_svg_plot.h"

namespace {

using Strings = std::vector<std::string>;
// Stands for a point that cannot be drawn.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(PlotAxes, TicksAtRoundNumbers)
{
    // round_out tells make_axis whether it may widen the range to the round ticks outside it. In
    // the first case it is false, so the high end stays at 8760.
    struct Case {
        double lo, hi;
        bool log, round_out;
        double low, high;
        Strings labels;
    };
    const Case cases[] = {
        // A year in hours: 8760 / 7 gaps is 1251, the next round step is 2000.
        {0, 8760, false, false, 0, 8760, {"0", "2000", "4000", "6000", "8000"}},
        // 0.0288 / 7 = 0.0041 gives the step 0.005; the range grows to the ticks outside it.
        {0.9712, 1, false, true, 0.97, 1, {"0.97", "0.975", "0.98", "0.985", "0.99", "0.995", "1"}},
        // A constant curve gets ±10 % around its value: 0.2 / 7 = 0.029 gives 0.05.
        {1, 1, false, true, 0.9, 1.1, {"0.9", "0.95", "1", "1.05", "1.1"}},
        // Decades around 3e-6 .. 0.02.
        {3e-6, 0.02, true, true, 1e-6, 0.1, {"1e-06", "1e-05", "0.0001", "0.001", "0.01", "0.1"}},
        // 21 decades with at most 8 ticks: every third decade.
        {1e-20, 1, true, true, 1e-20, 1, {"1e-20", "1e-17", "1e-14", "1e-11", "1e-08", "1e-05", "0.01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + " .. " + std::to_string(c.hi));
        // The 8 caps the number of ticks.
        const rel::PlotAxis a = rel::make_axis(c.lo, c.hi, c.log, 8, c.round_out);
        // The tolerance is relative, so a low end of 0 must match exactly.
        EXPECT_NEAR(a.low, c.low, std::fabs(c.low) * 1e-12);
        EXPECT_NEAR(a.high, c.high, std::fabs(c.high) * 1e-12);
        EXPECT_EQ(a.labels, c.labels);
        ASSERT_EQ(a.ticks.size(), a.labels.size());
    }
}

TEST(PlotAxes, NeighbouringTicksNeverShareALabel)
{
    // P(t) of a very reliable node: the step is 2e-7, seven significant digits.
    const rel::PlotAxis a = rel::make_axis(0.999999, 1.0, false, 8, true);
    // Requires enough labels for the loop to check something.
    ASSERT_GE(a.labels.size(), 5u);
    // The step needs seven significant digits, one more than plain "%g" gives. Neighbouring labels
    // must still differ.
    for (std::size_t i = 1; i < a.labels.size(); ++i) EXPECT_NE(a.labels[i], a.labels[i - 1]) << i;
    EXPECT_EQ(a.labels.back(), "1");
}

TEST(PlotAxes, PositionsOnLinearAndLogarithmicAxes)
{
    const rel::PlotAxis lin = rel::make_axis(0, 10, false, 8, false);
    // On a linear axis, fraction is (2.5 - 0) / (10 - 0) = 0.25, and value_at is its inverse.
    EXPECT_DOUBLE_EQ(lin.fraction(2.5), 0.25);
    EXPECT_DOUBLE_EQ(lin.value_at(0.25), 2.5);
    EXPECT_TRUE(std::isnan(lin.fraction(not_a_number)));
    // Values that have no position give NaN rather than a clamped fraction.
    EXPECT_TRUE(std::isnan(lin.fraction(HUGE_VAL)));
    const rel::PlotAxis log = rel::make_axis(1, 100, true, 8, true);
    // On a log axis, fraction is log10(10) / log10(100) = 0.5, so 10 lies halfway between 1 and
    // 100.
    EXPECT_DOUBLE_EQ(log.fraction(10), 0.5);
    EXPECT_DOUBLE_EQ(log.value_at(0.5), 10);
    // Zero and negative values have no logarithm, so they have no position.
    EXPECT_TRUE(std::isnan(log.fraction(0)));
    EXPECT_TRUE(std::isnan(log.fraction(-1)));
}

TEST(PlotAxes, CurvesBreakWhereAPointCannotBeDrawn)
{
    rel::PlotPicture p;
    p.series.push_back({"a", {0, 1, 2, 3, 4, 5}, {not_a_number, 0.5, 0.25, 0, 0.125, 0.0625}});
    // Linear: only the NaN is left out.
    std::vector<std::pair<std::size_t, std::size_t>> runs = rel::drawable_runs(p.series[0], rel::plot_axes(p));
    // A run is a half-open index range, so {1, 6} covers indexes 1 to 5.
    EXPECT_EQ(runs, (decltype(runs){{1, 6}}));
    // Logarithmic: zero breaks the line as well.
    p.log_y = true;
    runs = rel::drawable_runs(p.series[0], rel::plot_axes(p));
    // The 0 at index 3 ends the first run and starts the next one at 4.
    EXPECT_EQ(runs, (decltype(runs){{1, 3}, {4, 6}}));
    // Zoomed to [1.5, 3.5]: the points inside and one beyond each edge.
    p.log_y = false;
    p.x_from = 1.5;
    p.x_to = 3.5;
    runs = rel::drawable_runs(p.series[0], rel::plot_axes(p));
    // Times 2 and 3 lie inside the zoom, and indexes 1 and 4 are the neighbours beyond the edges,
    // giving [1, 5).
    EXPECT_EQ(runs, (decltype(runs){{1, 5}}));
    // The y range follows the points within the zoomed times: 0 .. 0.25.
    const rel::PlotAxes axes = rel::plot_axes(p);
    EXPECT_DOUBLE_EQ(axes.y.low, 0);
    // The drawn neighbour at time 1 with y 0.5 does not widen the range.
    EXPECT_DOUBLE_EQ(axes.y.high, 0.25);
}

TEST(SvgPlot, WellFormedWithOneVertexPerPoint)
{
    rel::PlotPicture p;
    // The &, < and > in the title and in a series name test the escaping of XML text.
    p.title = "P & Q <test>";
    p.y_title = "P(t)";
    p.series.push_back({"[1] A<B", {0, 10, 20, 30}, {1, 0.9, 0.8, 0.7}});
    p.series.push_back({"[2] C", {0, 10, 20, 30}, {1, not_a_number, 0.5, 0.4}});
    p.note = "Out of date";
    pugi::xml_document svg;
    const std::string text = rel::svg_plot(p, 640, 480);
    // The text must parse as XML, which fails if any of those characters were left unescaped.
    ASSERT_TRUE(svg.load_string(text.c_str())) << text;
    EXPECT_STREQ(svg.document_element().attribute("width").value(), "640");
    const pugi::xpath_node_set curves = svg.select_nodes("//g[@class='curve']");
    ASSERT_EQ(curves.size(), 2u);
    // Each vertex is written as "x,y", so the number of commas equals the number of points.
    auto vertices = [](const pugi::xml_node &polyline) {
        const std::string points = polyline.attribute("points").value();
        return std::count(points.begin(), points.end(), ',');
    };
    const pugi::xml_node first = curves[0].node();
    EXPECT_EQ(vertices(first.child("polyline")), 4);
    EXPECT_STREQ(first.attribute("stroke").value(), "rgb(0,114,178)");
    // The NaN splits the second curve: one point, then two.
    std::vector<long> parts;
    for (const pugi::xml_node &l : curves[1].node().children("polyline")) parts.push_back(vertices(l));
    // The NaN at index 1 leaves the run [0, 1) with one point and [2, 4) with two.
    EXPECT_EQ(parts, (std::vector<long>{1, 2}));
    EXPECT_NE(text.find(">[1] A&lt;B</text>"), std::string::npos);
    EXPECT_NE(text.find(">P &amp; Q &lt;test&gt;</text>"), std::string::npos);
    EXPECT_NE(text.find(">Out of date</text>"), std::string::npos);
}

TEST(ReportReading, CellsAndNumbers)
{
    // A trailing separator adds no empty cell, while an empty cell between separators is kept. An
    // empty separator keeps the whole line as one cell.
    EXPECT_EQ(rel::split_report_line("a\tb\t", "\t"), (Strings{"a", "b"}));
    EXPECT_EQ(rel::split_report_line("a;;b", ";"), (Strings{"a", "", "b"}));
    EXPECT_EQ(rel::split_report_line("1 ", " "), (Strings{"1"}));
    EXPECT_EQ(rel::split_report_line("ab", ""), (Strings{"ab"}));
    EXPECT_TRUE(rel::split_report_line("", "\t").empty());

    // Gives an empty result unless the whole text is a number. Surrounding spaces, nan and inf are
    // accepted; trailing words and a decimal comma are not.
    EXPECT_EQ(rel::report_number("1e-05"), 1e-5);
    EXPECT_EQ(rel::report_number(" 8760 "), 8760);
    EXPECT_EQ(rel::report_number("-0.5"), -0.5);
    EXPECT_TRUE(std::isnan(*rel::report_number("-nan")));
    EXPECT_TRUE(std::isnan(*rel::report_number("nan")));
    EXPECT_EQ(rel::report_number("inf"), HUGE_VAL);
    EXPECT_EQ(rel::report_number("-inf"), -HUGE_VAL);
    for (const char *text : {"", " ", "2 (and)", "12abc", "exp", "0,5"}) EXPECT_FALSE(rel::report_number(text)) << text;
}

TEST(ReportReading, MainReportTables)
{
    // The untitled lines at the top form the settings, each "Title:" line opens a table, and a
    // legend line or blank line ends it.
    const std::string report =
        "Start;0\nEnd;100\nDelta;1\n\n"
        "Operations:\nOID;Label\n1;Day;\n\n"
        "Model:\nID;PID;Label;\n0; ;::Top\n1;0; | A\n"
        "MTTR - one element.\n\n"
        "Maintenance model:\nID;PID;Name           ;\n"
        "Cspta - calculation count SPTA.\n\n";
    // The untitled head becomes "Settings", and titles lose their colon.
    const std::vector<rel::ReportTable> t = rel::main_report_tables(report, ";");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].title, "Settings");
    EXPECT_EQ(t[0].rows, (std::vector<Strings>{{"Start", "0"}, {"End", "100"}, {"Delta", "1"}}));
    EXPECT_EQ(t[1].title, "Operations");
    EXPECT_EQ(t[1].columns, (Strings{"OID", "Label"}));
    EXPECT_EQ(t[1].rows, (std::vector<Strings>{{"1", "Day"}}));
    EXPECT_EQ(t[2].title, "Model");
    EXPECT_EQ(t[2].columns, (Strings{"ID", "PID", "Label"}));
    // Cells keep their spaces, including the " " of a blank cell and the leading space of " | A".
    EXPECT_EQ(t[2].rows, (std::vector<Strings>{{"0", " ", "::Top"}, {"1", "0", " | A"}}));
    // A table without rows ends at its legend.
    EXPECT_EQ(t[3].title, "Maintenance model");
    EXPECT_TRUE(t[3].rows.empty());
}

TEST(ReportReading, ElementFileAndItsCurves)
{
    // Summary lines come first, then a blank line, then the curve table with its header. Every
    // data row ends in a separator.
    const std::string file = "ID\t4\nPID\t0 (Top or)\nType\telement\nLabel\tPump\n\nProb.\texp(1000,0)\nP(1)\t0.999\n"
                             "MTTF\t1000\nTlim\t5000\n\n"
                             "t\tp(t)\tq(t)\t\xCF\x89(t)\t\xCE\xBB(t)\n"
                             "0\t1\t0\t-nan\t-nan\t\n5\t0.8\t0.2\t0.04\t0.05\t\n10\t0.75\t0.25\t0.01\t0.0133333\t\n";
    const rel::ElementReport r = rel::parse_element_report(file, "\t");
    EXPECT_EQ(r.label, "Pump");
    EXPECT_EQ(r.rows.columns, (Strings{"t", "p(t)", "q(t)", "\xCF\x89(t)", "\xCE\xBB(t)"}));
    ASSERT_EQ(r.rows.rows.size(), 3u);
    EXPECT_EQ(r.rows.rows[2], (Strings{"10", "0.75", "0.25", "0.01", "0.0133333"}));
    EXPECT_EQ(r.summary.rows.front(), (Strings{"ID", "4"}));
    EXPECT_EQ(r.summary.rows.size(), 8u);  // ID, PID, Type, Label, Prob., P(1), MTTF, Tlim

    // x comes from the t column, and y from the column of the chosen quantity.
    const rel::PlotSeries q = rel::report_curve(r.rows, rel::ReportQuantity::q, "[4] Pump");
    EXPECT_EQ(q.name, "[4] Pump");
    EXPECT_EQ(q.x, (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(q.y, (std::vector<double>{0, 0.2, 0.25}));
    const rel::PlotSeries w = rel::report_curve(r.rows, rel::ReportQuantity::omega, "w");
    // The "-nan" cell is read back as NaN.
    EXPECT_TRUE(std::isnan(w.y[0]));
    EXPECT_EQ(w.y[2], 0.01);
    EXPECT_EQ(rel::quantity_name(rel::ReportQuantity::lambda), "\xCE\xBB(t)");
    EXPECT_EQ(rel::node_curve_name(4, "Pump"), "[4] Pump");

    // A file that cannot be read raises relException.
    EXPECT_THROW(rel::read_element_report("/nonexistent/dir/m.xml.0.txt", "\t"), rel::relException);
}
