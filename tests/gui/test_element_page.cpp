// The model tree and the Element page: building a model through the page,
// field formats and defaults, enable states, messages and the model in memory.
#include <wx/app.h>
#include <wx/settings.h>

#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

}  // namespace

// Fixture for the model tree and Element page tests. It adds a way to open the station as the
// starting model, a lookup of model elements by label, and the text of the selected tree item.
class ElementPageTest : public FrameTest {
protected:
    /// Opens the window on the pumping station example as the default model.
    MainFrame &open_station()
    {
        // Named default.xml, the example is what open_frame loads instead of the empty "System"
        // root. Element report files are then looked up as default.xml.N.txt.
        copy_example("pumping_station.xml", "default.xml");
        return open_frame();
    }
    rel::relBaseLight *element(const std::string &label)
    {
        // A missing label is reported as a failure naming that label, and nullptr is returned to
        // the caller.
        rel::relBaseLight *e = find_label(frame->model.root, label);
        EXPECT_NE(e, nullptr) << label;
        return e;
    }
    wxString selected_text() { return frame->model_tree->GetItemText(frame->model_tree->GetSelection()); }
};

// Without a model file the frame shows a root "System" of kind OR with no children, unedited. Its
// fields are filled from the root, and the element-only controls are disabled.
TEST_F(ElementPageTest, StartsWithAnEmptySystemRoot)
{
    MainFrame &f = open_frame();
    EXPECT_EQ(tree_lines(f.model_tree), Strings{"System"});
    EXPECT_EQ(f.model.root.label, "System");
    EXPECT_EQ(f.model.root.type, rel::rel_type_or);
    EXPECT_TRUE(f.model.root.children.empty());
    EXPECT_FALSE(f.doc.edited());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(f.name_text->GetValue(), "System");
    EXPECT_EQ(f.count_text->GetValue(), "1");
    // Position 3 is where the kind combo shows the root's OR kind; count mode 0 means count_and is
    // false.
    EXPECT_EQ(f.type_combo->GetSelection(), 3);
    EXPECT_EQ(f.count_mode_combo->GetSelection(), 0);
    EXPECT_FALSE(f.distr_combo->IsThisEnabled());
    EXPECT_FALSE(f.param1_text->IsThisEnabled());
    EXPECT_FALSE(f.mttr_text->IsThisEnabled());
    // No model file yet: the element report name is built from an empty name.
    EXPECT_EQ(f.status_bar->GetStatusText(0),
              wxString::Format("Element report file not found: .%d.txt", f.model.root.index));
}

// Adding an element under a group: the typed values are stored, empty spare-part fields are
// accepted, the group stays selected and calculation is disabled. A second add with empty fields
// gives the defaults.
TEST_F(ElementPageTest, AddingBuildsTheModelWithDefaultsForEmptyFields)
{
    MainFrame &f = open_frame();
    select(f.model_tree, "System");
    fill({{f.name_text, "Pump"}, {f.count_text, "2"}, {f.param1_text, "30000"}, {f.param2_text, "2"},
          {f.spta_text, ""}, {f.spta_limit_text, ""}});
    // Count mode position 1 sets count_and; the kind and distribution combos are chosen by enum
    // value, since their positions match the enum.
    choose(f.count_mode_combo, 1);
    choose(f.type_combo, rel::rel_type_element);
    choose(f.distr_combo, rel::rel_distr_weibull);
    click(f.element_add_button);

    // No MTTR was typed and no system chosen, so repair_time is 0 and maint is null.
    ASSERT_EQ(f.model.root.children.size(), 1u);
    rel::relBaseLight *pump = f.model.root.children[0];
    EXPECT_EQ(pump->label, "Pump");
    EXPECT_EQ(pump->count, 2);
    EXPECT_TRUE(pump->count_and);
    EXPECT_EQ(pump->type, rel::rel_type_element);
    EXPECT_EQ(pump->distr.type, rel::rel_distr_weibull);
    EXPECT_EQ(pump->distr.med, 30000.0);
    EXPECT_EQ(pump->distr.dev, 2.0);
    EXPECT_EQ(pump->repair_time, 0.0);
    EXPECT_EQ(pump->maint, nullptr);
    EXPECT_EQ(pump->parent, &f.model.root);
    EXPECT_EQ(tree_lines(f.model_tree), (Strings{"System", "  Pump"}));
    // The group that received the element is selected and shown.
    EXPECT_EQ(selected_text(), "System");
    EXPECT_EQ(f.name_text->GetValue(), "System");
    EXPECT_TRUE(f.model_tree->IsExpanded(f.model_tree->GetRootItem()));
    EXPECT_TRUE(f.doc.edited());
    // Calculation stays disabled while the model is marked edited; model_edit(false) enables it
    // again, as ChangeUpdatesElementAndItemTextOnly shows.
    EXPECT_FALSE(f.calc_item->IsEnabled());
    EXPECT_FALSE(f.calc_button->IsThisEnabled());

    // Empty name, count and parameters take their defaults; the new element
    // becomes a sibling of the selected element.
    select(f.model_tree, "Pump");
    fill({{f.name_text, ""}, {f.count_text, ""}, {f.param1_text, ""}, {f.param2_text, ""}});
    click(f.element_add_button);
    EXPECT_EQ(f.name_text->GetValue(), "System");
    ASSERT_EQ(f.model.root.children.size(), 2u);
    rel::relBaseLight *second = f.model.root.children[1];
    EXPECT_EQ(second->label, "element");
    EXPECT_EQ(second->count, 1);
    EXPECT_EQ(second->distr.med, 40000.0);
    EXPECT_EQ(second->distr.dev, 1.0);
    EXPECT_NE(second->index, pump->index);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Rule traced by the table: a limit equal to or above a nonzero spare count is lowered to one
// below it (4/4 becomes 3, 3/7 becomes 2). A limit below the count is kept (4/2). With spare count
// 0 the limit stays (0/5), and empty fields give 0/0.
TEST_F(ElementPageTest, SparePartLimitStaysBelowTheSpareParts)
{
    struct Case {
        const char *spta, *limit;
        int stored_spta, stored_limit;
    };
    const Case cases[] = {{"4", "4", 4, 3}, {"0", "5", 0, 5}, {"4", "2", 4, 2}, {"3", "7", 3, 2}, {"", "", 0, 0}};
    MainFrame &f = open_frame();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.spta) + "/" + c.limit);
        select(f.model_tree, "System");
        // Each pass selects the root again, so every part is added to it and children.back() is
        // the one just added.
        fill({{f.name_text, "Part"}, {f.spta_text, c.spta}, {f.spta_limit_text, c.limit}});
        choose(f.type_combo, rel::rel_type_element);
        choose(f.distr_combo, rel::rel_distr_exp);
        click(f.element_add_button);
        rel::relBaseLight *e = f.model.root.children.back();
        EXPECT_EQ(e->exp_or_spta, c.stored_spta);
        EXPECT_EQ(e->min_spta, c.stored_limit);
    }
}

