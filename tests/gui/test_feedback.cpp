// What the editor tells the user: a run's progress when the end of its grid
// is not known yet, its end, a failure's reason after the dialog, the
// maintenance system of the node shown, the exports' names and results, the
// user guide and the version, the simulated curves as a band, the importance
// table most important first, and an Options page that fits a small screen.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "gui_test_support.h"
#include "user_guide.h"

namespace {

using Strings = std::vector<std::string>;

}  // namespace

class FeedbackTest : public EngineFrameTest {
protected:
    MainFrame &open_station()
    {
        MainFrame &f = open_example("pumping_station.xml", "station.xml");
        EXPECT_TRUE(dialogs.shown.empty());
        return f;
    }
    /// An engine that says it reached t = 10, waits, then runs the real engine.
    void slow_engine()
    {
        write("slow.sh", std::string("#!/bin/sh\necho 'Calculation model t:10'\nsleep 1\nexec '") + KESTOR_ENGINE_PATH +
                             "' \"$@\"\n");
        std::filesystem::permissions(dir / "slow.sh", std::filesystem::perms::owner_all);
        setenv("KESTOR_ENGINE", (dir / "slow.sh").c_str(), 1);
    }
};

TEST_F(FeedbackTest, AnAutomaticGridRunShowsItsTimeAndItsEnd)
{
    MainFrame &f = open_station();
    tick(f.autosizer_check, true);
    select(f.model_tree, "Motor");
    EXPECT_TRUE(f.status_bar->GetStatusText(0).StartsWith("Element report file not found: "));
    slow_engine();
    menu(f.calc_item);
    // The end of the grid is not known: the time taken so far tells that the run goes on.
    wxString during;
    for (int i = 0; i < 300 && f.poll_run(); ++i) {
        if (f.status_bar->GetStatusText(1).StartsWith("Calculation: t = 10, ")) during = f.status_bar->GetStatusText(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(during.EndsWith(" s")) << during;
    wait_for_run();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_TRUE(f.status_bar->GetStatusText(1).StartsWith("Calculation finished at ")) << f.status_bar->GetStatusText(1);
    // The selected node's report exists now, and the status bar says so.
    EXPECT_EQ(f.status_bar->GetStatusText(0), "Element report file: " + path("station.xml.3.txt"));
}

TEST_F(FeedbackTest, AFailedRunsReasonStaysOnTheResultsPages)
{
    MainFrame &f = open_station();
    failing_engine("no licence for this");
    menu(f.calc_item);
    wait_for_run();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(f.results->curves_page->state_text->GetLabel().Find("no licence for this"), wxNOT_FOUND)
        << f.results->curves_page->state_text->GetLabel();
    EXPECT_NE(f.main_report_text->GetValue().Find("no licence for this"), wxNOT_FOUND);
}

TEST_F(FeedbackTest, NodesWithoutMaintenanceShowNoneAndNoneTakesItAway)
{
    MainFrame &f = open_station();
    EXPECT_EQ(items(f.maint_combo), (Strings{"Daily round", "Overhaul crew", "(none)"}));
    for (const char *node : {"Seal", "Pump line", "Pumping station"}) {
        select(f.model_tree, "Motor");
        EXPECT_EQ(f.maint_combo->GetValue(), "Daily round");
        select(f.model_tree, node);
        EXPECT_EQ(f.maint_combo->GetValue(), "(none)") << node;
        EXPECT_EQ(f.mttr_text->GetValue(), "") << node;
    }
    // "(none)" takes the Motor's maintenance away, with its repair time.
    select(f.model_tree, "Motor");
    choose(f.maint_combo, 2);
    EXPECT_EQ(f.mttr_text->GetValue(), "");
    click(f.element_edit_button);
    const rel::relBaseLight *motor = find_label(f.model.root, "Motor");
    EXPECT_EQ(motor->maint, nullptr);
    EXPECT_EQ(motor->repair_time, 0.0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FeedbackTest, ExportsOfferANameAddTheExtensionAndAreConfirmed)
{
    MainFrame &f = open_station();
    rel::relBaseLight *seal = find_label(f.model.root, "Seal");
    seal->distr.type = rel::rel_distr_weibull;  // the normal law has no MEF form
    dialogs.files = {path("exchange")};
    menu(f.export_mef_item);
    EXPECT_EQ(dialogs.asked.back().default_name, "station.mef.xml");
    EXPECT_TRUE(exists("exchange.xml"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Export MEF");
    EXPECT_NE(dialogs.shown[0].text.Find(path("exchange.xml")), wxNOT_FOUND);
    seal->distr.type = rel::rel_distr_normal;

    fixed_grid("100");
    select(f.model_tree, "Motor");
    menu(f.calc_item);
    wait_for_run();
    dialogs.shown.clear();

    // The plot: a name of the model, the extension added.
    dialogs.files = {path("curves"), path("curves")};
    menu(f.results->export_png_item);
    EXPECT_EQ(dialogs.asked.back().default_name, "station-curves.png");
    menu(f.results->export_svg_item);
    EXPECT_EQ(dialogs.asked.back().default_name, "station-curves.svg");
    EXPECT_TRUE(exists("curves.png"));
    EXPECT_TRUE(exists("curves.svg"));

    // The table: empty cells stay empty, no quoted blanks.
    ReportTablePage &t = *f.results->main_report_table;
    dialogs.files = {path("table")};
    t.export_csv();
    EXPECT_EQ(dialogs.asked.back().default_name, "station-report.csv");
    ASSERT_TRUE(exists("table.csv"));
    const std::string csv = read("table.csv");
    EXPECT_EQ(csv.find("\" "), std::string::npos) << csv;
    EXPECT_EQ(csv.find(" \""), std::string::npos) << csv;
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FeedbackTest, ThePngKeepsTheLastTimeTickWhole)
{
    MainFrame &f = open_frame();
    PlotWindow &plot = *f.results->curves_page->plot;
    plot.SetClientSize(400, 300);
    // Time ticks of seven characters or more, the last one at the right edge of the plot area.
    rel::PlotPicture picture;
    picture.x_title = "t, h";
    picture.y_title = "P(t)";
    bool found = false;
    for (double end : {1.2e-05, 1.4e-05, 1.6e-05, 1.8e-05, 1.5e-05, 2.5e-05, 3.5e-05}) {
        picture.series = {{"[0] System", {0, end}, {1, 0.5}}};
        const rel::PlotAxes axes = rel::plot_axes(picture);
        found = axes.x.ticks.back() == end && axes.x.labels.back().size() >= 7;
        if (found) break;
    }
    ASSERT_TRUE(found);
    plot.set_picture(picture);
    ASSERT_TRUE(plot.save_png(path("plot.png")));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path("plot.png"), wxBITMAP_TYPE_PNG));
    // Nothing is drawn in the last columns below the plot area: no label is cut there.
    for (int y = image.GetHeight() - 52; y < image.GetHeight(); ++y)
        for (int x = image.GetWidth() - 2; x < image.GetWidth(); ++x)
            EXPECT_GT(image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y), 3 * 200) << x << "," << y;
}

TEST_F(FeedbackTest, HelpOffersTheUserGuideOnF1AndAboutTellsTheVersion)
{
    MainFrame &f = open_frame();
    wxMenuItem *guide = f.help_menu->FindItem(wxID_HELP);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->GetItemLabelText(), "User guide");
    wxAcceleratorEntry *key = guide->GetAccel();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetKeyCode(), WXK_F1);
    delete key;
    // The guide it opens is the one shipped with the program.
    EXPECT_TRUE(user_guide_file().EndsWith("user-guide.md"));
    EXPECT_TRUE(wxFileExists(user_guide_file()));

    menu(f.about_item);
    ASSERT_EQ(dialogs.about_versions.size(), 1u);
    EXPECT_TRUE(dialogs.about_versions[0].Matches("*.*")) << dialogs.about_versions[0];
}

