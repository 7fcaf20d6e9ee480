// The calculation run: the command line built from the Options page, the
// engine started without a shell, its exit statuses and the reports shown;
// the search for the engine, the Options page, About and Exit.
#include <cstdlib>
#include <chrono>
#include <functional>
#include <thread>
#include <fstream>

#include <csignal>

#include <sys/stat.h>

#include <wx/app.h>

#include "engine_command.h"
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

// One exponential element (mean 1000 h) served by a maintenance system whose
// period is much longer than the element's life, so that the engine, when it
// may change the model, fills in the spare parts the element lacks.
const char *const pump_model =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<maint>\n<item id=\"0\" label=\"Crew\" interval=\"%s\" detect=\"1\" coming=\"2\" supply=\"10\" />\n</maint>\n"
    "<print />\n<operation>\n<item index=\"3\" label=\"Day\" />\n<item index=\"5\" label=\"Night\" />\n"
    "</operation>\n<element type=\"or\" label=\"System\" count_or=\"1\">\n"
    "<element type=\"element\" label=\"Pump\" %s>\n<fail distr=\"exp\" med=\"%s\" dev=\"0\" />\n"
    "<maint id=\"0\" repair_time=\"5\" />\n</element>\n</element>\n";

// Fills the three %s slots of pump_model in order: the crew's interval, extra attributes of the
// Pump element (empty for none), and the mean of its failure law. For example, pump("100", "",
// "1000") gives a pump with no count attribute.
std::string pump(const char *interval, const char *count, const char *mean)
{
    return wxString::Format(pump_model, interval, count, mean).ToStdString();
}

}  // namespace

