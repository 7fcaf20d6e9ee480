// The results pages after a run of the real engine on the example model: the
// Curves page (nodes, quantities, log scale, zoom, reading, export, results
// state) and the report tables (sections, sorting, hidden NaN cells, copy, CSV).
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <fstream>

#include <pugixml.hpp>

#include "gui_test_support.h"
#include "rel_report_reading.h"

namespace {

using Strings = std::vector<std::string>;

// Vertices of every polyline of each curve group of an SVG document.
std::vector<long> curve_vertices(const pugi::xml_document &svg)
{
    std::vector<long> counts;
    for (const pugi::xpath_node &g : svg.select_nodes("//g[@class='curve']")) {
        long n = 0;
        for (const pugi::xml_node &l : g.node().children("polyline")) {
            const std::string points = l.attribute("points").value();
            n += std::count(points.begin(), points.end(), ',');
        }
        counts.push_back(n);
    }
    return counts;
}

}  // namespace

class ResultsTest : public EngineFrameTest {
protected:
    /// The example model calculated on the grid 0, 10, ..., 90 (the end time is
    /// not a point of the grid): ten rows in every element file.
    MainFrame &calculated_example(const char *selected, bool monte_carlo = false)
    {
        MainFrame &f = open_example("pumping_station.xml", "station.xml");
        tick(f.autosizer_check, false);
        f.start_time_text->ChangeValue("0");
        f.end_time_text->ChangeValue("100");
        f.incr_time_text->ChangeValue("10");
        if (monte_carlo) {
            tick(f.monte_carlo_check, true);
            f.mc_runs_text->ChangeValue("200");
        }
        select(f.model_tree, selected);
        menu(f.calc_item);
        while (f.poll_run()) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the run ends
        EXPECT_TRUE(dialogs.shown.empty());
        return f;
    }
    static Strings names(const rel::PlotPicture &p)
    {
        Strings out;
        for (const rel::PlotSeries &s : p.series) out.push_back(s.name);
        return out;
    }
};