// Adding into a group gives the new element the group's operations, whatever is ticked. Adding
// beside an element gives exactly the ticked ones. In both cases the group ends up selected and
// the whole tree is expanded.
TEST_F(ElementPageTest, AddGoesIntoTheSelectedGroupOrBesideTheSelectedElement)
{
    MainFrame &f = open_station();
    // The station has two operations, so the checklist has two items.
    ASSERT_EQ(f.operations_checklist->GetCount(), 2u);

    // Into a group: the new element keeps the group's operations (none here).
    select(f.model_tree, "Main pump unit");
    fill({{f.name_text, "Coupling"}});
    choose(f.type_combo, rel::rel_type_element);
    f.operations_checklist->Check(1, true);
    click(f.element_add_button);
    rel::relBaseLight *unit = element("Main pump unit");
    ASSERT_EQ(unit->children.size(), 4u);
    EXPECT_EQ(unit->children[3]->label, "Coupling");
    EXPECT_TRUE(unit->children[3]->operations.empty());
    EXPECT_EQ(selected_text(), "Main pump unit");

    // Beside an element: exactly the ticked operations.
    select(f.model_tree, "Motor");
    fill({{f.name_text, "Fan"}});
    f.operations_checklist->Check(0, true);
    f.operations_checklist->Check(1, false);
    click(f.element_add_button);
    ASSERT_EQ(unit->children.size(), 5u);
    rel::relBaseLight *fan = unit->children[4];
    EXPECT_EQ(fan->label, "Fan");
    ASSERT_EQ(fan->operations.size(), 1u);
    EXPECT_EQ(fan->operations[0]->index, 1);
    EXPECT_EQ(fan->operations[0]->label, "Normal supply");
    EXPECT_EQ(selected_text(), "Main pump unit");

    // The whole tree is expanded after the rebuild.
    EXPECT_EQ(tree_lines(f.model_tree),
              (Strings{"Pumping station", "  Pump line", "    Main pump unit", "      Motor", "      Pump bearing",
                       "      Seal", "      Coupling", "      Fan", "    Standby pump", "  Control cabinet",
                       "    Controller", "    Contactor"}));
    // Each group of the rebuilt tree is expanded, not only the branch that changed.
    for (const char *group : {"Pumping station", "Pump line", "Main pump unit", "Control cabinet"})
        EXPECT_TRUE(f.model_tree->IsExpanded(find_text(f.model_tree, group))) << group;
}

