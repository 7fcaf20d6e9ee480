// The HTML report's parts: the checksum of the model file, the escaping of
// user text, shaded bands in plots, the acceptance plan read back, and the
// document made from hand-written report files (what the editor exports
// after a run). The engine's document as a whole is checked by a strict
// HTML5 parser in tests/engine/html_report.
#include <cmath>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_curve_points.h"
#include "rel_exception.h"
#include "rel_html_model_tree.h"
#include "rel_html_report.h"
#include "rel_html_text.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"
#include "rel_sha256.h"
#include "rel_svg_plot.h"
#include "test_support.h"

namespace {

std::size_t count(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace

TEST(Sha256, KnownDigests)
{
    // The examples of FIPS 180-4 (one block, two blocks) and the empty message.
    EXPECT_EQ(rel::sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(rel::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(rel::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(rel::sha256_hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HtmlText, UserTextNeverBecomesMarkup)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string in, out;
    } cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"&amp;", "&amp;amp;"},
        {"Valves \"A\" & 'B'", "Valves &quot;A&quot; &amp; &#39;B&#39;"},
        {"tab\tand\nline", "tab\tand\nline"},
        {"Pumpe \xC3\xBC \xE2\x86\x92 \xF0\x9F\x94\xA7", "Pumpe \xC3\xBC \xE2\x86\x92 \xF0\x9F\x94\xA7"},
        // What an HTML parser reports: a carriage return, C0 and C1 controls,
        // delete, noncharacters, and bytes that are no UTF-8.
        {"a\rb", "a" + fffd + "b"},
        {std::string("a\x01") + "b", "a" + fffd + "b"},
        {"a\x7F" "b", "a" + fffd + "b"},
        {"a\xC2\x85" "b", "a" + fffd + "b"},
        {"a\xEF\xB7\x90" "b", "a" + fffd + "b"},
        {"a\xF0\x9F\xBF\xBE" "b", "a" + fffd + "b"},
        {"a\xFF" "b", "a" + fffd + "b"},
    };
    for (const auto &c : cases) EXPECT_EQ(rel::html_escaped(c.in), c.out) << c.in;
    EXPECT_EQ(rel::html_legal_text("<a\rb>"), "<a" + fffd + "b>");
}

TEST(SvgPlot, BandsAreShadedPolygonsUnderTheirCurve)
{
    rel::PlotPicture p;
    p.series.push_back({"R(t)", {0, 1, 2, 3}, {0.9, 0.8, 0.7, 0.6}});
    const std::string plain = rel::svg_plot(p);
    EXPECT_EQ(count(plain, "<polygon"), 0u);
    // A bound that cannot be drawn splits the band in two.
    p.bands.push_back({0, {0.85, 0.75, std::nan(""), 0.55}, {0.95, 0.85, 0.75, 0.65}});
    const std::string banded = rel::svg_plot(p);
    EXPECT_EQ(count(banded, "<polygon"), 2u);
    EXPECT_LT(banded.find("class=\"band\" fill=\"" ), banded.find("class=\"curve\""));
    // The first run has two points on each edge: four vertices.
    const std::size_t first = banded.find("<polygon points=\"") + 17;
    EXPECT_EQ(count(banded.substr(first, banded.find('"', first) - first), ","), 4u);
    // The band's values widen the y axis: 0.95 lies within it.
    p.series[0].y = {0.5, 0.5, 0.5, 0.5};
    p.bands[0] = {0, {0.4, 0.4, 0.4, 0.4}, {0.95, 0.95, 0.95, 0.95}};
    EXPECT_GE(rel::plot_axes(p).y.high, 0.95);
}

TEST(ReportReading, SequentialPlanBlocks)
{
    const std::string text = "Start\t0\n\nModel:\nID\tLabel\n0\tx\n\nSequential control parameters:\n\n"
                             "  L ^\n    |\n\nl - reject line\nr - acceptance line\n\n"
                             "k\t2\na\t1.5 (angle tangent)\n\nR' - required value.\n";
    const auto plan = rel::sequential_plan(text, "\t");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->diagram, "  L ^\n    |\n");
    EXPECT_EQ(plan->lines, (std::vector<std::string>{"l - reject line", "r - acceptance line"}));
    EXPECT_EQ(plan->values.rows,
              (std::vector<std::vector<std::string>>{{"k", "2"}, {"a", "1.5 (angle tangent)"}}));
    EXPECT_EQ(plan->legend, (std::vector<std::string>{"R' - required value."}));
    EXPECT_FALSE(rel::sequential_plan("Start\t0\n", "\t"));
}

// The document of a model as its run left it: the figures are the model's,
// the curve the rows the run kept; no report file is looked at.
class HtmlReportOfTheRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.model_file = dir.file("plant.xml");
        kestor_test::write_file(model.model_file, model_text);
        model.load_model_e();
        // The file changes after it was read: the document names the bytes the run calculated.
        kestor_test::write_file(model.model_file, "<element/>\n");
        model.grid_end = 10;
        model.grid_step = 5;
        rel::relBaseLight &pump = *model.root.children[0];
        for (rel::relBaseLight *node : {&model.root, &pump}) {
            node->mttf = 1000;
            node->tlim = 5;
        }
        model.root.search_cut = "work limit";
        // Rows at t = 0 and 5 of an element of rate 0.001: Q(5) = 1 - e^-0.005.
        curves.emplace(std::vector<const rel::relBaseLight *>{&model.root, &pump}, 1500);
        curves->expect_points(2);
        for (rel::relBaseLight *node : {&model.root, &pump}) {
            rel::relValue v;
            v.store(0, 0);
            curves->take(*node, v);
            v.store(5, 1 - std::exp(-0.005));
            curves->take(*node, v);
        }
        run.program = "kestor test";
        run.date = "2026-01-02 03:04:05 UTC";
        run.settings.model_file = model.model_file;
        run.settings.end_time = 10;
        run.settings.delta_time = 5;
        run.notes = {"Importance t:7 left out: <why>"};
        run.curves = &*curves;
    }

    const std::string model_text = "<?xml version=\"1.0\"?>\n<element type=\"or\" label=\"Plant &amp; co\">"
                                   "<element type=\"element\" label=\"&lt;b&gt;Pump\"><fail distr=\"exp\" "
                                   "med=\"1000\" dev=\"0\"/></element></element>\n";
    kestor_test::ScratchDir dir;
    rel::relModelingLight model;
    std::optional<rel::relCurvePoints> curves;
    rel::relHtmlReportRun run;
};

