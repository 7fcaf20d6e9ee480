// The Importance page: the engine run with --importance at the page's time,
// the table of every node and its ordering, the chart of the top elements.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <wx/notebook.h>

#include "gui_test_support.h"

namespace {

// A series of A (mean 1000 h), B (2000 h) and a redundant pair of C and D (500 h each).
const char *const plant =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<maint />\n<print />\n<operation />\n"
    "<element type=\"or\" label=\"System\">\n"
    "<element type=\"element\" label=\"A\"><fail distr=\"exp\" med=\"1000\" dev=\"0\" /></element>\n"
    "<element type=\"element\" label=\"B\"><fail distr=\"exp\" med=\"2000\" dev=\"0\" /></element>\n"
    "<element type=\"and\" label=\"G\">\n"
    "<element type=\"element\" label=\"C\"><fail distr=\"exp\" med=\"500\" dev=\"0\" /></element>\n"
    "<element type=\"element\" label=\"D\"><fail distr=\"exp\" med=\"500\" dev=\"0\" /></element>\n"
    "</element>\n</element>\n";

std::string g(double v)
{
    return wxString::Format("%g", v).ToStdString();
}

}  // namespace

class ImportancePageTest : public FrameTest {
protected:
    void TearDown() override
    {
        unsetenv("KESTOR_ENGINE");
        FrameTest::TearDown();
    }
    /// Opens the window on the model saved as plant.xml, with the real engine
    /// and a short fixed grid.
    ImportancePage &open_model(const std::string &text)
    {
        setenv("KESTOR_ENGINE", KESTOR_ENGINE_PATH, 1);
        write("plant.xml", text);
        MainFrame &f = open_frame();
        dialogs.files = {path("plant.xml")};
        menu(f.load_item);
        EXPECT_TRUE(dialogs.shown.empty());
        tick(f.autosizer_check, false);
        f.start_time_text->ChangeValue("0");
        f.end_time_text->ChangeValue("20");
        f.incr_time_text->ChangeValue("10");
        return *f.importance_page;
    }
    /// Calculates at the time and waits for the run to end.
    void calculate(ImportancePage &page, const wxString &time)
    {
        page.time_text->ChangeValue(time);
        click(page.calc_button);
        while (frame->poll_run()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void click_column(ImportancePage &page, int column) { FrameTest::click_column(page.table, column); }
    std::vector<std::string> column(ImportancePage &page, int c) { return cells(page.table, c); }
};

TEST_F(ImportancePageTest, PageShowsEveryNodeAndTheTopElements)
{
    ImportancePage &page = open_model(plant);
    wxNotebook *book = frame->m_notebook87;
    const int at = book->FindPage(&page);
    ASSERT_NE(at, wxNOT_FOUND);
    EXPECT_EQ(book->GetPageText(static_cast<size_t>(at)), "Importance");

    calculate(page, "1000");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_NE(frame->tool_text->GetValue().Find(" --importance=1000 "), wxNOT_FOUND);
    EXPECT_EQ(read("plant.xml"), plant);  // never written back
    // Most important first: by Birnbaum, largest first (System, G, C and D in
    // the report's pre-order, A, B), the order marked on the column.
    EXPECT_EQ(column(page, 0), (std::vector<std::string>{"0", "3", "4", "5", "1", "2"}));
    EXPECT_EQ(column(page, 2), (std::vector<std::string>{"System", "G", "C", "D", "A", "B"}));
    EXPECT_EQ(page.sort_column, ImportancePage::first_measure_column + 1);
    EXPECT_FALSE(page.sort_ascending);

    // By hand: q = 1 - e^(-t/mean); Birnbaum = product of the other branches' 1 - q
    // (times the partner's q inside the "and" pair).
    const double pa = std::exp(-1.0), pb = std::exp(-0.5), qc = 1 - std::exp(-2.0), pg = 1 - qc * qc;
    const int birnbaum = ImportancePage::first_measure_column + 1;
    EXPECT_EQ(column(page, ImportancePage::first_measure_column)[4], g(1 - pa));
    const std::vector<std::string> expected{"1", g(pa * pb), g(qc * pa * pb), g(qc * pa * pb), g(pb * pg), g(pa * pg)};
    EXPECT_EQ(column(page, birnbaum), expected);

    // The chart: the four elements by Birnbaum, largest first (C and D, then A, then B).
    const auto &bars = page.chart->items();
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0].first, "[4] C");
    EXPECT_EQ(bars[1].first, "[5] D");
    EXPECT_EQ(bars[2].first, "[1] A");
    EXPECT_EQ(bars[3].first, "[2] B");
    EXPECT_NEAR(bars[2].second, pb * pg, 1e-6 * pb * pg);