// For each element of the station, the page shows the stored values, the parameter names for its
// distribution and the enable states. It then shows that numbers are written at full precision and
// that a group disables its element fields.
TEST_F(ElementPageTest, ElementFieldsShowFormatsNamesAndMaintenance)
{
    struct Case {
        const char *label, *count, *mode_and_type_distr, *param1, *param2, *name1, *name2;
        bool param2_enabled;
        const char *spta, *limit;
        int maint_position;  // the last, after the two systems: "(none)"
        const char *mttr;
    };
    // mode_and_type_distr: count mode, kind and distribution positions as digits.
    const Case cases[] = {
        {"Motor", "1", "011", "20000", "0", "time", "", false, "2", "0", 0, "6"},
        {"Pump bearing", "2", "012", "30000", "2", "scale", "shape", true, "0", "0", 0, "3"},
        {"Seal", "1", "013", "12000", "3000", "mean", "dev", true, "0", "0", 2, ""},
        {"Standby pump", "2", "114", "8000", "3", "scale", "shape", true, "0", "0", 2, ""},
        {"Controller", "1", "011", "50000", "0", "time", "", false, "0", "0", 1, "2"},
        {"Contactor", "3", "015", "40000", "0", "scale", "", false, "0", "0", 2, ""},
    };
    MainFrame &f = open_station();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        select(f.model_tree, c.label);
        EXPECT_EQ(f.name_text->GetValue(), c.label);
        EXPECT_EQ(f.count_text->GetValue(), c.count);
        EXPECT_EQ(f.count_mode_combo->GetSelection(), c.mode_and_type_distr[0] - '0');
        EXPECT_EQ(f.type_combo->GetSelection(), c.mode_and_type_distr[1] - '0');
        EXPECT_EQ(f.distr_combo->GetSelection(), c.mode_and_type_distr[2] - '0');
        EXPECT_EQ(f.param1_text->GetValue(), c.param1);
        EXPECT_EQ(f.param2_text->GetValue(), c.param2);
        EXPECT_EQ(f.param1_label->GetLabel(), c.name1);
        EXPECT_EQ(f.param2_label->GetLabel(), c.name2);
        EXPECT_TRUE(f.param1_text->IsThisEnabled());
        EXPECT_EQ(f.param2_text->IsThisEnabled(), c.param2_enabled);
        EXPECT_TRUE(f.distr_combo->IsThisEnabled());
        EXPECT_TRUE(f.operations_checklist->IsThisEnabled());
        EXPECT_TRUE(f.mttr_text->IsThisEnabled());
        EXPECT_TRUE(f.element_del_button->IsThisEnabled());
        EXPECT_EQ(f.spta_text->GetValue(), c.spta);
        EXPECT_EQ(f.spta_limit_text->GetValue(), c.limit);
        EXPECT_EQ(f.maint_combo->GetSelection(), c.maint_position);
        EXPECT_EQ(f.mttr_text->GetValue(), c.mttr);
    }
    // Operations: item i ticked when the element holds the model's i-th operation.
    select(f.model_tree, "Standby pump");
    EXPECT_FALSE(f.operations_checklist->IsChecked(0));
    EXPECT_TRUE(f.operations_checklist->IsChecked(1));
    select(f.model_tree, "Motor");
    EXPECT_FALSE(f.operations_checklist->IsChecked(1));

    // Numbers are shown in full, never rounded: the shortest text that reads
    // back as the same double.
    rel::relBaseLight *seal = element("Seal");
    seal->distr.med = 1234.56;
    seal->distr.dev = 1.237;
    seal->repair_time = 1.0 / 3;
    seal->maint = f.model.maintenances[1];
    f.elements->show_element(seal);
    EXPECT_EQ(f.param1_text->GetValue(), "1234.56");
    EXPECT_EQ(f.param2_text->GetValue(), "1.237");
    EXPECT_EQ(f.mttr_text->GetValue(), "0.3333333333333333");
    EXPECT_EQ(f.maint_combo->GetSelection(), 1);

    // A group: no distribution, no operations; the root cannot be deleted.
    select(f.model_tree, "Pumping station");
    EXPECT_TRUE(f.param1_text->IsEmpty());
    EXPECT_TRUE(f.param2_text->IsEmpty());
    for (wxWindow *w : {(wxWindow *)f.param1_text, (wxWindow *)f.param2_text, (wxWindow *)f.distr_combo,
                        (wxWindow *)f.operations_checklist, (wxWindow *)f.element_del_button})
        EXPECT_FALSE(w->IsThisEnabled());
}

// Choosing a kind and a distribution sets the parameter names and enable states. Kind 1 (element)
// enables the distribution and first parameter, kinds 2 and 3 enable none, and distribution 0
// shows no names. MTTR is enabled only when the model has maintenance systems.
TEST_F(ElementPageTest, ChoosingKindAndDistributionSetsNamesAndEnableStates)
{
    struct Case {
        int type, distr;
        const char *name1, *name2;
        bool params, param2;
    };
    const Case cases[] = {
        {1, 1, "time", "", true, false},  {1, 2, "scale", "shape", true, true}, {1, 3, "mean", "dev", true, true},
        {1, 4, "scale", "shape", true, true}, {1, 5, "scale", "", true, false}, {1, 0, "", "", true, false},
        {3, 3, "mean", "dev", false, false}, {2, 1, "time", "", false, false},
    };
    // The first pass uses the empty default model, which has no systems. The second closes it,
    // copies the station in as default.xml, and opens again so that systems exist.
    for (bool with_maint : {false, true}) {
        if (with_maint) {
            close_frame();
            copy_example("pumping_station.xml", "default.xml");
        }
        MainFrame &f = open_frame();
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.type << "/" << c.distr << " maint " << with_maint);
            choose(f.type_combo, c.type);
            EXPECT_EQ(f.distr_combo->IsThisEnabled(), c.params);
            choose(f.distr_combo, c.distr);
            EXPECT_EQ(f.param1_label->GetLabel(), c.name1);
            EXPECT_EQ(f.param2_label->GetLabel(), c.name2);
            EXPECT_EQ(f.distr_combo->IsThisEnabled(), c.params);
            EXPECT_EQ(f.param1_text->IsThisEnabled(), c.params);
            EXPECT_EQ(f.param2_text->IsThisEnabled(), c.param2);
            EXPECT_EQ(f.mttr_text->IsThisEnabled(), with_maint);
        }
    }
}

