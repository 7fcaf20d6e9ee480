// The Maint., Operations and Add rep. pages: showing records, the add,
// change and delete commands, their duplicate rules and messages, the
// button states and what becomes of the elements that use the records.
#include <functional>

#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

}  // namespace

// Fixture for the catalogue tests; its one addition to FrameTest starts each test from the pumping
// station example in a state that counts as unedited.
class CataloguesTest : public FrameTest {
protected:
    /// The pumping station example, opened and saved (so not edited).
    MainFrame &open_station()
    {
        // Working under the name station.xml lets a test save and read that file back. The check
        // is a precondition for every test here: a fresh open is unedited, so a later edited() of
        // true can only come from the action under test.
        MainFrame &f = open_example("pumping_station.xml", "station.xml");
        EXPECT_FALSE(f.doc.edited());
        return f;
    }
};

// Each case performs one command that must be refused. Afterwards there must be exactly one
// message with the expected text and caption, no edit mark, a saved file identical to the one
// saved before, and all three lists as the example has them.
TEST_F(CataloguesTest, RefusedRecordsChangeNothing)
{
    // name labels the case in failure output, act performs the refused command on the frame, and
    // text and caption are what the single message must show.
    struct Case {
        const char *name;
        std::function<void(MainFrame &)> act;
        const char *text;
        const char *caption;
    };
    // The labels and indexes reused below are those of the example: systems "Daily round" and
    // "Overhaul crew", operations "Normal supply" (index 1) and "Peak demand" (index 2), and
    // parameters "P(1000)", "P(year)" and "Koaf(720)". Captions depend on the command: "Not add."
    // or "Not edit." for systems and parameters, "Operation not add." for a new operation and
    // "Change not use." for a changed one.
    const Case cases[] = {
        {"maintenance label in use",
         [this](MainFrame &f) {
             fill({{f.maint_label_text, "Daily round"}, {f.maint_interval_text, "5"}});
             click(f.maint_add_button);
         },
         "Maintenance dublicate label.", "Not add."},
        {"operation index in use, new label",
         [this](MainFrame &f) {
             // Index 2 belongs to "Peak demand" while "Storm" is a new label, so only the index
             // check can refuse this.
             fill({{f.oper_index_text, "2"}, {f.oper_label_text, "Storm"}});
             click(f.oper_add_button);
         },
         "Operation dublicate index.", "Operation not add."},
        {"operation label in use",
         [this](MainFrame &f) {
             // Index 9 is free but the label is taken, so here only the label check can refuse.
             fill({{f.oper_index_text, "9"}, {f.oper_label_text, "Peak demand"}});
             click(f.oper_add_button);
         },
         "Operation dublicate label.", "Operation not add."},
        {"operation index without a number",
         [this](MainFrame &f) {
             // The index text is refused while it is parsed, so the message quotes the text and
             // states the allowed form; it never reaches a duplicate check.
             fill({{f.oper_index_text, "nine"}, {f.oper_label_text, "Storm"}});
             click(f.oper_add_button);
         },
         "Index: \"nine\" is not a whole number (allowed: a whole number).", "Operation not add."},
        {"letters after a maintenance time",
         [this](MainFrame &f) {
             // "25k" is refused as a whole rather than read as 25: text after the number counts as
             // not a number.
             fill({{f.maint_label_text, "Night"}, {f.maint_interval_text, "25k"}});
             click(f.maint_add_button);
         },
         "Interval: \"25k\" is not a number (allowed: a number, 0 or more).", "Not add."},
        {"negative detection time of a changed system",
         [this](MainFrame &f) {
             // "-1" parses as a number but lies below 0, so the message says "out of range" and
             // not "is not a number", and the caption is the one for a change.
             pick(f.maint_list, 0);
             fill({{f.maint_detect_text, "-1"}});
             click(f.maint_edit_button);
         },
         "Detect: \"-1\" is out of range (allowed: a number, 0 or more).", "Not edit."},
        {"report time that is no number",
         [this](MainFrame &f) {
             fill({{f.report_time_text, "week"}, {f.report_label_text, "P(week)"}});
             click(f.report_add_button);
         },
         "Time: \"week\" is not a number (allowed: a number, 0 or more).", "Not add."},
        {"change to another operation's index",
         [this](MainFrame &f) {
             // Operation 0 is "Normal supply" with index 1. Taking index 2 collides with the other
             // record, while keeping its own index is allowed, as
             // OperationsAreAddedChangedAndDeleted shows.
             pick(f.oper_listbox, 0);
             fill({{f.oper_index_text, "2"}, {f.oper_label_text, "Normal supply"}});
             click(f.oper_edit_button);
         },
         "Operation dublicate index.", "Change not use."},
        {"change to another operation's label",
         [this](MainFrame &f) {
             pick(f.oper_listbox, 0);
             fill({{f.oper_index_text, "1"}, {f.oper_label_text, "Peak demand"}});
             click(f.oper_edit_button);
         },
         "Operation dublicate label.", "Change not use."},
        {"change to an index without a number",
         [this](MainFrame &f) {
             pick(f.oper_listbox, 0);
             // An empty index is refused as not a whole number, and the message quotes the empty
             // text as "".
             fill({{f.oper_index_text, ""}, {f.oper_label_text, "Normal supply"}});
             click(f.oper_edit_button);
         },
         "Index: \"\" is not a whole number (allowed: a whole number).", "Change not use."},
        {"report parameter label in use",
         [this](MainFrame &f) {
             // Position 1 of the kind combo is the Koaf kind, as selecting "Koaf(720)" shows in
             // ReportParametersAreAddedChangedAndDeleted. Time 5 is new, so only the label
             // "P(year)" can cause this refusal.
             choose(f.report_type_combo, 1);
             fill({{f.report_time_text, "5"}, {f.report_label_text, "P(year)"}});
             click(f.report_add_button);
         },
         "Ext. param report dublicate label.", "Not add."},
        {"report parameter kind and time in use",
         [this](MainFrame &f) {
             // The label is new, but kind and time match an existing parameter, so the pair is
             // refused even with a unique label.
             choose(f.report_type_combo, 0);
             fill({{f.report_time_text, "1000"}, {f.report_label_text, "P(1000) again"}});
             click(f.report_add_button);
         },
         "Ext. param report dublicate type and time.", "Not add."},
        {"change to another parameter's label",
         [this](MainFrame &f) {
             // Giving parameter 0 the label of parameter 2 is refused; the time is left at its own
             // 1000.
             pick(f.report_listbox, 0);
             fill({{f.report_time_text, "1000"}, {f.report_label_text, "Koaf(720)"}});
             click(f.report_edit_button);
         },
         "Ext. param report dublicate label.", "Not edit."},
    };
    // Each case reopens the station, so a case that did change something cannot hide the next
    // case's result. Clearing the recorded dialogs makes the count of one belong to this case
    // alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        MainFrame &f = open_station();
        // Saving first makes before the file exactly as the frame writes it. A second save after
        // the action then catches any change in memory, even one that edited() would not report.
        menu(f.save_item);
        const std::string before = read("station.xml");
        c.act(f);
        // ASSERT rather than EXPECT, so that element 0 is never read from an empty list.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(dialogs.shown[0].caption, c.caption);
        EXPECT_FALSE(f.doc.edited());
        menu(f.save_item);
        EXPECT_EQ(read("station.xml"), before);
        EXPECT_EQ(items(f.maint_list), (Strings{"Daily round", "Overhaul crew"}));
        EXPECT_EQ(items(f.oper_listbox), (Strings{"Normal supply", "Peak demand"}));
        EXPECT_EQ(items(f.report_listbox), (Strings{"P(1000)", "P(year)", "Koaf(720)"}));
        // The frame is closed and its saved copy removed before the next case opens the example
        // again.
        close_frame();
        std::filesystem::remove(dir / "station.xml");
    }
}

