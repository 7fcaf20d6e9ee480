// Every result belongs to the model on screen: node numbers that are the
// engine's after edits, results pages that forget another model's run, an
// importance run that keeps the Monte Carlo results, the importance page's
// default time and state, and Save of a model that has no file yet.
#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/notebook.h>

#include "gui_test_support.h"
#include "rel_monte_carlo_report.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"

namespace {

using Strings = std::vector<std::string>;

const char *const small_tree = R"(<?xml version="1.0"?>
<opsa-mef><define-fault-tree name="FT">
  <define-gate name="top"><label>Loss of water</label><or><basic-event name="pump"/><basic-event name="valve"/></or></define-gate>
  <define-basic-event name="pump"><exponential><float value="0.001"/><system-mission-time/></exponential></define-basic-event>
  <define-basic-event name="valve"><exponential><float value="0.002"/><system-mission-time/></exponential></define-basic-event>
</define-fault-tree></opsa-mef>
)";

Strings node_names(const CurvesPage &c)
{
    Strings out;
    for (unsigned i = 0; i < c.node_list->GetCount(); ++i) out.push_back(c.node_list->GetString(i).ToStdString());
    return out;
}

void collect_nodes(rel::relBaseLight &e, std::vector<rel::relBaseLight *> &out)
{
    out.push_back(&e);
    for (rel::relBaseLight *c : e.children) collect_nodes(*c, out);
}

}  // namespace

class ResultsFollowModelTest : public EngineFrameTest {
protected:
    /// Adds a node under the selected group with the fields given.
    void add(const wxString &group, const wxString &name, int type, int distr = rel::rel_distr_exp,
             const wxString &p1 = "1000", const wxString &p2 = "1", const wxString &mttr = "")
    {
        select(frame->model_tree, group);
        fill({{frame->name_text, name}, {frame->param1_text, p1}, {frame->param2_text, p2}, {frame->mttr_text, mttr},
              {frame->count_text, "1"}, {frame->spta_text, ""}, {frame->spta_limit_text, ""}});
        choose(frame->type_combo, type);
        if (type == rel::rel_type_element) choose(frame->distr_combo, distr);
        if (!mttr.empty()) choose(frame->maint_combo, 0);
        click(frame->element_add_button);
    }
    /// The pumping station built from scratch after Ctrl+N, saved as station.xml.
    MainFrame &built_station()
    {
        MainFrame &f = open_frame();
        menu(f.new_item);
        fill({{f.maint_label_text, "Crew"}, {f.maint_interval_text, "720"}, {f.maint_detect_text, "1"},
              {f.maint_coming_text, "2"}, {f.maint_supply_text, "24"}});
        click(f.maint_add_button);
        add("System", "Pumps", rel::rel_type_and);
        add("Pumps", "Pump 1", rel::rel_type_element, rel::rel_distr_weibull, "2000", "1.5");
        add("Pumps", "Pump 2", rel::rel_type_element, rel::rel_distr_weibull, "2000", "1.5");
        add("System", "Valve", rel::rel_type_element, rel::rel_distr_exp, "5000");
        add("System", "Controller", rel::rel_type_element, rel::rel_distr_exp, "3000", "1", "2");
        EXPECT_EQ(tree_lines(f.model_tree),
                  (Strings{"System", "  Pumps", "    Pump 1", "    Pump 2", "  Valve", "  Controller"}));
        dialogs.files = {path("station.xml")};
        menu(f.save_as_item);
        EXPECT_TRUE(dialogs.shown.empty());
        return f;
    }
    /// The label in the element file the model's node number names.
    std::string label_of_report(int index)
    {
        return rel::read_element_report(rel::element_report_name(frame->model.model_file, index),
                                        frame->options->report_separator())
            .label;
    }
    /// The example model calculated with the Monte Carlo experiments.
    MainFrame &example_with_monte_carlo()
    {
        MainFrame &f = open_example("pumping_station.xml", "station.xml");
        fixed_grid("100");
        tick(f.monte_carlo_check, true);
        f.mc_runs_text->ChangeValue("200");
        menu(f.calc_item);
        wait_for_run();
        EXPECT_TRUE(dialogs.shown.empty());
        return f;
    }
    size_t monte_carlo_series(CurvesPage &c)
    {
        c.quantity_choice->SetSelection(CurvesPage::monte_carlo_choice);
        c.set_log_scale(false);  // redraws
        size_t n = 0;  // the simulated curve and its bounds
        for (const rel::PlotSeries &s : c.plot->picture().series) n += s.name.starts_with("R(t)");
        c.set_quantity(rel::ReportQuantity::p);
        return n;
    }
};