// Each test points the window at the engine of this build, and the helpers below can swap in a
// script for it.
class CalcTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        setenv("KESTOR_ENGINE", KESTOR_ENGINE_PATH, 1);
    }
    void TearDown() override
    {
        unsetenv("KESTOR_ENGINE");
        FrameTest::TearDown();
    }

    /// Opens the window on a model file of the scratch directory.
    MainFrame &open_model(const std::string &name, const std::string &text)
    {
        write(name, text);
        MainFrame &f = open_frame();
        dialogs.files = {path(name)};
        menu(f.load_item);
        // The load must raise no dialog, so a model the editor refuses fails here rather than
        // later.
        EXPECT_TRUE(dialogs.shown.empty());
        return f;
    }
    /// The time grid 0 to 20 step 10: two points, a short run.
    void small_grid()
    {
        tick(frame->autosizer_check, false);
        frame->start_time_text->ChangeValue("0");
        frame->end_time_text->ChangeValue("20");
        frame->incr_time_text->ChangeValue("10");
    }
    /// An engine that logs its arguments, one a line, appends "run" to
    /// runs.log, then runs the real engine or exits with status.
    void engine_stand_in(int status = -1)
    {
        // runs.log is appended to, so each run adds one "run" line. args.log is overwritten, so it
        // holds only the last run's arguments, one per line, which shows how the editor split
        // them.
        std::string script = "#!/bin/sh\necho run >> '" + (dir / "runs.log").string() + "'\nfor a in \"$@\"; do "
                             "printf '%s\\n' \"$a\"; done > '" + (dir / "args.log").string() + "'\n";
        // With a status below 0 the script execs the real engine with the same arguments, so real
        // reports appear; otherwise it ends with that status.
        script += status < 0 ? std::string("exec '") + KESTOR_ENGINE_PATH + "' \"$@\"\n"
                             : "exit " + std::to_string(status) + "\n";
        write("engine.sh", script);
        // Mode 0755 makes the script executable, and the environment variable makes the window use
        // it for every later run of this test.
        chmod((dir / "engine.sh").c_str(), 0755);
        setenv("KESTOR_ENGINE", (dir / "engine.sh").c_str(), 1);
    }
    Strings lines(const std::string &name)
    {
        Strings out;
        std::ifstream in(dir / name);
        // A missing file yields an empty list.
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    /// Starts a calculation and follows it to its end, as the window's timer would.
    void calc()
    {
        // The menu command only starts the run; wait_for_run takes the place of the timer that
        // would otherwise poll it.
        menu(frame->calc_item);
        wait_for_run();
    }
    // Same loop as EngineFrameTest::wait_for_run, repeated here because CalcTest derives from
    // FrameTest.
    void wait_for_run()
    {
        while (frame->poll_run()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST_F(CalcTest, CommandLineFollowsTheOptionsPage)
{
    // Each case sets some Options controls on a fresh window, then checks both the command line
    // the window displays and the arguments the engine really receives.
    struct Case {
        const char *name;
        std::function<void(MainFrame &)> set;
        std::string shown;  // after the model name
        Strings arguments;  // after --model=
    };
    // The expected shown text keeps the window's spacing and quotes, with times to six decimals;
    // the argument lists hold the same options unquoted, one per entry.
    const Case cases[] = {
        {"automatic grid and a separator",
         [](MainFrame &f) {
             f.precision_slider->SetValue(2);
             f.separator_text->ChangeValue(";");
         },
         " --auto=2 --report=\"s;\" ", {"--auto=2", "--report=s;"}},
        {"fixed grid",
         [this](MainFrame &f) {
             tick(f.autosizer_check, false);
             f.start_time_text->ChangeValue("0");
             f.end_time_text->ChangeValue("8760");
             f.incr_time_text->ChangeValue("10");
         },
         " --st=0.000000  --et=8760.000000  --dt=10.000000 ",
         {"--st=0.000000", "--et=8760.000000", "--dt=10.000000"}},
        {"sequential control with one risk",
         [](MainFrame &f) {
             // A ratio with one risk: alpha 0.05 is passed as both inspectl and inspectb.
             f.ratio_text->ChangeValue("2");
             f.alpha_text->ChangeValue("0.05");
         },
         " --auto=0  --inspectk=2.000000  --inspectl=0.050000  --inspectb=0.050000 ",
         {"--auto=0", "--inspectk=2.000000", "--inspectl=0.050000", "--inspectb=0.050000"}},
        {"no ratio, no sequential control",
         [](MainFrame &f) {
             // Two risks without a ratio produce no inspect options at all.
             f.alpha_text->ChangeValue("0.05");
             f.beta_text->ChangeValue("0.1");
         },
         " --auto=0 ", {"--auto=0"}},
        {"write-back of the whole model", [this](MainFrame &f) { tick(f.auto_change_check, true); },
         "-w  --auto=0 ", {"-w", "--auto=0"}},
        {"simplifications in fixed order: a simplified model is never written back",
         [this](MainFrame &f) {
             // no_spta is ticked before no_maint, yet the calc string still reads nm then ns, and
             // -w is dropped.
             tick(f.no_spta_check, true);
             tick(f.no_maint_check, true);
             tick(f.auto_change_check, true);
         },
         " --auto=0 --calc=\"nmns\" ", {"--auto=0", "--calc=nmns"}},
        {"an operation: the model, calculated in part, is never written back",
         [this](MainFrame &f) {
             tick(f.auto_change_check, true);
             // Position 1 of the operation combo is expected to pass index 5, Night in the model's
             // operation list.
             choose(f.operation_combo, 1);
         },
         " --auto=0  --operation=5 ", {"--auto=0", "--operation=5"}},
        {"restorable elements removed: never written back",
         [this](MainFrame &f) {
             tick(f.auto_change_check, true);
             tick(f.no_restore_check, true);
             tick(f.no_spta_check, true);
         },
         " --auto=0 --calc=\"nsnr\" ", {"--auto=0", "--calc=nsnr"}},
        {"tab separator", [](MainFrame &f) { f.separator_text->ChangeValue("t"); }, " --auto=0 --report=\"st\" ",
         {"--auto=0", "--report=st"}},
        {"Monte Carlo experiments with their number and seed",
         [this](MainFrame &f) {
             tick(f.monte_carlo_check, true);
             tick(f.no_maint_check, true);
             // Blanks around the run count are trimmed, so " 500 " is passed as 500.
             f.mc_runs_text->ChangeValue(" 500 ");
             f.mc_seed_text->ChangeValue("7");
         },
         " --auto=0 --calc=\"nmmc\"  --mc-runs=500  --mc-seed=7 ",
         {"--auto=0", "--calc=nmmc", "--mc-runs=500", "--mc-seed=7"}},
        {"Monte Carlo off: its fields are not passed",
         [](MainFrame &f) { f.mc_runs_text->ChangeValue("500"); }, " --auto=0 ", {"--auto=0"}},
    };
    // Each case opens its own window on a freshly written file, so options from an earlier case
    // never carry over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainFrame &f = open_model("plant.xml", pump("100", "", "1000"));
        engine_stand_in(0);
        c.set(f);
        calc();
        const std::string model = (dir / "plant.xml").string();
        EXPECT_TRUE(dialogs.shown.empty());
        // The shown line wraps the model path in double quotes, while the engine receives it as a
        // single argument without them.
        EXPECT_EQ(f.tool_text->GetValue().utf8_str(), "kestor --model=\"" + model + "\" " + c.shown + "\n");
        Strings expected{"--model=" + model};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(lines("args.log"), expected);
        close_frame();
    }
}

TEST_F(CalcTest, NormalRunShowsTheMainReportAndTheSelectedElementsReport)
{
    // count_or="1" gives the pump a count attribute, and the real engine runs, so the reports are
    // real output.
    MainFrame &f = open_model("plant.xml", pump("100", "count_or=\"1\"", "1000"));
    small_grid();
    select(f.model_tree, "Pump");
    calc();
    EXPECT_TRUE(dialogs.shown.empty());
    // The main report is plant.xml.txt and the selected Pump's report is plant.xml.1.txt, while
    // the root System has plant.xml.0.txt.
    EXPECT_EQ(f.main_report_text->GetValue().utf8_str(), read("plant.xml.txt"));
    EXPECT_EQ(f.report_text->GetValue().utf8_str(), read("plant.xml.1.txt"));
    // P(10) of an exponential element with mean 1000 h: e^(-0.01) = 0.99005.
    EXPECT_NE(f.report_text->GetValue().Find("\n10\t0.99005\t"), wxNOT_FOUND);
    EXPECT_NE(f.main_report_text->GetValue().Find("Crew"), wxNOT_FOUND);
    // The model was not changed: no write-back without the option.
    EXPECT_EQ(read("plant.xml"), pump("100", "count_or=\"1\"", "1000"));

    // Selecting the root later shows its own element file.
    select(f.model_tree, "System");
    EXPECT_EQ(f.report_text->GetValue().utf8_str(), read("plant.xml.0.txt"));
    EXPECT_EQ(f.status_bar->GetStatusText(0), "Element report file: " + path("plant.xml.0.txt"));
}

TEST_F(CalcTest, MonteCarloRunWritesItsReport)
{
    MainFrame &f = open_model("plant.xml", pump("100", "count_or=\"1\"", "1000"));
    small_grid();
    tick(f.monte_carlo_check, true);
    f.mc_runs_text->ChangeValue("50");
    calc();
    EXPECT_TRUE(dialogs.shown.empty());
    // The Monte Carlo report goes to its own file and records the experiment count set in the
    // window.
    EXPECT_NE(read("plant.xml.mc.txt").find("Experiments\t50\n"), std::string::npos);
    EXPECT_EQ(f.main_report_text->GetValue().utf8_str(), read("plant.xml.txt"));
}

TEST_F(CalcTest, RewrittenModelIsReloadedAndCalculatedAgain)
{
    // An interval of 20000 h against a mean life of 200 h makes the maintenance period a hundred
    // times the element's life.
    MainFrame &f = open_model("plant.xml", pump("20000", "count_or=\"1\"", "200"));
    engine_stand_in();
    small_grid();
    tick(f.auto_change_check, true);
    f.main_report_text->ChangeValue("old report");
    calc();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Change and reload file.\nRecalculation model.");
    EXPECT_EQ(dialogs.shown[0].caption, "Calculation run.");
    // Two runs: the first rewrites the model, and the window reloads the file and calculates once
    // more.
    EXPECT_EQ(lines("runs.log"), (Strings{"run", "run"}));
    // The model in memory is the rewritten file: the pump now holds spare
    // parts, and a Limit of (spare parts / 2) - 1.
    rel::relBaseLight *p = f.model.root.children.at(0);
    EXPECT_GT(p->exp_or_spta, 0);
    // For example, 6 spare parts give a Limit of 6 / 2 - 1 = 2; integer division rounds an odd
    // count down.
    EXPECT_EQ(p->min_spta, p->exp_or_spta / 2 - 1);
    EXPECT_NE(read("plant.xml").find("exp_or_spta=\"" + std::to_string(p->exp_or_spta) + "\""), std::string::npos);
    EXPECT_EQ(tree_lines(f.model_tree), (Strings{"System", "  Pump"}));
    EXPECT_EQ(items(f.maint_list), Strings{"Crew"});
    // The maintenance combo lists the catalogue plus a trailing "(none)" entry.
    EXPECT_EQ(items(f.maint_combo), (Strings{"Crew", "(none)"}));
    EXPECT_EQ(f.main_report_text->GetValue().utf8_str(), read("plant.xml.txt"));
    // After the reload the document counts as unedited, and the calculate command is available
    // again.
    EXPECT_FALSE(f.doc.edited());
    EXPECT_TRUE(f.calc_item->IsEnabled());
}

// runs.log still shows two runs even though the second run rewrites the file again, so the window
// recalculates only once after a rewrite.
TEST_F(CalcTest, ModelRewrittenAtEveryRunIsCalculatedOnlyTwice)
{
    // Units combined by "and" keep no spare-part count in the file, so the
    // engine fills it in and rewrites the model every time.
    MainFrame &f = open_model("plant.xml", pump("20000", "count_and=\"2\"", "200"));
    engine_stand_in();
    small_grid();
    tick(f.auto_change_check, true);
    calc();
    EXPECT_EQ(lines("runs.log"), (Strings{"run", "run"}));
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(f.main_report_text->GetValue().utf8_str(), read("plant.xml.txt"));
}

TEST_F(CalcTest, FailuresShowTheEngineWordsAndMarkTheReports)
{
    MainFrame &f = open_frame();
    calc();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The model has no file: the calculation offers to save it first (the answer here is no).
    EXPECT_EQ(dialogs.shown[0].text, "The model must be saved before it is calculated. Save it now?");
    EXPECT_EQ(dialogs.shown[0].caption, "Calculation");
    // No run started, so no command line is shown.
    EXPECT_EQ(f.tool_text->GetValue(), "");
    close_frame();

    struct Case {
        const char *name;
        std::function<void()> prepare;
        const char *words;  // the engine's message, or the editor's
    };
    // Each case loads a valid model and then breaks one thing before calculating: the file, the
    // time grid, the engine path or the engine's exit status.
    const Case cases[] = {
        {"engine fails", [this] { write("plant.xml", "not a model"); },
         "Fail load model from file\nNo document element found"},
        {"time interval refused by the engine",
         [this] {
             // Only the end time is set here, and the engine's words show that a step of 0 reached
             // it.
             tick(frame->autosizer_check, false);
             frame->end_time_text->ChangeValue("100");
         },
         "Fail setting time interval\n--dt=0: delta time must be greater than 0"},
        {"engine missing", [this] { setenv("KESTOR_ENGINE", (dir / "no-engine").c_str(), 1); },
         "The engine kestor could not be started."},
        {"engine ends with another status", [this] { engine_stand_in(3); }, "the engine ended with exit status 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each round because the recorder lives as long as the fixture, not the window.
        dialogs.shown.clear();
        MainFrame &g = open_model("plant.xml", pump("100", "", "1000"));
        select(g.model_tree, "Pump");
        c.prepare();
        calc();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Calculation run fail(system)");
        // The command line first, then the reason.
        EXPECT_TRUE(dialogs.shown[0].text.StartsWith(g.tool_text->GetValue().BeforeLast('\n') + "\n\n"));
        EXPECT_TRUE(dialogs.shown[0].text.EndsWith(c.words)) << dialogs.shown[0].text;
        // Whatever the run left behind is never shown as results.
        for (wxTextCtrl *page : {g.main_report_text, g.report_text})
            EXPECT_TRUE(page->GetValue().StartsWith("The last calculation failed: ")) << page->GetValue();
        select(g.model_tree, "System");
        EXPECT_TRUE(g.report_text->GetValue().StartsWith("The last calculation failed: "));
        EXPECT_EQ(g.status_bar->GetStatusText(1), "The last calculation failed");
        close_frame();
        // Restores the engine of this build, which the missing-engine and status cases replaced.
        setenv("KESTOR_ENGINE", KESTOR_ENGINE_PATH, 1);
    }
}

TEST_F(CalcTest, InvalidOptionTextIsRefusedBeforeAnyRun)
{
    MainFrame &f = open_model("plant.xml", pump("100", "", "1000"));
    engine_stand_in(0);
    tick(f.autosizer_check, false);
    // The unit suffix makes the field non-numeric; the missing runs.log proves that no process was
    // started.
    f.end_time_text->ChangeValue("8760h");
    calc();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "End time: \"8760h\" is not a number (allowed: a number, 0 or more).");
    EXPECT_FALSE(exists("runs.log"));
}

TEST_F(CalcTest, ParametersTheEngineMustRefuseStopTheRunBeforeItStarts)
{
    // A mean of -5000 is refused by the check before the run, which names the element by index and
    // label.
    MainFrame &f = open_model("plant.xml", pump("100", "count_or=\"1\"", "-5000"));
    engine_stand_in(0);
    // Marked text, so the test can see that a refused run leaves the main report untouched.
    f.main_report_text->ChangeValue("kept");
    calc();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Calculation");
    // The library's fixed text, then its words naming element, field and value.
    EXPECT_TRUE(dialogs.shown[0].text.EndsWith("\nElement [1] Pump: scale must be greater than 0 (found -5000)"))
        << dialogs.shown[0].text;
    EXPECT_FALSE(exists("runs.log"));
    EXPECT_EQ(f.main_report_text->GetValue(), "kept");
}

TEST_F(CalcTest, RunKeepsTheWindowLiveShowsProgressAndCanBeCancelled)
{
    // An engine that states its progress and then waits: the editor must
    // stay usable, show the progress and end exactly that process on Cancel.
    MainFrame &f = open_model("plant.xml", pump("100", "count_or=\"1\"", "1000"));
    select(f.model_tree, "Pump");
    // The script saves its pid, prints an end time of 5000 and a model time of 1200 ending in a
    // carriage return, then execs sleep, so the same pid keeps running.
    write("slow.sh", "#!/bin/sh\necho $$ > '" + (dir / "engine.pid").string() +
                         "'\nprintf 'Calc. end time t:005000\\nCalculation model t:001200\\r'\nexec sleep 30\n");
    chmod((dir / "slow.sh").c_str(), 0755);
    setenv("KESTOR_ENGINE", (dir / "slow.sh").c_str(), 1);
    const std::string model_before = read("plant.xml");
    menu(f.calc_item);
    // Polls by hand up to 200 times, 10 ms apart (about 2 s), until the status bar shows the
    // progress line.
    for (int i = 0; i < 200 && f.status_bar->GetStatusText(1) != "Calculation: t = 1200 of 5000"; ++i) {
        f.poll_run();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(f.run_active());
    EXPECT_EQ(f.status_bar->GetStatusText(1), "Calculation: t = 1200 of 5000");
    // The expected gauge value of 240 equals 1200 / 5000 times 1000.
    EXPECT_EQ(f.run_gauge->GetValue(), 240);
    EXPECT_TRUE(f.cancel_button->IsEnabled());
    // No second run, no change of the model while one goes on.
    for (wxMenuItem *item : {f.calc_item, f.load_item, f.new_item, f.save_item, f.load_node_item})
        EXPECT_FALSE(item->IsEnabled()) << item->GetItemLabelText();
    EXPECT_FALSE(f.calc_button->IsEnabled());
    EXPECT_FALSE(f.element_panel->IsEnabled());
    EXPECT_FALSE(f.maint_page->IsEnabled());
    // The tree stays enabled during a run while the editing parts are disabled.
    EXPECT_TRUE(f.model_tree->IsEnabled());

    // The pid is the engine's own, since the script replaced itself with sleep through exec.
    const pid_t pid = std::stoi(read("engine.pid"));
    click(f.cancel_button);
    EXPECT_FALSE(f.run_active());
    // kill with signal 0 sends nothing and only tests whether the process exists; a nonzero result
    // means it has ended.
    EXPECT_NE(kill(pid, 0), 0);  // that process is gone
    EXPECT_TRUE(f.calc_item->IsEnabled());
    EXPECT_TRUE(f.element_panel->IsEnabled());
    EXPECT_FALSE(f.cancel_button->IsEnabled());
    EXPECT_EQ(read("plant.xml"), model_before);
    EXPECT_TRUE(f.main_report_text->GetValue().StartsWith("Cancelled: "));
    EXPECT_EQ(f.status_bar->GetStatusText(1), "Cancelled");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CalcTest, ReportsOfAnEarlierModelAreMarkedOutOfDate)
{
    MainFrame &f = open_model("plant.xml", pump("100", "count_or=\"1\"", "1000"));
    small_grid();
    select(f.model_tree, "Pump");
    calc();
    EXPECT_EQ(f.report_text->GetValue().utf8_str(), read("plant.xml.1.txt"));
    EXPECT_TRUE(f.status_bar->GetStatusText(1).StartsWith("Calculation finished at "));

    // Change the element, save, reselect it: the old numbers are marked.
    f.count_text->ChangeValue("2");
    click(f.element_edit_button);
    menu(f.save_item);
    // Selecting another element and then Pump again reloads the report page for Pump.
    select(f.model_tree, "System");
    select(f.model_tree, "Pump");
    const wxString notice =
        "The model has changed since this report was written: calculate again for current results.\n\n";
    EXPECT_EQ(f.report_text->GetValue(), notice + wxString::FromUTF8(read("plant.xml.1.txt")));
    EXPECT_EQ(f.status_bar->GetStatusText(1),
              "Reports out of date: the model has changed since the last calculation");

    // The next successful run makes them current again.
    calc();
    EXPECT_EQ(f.report_text->GetValue().utf8_str(), read("plant.xml.1.txt"));
    EXPECT_TRUE(f.status_bar->GetStatusText(1).StartsWith("Calculation finished at "));
}

TEST_F(CalcTest, FileNameWithBlanksQuotesAndCommandsRunsNothingElse)
{
    // The name holds blanks, both kinds of quote, $(...), backquotes and a semicolon; if a shell
    // ran the command, a touch would create one of the marker files.
    const std::string name = "my \"plant\" $(touch injected) `touch injected2`; touch injected3 'x.xml";
    MainFrame &f = open_model(name, pump("100", "count_or=\"1\"", "1000"));
    small_grid();
    select(f.model_tree, "Pump");
    calc();
    EXPECT_TRUE(dialogs.shown.empty());
    for (const char *file : {"injected", "injected2", "injected3"}) EXPECT_FALSE(exists(file)) << file;
    EXPECT_EQ(f.tool_text->GetValue().utf8_str(),
              "kestor --model=\"" + (dir / name).string() + "\"  --st=0.000000  --et=20.000000  --dt=10.000000 \n");
    EXPECT_TRUE(exists(name + ".txt"));
    EXPECT_EQ(f.main_report_text->GetValue().utf8_str(), read(name + ".txt"));
    EXPECT_EQ(f.report_text->GetValue().utf8_str(), read(name + ".1.txt"));
}

TEST_F(CalcTest, EngineIsFoundBesideTheEditorInTheBuildTreeOrOnThePath)
{
    // With the variable unset, the search must rely on the build tree and PATH.
    unsetenv("KESTOR_ENGINE");
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Creates an executable, empty shell script at a path relative to the scratch directory and
    // returns its full path.
    auto program = [this](const std::string &name) {
        std::filesystem::create_directories((dir / name).parent_path());
        write(name, "#!/bin/sh\n");
        chmod((dir / name).c_str(), 0755);
        return (dir / name).string();
    };
    const std::string on_path = program("bin/kestor");
    // A program with another name beside the editor is not taken for the engine.
    program("build/gui/not-the-engine");
    // The first PATH entry does not exist, so the script in bin is found only by going on to the
    // next entry.
    setenv("PATH", ("/nonexistent:" + (dir / "bin").string()).c_str(), 1);
    const std::string gui = (dir / "build/gui").string();
    EXPECT_EQ(find_engine(gui), on_path);
    const std::string in_tree = program("build/engine/kestor");
    // Once engine/kestor exists beside the editor's directory, it wins over PATH and is returned
    // as a path relative to the editor's directory.
    EXPECT_EQ(find_engine(gui), gui + "/../engine/kestor");
    EXPECT_TRUE(std::filesystem::equivalent(find_engine(gui), in_tree));
    program("build/gui/kestor");
    // A kestor in the editor's own directory wins over both of the others.
    EXPECT_EQ(find_engine(gui), gui + "/kestor");
    setenv("KESTOR_ENGINE", "/opt/engine", 1);
    // The environment variable wins over every other place and is returned as given.
    EXPECT_EQ(find_engine(gui), "/opt/engine");
    unsetenv("KESTOR_ENGINE");
    setenv("PATH", "/nonexistent", 1);
    // With nothing found, the result is an empty string.
    EXPECT_EQ(find_engine((dir / "elsewhere").string()), "");
    setenv("PATH", old_path.c_str(), 1);

    // The editor of this build finds the engine of this build.
    EXPECT_TRUE(std::filesystem::equivalent(find_engine(KESTORGUI_DIR), KESTOR_ENGINE_PATH));
}

TEST_F(CalcTest, AutosizerSwitchesBetweenPrecisionAndTimes)
{
    MainFrame &f = open_frame();
    for (bool automatic : {false, true}) {
        // Each pass checks that the slider and the three time fields are enabled in turn, in both
        // directions.
        tick(f.autosizer_check, automatic);
        EXPECT_EQ(f.precision_slider->IsThisEnabled(), automatic);
        for (wxTextCtrl *t : {f.start_time_text, f.end_time_text, f.incr_time_text})
            EXPECT_EQ(t->IsThisEnabled(), !automatic);
    }
}

TEST_F(CalcTest, AboutBoxAndExit)
{
    MainFrame &f = open_frame();
    menu(f.about_item);
    ASSERT_EQ(dialogs.about_descriptions.size(), 1u);
    // The About box is recorded rather than shown, and its description is searched for a phrase.
    EXPECT_NE(dialogs.about_descriptions[0].Find("graphical editor"), wxNOT_FOUND);

    // Exit with unsaved changes asks first; Cancel keeps the window.
    f.model_edit(true);
    dialogs.answer = wxCANCEL;
    menu(f.exit_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Save old model?");
    // After Cancel the window is not scheduled for deletion.
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(&f));

    dialogs.answer = wxNO;
    menu(f.exit_item);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    // With No, the window is scheduled for destruction without saving.
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(&f));
    // Idle processing deletes the window; the pointer is cleared so that TearDown's close_frame
    // does not touch it.
    wxTheApp->ProcessIdle();
    frame = nullptr;
}
