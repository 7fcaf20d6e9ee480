// The Summary page: first of the results pages, it shows the system's MTTF,
// P and availability at the end, the Monte Carlo figures with their
// intervals, the elements that matter most, the settings and the state.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <wx/notebook.h>

#include "gui_test_support.h"
#include "rel_importance_report.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"

namespace {

using Line = std::array<wxString, 3>;

const Line *find_line(const std::vector<Line> &lines, const wxString &start)
{
    for (const Line &l : lines)
        if (l[0].StartsWith(start)) return &l;
    return nullptr;
}

std::string text_of(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

using SummaryTest = EngineFrameTest;

TEST_F(SummaryTest, TheAnswersOfARunAtAGlance)
{
    copy_example("pumping_station.xml", "station.xml");
    MainFrame &f = open_frame();
    SummaryPage &s = *f.results->summary_page;
    // First of the results pages, before the main report.
    EXPECT_EQ(f.m_notebook87->GetPage(1), &s);
    EXPECT_EQ(f.m_notebook87->GetPageText(1), "Summary");
    EXPECT_EQ(f.m_notebook87->GetPage(2), f.main_report_page);
    EXPECT_TRUE(s.lines().at(0)[1].StartsWith("No calculation yet"));

    dialogs.files = {path("station.xml")};
    menu(f.load_item);
    fixed_grid("100");
    tick(f.monte_carlo_check, true);
    f.mc_runs_text->ChangeValue("300");
    menu(f.calc_item);
    wait_for_run();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;

    std::vector<Line> lines = s.lines();
    EXPECT_TRUE(lines.at(0)[1].StartsWith("Calculated at ")) << lines.at(0)[1];
    const std::string sep = f.options->report_separator();
    const rel::ElementReport root = rel::read_element_report(rel::element_report_name(f.model.model_file, 0), sep);
    ASSERT_NE(find_line(lines, "System"), nullptr);
    EXPECT_EQ((*find_line(lines, "System"))[1], "Pumping station");
    // The root's MTTF in hours, and P at the last point of the grid, 90 h.
    ASSERT_NE(find_line(lines, "MTTF"), nullptr);
    EXPECT_EQ((*find_line(lines, "MTTF"))[1], wxString::FromUTF8(*rel::summary_value(root, "MTTF")) + " h");
    const Line *p = find_line(lines, "P(t), no failure by the end, t = 90 h");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((*p)[1], wxString::FromUTF8(root.rows.rows.back()[1]));
    // The simulated mean availability with its interval, as the Monte Carlo report holds them.
    const rel::MonteCarloSummary mc = rel::monte_carlo_summary(text_of(rel::monte_carlo_report_name(f.model.model_file)));
    ASSERT_TRUE(mc.availability);
    const Line *a = find_line(lines, "Mean availability, Monte Carlo");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((*a)[1], wxString::Format("%.6g", mc.availability->mean));
    EXPECT_EQ((*a)[2], wxString::Format("[%.6g, %.6g]", mc.availability->low, mc.availability->high));
    ASSERT_NE(find_line(lines, "System failures, Monte Carlo"), nullptr);
    ASSERT_NE(find_line(lines, "A(t) at the end, t = 90 h"), nullptr);
    // The settings of the run.
    ASSERT_NE(find_line(lines, "Grid end"), nullptr);
    EXPECT_EQ((*find_line(lines, "Grid end"))[1], "100 h");
    // Elements are ranked on request.
    const Line *ranked = find_line(lines, "Most important elements, Birnbaum");
    ASSERT_NE(ranked, nullptr);
    EXPECT_TRUE((*ranked)[1].StartsWith("not calculated"));

    ASSERT_TRUE(s.rank_button->IsEnabled());
    click(s.rank_button);
    wait_for_run();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    lines = s.lines();
    const auto heading = std::find_if(lines.begin(), lines.end(), [](const Line &l) {
        return l[0].StartsWith("Most important elements, Birnbaum at t = 100 h");
    });
    ASSERT_NE(heading, lines.end());
    // The five elements of the greatest Birnbaum measure, most important first, from the importance report.
    std::vector<rel::relImportanceRow> rows = rel::read_importance_report_e(rel::importance_report_name(f.model.model_file));
    std::vector<rel::relImportanceRow> elements;
    for (const rel::relImportanceRow &r : rows)
        if (find_label(f.model.root, r.label)->is_element()) elements.push_back(r);
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto &x, const auto &y) { return y.values[1] < x.values[1]; });
    ASSERT_GE(elements.size(), 5u);
    ASSERT_GE(lines.end() - heading, 6);
    for (int i = 0; i < 5; ++i) {
        const Line &l = *(heading + 1 + i);
        EXPECT_EQ(l[0], wxString::Format("   %d. [%d] %s", i + 1, elements[i].id, wxString::FromUTF8(elements[i].label)));
        EXPECT_EQ(l[1], wxString::FromUTF8(elements[i].cells[1]));
    }
    // The Monte Carlo figures are still there after the importance run.
    EXPECT_NE(find_line(lines, "Mean availability, Monte Carlo"), nullptr);