TEST_F(FeedbackTest, SimulatedCurvesAsABandWithTheCalculatedCurveAndTheModelInTheTitle)
{
    MainFrame &f = open_station();
    fixed_grid("100");
    tick(f.monte_carlo_check, true);
    f.mc_runs_text->ChangeValue("200");
    select(f.model_tree, "Motor");
    menu(f.calc_item);
    wait_for_run();
    CurvesPage &c = *f.results->curves_page;
    EXPECT_TRUE(c.plot->picture().title.starts_with("station.xml: ")) << c.plot->picture().title;
    EXPECT_TRUE(c.node_list->IsEnabled());

    c.quantity_choice->SetSelection(CurvesPage::monte_carlo_choice + 1);
    c.set_log_scale(false);  // redraws
    const rel::PlotPicture &p = c.plot->picture();
    ASSERT_EQ(p.series.size(), 4u);
    ASSERT_EQ(p.bounded.size(), 1u);
    EXPECT_EQ(p.bounded[0].mean, 0u);
    EXPECT_EQ(p.bounded[0].low, 1u);
    EXPECT_EQ(p.bounded[0].high, 2u);
    EXPECT_EQ(p.series[3].name, "[0] Pumping station: P(t), calculated");
    EXPECT_EQ(p.series[3].y.size(), p.series[0].y.size());
    EXPECT_TRUE(p.title.starts_with("station.xml: A(t)")) << p.title;
    // The node list does nothing for the system's simulated curves.
    EXPECT_FALSE(c.node_list->IsEnabled());

    // The reading near a curve of a band gives the estimate with both bounds.
    rel::PlotPicture band;
    band.y_title = "A(t)";
    band.series = {{"A(t)", {0, 100}, {0.5, 0.6}}, {"A(t) low 95 %", {0, 100}, {0.2, 0.3}},
                   {"A(t) high 95 %", {0, 100}, {0.8, 0.9}}};
    band.bounded = {{0, 1, 2}};
    PlotWindow &plot = *c.plot;
    f.m_notebook87->SetSelection(f.m_notebook87->FindPage(&c));
    plot.SetClientSize(600, 400);
    plot.set_picture(band);
    const rel::PlotArea a = rel::plot_area(600, 400);
    const rel::PlotAxes axes = rel::plot_axes(band);
    const wxPoint at(a.left + a.width - 2, a.top + a.height * (1 - axes.y.fraction(0.3)));  // on the low bound
    EXPECT_NE(plot.reading_at(at).Find("A(t): A(100) = 0.6 [0.3, 0.9]"), wxNOT_FOUND) << plot.reading_at(at);
    f.m_notebook87->SetSelection(0);  // the next window opens on the first page again
}

