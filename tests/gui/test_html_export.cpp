// File > Export report (HTML)...: the document of the last calculation of the
// model on screen, refused when there is none or the options changed since.
#include <fstream>
#include <functional>
#include <sstream>

#include "gui_test_support.h"
#include "rel_report_files.h"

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