// Shows that selecting a system fills the fields and enables Change. It covers numbering on add,
// the element combo, use by an element through a save, changes seen through the element, and
// copying from a base together with the refusal of a second copy.
TEST_F(CataloguesTest, MaintenanceSystemsAreAddedChangedAndCopiedFromTheBase)
{
    MainFrame &f = open_station();
    // Picking row 1 shows "Overhaul crew" with its times. Picking wxNOT_FOUND clears the
    // selection, which disables Change again.
    pick(f.maint_list, 1);
    EXPECT_TRUE(f.maint_edit_button->IsThisEnabled());
    EXPECT_EQ(f.maint_label_text->GetValue(), "Overhaul crew");
    EXPECT_EQ(f.maint_interval_text->GetValue(), "4380");
    EXPECT_EQ(f.maint_supply_text->GetValue(), "168");
    pick(f.maint_list, wxNOT_FOUND);
    EXPECT_FALSE(f.maint_edit_button->IsThisEnabled());

    // A new system gets a number of its own, after those of the model (1, 2).
    fill({{f.maint_label_text, "Night shift"}, {f.maint_interval_text, "24"}, {f.maint_detect_text, "0.5"},
          {f.maint_coming_text, ""}, {f.maint_supply_text, "12"}});
    // The model's systems have ids 1 and 2, so the new one gets 3. An empty "coming" field is
    // stored as 0.
    click(f.maint_add_button);
    ASSERT_EQ(f.model.maintenances.size(), 3u);
    const rel::relMaintenance *night = f.model.maintenances[2];
    EXPECT_EQ(night->id, 3);
    EXPECT_EQ(night->interval, 24.0);
    EXPECT_EQ(night->detect, 0.5);
    EXPECT_EQ(night->coming, 0.0);
    EXPECT_EQ(night->supply, 12.0);
    EXPECT_EQ(items(f.maint_list), (Strings{"Daily round", "Overhaul crew", "Night shift"}));
    // The element page's combo lists the systems followed by "(none)", so position 2 is now "Night
    // shift".
    EXPECT_EQ(items(f.maint_combo), (Strings{"Daily round", "Overhaul crew", "Night shift", "(none)"}));
    EXPECT_TRUE(f.doc.edited());

    // The Element page serves an element with it; the file and a fresh read agree.
    select(f.model_tree, "Seal");
    // Position 2 in the combo is the new system; an MTTR of 4 is typed with it.
    choose(f.maint_combo, 2);
    fill({{f.mttr_text, "4"}});
    click(f.element_edit_button);
    menu(f.save_item);
    // A separate model reads the saved file, so the link from "Seal" to "Night shift" is checked
    // as stored on disk and not only in memory.
    rel::relModelingLight reread;
    reread.model_file = f.model.model_file;
    reread.load_model_e();
    rel::relBaseLight *seal = find_label(reread.root, "Seal");
    ASSERT_NE(seal, nullptr);
    ASSERT_NE(seal->maint, nullptr);
    EXPECT_EQ(seal->maint->label, "Night shift");
    EXPECT_EQ(seal->repair_time, 4.0);

    // Change: the element sees the new values of its system.
    pick(f.maint_list, 2);
    // The detect field is emptied on a change. The check further on shows that it keeps the old
    // 0.5, whereas an empty field on add gave 0.
    fill({{f.maint_label_text, "Day shift"}, {f.maint_interval_text, "48"}, {f.maint_detect_text, ""}});
    click(f.maint_edit_button);
    // The element reaches the edited record through its maint pointer, so it sees the new label
    // and interval without being edited itself.
    EXPECT_EQ(find_label(f.model.root, "Seal")->maint->label, "Day shift");
    EXPECT_EQ(find_label(f.model.root, "Seal")->maint->interval, 48.0);
    EXPECT_EQ(find_label(f.model.root, "Seal")->maint->detect, 0.5);
    EXPECT_EQ(items(f.maint_list).at(2), "Day shift");
    EXPECT_EQ(items(f.maint_combo).at(2), "Day shift");

    // A base record is copied by selecting it and adding.
    write("base.xml", "<maint><item id=\"1\" label=\"Contractor\" interval=\"8760\" detect=\"24\" coming=\"48\" "
                      "supply=\"720\" /></maint>");
    // dialogs.files supplies the path the file dialog returns for the load command.
    dialogs.files = {path("base.xml")};
    menu(f.load_base_maint_item);
    // Picking the base record fills the system fields, shown here by its coming time of 48.
    pick(f.base_maint_listbox, 0);
    EXPECT_EQ(f.maint_coming_text->GetValue(), "48");
    // The next free id after 1, 2 and 3 is 4.
    click(f.maint_add_button);
    ASSERT_EQ(f.model.maintenances.size(), 4u);
    EXPECT_EQ(f.model.maintenances[3]->label, "Contractor");
    EXPECT_EQ(f.model.maintenances[3]->supply, 720.0);
    EXPECT_EQ(f.model.maintenances[3]->id, 4);
    // The fields still hold "Contractor", which the model now has, so the second add is refused
    // with one message and the count stays 4.
    click(f.maint_add_button);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(f.model.maintenances.size(), 4u);
}