TEST_F(FeedbackTest, ImportanceTableMostImportantFirstWithCopyCsvAndATitledChart)
{
    MainFrame &f = open_station();
    fixed_grid("100");
    ImportancePage &page = *f.importance_page;
    page.time_text->ChangeValue("50");
    click(page.calc_button);
    wait_for_run();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    const int rows = page.table->GetItemCount();
    ASSERT_EQ(rows, 10);
    // Birnbaum, largest first; cells that are no number last.
    const int birnbaum = ImportancePage::first_measure_column + 1;
    double before = HUGE_VAL;
    for (int i = 0; i < rows; ++i) {
        const wxString cell = page.table->GetItemText(i, birnbaum);
        double v = 0;
        if (!cell.ToCDouble(&v)) continue;
        EXPECT_LE(v, before) << i;
        before = v;
    }
    EXPECT_EQ(page.chart->title(), "Birnbaum at t = 50 h, the elements that matter most");

    // Copy: tab-separated, header first, in the order shown.
    const wxString text = page.table_text();
    EXPECT_TRUE(text.StartsWith("ID\tPID\tLabel\tQ\tBirnbaum\t")) << text;
    EXPECT_EQ(text.Freq('\n'), static_cast<size_t>(rows + 1));
    EXPECT_TRUE(text.AfterFirst('\n').StartsWith(page.table->GetItemText(0, 0) + "\t"));
    // CSV: the same lines, the name offered after the model.
    dialogs.files = {path("measures")};
    click(page.csv_button);
    EXPECT_EQ(dialogs.asked.back().default_name, "station-importance.csv");
    const std::string csv = read("measures.csv");
    EXPECT_TRUE(csv.starts_with("ID,PID,Label,Q,Birnbaum,")) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), rows + 1);
}

TEST_F(FeedbackTest, TheOptionsPageScrollsOnASmallScreen)
{
    MainFrame &f = open_frame();
    f.SetSize(1024, 768);
    f.m_notebook87->SetSelection(f.m_notebook87->FindPage(f.options_page));
    wxTheApp->Yield();
    int rate_x = 0, rate_y = 0;
    f.options_page->GetScrollPixelsPerUnit(&rate_x, &rate_y);
    EXPECT_GT(rate_y, 0);
    // Every field of the page can be reached: the page is as tall as its content.
    EXPECT_GE(f.options_page->GetVirtualSize().y, f.options_page->GetSizer()->GetMinSize().y);
    f.m_notebook87->SetSelection(0);  // the next window opens on the first page again
}

TEST_F(FeedbackTest, EveryFieldSaysWhatItHoldsAndTimesTheirUnit)
{
    MainFrame &f = open_frame();
    for (wxWindow *page : {static_cast<wxWindow *>(f.element_panel), static_cast<wxWindow *>(f.maint_page),
                           static_cast<wxWindow *>(f.report_param_page), static_cast<wxWindow *>(f.oper_page),
                           static_cast<wxWindow *>(f.options_page)})
        for (wxWindow *child : page->GetChildren())
            if (dynamic_cast<wxTextCtrl *>(child) || dynamic_cast<wxComboBox *>(child) ||
                dynamic_cast<wxCheckBox *>(child)) {
                EXPECT_FALSE(child->GetToolTipText().empty()) << child->GetName() << " on " << page->GetName();
            }
    for (wxTextCtrl *time : {f.param1_text, f.mttr_text, f.maint_interval_text, f.maint_detect_text,
                             f.maint_coming_text, f.maint_supply_text, f.report_time_text, f.start_time_text,
                             f.end_time_text, f.incr_time_text})
        EXPECT_NE(time->GetToolTipText().Find("hours (h)"), wxNOT_FOUND) << time->GetToolTipText();
    // The failure rate's axis has its unit.
    f.results->curves_page->set_quantity(rel::ReportQuantity::lambda);
    EXPECT_EQ(f.results->curves_page->plot->picture().y_title, "\xCE\xBB(t), 1/h");
}