TEST_F(ResultsTest, CurvesOfTheSelectedAndTheCheckedNodes)
{
    MainFrame &f = calculated_example("Motor");
    CurvesPage &c = *f.results->curves_page;
    EXPECT_EQ(c.node_list->GetCount(), 10u);
    EXPECT_EQ(c.shown_nodes(), (std::vector<int>{3}));
    const rel::PlotPicture &p = c.plot->picture();
    ASSERT_EQ(names(p), (Strings{"[3] Motor"}));
    EXPECT_EQ(p.series[0].x, (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(p.series[0].y[0], 1);  // P(0) = 1
    EXPECT_EQ(p.title, "station.xml: [3] Motor: P(t)");
    EXPECT_TRUE(c.state_text->GetLabel().empty());

    // A second node from the list adds a second curve.
    c.check_node(5, true);
    EXPECT_EQ(names(c.plot->picture()), (Strings{"[3] Motor", "[5] Seal"}));
    EXPECT_EQ(c.plot->picture().series[1].x.size(), 10u);
    // Selecting in the tree without Ctrl shows that node alone; with Ctrl it is added.
    select(f.model_tree, "Pump line");
    EXPECT_EQ(c.shown_nodes(), (std::vector<int>{1}));
    c.show_node(3, true);
    EXPECT_EQ(c.shown_nodes(), (std::vector<int>{1, 3}));

    // Another quantity, on a logarithmic axis whose ticks are powers of ten.
    c.show_node(3, false);
    c.check_node(5, true);
    c.set_quantity(rel::ReportQuantity::q);
    c.set_log_scale(true);
    const rel::PlotAxes axes = rel::plot_axes(c.plot->picture());
    EXPECT_EQ(c.plot->picture().y_title, "Q(t)");
    EXPECT_TRUE(axes.y.log);
    for (double t : axes.y.ticks) EXPECT_DOUBLE_EQ(std::log10(t), std::round(std::log10(t)));
    // Q(0) = 0 of the exponential motor cannot be drawn on a log axis: its
    // curve starts at the second row. The normal seal has Q(0) = Φ(-4) > 0.
    const std::vector<rel::PlotSeries> &curves = c.plot->picture().series;
    ASSERT_EQ(names(c.plot->picture()), (Strings{"[3] Motor", "[5] Seal"}));
    EXPECT_EQ(rel::drawable_runs(curves[0], axes).front().first, 1u);
    EXPECT_EQ(rel::drawable_runs(curves[1], axes).front().first, 0u);
}

TEST_F(ResultsTest, ZoomAndReadingUnderTheMouse)
{
    MainFrame &f = calculated_example("Motor");
    f.m_notebook87->SetSelection(f.m_notebook87->FindPage(f.results->curves_page));
    PlotWindow &plot = *f.results->curves_page->plot;
    plot.SetClientSize(600, 400);
    // The time axis spans the rows, 0 .. 90 h; 40 % of the plot area's width is 36 h.
    const rel::PlotArea a = rel::plot_area(600, 400);
    const wxString reading = plot.reading_at(wxPoint(a.left + a.width * 0.4, a.top + a.height / 2));
    EXPECT_TRUE(reading.StartsWith("t = 36 h")) << reading;
    EXPECT_NE(reading.Find("[3] Motor: P(40) = "), wxNOT_FOUND) << reading;  // the nearest row
    EXPECT_TRUE(plot.reading_at(wxPoint(1, 1)).empty());

    EXPECT_FALSE(f.results->curves_page->zoom_out_button->IsEnabled());
    plot.zoom(20, 50);
    EXPECT_TRUE(plot.zoomed());
    EXPECT_TRUE(f.results->curves_page->zoom_out_button->IsEnabled());
    rel::PlotAxes axes = rel::plot_axes(plot.picture());
    EXPECT_EQ(axes.x.low, 20);
    EXPECT_EQ(axes.x.high, 50);
    // The zoom stays when another node is shown.
    f.results->curves_page->check_node(5, true);
    EXPECT_TRUE(plot.zoomed());
    click(f.results->curves_page->zoom_out_button);
    EXPECT_FALSE(plot.zoomed());
    axes = rel::plot_axes(plot.picture());
    EXPECT_EQ(axes.x.high, 90);
}

TEST_F(ResultsTest, ExportAsPngAndSvg)
{
    MainFrame &f = calculated_example("Motor");
    f.results->curves_page->check_node(5, true);
    f.results->curves_page->set_log_scale(true);
    dialogs.files = {path("curves.png"), path("curves.svg")};
    menu(f.results->export_png_item);
    menu(f.results->export_svg_item);
    EXPECT_TRUE(dialogs.shown.empty());
    const std::string png = read("curves.png");
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file(path("curves.svg").utf8_str().data()));
    // P(t) is positive at every row, so even on the log axis one vertex per row.
    EXPECT_EQ(curve_vertices(svg), (std::vector<long>{10, 10}));

    // A file that cannot be written is named in a message.
    dialogs.files = {path("no such dir/curves.svg")};
    menu(f.results->export_svg_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find("no such dir/curves.svg"), wxNOT_FOUND);
}

TEST_F(ResultsTest, CurvesFollowTheStateOfTheResults)
{
    MainFrame &f = calculated_example("Motor");
    CurvesPage &c = *f.results->curves_page;
    ASSERT_EQ(c.plot->picture().series.size(), 1u);
    // A change of the model after the run: the curves stay, marked.
    f.model_edit(true);
    EXPECT_EQ(c.results_state(), ResultsState::out_of_date);
    EXPECT_EQ(c.plot->picture().series.size(), 1u);
    EXPECT_EQ(c.plot->picture().note, "Out of date: the model changed after the calculation");
    EXPECT_EQ(c.state_text->GetLabel(), "Out of date: the model changed after the calculation");
    EXPECT_EQ(f.results->main_report_table->state_text->GetLabel(), "Out of date: the model changed after the calculation");
    // A failed run: no curves.
    c.set_results_state(ResultsState::failed);
    EXPECT_TRUE(c.plot->picture().series.empty());
    EXPECT_EQ(c.state_text->GetLabel(), "The last calculation failed: no curves.");
    // A node whose element file is gone is named.
    c.set_results_state(ResultsState::ok);
    std::filesystem::remove(dir / "station.xml.5.txt");
    c.check_node(5, true);
    EXPECT_EQ(names(c.plot->picture()), (Strings{"[3] Motor"}));
    EXPECT_EQ(c.state_text->GetLabel(), "No report file for [5] Seal.");
}

TEST_F(ResultsTest, MonteCarloCurvesWithTheirBounds)
{
    const auto show = [](CurvesPage &c, int choice) {
        c.quantity_choice->SetSelection(choice);
        wxCommandEvent event(wxEVT_CHOICE, c.quantity_choice->GetId());
        c.quantity_choice->GetEventHandler()->ProcessEvent(event);
    };
    MainFrame &f = calculated_example("Motor", true);
    CurvesPage &c = *f.results->curves_page;
    for (int choice : {CurvesPage::monte_carlo_choice, CurvesPage::monte_carlo_choice + 1}) {
        show(c, choice);
        const rel::PlotPicture &p = c.plot->picture();
        const std::string name = choice == CurvesPage::monte_carlo_choice ? "R(t)" : "A(t)";
        // and the calculated P(t) of the system over them
        EXPECT_EQ(names(p), (Strings{name, name + " low 95 %", name + " high 95 %", "[0] Pumping station: P(t), calculated"}));
        for (const rel::PlotSeries &s : p.series) {
            ASSERT_EQ(s.x.size(), 10u) << s.name;  // the grid 0, 10, ..., 90
            EXPECT_EQ(s.x[9], 90);
        }
        // The estimate lies within its bounds, and at t = 0 every unit works.
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_LE(p.series[1].y[i], p.series[0].y[i]);
            EXPECT_LE(p.series[0].y[i], p.series[2].y[i]);
        }
        EXPECT_EQ(p.series[0].y[0], 1);
    }
    // Without the simulation's report the page says how to get its curves.
    std::filesystem::remove(dir / "station.xml.mc.txt");
    show(c, CurvesPage::monte_carlo_choice);
    EXPECT_TRUE(c.plot->picture().series.empty());
    EXPECT_TRUE(c.state_text->GetLabel().Contains("No Monte Carlo report")) << c.state_text->GetLabel();
}