    // Another measure: diagnostic q·Q1/Q, largest for the pair's elements (Q1 is
    // the same for every element of this series, so the order follows q).
    page.measure_choice->SetSelection(2);
    wxCommandEvent choice(wxEVT_CHOICE, page.measure_choice->GetId());
    choice.SetEventObject(page.measure_choice);
    page.measure_choice->ProcessWindowEvent(choice);
    EXPECT_EQ(page.chart->items()[2].first, "[1] A");
    EXPECT_NEAR(page.chart->items()[2].second,
                std::atof(column(page, ImportancePage::first_measure_column + 3)[4].c_str()), 1e-5);
}

TEST_F(ImportancePageTest, ColumnsOrderTheTableBothWays)
{
    ImportancePage &page = open_model(plant);
    calculate(page, "1000");
    ASSERT_TRUE(dialogs.shown.empty());
    // Q: B 0.39, A 0.63, G 0.75, C and D 0.86 (in table order), System 0.94.
    click_column(page, ImportancePage::first_measure_column);
    EXPECT_EQ(column(page, 2), (std::vector<std::string>{"B", "A", "G", "C", "D", "System"}));
    click_column(page, ImportancePage::first_measure_column);
    EXPECT_EQ(column(page, 2), (std::vector<std::string>{"System", "C", "D", "G", "A", "B"}));
    click_column(page, 2);
    EXPECT_EQ(column(page, 2), (std::vector<std::string>{"A", "B", "C", "D", "G", "System"}));

    // At t = 0 nothing has failed: the measures that divide by Q are empty and
    // keep after every number, in either direction; a new result keeps the order.
    calculate(page, "0");
    ASSERT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(column(page, 2), (std::vector<std::string>{"A", "B", "C", "D", "G", "System"}));
    click_column(page, ImportancePage::first_measure_column + 2);  // criticality: all empty
    EXPECT_EQ(column(page, ImportancePage::first_measure_column + 2), std::vector<std::string>(6, ""));
    // Birnbaum: 0 for C and D, 1 for the others, which keep their order.
    click_column(page, ImportancePage::first_measure_column + 1);
    EXPECT_EQ(column(page, 2), (std::vector<std::string>{"C", "D", "A", "B", "G", "System"}));
}

TEST_F(ImportancePageTest, TimeDefaultsToTheEndTimeAndIsChecked)
{
    ImportancePage &page = open_model(plant);
    calculate(page, "");
    ASSERT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(page.time_text->GetValue(), "20");
    EXPECT_NE(frame->tool_text->GetValue().Find(" --importance=20 "), wxNOT_FOUND);
    EXPECT_EQ(page.table->GetItemCount(), 6);

    for (const char *bad : {"ten", "-5", "10h"}) {
        dialogs.shown.clear();
        frame->tool_text->Clear();
        calculate(page, bad);
        ASSERT_EQ(dialogs.shown.size(), 1u) << bad;
        EXPECT_NE(dialogs.shown[0].text.Find(bad), wxNOT_FOUND) << bad;
        EXPECT_EQ(dialogs.shown[0].caption, "Importance");
        EXPECT_EQ(frame->tool_text->GetValue(), "") << "the engine ran for " << bad;
    }
}