TEST_F(ElementPageTest, ChangeUpdatesElementAndItemTextOnly)
{
    MainFrame &f = open_station();
    // The report texts filled here let the test show that a change empties both.
    f.model_edit(false);
    f.main_report_text->SetValue("main report");
    f.report_text->SetValue("element report");
    wxTreeItemId item = select(f.model_tree, "Motor");
    fill({{f.name_text, "Motor M1"}, {f.count_text, "3"}, {f.param1_text, "25000"}});
    choose(f.type_combo, rel::rel_type_and);
    click(f.element_edit_button);

    rel::relBaseLight *motor = element("Motor M1");
    EXPECT_EQ(motor->count, 3);
    EXPECT_EQ(motor->type, rel::rel_type_and);
    EXPECT_EQ(motor->distr.med, 25000.0);
    EXPECT_EQ(f.model_tree->GetItemText(item), "Motor M1");
    // The item keeps its picture until the tree is rebuilt.
    EXPECT_EQ(f.model_tree->GetItemImage(item), 4);
    EXPECT_EQ(f.model_tree->GetSelection(), item);
    EXPECT_TRUE(f.doc.edited());
    EXPECT_FALSE(f.calc_item->IsEnabled());
    EXPECT_TRUE(f.main_report_text->IsEmpty());
    EXPECT_TRUE(f.report_text->IsEmpty());
    // The page shows the changed element, now a group.
    EXPECT_FALSE(f.param1_text->IsThisEnabled());

    // Clearing the edited mark enables calculation again, in both the menu and the button.
    f.model_edit(false);
    EXPECT_TRUE(f.calc_item->IsEnabled());
    EXPECT_TRUE(f.calc_button->IsThisEnabled());
}

// Deleting the root is refused with a message. A group goes only after the user answers Yes to a
// question that counts its contents, and a single element goes without asking, also by the Delete
// key.
TEST_F(ElementPageTest, DeleteRemovesTheSubtreeButNeverTheRoot)
{
    MainFrame &f = open_station();
    select(f.model_tree, "Pumping station");
    // The refusal leaves the model unedited, with both children in place.
    click(f.element_del_button);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Cannot delete root element!");
    EXPECT_EQ(dialogs.shown[0].caption, "Delete element");
    EXPECT_EQ(f.model.root.children.size(), 2u);
    EXPECT_FALSE(f.doc.edited());

    // A group is deleted only after the user agreed, told how much goes.
    select(f.model_tree, "Pump line");
    // The count 5 is everything under "Pump line": "Main pump unit" with "Motor", "Pump bearing"
    // and "Seal", plus "Standby pump". With No nothing changes.
    dialogs.answer = wxNO;
    click(f.element_del_button);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Delete the group \"Pump line\" and the 5 elements in it?");
    EXPECT_EQ(f.model.root.children.size(), 2u);
    EXPECT_FALSE(f.doc.edited());

    dialogs.answer = wxYES;
    click(f.element_del_button);
    EXPECT_EQ(dialogs.shown.size(), 3u);
    ASSERT_EQ(f.model.root.children.size(), 1u);
    EXPECT_EQ(f.model.root.children[0]->label, "Control cabinet");
    EXPECT_EQ(find_label(f.model.root, "Motor"), nullptr);
    EXPECT_EQ(tree_lines(f.model_tree),
              (Strings{"Pumping station", "  Control cabinet", "    Controller", "    Contactor"}));
    EXPECT_TRUE(f.doc.edited());
    // The selection rests on the parent, so a second click deletes nothing.
    EXPECT_EQ(f.model_tree->GetItemText(f.model_tree->GetSelection()), "Pumping station");
    // The root is selected, so this click is refused again and adds the fourth message.
    click(f.element_del_button);
    EXPECT_EQ(f.model.root.children.size(), 1u);

    // A single element goes without a question; the Delete key does the same.
    select(f.model_tree, "Contactor");
    // The Delete key is simulated by wrapping a key-down event for WXK_DELETE in a tree key event
    // and sending it to the tree.
    wxTreeEvent key(wxEVT_TREE_KEY_DOWN, f.model_tree);
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = WXK_DELETE;
    key.SetKeyEvent(press);
    f.model_tree->ProcessWindowEvent(key);
    // The count stays at 4 from the refusal above: deleting the single element "Contactor" asked
    // nothing.
    EXPECT_EQ(dialogs.shown.size(), 4u);  // the root refused once more
    EXPECT_EQ(tree_lines(f.model_tree), (Strings{"Pumping station", "  Control cabinet", "    Controller"}));
}