// "Daily round" serves "Motor" and "Pump bearing". Deleting it must clear both the system and the
// repair time of those two elements and leave "Controller", which uses the other system, alone.
TEST_F(CataloguesTest, DeletingAMaintenanceSystemFreesItsElements)
{
    MainFrame &f = open_station();
    // "Daily round" (id 1) serves Motor and Pump bearing.
    pick(f.maint_list, 0);
    click(f.maint_del_button);
    EXPECT_EQ(items(f.maint_list), Strings{"Overhaul crew"});
    EXPECT_EQ(items(f.maint_combo), (Strings{"Overhaul crew", "(none)"}));
    for (const char *label : {"Motor", "Pump bearing"}) {
        rel::relBaseLight *e = find_label(f.model.root, label);
        EXPECT_EQ(e->maint, nullptr) << label;
        EXPECT_EQ(e->repair_time, 0.0) << label;
    }
    // After the deletion "Overhaul crew" is at position 0, and Controller still points to that
    // same record.
    EXPECT_EQ(find_label(f.model.root, "Controller")->maint, f.model.maintenances[0]);
    EXPECT_TRUE(f.doc.edited());
    menu(f.save_item);
    // The saved file no longer contains a system with id 1.
    EXPECT_EQ(read("station.xml").find("<maint id=\"1\""), std::string::npos);

    // Delete with nothing selected removes nothing but marks the model edited.
    pick(f.maint_list, wxNOT_FOUND);
    click(f.maint_del_button);
    EXPECT_EQ(f.model.maintenances.size(), 1u);
    EXPECT_TRUE(f.doc.edited());
    EXPECT_FALSE(f.calc_item->IsEnabled());

    // Deleting the last system leaves the list empty, and with it both Change and Delete are
    // disabled.
    pick(f.maint_list, 0);
    click(f.maint_del_button);
    EXPECT_TRUE(f.model.maintenances.empty());
    EXPECT_FALSE(f.maint_edit_button->IsThisEnabled());
    EXPECT_FALSE(f.maint_del_button->IsThisEnabled());
}

