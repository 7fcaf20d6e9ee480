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