// Three commands are undone in reverse order until the model matches the file again, which clears
// the edited mark and disables Undo. Two are redone, and a new change then disables Redo.
TEST_F(ElementPageTest, EveryChangeCanBeUndoneAndRedone)
{
    MainFrame &f = open_station();
    EXPECT_FALSE(f.undo_item->IsEnabled());
    const Strings whole = tree_lines(f.model_tree);

    select(f.model_tree, "Seal");
    fill({{f.param1_text, "15000"}});
    click(f.element_edit_button);
    // Yes answers the question that deleting the group "Pump line" will ask.
    dialogs.answer = wxYES;
    select(f.model_tree, "Pump line");
    click(f.element_del_button);
    fill({{f.oper_index_text, "7"}, {f.oper_label_text, "Storm"}});
    click(f.oper_add_button);
    EXPECT_TRUE(f.undo_item->IsEnabled());
    EXPECT_FALSE(f.redo_item->IsEnabled());

    menu(f.undo_item);  // the operation
    EXPECT_EQ(items(f.oper_listbox), (Strings{"Normal supply", "Peak demand"}));
    menu(f.undo_item);  // the deletion
    EXPECT_EQ(tree_lines(f.model_tree), whole);
    EXPECT_EQ(element("Seal")->distr.med, 15000.0);
    EXPECT_TRUE(f.doc.edited());
    // Undoing the first change returns the model to the file's state, so the edited mark is
    // cleared.
    menu(f.undo_item);  // the change of the seal
    EXPECT_EQ(element("Seal")->distr.med, 12000.0);
    EXPECT_FALSE(f.doc.edited());  // back at the file's model
    EXPECT_FALSE(f.undo_item->IsEnabled());

    // Two redos restore the seal change and the deletion; the operation can still be redone, so
    // Redo stays enabled.
    menu(f.redo_item);
    menu(f.redo_item);
    EXPECT_EQ(f.model.root.children.size(), 1u);
    EXPECT_EQ(find_label(f.model.root, "Seal"), nullptr);
    EXPECT_TRUE(f.redo_item->IsEnabled());
    // A new change drops what could be redone.
    select(f.model_tree, "Controller");
    fill({{f.count_text, "2"}});
    click(f.element_edit_button);
    EXPECT_FALSE(f.redo_item->IsEnabled());
}

// Moving away from a node with unapplied typed values asks whether to apply them. Cancel stays on
// the node and keeps the text, No drops the values and moves, and Yes stores 17000 and moves.
TEST_F(ElementPageTest, TypedValuesAreNotLostWhenLeavingANode)
{
    MainFrame &f = open_station();
    struct Case {
        int answer;
        double scale_after;      // of the Seal
        const char *selected;    // after the attempt to leave
    };
    const Case cases[] = {{wxCANCEL, 12000, "Seal"}, {wxNO, 12000, "Motor"}, {wxYES, 17000, "Motor"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        select(f.model_tree, "Seal");
        dialogs.shown.clear();
        fill({{f.param1_text, "17000"}});
        dialogs.answer = c.answer;
        // Changing the tree selection from code is enough to raise the question.
        f.model_tree->SelectItem(find_text(f.model_tree, "Motor"));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, "The values typed for \"Seal\" have not been applied. Apply them?");
        EXPECT_EQ(element("Seal")->distr.med, c.scale_after);
        EXPECT_EQ(f.model_tree->GetItemText(f.model_tree->GetSelection()), c.selected);
        if (c.answer == wxCANCEL) {
            EXPECT_EQ(f.param1_text->GetValue(), "17000");
        }
    }
    // Closing asks the same, before the question about saving.
    select(f.model_tree, "Seal");
    fill({{f.param1_text, "18000"}});
    dialogs.shown.clear();
    dialogs.answer = wxCANCEL;
    EXPECT_FALSE(f.Close(false));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Change element");
}

// Both trees carry five pictures 16 pixels high. Picture 1 marks "and", 0 marks "or" and 4 marks
// elements.
TEST_F(ElementPageTest, TreesShowThePicturesOfTheKinds)
{
    MainFrame &f = open_station();
    for (wxTreeCtrl *tree : {f.model_tree, f.base_tree}) {
        ASSERT_NE(tree->GetImageList(), nullptr);
        EXPECT_EQ(tree->GetImageList()->GetImageCount(), 5);
        int width = 0, height = 0;
        tree->GetImageList()->GetSize(0, width, height);
        EXPECT_EQ(height, 16);
    }
    EXPECT_EQ(f.model_tree->GetItemImage(find_text(f.model_tree, "Pump line")), 1);   // and
    EXPECT_EQ(f.model_tree->GetItemImage(find_text(f.model_tree, "Main pump unit")), 0);  // or
    EXPECT_EQ(f.model_tree->GetItemImage(find_text(f.model_tree, "Motor")), 4);       // element
}