// Covers add, change and delete of operations, what an element keeps after its operation is
// deleted, and copying from an operation base.
TEST_F(CataloguesTest, OperationsAreAddedChangedAndDeleted)
{
    MainFrame &f = open_station();
    pick(f.oper_listbox, 1);
    EXPECT_EQ(f.oper_index_text->GetValue(), "2");
    EXPECT_EQ(f.oper_label_text->GetValue(), "Peak demand");

    // Index 7 and label "Storm" are both unused, so no message appears. The new operation shows in
    // the page's list, the element page's checklist and the combo.
    fill({{f.oper_index_text, "7"}, {f.oper_label_text, "Storm"}});
    click(f.oper_add_button);
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(f.model.operations.size(), 3u);
    EXPECT_EQ(f.model.operations[2]->index, 7);
    for (wxItemContainerImmutable *list : std::initializer_list<wxItemContainerImmutable *>{
             f.oper_listbox, f.operations_checklist, f.operation_combo})
        EXPECT_EQ(items(list), (Strings{"Normal supply", "Peak demand", "Storm"}));
    EXPECT_TRUE(f.doc.edited());

    // The own label with the own index is accepted; a new label and index too.
    pick(f.oper_listbox, 0);
    click(f.oper_edit_button);
    EXPECT_TRUE(dialogs.shown.empty());
    fill({{f.oper_index_text, "4"}, {f.oper_label_text, "Low supply"}});
    click(f.oper_edit_button);
    EXPECT_EQ(f.model.operations[0]->index, 4);
    EXPECT_EQ(items(f.operation_combo).at(0), "Low supply");

    // The element keeps its own copy of a deleted operation.
    pick(f.oper_listbox, 1);
    click(f.oper_del_button);
    EXPECT_EQ(items(f.oper_listbox), (Strings{"Low supply", "Storm"}));
    EXPECT_EQ(items(f.operations_checklist), (Strings{"Low supply", "Storm"}));
    rel::relBaseLight *standby = find_label(f.model.root, "Standby pump");
    ASSERT_EQ(standby->operations.size(), 1u);
    EXPECT_EQ(standby->operations[0]->index, 2);

    // Deleting row 0 twice removes "Low supply" and "Storm", emptying the list and disabling
    // Change and Delete.
    for (int i = 0; i < 2; ++i) {
        pick(f.oper_listbox, 0);
        click(f.oper_del_button);
    }
    EXPECT_TRUE(f.model.operations.empty());
    EXPECT_FALSE(f.oper_edit_button->IsThisEnabled());
    EXPECT_FALSE(f.oper_del_button->IsThisEnabled());

    // Copying from the operation base.
    write("opers.xml", "<operation><item index=\"12\" label=\"Winter\" /></operation>");
    dialogs.files = {path("opers.xml")};
    menu(f.load_base_oper_item);
    pick(f.base_oper_listbox, 0);
    click(f.oper_add_button);
    ASSERT_EQ(f.model.operations.size(), 1u);
    EXPECT_EQ(f.model.operations[0]->index, 12);
    EXPECT_EQ(f.model.operations[0]->label, "Winter");
    EXPECT_TRUE(f.oper_del_button->IsThisEnabled());
}