TEST_F(ResultsTest, EngineFailureLeavesNoCurves)
{
    MainFrame &f = calculated_example("Motor");
    write("fail.sh", "#!/bin/sh\nexit 2\n");
    std::filesystem::permissions(dir / "fail.sh", std::filesystem::perms::owner_all);
    setenv("KESTOR_ENGINE", (dir / "fail.sh").c_str(), 1);
    menu(f.calc_item);
    while (f.poll_run()) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the run ends
    EXPECT_EQ(f.results->curves_page->results_state(), ResultsState::failed);
    EXPECT_EQ(f.results->report_table->state_text->GetLabel(), "The last calculation failed.");
    EXPECT_TRUE(f.results->curves_page->plot->picture().series.empty());
}

TEST_F(ResultsTest, MainReportTablesSortCopyAndExport)
{
    MainFrame &f = calculated_example("Motor");
    ReportTablePage &t = *f.results->main_report_table;
    Strings titles;
    for (const rel::ReportTable &table : t.tables()) titles.push_back(table.title);
    EXPECT_EQ(titles, (Strings{"Settings", "Maintenance system", "Extra options for reports", "Operations", "Model",
                               "Calculation model", "Maintenance model"}));
    t.show_table(5);
    ASSERT_EQ(t.grid->GetNumberCols(), 15);  // ID .. Label of the "Calculation model" header
    ASSERT_EQ(t.grid->GetNumberRows(), 10);  // one row per node
    EXPECT_EQ(t.grid->GetColLabelValue(14), "Label");
    EXPECT_EQ(t.grid->GetCellValue(0, 14), "Pumping station");
    // The headers explain the report's terms, with their units; a label needs none.
    EXPECT_TRUE(t.column_note(11).StartsWith("MTTF: the mean time to failure, in hours (h)")) << t.column_note(11);
    EXPECT_TRUE(t.column_note(13).StartsWith("Tlim:")) << t.column_note(13);
    EXPECT_TRUE(t.column_note(9).StartsWith("Kaf. = Kaf x Kaf(spta)")) << t.column_note(9);
    EXPECT_TRUE(t.column_note(5).StartsWith("P at that time (h)")) << t.column_note(5);
    EXPECT_EQ(t.column_note(14), "");

    // Sorted by a click on the MTTF header (numbers by value: 10189 before 12005), then by ID and
    // reversed by a second click.
    wxGridEvent header_click(t.grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, t.grid, -1, 11);
    t.grid->ProcessWindowEvent(header_click);
    EXPECT_EQ(t.grid->GetCellValue(0, 11), "10189");
    EXPECT_EQ(t.grid->GetCellValue(1, 11), "12005");
    EXPECT_EQ(t.grid->GetSortingColumn(), 11);
    t.sort_by(0);
    EXPECT_EQ(t.grid->GetCellValue(9, 0), "9");
    t.sort_by(0);
    EXPECT_EQ(t.grid->GetCellValue(0, 0), "9");
    EXPECT_EQ(t.grid->GetCellValue(9, 0), "0");
    EXPECT_EQ(t.grid->GetSortingColumn(), 0);
    EXPECT_FALSE(t.grid->IsSortOrderAscending());

    // Copy: the selected block as tab-separated lines, in the order shown.
    t.grid->SelectBlock(0, 0, 1, 1);
    EXPECT_EQ(t.selection_text(), "9\t7\n8\t7\n");

    // CSV: header, then the rows in the order shown.
    ASSERT_TRUE(t.save_csv(path("calc.csv")));
    const std::string csv = read("calc.csv");
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "ID,PID,Tm,P(Tm),P(1),P(720),P(2160),Kiaf,Kiaf(1),Kaf.,Kaf,MTTF,MTBF,Tlim,Label");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 11);

    // The text as written is one click away.
    EXPECT_EQ(t.book->GetSelection(), 0);
    t.show_text(true);
    EXPECT_EQ(t.book->GetCurrentPage(), f.main_report_text);
    EXPECT_EQ(f.main_report_text->GetValue().utf8_str(), read("station.xml.txt"));
}