// Text that is no number in any numeric field refuses both Add and Change. The message quotes the
// text, and the element's count, scale, siblings and tree item stay as they were, with no edit
// mark.
TEST_F(ElementPageTest, TextWithoutANumberIsRefusedWithAMessage)
{
    struct Case {
        int field;  // position in the list of numeric fields below
        const char *text;
    };
    const Case cases[] = {{0, "abc"}, {1, "x1"}, {2, "?"}, {3, "big"}, {4, "wide"}};
    MainFrame &f = open_station();
    // Case field values index this array; param2_text is position 4.
    wxTextCtrl *fields[] = {f.count_text, f.spta_text, f.spta_limit_text, f.param1_text, f.param2_text};
    for (wxButton *button : {f.element_add_button, f.element_edit_button}) {
        const bool add = button == f.element_add_button;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(add ? "add " : "change ") + c.text);
            // Leaving the refused values behind is asked about; No drops them.
            dialogs.answer = wxNO;
            // Selecting again while the last case's refused values are still in the fields asks
            // about them; the No set above drops them.
            select(f.model_tree, "Pump bearing");
            dialogs.shown.clear();
            fill({{f.name_text, "Renamed"}});
            fields[c.field]->ChangeValue(c.text);
            click(button);
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].caption, add ? "Add element" : "Change element");
            EXPECT_TRUE(dialogs.shown[0].text.Contains(c.text)) << dialogs.shown[0].text;
            rel::relBaseLight *bearing = element("Pump bearing");
            EXPECT_EQ(bearing->count, 2);
            EXPECT_EQ(bearing->distr.med, 30000.0);
            // Three children under the parent shows that a refused Add created nothing, and the
            // unchanged tree text shows that "Renamed" was not applied.
            EXPECT_EQ(bearing->parent->children.size(), 3u);
            EXPECT_NE(find_text(f.model_tree, "Pump bearing"), wxTreeItemId());
            EXPECT_FALSE(f.doc.edited());
        }
    }
}

// The messages follow the pattern "<name>: \"<text>\" <reason> (allowed: <rule>)". The reason is
// "is not a (whole) number" when the text fails to parse whole, or "is out of range" when it
// parses but breaks the rule. "99999999999" and "nan" count as not numbers.
TEST_F(ElementPageTest, TextAfterANumberAndValuesOutOfRangeAreRefused)
{
    struct Case {
        int field;  // position in the list of fields below
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {0, "4 units", "Count: \"4 units\" is not a whole number (allowed: a whole number, 0 or more)."},
        {0, "-3", "Count: \"-3\" is out of range (allowed: a whole number, 0 or more)."},
        {0, "99999999999", "Count: \"99999999999\" is not a whole number (allowed: a whole number, 0 or more)."},
        {1, "2.5", "SPTA: \"2.5\" is not a whole number (allowed: a whole number, 0 or more)."},
        {3, "25k", "scale: \"25k\" is not a number (allowed: a number, greater than 0)."},
        {3, "-5000", "scale: \"-5000\" is out of range (allowed: a number, greater than 0)."},
        {3, "nan", "scale: \"nan\" is not a number (allowed: a number, greater than 0)."},
        {4, "0", "shape: \"0\" is out of range (allowed: a number, greater than 0)."},
        {5, "six", "MTTR (one): \"six\" is not a number (allowed: a number, 0 or more)."},
        {5, "-1", "MTTR (one): \"-1\" is out of range (allowed: a number, 0 or more)."},
    };
    MainFrame &f = open_station();
    // Position 5 is the MTTR field, whose name in messages is "MTTR (one)".
    wxTextCtrl *fields[] = {f.count_text, f.spta_text, f.spta_limit_text, f.param1_text, f.param2_text, f.mttr_text};
    dialogs.answer = wxNO;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        select(f.model_tree, "Pump bearing");
        dialogs.shown.clear();
        fields[c.field]->ChangeValue(c.text);
        click(f.element_edit_button);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        EXPECT_EQ(dialogs.shown[0].caption, "Change element");
        EXPECT_FALSE(f.doc.edited());
    }
    // Blanks around a number are no text after it.
    select(f.model_tree, "Pump bearing");
    dialogs.shown.clear();
    fill({{f.count_text, " 4 "}, {f.param1_text, "2.5e4"}});
    click(f.element_edit_button);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(element("Pump bearing")->count, 4);
    EXPECT_EQ(element("Pump bearing")->distr.med, 25000.0);
}

TEST_F(ElementPageTest, AnUntouchedFieldNeverChangesItsValue)
{
    // A scale of 1234.56, a shape of 1.237 and a scale below 0.5 survive a
    // change of another field and a save.
    MainFrame &f = open_station();
    // The values set here are changed only by the test, never typed. Changing the count of each
    // element must leave them bit-for-bit equal, which holds only if the parameter fields read
    // back what they display.
    rel::relBaseLight *bearing = element("Pump bearing");
    bearing->distr.med = 1234.56;
    bearing->distr.dev = 1.237;
    element("Seal")->distr.med = 0.4;
    for (const char *label : {"Pump bearing", "Seal"}) {
        select(f.model_tree, label);
        fill({{f.count_text, "5"}});
        click(f.element_edit_button);
    }
    EXPECT_EQ(element("Pump bearing")->distr.med, 1234.56);
    EXPECT_EQ(element("Pump bearing")->distr.dev, 1.237);
    EXPECT_EQ(element("Seal")->distr.med, 0.4);
    // Save As writes to the path given through dialogs.files, and the file must contain the values
    // in the same short form.
    dialogs.files = {path("station.xml")};
    menu(f.save_as_item);
    EXPECT_NE(read("station.xml").find("med=\"1234.56\""), std::string::npos);
    EXPECT_NE(read("station.xml").find("dev=\"1.237\""), std::string::npos);
}