TEST_F(ResultsFollowModelTest, NodeNumbersAreTheEnginesAfterEditsInsertsAndDeletes)
{
    MainFrame &f = built_station();
    fixed_grid("100");
    menu(f.calc_item);
    wait_for_run();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;

    CurvesPage &c = *f.results->curves_page;
    EXPECT_EQ(node_names(c), (Strings{"[0] System", "[1] Pumps", "[2] Pump 1", "[3] Pump 2", "[4] Valve",
                                      "[5] Controller"}));
    // Every node's number names its own element file.
    std::vector<rel::relBaseLight *> nodes;
    collect_nodes(f.model.root, nodes);
    for (rel::relBaseLight *e : nodes) EXPECT_EQ(label_of_report(e->index), e->label);

    // The tree's node shows its own curve and its own report.
    select(f.model_tree, "Pumps");
    ASSERT_EQ(c.plot->picture().series.size(), 1u);
    EXPECT_EQ(c.plot->picture().series[0].name, "[1] Pumps");
    EXPECT_TRUE(c.state_text->GetLabel().empty()) << c.state_text->GetLabel();
    EXPECT_EQ(rel::parse_element_report(f.report_text->GetValue().utf8_str().data(), f.options->report_separator())
                  .label,
              "Pumps");

    // The importance chart names the elements by the same numbers.
    ImportancePage &page = *f.importance_page;
    page.time_text->ChangeValue("50");
    click(page.calc_button);
    wait_for_run();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    Strings bars;
    for (const auto &[label, value] : page.chart->items()) bars.push_back(label.ToStdString());
    std::sort(bars.begin(), bars.end());
    EXPECT_EQ(bars, (Strings{"[2] Pump 1", "[3] Pump 2", "[4] Valve", "[5] Controller"}));

    // A deleted node takes no number from the others; an inserted one takes
    // a number of no calculated node.
    select(f.model_tree, "Valve");
    click(f.element_del_button);
    add("System", "Pipe", rel::rel_type_element);
    EXPECT_GT(find_label(f.model.root, "Pipe")->index, 5);
    select(f.model_tree, "Controller");
    EXPECT_EQ(find_label(f.model.root, "Controller")->index, 5);
    ASSERT_EQ(c.plot->picture().series.size(), 1u);
    EXPECT_EQ(c.plot->picture().series[0].name, "[5] Controller");
    EXPECT_EQ(label_of_report(5), "Controller");

    // Undo puts the deleted node back under its own number; redo the new one under its.
    const int pipe = find_label(f.model.root, "Pipe")->index;
    menu(f.undo_item);
    menu(f.undo_item);
    ASSERT_NE(find_label(f.model.root, "Valve"), nullptr);
    EXPECT_EQ(find_label(f.model.root, "Valve")->index, 4);
    EXPECT_EQ(find_label(f.model.root, "Controller")->index, 5);
    select(f.model_tree, "Valve");
    ASSERT_EQ(c.plot->picture().series.size(), 1u);
    EXPECT_EQ(c.plot->picture().series[0].name, "[4] Valve");
    menu(f.redo_item);
    menu(f.redo_item);
    EXPECT_EQ(find_label(f.model.root, "Valve"), nullptr);
    EXPECT_EQ(find_label(f.model.root, "Controller")->index, 5);
    EXPECT_EQ(find_label(f.model.root, "Pipe")->index, pipe);

    // Saved, the model keeps the numbers of its reports until the next run,
    // which numbers it as the engine does.
    menu(f.save_item);
    EXPECT_EQ(find_label(f.model.root, "Controller")->index, 5);
    menu(f.calc_item);
    wait_for_run();
    EXPECT_EQ(node_names(c), (Strings{"[0] System", "[1] Pumps", "[2] Pump 1", "[3] Pump 2", "[4] Controller",
                                      "[5] Pipe"}));
    nodes.clear();
    collect_nodes(f.model.root, nodes);
    for (rel::relBaseLight *e : nodes) EXPECT_EQ(label_of_report(e->index), e->label);
}