// Covers the fields shown for a selection, the duplicate rule on kind and time, the kind kept on
// change, the kind given when none is chosen, deletion down to an empty list, and copying from a
// base.
TEST_F(CataloguesTest, ReportParametersAreAddedChangedAndDeleted)
{
    MainFrame &f = open_station();
    // Row 2 is "Koaf(720)": kind position 1 and time 720.
    pick(f.report_listbox, 2);
    EXPECT_EQ(f.report_type_combo->GetSelection(), 1);
    EXPECT_EQ(f.report_time_text->GetValue(), "720");
    EXPECT_EQ(f.report_label_text->GetValue(), "Koaf(720)");

    // A Koaf(t) at a time where a P(t) already stands is accepted.
    choose(f.report_type_combo, 1);
    fill({{f.report_time_text, "1000"}, {f.report_label_text, "Koaf(1000)"}});
    click(f.report_add_button);
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(f.model.prints.size(), 4u);
    EXPECT_EQ(f.model.prints[3]->type, rel::rel_print_kogt);
    EXPECT_EQ(f.model.prints[3]->time, 1000.0);
    EXPECT_EQ(items(f.report_listbox).at(3), "Koaf(1000)");

    // Change keeps the kind, whatever the combo box shows.
    pick(f.report_listbox, 0);
    choose(f.report_type_combo, 1);
    fill({{f.report_time_text, "2000"}, {f.report_label_text, "P(2000)"}});
    click(f.report_edit_button);
    EXPECT_EQ(f.model.prints[0]->type, rel::rel_print_pt);
    EXPECT_EQ(f.model.prints[0]->time, 2000.0);
    EXPECT_EQ(items(f.report_listbox).at(0), "P(2000)");

    // No kind chosen gives kind 0.
    f.report_type_combo->SetSelection(wxNOT_FOUND);
    fill({{f.report_time_text, "5"}, {f.report_label_text, "odd"}});
    click(f.report_add_button);
    EXPECT_EQ(f.model.prints.back()->type, rel::rel_print_unknown);

    // The count is taken once before the loop, and each pass deletes row 0 and expects exactly one
    // fewer parameter.
    for (std::size_t left = f.model.prints.size(); left > 0; --left) {
        pick(f.report_listbox, 0);
        click(f.report_del_button);
        EXPECT_EQ(f.model.prints.size(), left - 1);
    }
    EXPECT_FALSE(f.report_edit_button->IsThisEnabled());
    EXPECT_FALSE(f.report_del_button->IsThisEnabled());

    // Copying from the report-parameter base.
    write("prints.xml", "<print><item kogt=\"500\" label=\"Avail\" /></print>");
    dialogs.files = {path("prints.xml")};
    menu(f.load_base_rep_item);
    pick(f.base_report_listbox, 0);
    click(f.report_add_button);
    ASSERT_EQ(f.model.prints.size(), 1u);
    EXPECT_EQ(f.model.prints[0]->type, rel::rel_print_kogt);
    EXPECT_EQ(f.model.prints[0]->time, 500.0);
    EXPECT_EQ(f.model.prints[0]->label, "Avail");
}