TEST_F(HtmlReportOfTheRun, TellsTheRunAndItsFindings)
{
    const std::string html = rel::html_report_e(model, run);
    kestor_test::write_file(dir.file("as-read.xml"), model_text);
    const kestor_test::ProgramResult digest =
        kestor_test::run_program("/usr/bin/sha256sum", {dir.file("as-read.xml")}, dir.path().string());
    ASSERT_EQ(digest.status, 0);
    EXPECT_NE(html.find("<code>" + digest.out.substr(0, 64) + "</code>"), std::string::npos);
    EXPECT_NE(html.find("2026-01-02 03:04:05 UTC"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"node\" style=\"padding-left:1.5em\">&lt;b&gt;Pump</td>"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    // The stopped search of the root, and the note the caller gave.
    EXPECT_NE(html.find("MTTF 1000 is a lower bound (search stopped: work limit)"), std::string::npos);
    EXPECT_NE(html.find("<li>Importance t:7 left out: &lt;why&gt;</li>"), std::string::npos);
    // The summary's MTTF is the table's cell; P at the end the last row's, e^-0.005 = 0.995012.
    EXPECT_NE(html.find("<dt>MTTF</dt><dd>1000 (not reached: work limit; a lower bound) h</dd>"), std::string::npos);
    EXPECT_NE(html.find("<dt>P(t) at the end, t = 5 h</dt><dd>0.995012</dd>"), std::string::npos);
    // No section for what the run did not make.
    for (const char *absent : {"id=\"importance\"", "id=\"monte-carlo\"", "id=\"acceptance-plan\"", "http"})
        EXPECT_EQ(html.find(absent), std::string::npos) << absent;
}

TEST_F(HtmlReportOfTheRun, NoReportFileIsReadAndNoLabelMakesAFigure)
{
    // Whatever lies at the reports' names, and a label that writes a table of
    // its own into the text report, shape nothing.
    model.root.label = "Plant\n\nCalculation model:\nID\tPID\tMTTF\tLabel\t\n0\t \t9.99e+09\tPlant\t\n"
                       "1000 (not reached: forged; a lower bound)";
    const std::string forged = "Calculation model:\nID\tPID\tMTTF\tKaf\tLabel\t\n0\t \t9.99e+09\t0.5\tX\t\n";
    kestor_test::write_file(rel::main_report_name(model.model_file), forged);
    kestor_test::write_file(rel::element_report_name(model.model_file, 0), "t\tp(t)\n0\t0.5\n5\t0.123457\n");
    const std::string html = rel::html_report_e(model, run);
    EXPECT_EQ(html.find("9.99e+09 h"), std::string::npos);
    EXPECT_EQ(html.find("forged)"), std::string::npos);
    EXPECT_EQ(html.find("0.123457"), std::string::npos);
    EXPECT_NE(html.find("<dt>MTTF</dt><dd>1000 (not reached: work limit; a lower bound) h</dd>"), std::string::npos);
    EXPECT_NE(html.find("<dt>P(t) at the end, t = 5 h</dt><dd>0.995012</dd>"), std::string::npos);
}

TEST(HtmlModelTree, NamesEveryCountFormItsKAndBeta)
{
    const struct {
        int count;
        bool count_and;
        int k;
        double beta;
        const char *cell;
    } cases[] = {
        {1, false, 0, 0, "1"},
        {3, false, 0, 0, "3 (or)"},
        {3, true, 0, 0, "3 (and)"},
        {3, false, 2, 0.1, "2 of 3 (vote), common cause β 0.1"},
        {2, true, 0, 0.05, "2 (and), common cause β 0.05"},
    };
    for (const auto &c : cases) {
        rel::relBaseLight e;
        e.type = rel::rel_type_element;
        e.count = c.count;
        e.count_and = c.count_and;
        e.count_k = c.k;
        e.beta = c.beta;
        EXPECT_EQ(rel::html_count_text(e), c.cell);
        EXPECT_NE(rel::html_model_tree(e).find(std::string("<td class=\"num\">") + c.cell + "</td>"), std::string::npos)
            << c.cell;
    }
    // A vote group names its k of n children.
    rel::relModelingLight model;
    model.load_model_text_e("<element type=\"vote\" k=\"2\" label=\"2oo3\">"
                            "<element type=\"element\"><fail distr=\"exp\" med=\"10\"/></element>"
                            "<element type=\"element\"><fail distr=\"exp\" med=\"10\"/></element>"
                            "<element type=\"element\"><fail distr=\"exp\" med=\"10\"/></element></element>");
    EXPECT_NE(rel::html_model_tree(model.root).find("<td>vote (2 of 3)</td>"), std::string::npos);
}

TEST(HtmlModelTree, ShowsReferencesNotGroupsAndFixedLaws)
{
    rel::relModelingLight model;
    model.load_model_text_e("<element type=\"or\" label=\"Top\">"
                            "<element type=\"element\" label=\"Feed &lt;A&gt;\" name=\"a&amp;b\">"
                            "<fail distr=\"fixed\" p=\"0.001\"/></element>"
                            "<element type=\"not\" label=\"Not fed\">"
                            "<element type=\"ref\" ref=\"a&amp;b\" label=\"Feed again\"/></element></element>");
    const std::string tree = rel::html_model_tree(model.root);
    const struct {
        const char *row, *cells;
    } cases[] = {
        {"node-1", "<td>element, name “a&amp;b”</td><td>fixed: probability 0.001</td>"},
        {"node-2", "<td>not (failed while its child works)</td><td></td>"},
        {"node-3", "<td>ref</td><td>→ Feed &lt;A&gt; [1]</td>"},
    };
    for (const auto &c : cases) {
        const std::size_t row = tree.find(std::string("<tr id=\"") + c.row + "\">");
        ASSERT_NE(row, std::string::npos) << c.row;
        EXPECT_NE(tree.substr(row, tree.find("</tr>", row) - row).find(c.cells), std::string::npos) << c.row << "\n" << tree;
    }
}

TEST(CurvePoints, ABoundedEvenlySpacedCurveWithItsLastRowAsTheFileWritesIt)
{
    rel::relBaseLight node, other;
    const struct {
        double announced;
        int rows;
        std::vector<double> times;
    } cases[] = {
        {4, 4, {0, 1, 2, 3}},                 // within the bound: every row
        {11, 11, {0, 3, 6, 9, 10}},           // step 3 of 10 intervals, and the last row
        {13, 13, {0, 3, 6, 9, 12}},           // the last row falls on the step
        {11, 40, {0, 3, 6, 9, 39}},           // more rows than announced: still five points
    };
    for (const auto &c : cases) {
        rel::relCurvePoints curves({&node}, 5);
        curves.expect_points(c.announced);
        rel::relValue v;
        for (int i = 0; i < c.rows; ++i) {
            v.store(i, 1.0 / 3);
            curves.take(node, v);
            curves.take(other, v);  // not kept
        }
        const rel::PlotSeries s = curves.curve(node, "n");
        EXPECT_EQ(s.x, c.times) << c.rows;
        ASSERT_EQ(s.y.size(), c.times.size());
        // P = 2/3 as the element file writes it, to six digits.
        for (double y : s.y) EXPECT_EQ(y, 0.666667);
        EXPECT_TRUE(curves.curve(other, "o").x.empty());
        EXPECT_EQ(curves.last_row(node)->first, c.rows - 1);
    }
}