TEST_F(ResultsFollowModelTest, NewLoadAndImportForgetTheResultsOfThePreviousModel)
{
    // A failed run on one model says nothing about the next one opened.
    write("plant.xml", model_xml("Plant"));
    copy_example("pumping_station.xml", "station.xml");
    MainFrame &f = open_frame();
    dialogs.files = {path("plant.xml")};
    menu(f.load_item);
    failing_engine("no licence for this");
    menu(f.calc_item);
    wait_for_run();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(f.status_bar->GetStatusText(1).Find("failed"), wxNOT_FOUND);
    dialogs.files = {path("station.xml")};
    menu(f.load_item);
    CurvesPage &c = *f.results->curves_page;
    for (const wxString &text : {f.status_bar->GetStatusText(1), c.state_text->GetLabel(),
                                 f.main_report_text->GetValue(), f.report_text->GetValue()})
        EXPECT_EQ(text.Find("failed"), wxNOT_FOUND) << text;
    EXPECT_EQ(c.results_state(), ResultsState::none);
    close_frame();

    // The Monte Carlo curves of one model are gone once another is imported or begun.
    std::filesystem::remove(dir / "station.xml");
    setenv("KESTOR_ENGINE", KESTOR_ENGINE_PATH, 1);
    for (wxMenuItem *MainFrameBaseClass::*command : {&MainFrameBaseClass::import_mef_item, &MainFrameBaseClass::new_item}) {
        dialogs.shown.clear();
        MainFrame &g = example_with_monte_carlo();
        CurvesPage &curves = *g.results->curves_page;
        ASSERT_EQ(monte_carlo_series(curves), 3u);  // the mean and its two bounds
        ASSERT_GT(curves.node_list->GetCount(), 0u);
        write("tree.mef", small_tree);
        dialogs.files = {path("tree.mef")};
        menu(g.*command);
        EXPECT_EQ(monte_carlo_series(curves), 0u);
        EXPECT_EQ(curves.node_list->GetCount(), 0u);
        EXPECT_TRUE(g.main_report_text->GetValue().empty());
        EXPECT_EQ(g.importance_page->table->GetItemCount(), 0);
        close_frame();
        std::filesystem::remove(dir / "station.xml");
    }
}

TEST_F(ResultsFollowModelTest, ImportanceRunKeepsTheMonteCarloResults)
{
    MainFrame &f = example_with_monte_carlo();
    const std::string report = rel::monte_carlo_report_name(f.model.model_file);
    ASSERT_TRUE(std::filesystem::exists(report));
    const std::string before = read("station.xml.mc.txt");
    ImportancePage &page = *f.importance_page;
    page.time_text->ChangeValue("50");
    click(page.calc_button);
    wait_for_run();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_GT(page.table->GetItemCount(), 0);
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_EQ(read("station.xml.mc.txt"), before);
    EXPECT_EQ(monte_carlo_series(*f.results->curves_page), 3u);
}

TEST_F(ResultsFollowModelTest, ImportanceTimeDefaultsToTheEndOfTheAutomaticGridAndGoesOutOfDate)
{
    MainFrame &f = open_example("pumping_station.xml", "station.xml");
    tick(f.autosizer_check, true);
    f.end_time_text->ChangeValue("");
    ImportancePage &page = *f.importance_page;
    page.time_text->ChangeValue("");
    click(page.calc_button);
    wait_for_run();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    // The rows of one time, the end of the grid the run found, as the main report gives it.
    std::string end;
    for (const rel::ReportTable &t : rel::main_report_tables(read("station.xml.txt"), f.options->report_separator()))
        for (const auto &row : t.rows)
            if (t.title == "Settings" && row.size() >= 2 && row[0] == "End") end = row[1];
    ASSERT_FALSE(end.empty());
    std::vector<rel::relBaseLight *> all;
    collect_nodes(f.model.root, all);
    EXPECT_EQ(page.table->GetItemCount(), static_cast<int>(all.size()));
    EXPECT_EQ(*rel::report_number(page.time_text->GetValue().ToStdString()), *rel::report_number(end));
    EXPECT_TRUE(page.state_text->GetLabel().empty());

    // A change of the model marks the measures out of date.
    select(f.model_tree, "Motor");
    f.name_text->ChangeValue("Main motor");
    click(f.element_edit_button);
    EXPECT_NE(page.state_text->GetLabel().Find("Out of date"), wxNOT_FOUND);
}

TEST_F(ResultsFollowModelTest, ANewModelIsSavedWithSaveAndCalculatedAfterSaving)
{
    MainFrame &f = open_frame();
    menu(f.new_item);
    add("System", "Pump", rel::rel_type_element);
    EXPECT_EQ(f.GetTitle(), "Untitled*");
    EXPECT_TRUE(f.save_item->IsEnabled());
    EXPECT_TRUE(f.save_button->IsEnabled());
    // Save of a model without a file asks for one.
    dialogs.files = {path("first.xml")};
    menu(f.save_item);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Save xml file");
    EXPECT_TRUE(exists("first.xml"));
    EXPECT_EQ(f.GetTitle(), path("first.xml"));

    // An imported model is new as well; Calculate offers to save it first.
    write("tree.mef", small_tree);
    dialogs.files = {path("tree.mef")};
    menu(f.import_mef_item);
    EXPECT_EQ(f.GetTitle(), "Untitled*");
    EXPECT_TRUE(f.save_item->IsEnabled());
    fixed_grid("100");
    dialogs.shown.clear();
    dialogs.answer = wxYES;
    dialogs.files = {path("second.xml")};
    menu(f.calc_item);
    wait_for_run();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "The model must be saved before it is calculated. Save it now?");
    EXPECT_TRUE(exists("second.xml"));
    EXPECT_TRUE(exists("second.xml.txt"));
    EXPECT_EQ(f.GetTitle(), path("second.xml"));
}