TEST_F(ImportancePageTest, UnsavedModelsAndFailedRunsAreReported)
{
    ImportancePage &page = open_model(plant);
    frame->model_edit(true);
    calculate(page, "10");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Model not saved!\nSave the model and repeat the calculation.");
    frame->model_edit(false);

    write("fail.sh", "#!/bin/sh\nexit 2\n");
    chmod((dir / "fail.sh").c_str(), 0755);
    setenv("KESTOR_ENGINE", (dir / "fail.sh").c_str(), 1);
    dialogs.shown.clear();
    calculate(page, "10");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Calculation run fail(system)");
    EXPECT_NE(dialogs.shown[0].text.Find("--importance=10"), wxNOT_FOUND);

    // An engine that ends well but leaves no report behind; the rows of
    // the earlier run do not stay.
    setenv("KESTOR_ENGINE", KESTOR_ENGINE_PATH, 1);
    dialogs.shown.clear();
    calculate(page, "10");
    ASSERT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(page.table->GetItemCount(), 6);
    setenv("KESTOR_ENGINE", (dir / "fail.sh").c_str(), 1);
    write("fail.sh", "#!/bin/sh\nexit 0\n");
    dialogs.shown.clear();
    calculate(page, "10");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Importance");
    EXPECT_NE(dialogs.shown[0].text.Find("Cannot read " + path("plant.xml.importance.txt")), wxNOT_FOUND)
        << dialogs.shown[0].text;
    EXPECT_EQ(page.table->GetItemCount(), 0);
    EXPECT_TRUE(page.chart->items().empty());
}

TEST_F(ImportancePageTest, ChartKeepsTheFifteenLargest)
{
    std::string model = "<?xml version=\"1.0\"?>\n<element type=\"or\" label=\"Line\">\n";
    for (int i = 1; i <= 20; ++i)
        model += "<element type=\"element\" label=\"E" + std::to_string(i) + "\"><fail distr=\"exp\" med=\"" +
                 std::to_string(1000 * i) + "\" dev=\"0\" /></element>\n";
    model += "</element>\n";
    ImportancePage &page = open_model(model);
    calculate(page, "100");
    ASSERT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(page.table->GetItemCount(), 21);
    // In a series the Birnbaum measure is (1 - Q) / (1 - q): largest for the
    // element that fails most often, E1, and smallest for E20.
    const auto &bars = page.chart->items();
    ASSERT_EQ(bars.size(), ImportancePage::chart_size);
    for (std::size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].first, wxString::Format("[%d] E%d", static_cast<int>(i + 1), static_cast<int>(i + 1)));
}

TEST_F(ImportancePageTest, RunKeepsTheWindowLiveAndCanBeCancelled)
{
    ImportancePage &page = open_model(plant);
    calculate(page, "10");
    ASSERT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(page.table->GetItemCount(), 6);

    // An engine that waits: the page's run goes on while the window stays live.
    write("slow.sh", "#!/bin/sh\necho $$ > '" + (dir / "engine.pid").string() + "'\nexec sleep 30\n");
    chmod((dir / "slow.sh").c_str(), 0755);
    setenv("KESTOR_ENGINE", (dir / "slow.sh").c_str(), 1);
    page.time_text->ChangeValue("20");
    click(page.calc_button);
    for (int i = 0; i < 200 && !exists("engine.pid"); ++i) {
        frame->poll_run();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(frame->run_active());
    EXPECT_TRUE(page.cancel_button->IsEnabled());
    EXPECT_FALSE(page.calc_button->IsEnabled());
    EXPECT_TRUE(frame->cancel_button->IsEnabled());
    // No other run and no change of the model while it goes on.
    EXPECT_FALSE(frame->calc_item->IsEnabled());
    EXPECT_FALSE(frame->load_item->IsEnabled());
    EXPECT_FALSE(frame->element_panel->IsEnabled());
    EXPECT_EQ(page.table->GetItemCount(), 0);  // the rows of the earlier time are gone

    std::string pid_text = read("engine.pid");
    for (int i = 0; i < 200 && pid_text.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pid_text = read("engine.pid");
    }
    const pid_t pid = std::stoi(pid_text);
    click(page.cancel_button);
    EXPECT_FALSE(frame->run_active());
    EXPECT_NE(kill(pid, 0), 0);  // that process is gone
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(page.table->GetItemCount(), 0);
    EXPECT_TRUE(page.chart->items().empty());
    EXPECT_TRUE(page.calc_button->IsEnabled());
    EXPECT_FALSE(page.cancel_button->IsEnabled());
    EXPECT_TRUE(frame->element_panel->IsEnabled());
    EXPECT_FALSE(frame->cancel_button->IsEnabled());
    EXPECT_EQ(read("plant.xml"), plant);

    // The page calculates again after the cancel.
    setenv("KESTOR_ENGINE", KESTOR_ENGINE_PATH, 1);
    calculate(page, "10");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(page.table->GetItemCount(), 6);
}