TEST_F(ResultsTest, ElementReportRowsWithHiddenNaN)
{
    MainFrame &f = calculated_example("Motor");
    ReportTablePage &t = *f.results->report_table;
    ASSERT_EQ(t.tables().size(), 2u);
    EXPECT_EQ(t.table_choice->GetStringSelection(), "Rows");
    ASSERT_EQ(t.grid->GetNumberRows(), 10);
    EXPECT_EQ(t.grid->GetColLabelValue(3), wxString::FromUTF8("ω(t)"));
    // ω(0) is 0/0: an empty cell whose tooltip tells what the report holds.
    EXPECT_EQ(t.grid->GetCellValue(0, 3), "");
    EXPECT_TRUE(t.cell_note(0, 3).StartsWith("Not a number")) << t.cell_note(0, 3);
    EXPECT_TRUE(t.cell_note(1, 3).empty());
    t.grid->SelectBlock(0, 0, 0, 3);
    EXPECT_EQ(t.selection_text().BeforeFirst('\t'), "0");
    EXPECT_NE(t.selection_text().Find("nan"), wxNOT_FOUND);  // copied as the report wrote it
    ASSERT_TRUE(t.save_csv(path("rows.csv")));
    const std::string csv = read("rows.csv");
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "t,p(t),q(t),\xCF\x89(t),\xCE\xBB(t)");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 11);

    // The summary block as a second table.
    t.show_table(1);
    EXPECT_EQ(t.grid->GetCellValue(0, 0), "ID");
    EXPECT_EQ(t.grid->GetCellValue(0, 1), "3");
}

TEST_F(ResultsTest, FiguresNotReachedStandOutAndSayWhy)
{
    // A gamma law of shape one billion, scale 1000 h (mean 1e12 h): no search
    // of steps of 1 h reaches its Tlim, so the root's Tlim and MTTF are lower
    // bounds, marked in the reports.
    write("cut.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<maint>\n</maint>\n<print>\n</print>\n"
                     "<operation>\n</operation>\n<element type=\"or\" label=\"Root\" count_or=\"1\">\n"
                     "<element type=\"element\" label=\"Tank\" count_or=\"1\">\n"
                     "<fail distr=\"gamma\" med=\"1000\" dev=\"1e9\" />\n</element>\n</element>\n");
    MainFrame &f = open_frame();
    dialogs.files = {path("cut.xml")};
    menu(f.load_item);
    tick(f.autosizer_check, false);
    f.start_time_text->ChangeValue("0");
    f.end_time_text->ChangeValue("5");
    f.incr_time_text->ChangeValue("1");
    menu(f.calc_item);
    while (f.poll_run()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(dialogs.shown.empty());

    ReportTablePage &t = *f.results->main_report_table;
    int calculation = -1;
    for (std::size_t i = 0; i < t.tables().size(); ++i)
        if (t.tables()[i].title == "Calculation model") calculation = static_cast<int>(i);
    ASSERT_GE(calculation, 0);
    t.show_table(calculation);
    int mttf = -1, label = -1;
    for (int c = 0; c < t.grid->GetNumberCols(); ++c) {
        if (t.grid->GetColLabelValue(c) == "MTTF") mttf = c;
        if (t.grid->GetColLabelValue(c) == "Label") label = c;
    }
    ASSERT_GE(mttf, 0);
    ASSERT_EQ(t.grid->GetCellValue(0, label), "Root");
    EXPECT_TRUE(t.grid->GetCellValue(0, mttf).EndsWith("(not reached: work limit reached; a lower bound)"))
        << t.grid->GetCellValue(0, mttf);
    EXPECT_EQ(t.cell_note(0, mttf), "Not reached (work limit reached): the figure is a lower bound");
    EXPECT_EQ(t.grid->GetCellTextColour(0, mttf), not_reached_colour());
    EXPECT_NE(t.grid->GetCellTextColour(0, 0), not_reached_colour());
    // The element's MTTF is the law's mean, a result: K x theta = 1e12 h.
    EXPECT_EQ(t.grid->GetCellValue(1, mttf), "1000000000000");
    EXPECT_TRUE(t.cell_note(1, mttf).empty());
    // Sorted as numbers: the lower bound of the root before the element's mean.
    t.sort_by(mttf);
    EXPECT_EQ(t.grid->GetCellValue(0, label), "Root");
    t.sort_by(mttf);
    EXPECT_EQ(t.grid->GetCellValue(0, label), "Tank");
}
