// File > Export report (HTML)...: the document of the last calculation of the
// model on screen, refused when there is none or the options changed since.
#include <fstream>
#include <functional>
#include <sstream>

#include "gui_test_support.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"

using HtmlExportTest = EngineFrameTest;

TEST_F(HtmlExportTest, TheLastCalculationIsWrittenAsOneDocument)
{
    MainFrame &f = open_example("pumping_station.xml", "station.xml");
    dialogs.asked.clear();

    // Nothing calculated yet: nothing to report.
    menu(f.export_html_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.StartsWith("There is no calculation of the model on screen"));
    EXPECT_TRUE(dialogs.asked.empty());

    fixed_grid("100");
    tick(f.monte_carlo_check, true);
    f.mc_runs_text->ChangeValue("200");
    menu(f.calc_item);
    wait_for_run();
    dialogs.shown.clear();

    dialogs.files = {path("handed-on")};
    dialogs.answer = wxNO;  // not opened in the browser
    menu(f.export_html_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown.back().text.StartsWith("The report was written to " + path("handed-on.html")))
        << dialogs.shown.back().text;
    ASSERT_TRUE(exists("handed-on.html"));
    const std::string html = read("handed-on.html");
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    // Every node of the calculated tree has its row under the engine's number,
    // the Monte Carlo part is there, and nothing is fetched from elsewhere.
    int nodes = 0;
    std::function<void(const rel::relBaseLight &)> count = [&](const rel::relBaseLight &n) {
        ++nodes;
        for (const rel::relBaseLight *c : n.children) count(*c);
    };
    count(f.model.root);
    for (int i = 0; i < nodes; ++i)
        EXPECT_NE(html.find("id=\"node-" + std::to_string(i) + "\""), std::string::npos) << i;
    EXPECT_EQ(html.find("id=\"node-" + std::to_string(nodes) + "\""), std::string::npos);
    EXPECT_NE(html.find("monte-carlo"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos);

    // Options changed since the run: the document would name settings the
    // reports were not written with.
    fixed_grid("200");
    dialogs.shown.clear();
    dialogs.files = {path("other.html")};
    menu(f.export_html_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.StartsWith("The options have changed since the last calculation"));
    EXPECT_FALSE(exists("other.html"));
}

// The document's figures are its own calculation's: the engine's reports
// beside the model, replaced after the run with forged tables and rows, are
// not read.
TEST_F(HtmlExportTest, TheReportsBesideTheModelShapeNothing)
{
    MainFrame &f = open_example("pumping_station.xml", "station.xml");
    fixed_grid("100");
    menu(f.calc_item);
    wait_for_run();
    const std::vector<rel::ReportTable> tables = rel::main_report_tables(read("station.xml.txt"), "\t");
    const rel::ReportTable *calc = nullptr;
    for (const rel::ReportTable &t : tables)
        if (t.title == "Calculation model") calc = &t;
    ASSERT_TRUE(calc && !calc->rows.empty());
    const std::string mttf = calc->rows[0][11];
    ASSERT_EQ(calc->columns[11], "MTTF");

    write("station.xml.txt", "Calculation model:\nID\tPID\tMTTF\tLabel\t\n0\t \t9.99e+09\tforged\t\n");
    write("station.xml.0.txt", "t\tp(t)\tq(t)\tw(t)\tl(t)\n0\t0.123321\t0\t0\t0\n");
    dialogs.shown.clear();
    dialogs.files = {path("handed-on")};
    dialogs.answer = wxNO;
    menu(f.export_html_item);
    ASSERT_TRUE(exists("handed-on.html"));
    const std::string html = read("handed-on.html");
    EXPECT_NE(html.find("<dt>MTTF</dt><dd>" + mttf + " h</dd>"), std::string::npos) << mttf;
    for (const char *forged : {"9.99e+09", "forged", "0.123321"}) EXPECT_EQ(html.find(forged), std::string::npos) << forged;
}
