// The HTML report's parts: the checksum of the model file, the escaping of
// user text, shaded bands in plots, the acceptance plan read back, and the
// document made from hand-written report files (what the editor exports
// after a run). The engine's document as a whole is checked by a strict
// HTML5 parser in tests/engine/html_report.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_exception.h"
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

// The document of a model whose reports were written by hand: what the
// editor hands on after a run, the engine not involved.
class HtmlReportFromFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.model_file = dir.file("plant.xml");
        const std::string model_text = "<?xml version=\"1.0\"?>\n<element type=\"or\" label=\"Plant &amp; co\">"
                                       "<element type=\"element\" label=\"&lt;b&gt;Pump\"><fail distr=\"exp\" "
                                       "med=\"1000\" dev=\"0\"/></element></element>\n";
        kestor_test::write_file(model.model_file, model_text);
        model.load_model_e();
        kestor_test::write_file(
            rel::main_report_name(model.model_file),
            "Start\t0\nEnd\t10\nDelta\t5\n\nModel:\nID\tPID\tLabel\t\n0\t \tPlant & co\t\n1\t0\t<b>Pump\t\n\n"
            "Calculation model:\nID\tPID\tMTTF\tTlim\tLabel\t\n0\t \t1000 (not reached: work limit; a lower bound)\t"
            "5\tPlant & co\t\n1\t0\t1000\t5\t<b>Pump\t\n");
        for (int node : {0, 1})
            kestor_test::write_file(rel::element_report_name(model.model_file, node),
                                    "ID\t" + std::to_string(node) + "\n\nt\tp(t)\tq(t)\tω(t)\tλ(t)\n0\t1\t0\t0.001\t0.001\n"
                                    "5\t0.995012\t0.00498752\t0.000995\t0.001\n");
        run.program = "kestor test";
        run.date = "2026-01-02 03:04:05 UTC";
        run.settings.model_file = model.model_file;
        run.settings.end_time = 10;
        run.settings.delta_time = 5;
        run.notes = {"Importance t:7 left out: <why>"};
    }

    kestor_test::ScratchDir dir;
    rel::relModelingLight model;
    rel::relHtmlReportRun run;
};

TEST_F(HtmlReportFromFiles, TellsTheRunAndItsFindings)
{
    const std::string html = rel::html_report_e(model, run);
    const kestor_test::ProgramResult digest =
        kestor_test::run_program("/usr/bin/sha256sum", {model.model_file}, dir.path().string());
    ASSERT_EQ(digest.status, 0);
    EXPECT_NE(html.find("<code>" + digest.out.substr(0, 64) + "</code>"), std::string::npos);
    EXPECT_NE(html.find("2026-01-02 03:04:05 UTC"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"node\" style=\"padding-left:1.5em\">&lt;b&gt;Pump</td>"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    // The stopped search read from the table, and the note the caller gave.
    EXPECT_NE(html.find("MTTF 1000 is a lower bound (search stopped: work limit)"), std::string::npos);
    EXPECT_NE(html.find("<li>Importance t:7 left out: &lt;why&gt;</li>"), std::string::npos);
    // The summary's MTTF is the table's cell as written.
    EXPECT_NE(html.find("<dt>MTTF</dt><dd>1000 (not reached: work limit; a lower bound) h</dd>"), std::string::npos);
    EXPECT_NE(html.find("<dt>P(t) at the end, t = 5 h</dt><dd>0.995012</dd>"), std::string::npos);
    // No section for what the run did not make.
    for (const char *absent : {"id=\"importance\"", "id=\"monte-carlo\"", "id=\"acceptance-plan\"", "http"})
        EXPECT_EQ(html.find(absent), std::string::npos) << absent;
}

TEST_F(HtmlReportFromFiles, AMissingReportIsNamedAndNothingIsWritten)
{
    std::remove(rel::element_report_name(model.model_file, 1).c_str());
    try {
        rel::write_html_report_e(model, run);
        FAIL() << "no error";
    } catch (const rel::relException &e) {
        EXPECT_NE(rel::error_text(e).find(rel::element_report_name(model.model_file, 1)), std::string::npos);
    }
    EXPECT_FALSE(kestor_test::file_exists(rel::html_report_name(model.model_file)));
}