// The root is turned into an element by a change; an Add then has no group to go into, so it is
// refused with an "Add element" message and nothing is added.
TEST_F(ElementPageTest, NothingIsAddedToARootThatIsAnElement)
{
    MainFrame &f = open_frame();
    select(f.model_tree, "System");
    choose(f.type_combo, rel::rel_type_element);
    click(f.element_edit_button);
    ASSERT_EQ(f.model.root.type, rel::rel_type_element);
    click(f.element_add_button);
    EXPECT_TRUE(f.model.root.children.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Add element");
    EXPECT_EQ(tree_lines(f.model_tree), Strings{"System"});
}

// With no tree selection, typing a name paints the name field red, and Add, Change and Delete do
// nothing and show no message.
TEST_F(ElementPageTest, NoSelectionMeansNoCommandAndARedName)
{
    MainFrame &f = open_station();
    select(f.model_tree, "Seal");
    EXPECT_EQ(f.name_text->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    f.model_tree->Unselect();
    f.name_text->SetValue("Anything");
    EXPECT_EQ(f.name_text->GetBackgroundColour(), wxColour(255, 160, 160));
    for (wxButton *b : {f.element_add_button, f.element_edit_button, f.element_del_button}) click(b);
    EXPECT_EQ(find_label(f.model.root, "Anything"), nullptr);
    EXPECT_NE(find_label(f.model.root, "Seal"), nullptr);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(f.doc.edited());
}

// Choosing a maintenance system on change and add: replace by analogy, defaults when MTTR is
// empty, and an add with or without MTTR.
TEST_F(ElementPageTest, MaintenanceSystemAndRepairTimeOnChangeAndAdd)
{
    MainFrame &f = open_station();
    rel::relMaintenance *daily = f.model.maintenances[0];
    rel::relMaintenance *overhaul = f.model.maintenances[1];
    EXPECT_EQ(f.maint_combo->GetCount(), 3u);  // and "(none)"

    // Replace by analogy: every element served like the Motor moves to the chosen system.
    select(f.model_tree, "Motor");
    choose(f.maint_combo, 1);
    f.analogy_check->SetValue(true);
    click(f.element_edit_button);
    EXPECT_EQ(element("Motor")->maint, overhaul);
    EXPECT_EQ(element("Pump bearing")->maint, overhaul);
    EXPECT_EQ(element("Pump bearing")->repair_time, 3.0);
    EXPECT_EQ(element("Seal")->maint, nullptr);
    EXPECT_FALSE(f.analogy_check->GetValue());
    EXPECT_EQ(f.maint_combo->GetSelection(), 1);

    // Replace by analogy on an element without a system just assigns it.
    select(f.model_tree, "Seal");
    fill({{f.mttr_text, "5"}});
    choose(f.maint_combo, 0);
    f.analogy_check->SetValue(true);
    click(f.element_edit_button);
    EXPECT_EQ(element("Seal")->maint, daily);
    EXPECT_EQ(element("Seal")->repair_time, 5.0);
    EXPECT_EQ(element("Motor")->maint, overhaul);
    EXPECT_FALSE(f.analogy_check->GetValue());

    // Without a repair time: a chosen system gets 0.1 and keeps the old system.
    select(f.model_tree, "Contactor");
    fill({{f.mttr_text, ""}});
    choose(f.maint_combo, 1);
    click(f.element_edit_button);
    EXPECT_EQ(element("Contactor")->repair_time, 0.1);
    EXPECT_EQ(element("Contactor")->maint, nullptr);

    // Without a repair time and without a system: both cleared.
    select(f.model_tree, "Controller");
    fill({{f.mttr_text, ""}});
    f.maint_combo->SetSelection(wxNOT_FOUND);
    click(f.element_edit_button);
    EXPECT_EQ(element("Controller")->repair_time, 0.0);
    EXPECT_EQ(element("Controller")->maint, nullptr);

    // Adding: the repair time and the chosen system, or neither.
    select(f.model_tree, "Control cabinet");
    fill({{f.name_text, "Relay"}, {f.mttr_text, "4"}});
    choose(f.maint_combo, 1);
    click(f.element_add_button);
    select(f.model_tree, "Control cabinet");
    fill({{f.name_text, "Fuse"}, {f.mttr_text, ""}});
    choose(f.maint_combo, 0);
    click(f.element_add_button);
    EXPECT_EQ(element("Relay")->maint, overhaul);
    EXPECT_EQ(element("Relay")->repair_time, 4.0);
    EXPECT_EQ(element("Fuse")->maint, nullptr);
    EXPECT_EQ(element("Fuse")->repair_time, 0.0);
}

// A base tree is loaded from default_base.xml. Selecting a base element fills the page with its
// values, except for the count and spare parts already typed. Add then copies it into the selected
// model group without any system.
TEST_F(ElementPageTest, BaseElementIsCopiedThroughThePage)
{
    copy_example("pumping_station.xml", "default_base.xml");
    MainFrame &f = open_station();
    EXPECT_EQ(tree_lines(f.base_tree), tree_lines(f.model_tree));

    select(f.model_tree, "Standby pump");
    select(f.model_tree, "Control cabinet");
    fill({{f.count_text, "2"}, {f.spta_text, "1"}});
    select(f.base_tree, "Pump bearing");
    EXPECT_EQ(f.name_text->GetValue(), "Pump bearing");
    EXPECT_EQ(f.count_text->GetValue(), "2");  // not taken from the base
    EXPECT_EQ(f.type_combo->GetSelection(), rel::rel_type_element);
    EXPECT_EQ(f.distr_combo->GetSelection(), rel::rel_distr_weibull);
    EXPECT_EQ(f.param1_text->GetValue(), "30000");
    EXPECT_EQ(f.param2_text->GetValue(), "2");
    EXPECT_EQ(f.mttr_text->GetValue(), "3");
    // The model's combo has no entry for the base's systems, so it shows "(none)".
    EXPECT_EQ(f.maint_combo->GetStringSelection(), "(none)");  // the base's systems are not the model's

    // The copy goes into "Control cabinet" as its third child, with the typed count 2 and spare
    // parts 1.
    click(f.element_add_button);
    rel::relBaseLight *cabinet = element("Control cabinet");
    ASSERT_EQ(cabinet->children.size(), 3u);
    rel::relBaseLight *copy = cabinet->children[2];
    EXPECT_EQ(copy->label, "Pump bearing");
    EXPECT_EQ(copy->count, 2);
    EXPECT_EQ(copy->exp_or_spta, 1);
    EXPECT_EQ(copy->distr.type, rel::rel_distr_weibull);
    EXPECT_EQ(copy->distr.med, 30000.0);
    EXPECT_EQ(copy->distr.dev, 2.0);
    EXPECT_EQ(copy->repair_time, 3.0);
    EXPECT_EQ(copy->maint, nullptr);
    EXPECT_TRUE(copy->children.empty());
}

// A base with one element is loaded beside the station. A new model element named "Lamp", like the
// base one, is added and deleted again. The check that "Pump line", "Main pump unit", "Motor" and
// "Control cabinet" remain shows the deletion took nothing else from the model.
TEST_F(ElementPageTest, NewElementsNeverShareANumberAfterASmallBaseIsLoaded)
{
    write("default_base.xml",
          "<?xml version=\"1.0\"?>\n<element type=\"or\" label=\"Base\">\n"
          "<element type=\"element\" label=\"Lamp\"><fail distr=\"exp\" med=\"1000\" dev=\"0\"/></element>\n"
          "</element>\n");
    MainFrame &f = open_station();
    ASSERT_EQ(tree_lines(f.base_tree), (Strings{"Base", "  Lamp"}));
    select(f.model_tree, "Pumping station");
    fill({{f.name_text, "Lamp"}});
    choose(f.type_combo, rel::rel_type_element);
    click(f.element_add_button);
    select(f.model_tree, "Lamp");
    click(f.element_del_button);
    EXPECT_EQ(find_label(f.model.root, "Lamp"), nullptr);
    for (const char *kept : {"Pump line", "Main pump unit", "Motor", "Control cabinet"})
        EXPECT_NE(find_label(f.model.root, kept), nullptr) << kept;
}

// An element given kind rel_type_unknown stays in the rebuilt tree with its children, and can be
// selected and given the OR kind again.
TEST_F(ElementPageTest, ElementsOfUnknownKindStayInTheTree)
{
    MainFrame &f = open_station();
    select(f.model_tree, "Main pump unit");
    choose(f.type_combo, rel::rel_type_unknown);
    click(f.element_edit_button);
    ASSERT_EQ(element("Main pump unit")->type, rel::rel_type_unknown);
    // show_model rebuilds the tree from the model; ExpandAll lets tree_lines list every node.
    f.elements->show_model(f.model_tree);
    f.model_tree->ExpandAll();
    EXPECT_EQ(tree_lines(f.model_tree),
              (Strings{"Pumping station", "  Pump line", "    Main pump unit", "      Motor", "      Pump bearing",
                       "      Seal", "    Standby pump", "  Control cabinet", "    Controller", "    Contactor"}));
    // It can be selected and given a proper kind again.
    select(f.model_tree, "Main pump unit");
    choose(f.type_combo, rel::rel_type_or);
    click(f.element_edit_button);
    EXPECT_EQ(element("Main pump unit")->type, rel::rel_type_or);
}

TEST_F(ElementPageTest, ElementReportFileIsShownUnlessTheModelChanged)
{
    // Pre-order numbering from 0: "Pumping station" 0, "Pump line" 1, "Main pump unit" 2, "Motor"
    // 3, "Pump bearing" 4, "Seal" 5. So the Motor's report is default.xml.3.txt.
    MainFrame &f = open_station();
    // Loaded elements are numbered in pre-order: the Motor is 3, the Seal 5.
    write("default.xml.3.txt", "motor report\n");
    select(f.model_tree, "Motor");
    EXPECT_EQ(f.report_text->GetValue(), "motor report\n");
    EXPECT_EQ(f.status_bar->GetStatusText(0), "Element report file: default.xml.3.txt");
    select(f.model_tree, "Seal");
    EXPECT_TRUE(f.report_text->IsEmpty());
    EXPECT_EQ(f.status_bar->GetStatusText(0), "Element report file not found: default.xml.5.txt");

    // Once the model is marked edited, the report text is no longer shown, although the status bar
    // still names the existing file.
    f.model_edit(true);
    select(f.model_tree, "Motor");
    EXPECT_TRUE(f.report_text->IsEmpty());
    EXPECT_EQ(f.status_bar->GetStatusText(0), "Element report file: default.xml.3.txt");
}