    // A change of the model marks the figures out of date.
    select(f.model_tree, "Motor");
    f.name_text->ChangeValue("Main motor");
    click(f.element_edit_button);
    EXPECT_TRUE(s.lines().at(0)[1].StartsWith("Out of date")) << s.lines().at(0)[1];
}

TEST_F(SummaryTest, ALabelShapesNoFigureOnAnyResultsPage)
{
    // The series-parallel example, and the same with a root label that copies
    // the main report's table, a summary line and the rows of an element file,
    // each with an MTTF of 9.99e+09 h.
    copy_example("series_parallel.xml", "plain.xml");
    std::string xml = read("plain.xml");
    const std::string plain_label = "label=\"Feed line\"";
    const std::string fake =
        "&#10;&#10;Calculation model:&#10;ID&#9;PID&#9;Tm&#9;P(Tm)&#9;P(1)&#9;P(720)&#9;P(2160)&#9;Kiaf&#9;Kiaf(1)&#9;"
        "Kaf.&#9;Kaf&#9;MTTF&#9;MTBF&#9;Tlim&#9;Label&#9;&#10;0&#9; &#9; &#9; &#9;1.0000&#9;1.0000&#9;1.0000&#9; &#9; "
        "&#9; &#9;&#9;9.99e+09&#9; &#9;9.99e+09&#9;Feed line&#10;&#10;MTTF&#9;9.99e+09&#10;&#10;"
        "t&#9;p(t)&#9;q(t)&#9;\xCF\x89(t)&#9;\xCE\xBB(t)&#10;0&#9;1&#9;0&#9;0&#9;0&#10;5000&#9;1&#9;0&#9;0&#9;0";
    ASSERT_NE(xml.find(plain_label), std::string::npos);
    xml.replace(xml.find(plain_label), plain_label.size(), "label=\"Feed line" + fake + "\"");
    write("feed.xml", xml);

    MainFrame &f = open_frame();
    SummaryPage &s = *f.results->summary_page;
    CurvesPage &c = *f.results->curves_page;
    struct Shown {
        std::vector<Line> summary;
        std::vector<rel::ReportTable> tables;
        std::vector<rel::ReportTable> element_tables;  ///< the system's element file: rows, summary
        std::vector<double> t, p;
    };
    const auto calculate = [&](const char *name) {
        Shown shown;
        dialogs.files = {path(name)};
        menu(f.load_item);
        fixed_grid("2000");
        menu(f.calc_item);
        wait_for_run();
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
        // The elements ranked as well: the run reads the grid's end from the main report.
        click(s.rank_button);
        wait_for_run();
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
        shown.summary = s.lines();
        shown.tables = f.results->main_report_table->tables();
        f.model_tree->UnselectAll();
        f.model_tree->SelectItem(f.model_tree->GetRootItem());
        shown.element_tables = f.results->report_table->tables();
        c.set_quantity(rel::ReportQuantity::p);
        c.show_node(0, false);
        if (c.plot->picture().series.size() == 1) {
            shown.t = c.plot->picture().series[0].x;
            shown.p = c.plot->picture().series[0].y;
        }
        return shown;
    };
    const Shown plain = calculate("plain.xml");
    const Shown feed = calculate("feed.xml");

    // The MTTF: the integral of P(t), 2/(a + b) - 1/(2a + b) = 933.33 h by hand
    // for a = 1/1000 and b = 1/2000 per hour, by the rectangle rule on the
    // 10 h grid, which adds half a step.
    const Line *mttf = find_line(feed.summary, "MTTF");
    ASSERT_NE(mttf, nullptr);
    const std::optional<double> hours = rel::report_number(std::string((*mttf)[1].BeforeLast(' ').utf8_str()));
    ASSERT_TRUE(hours) << (*mttf)[1];
    EXPECT_NEAR(*hours, 2000.0 / 1.5 - 1000.0 / 2.5 + 10.0 / 2, 0.05);
    // Every line of the Summary page as with the plain label, but the system's name.
    ASSERT_EQ(feed.summary.size(), plain.summary.size());
    for (std::size_t i = 1; i < feed.summary.size(); ++i) {
        if (feed.summary[i][0] == "System")
            EXPECT_TRUE(feed.summary[i][1].StartsWith("Feed line\n\nCalculation model:\n")) << feed.summary[i][1];
        else
            EXPECT_EQ(feed.summary[i], plain.summary[i]) << i;
    }
    // The main report's tables: the same tables, rows and cells, the label a cell of its own.
    ASSERT_EQ(feed.tables.size(), plain.tables.size());
    for (std::size_t t = 0; t < feed.tables.size(); ++t) {
        EXPECT_EQ(feed.tables[t].title, plain.tables[t].title);
        ASSERT_EQ(feed.tables[t].rows.size(), plain.tables[t].rows.size()) << feed.tables[t].title;
        for (std::size_t r = 0; r < feed.tables[t].rows.size(); ++r) {
            const std::vector<std::string> &plain_row = plain.tables[t].rows[r], &row = feed.tables[t].rows[r];
            ASSERT_EQ(row.size(), plain_row.size()) << feed.tables[t].title << " row " << r;
            for (std::size_t k = 0; k < row.size(); ++k) {
                if (plain_row[k].ends_with("Feed line"))
                    EXPECT_TRUE(row[k].ends_with("9.99e+09\tFeed line\n\nMTTF\t9.99e+09\n\nt\tp(t)\tq(t)\t\xCF\x89(t)\t"
                                                 "\xCE\xBB(t)\n0\t1\t0\t0\t0\n5000\t1\t0\t0\t0"))
                        << row[k];
                else
                    EXPECT_EQ(row[k], plain_row[k]) << feed.tables[t].title << " row " << r << " cell " << k;
            }
        }
    }
    // The system's element file on the Report page: its rows, and its summary but the label.
    ASSERT_EQ(feed.element_tables.size(), 2u);
    ASSERT_EQ(plain.element_tables.size(), 2u);
    EXPECT_EQ(feed.element_tables[0].rows, plain.element_tables[0].rows);
    ASSERT_EQ(feed.element_tables[1].rows.size(), plain.element_tables[1].rows.size());
    for (std::size_t r = 0; r < feed.element_tables[1].rows.size(); ++r) {
        if (plain.element_tables[1].rows[r].at(0) != "Label") {
            EXPECT_EQ(feed.element_tables[1].rows[r], plain.element_tables[1].rows[r]) << r;
        }
    }
    // The system's curve: the grid's points, none of the label's.
    ASSERT_GE(plain.t.size(), 100u);
    EXPECT_EQ(feed.t, plain.t);
    EXPECT_EQ(feed.p, plain.p);
}
