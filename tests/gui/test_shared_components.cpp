// Shared components, fixed laws and "not" groups on the Element page: a
// supply shared by two pump trains made through the page, a reference showing
// and opening its source, the refusals that keep names and references whole,
// and undo and redo across them.
#include <functional>

#include "gui_test_support.h"
#include "tree_item_data.h"

namespace {

using Strings = std::vector<std::string>;

// The element section of a model file, each line without its indentation.
Strings element_lines(const std::string &text)
{
    Strings out;
    std::size_t at = text.find("<element");
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        line.erase(0, line.find_first_not_of(" \t"));
        if (!line.empty()) out.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

}  // namespace

class SharedComponentsTest : public FrameTest {
protected:
    /// Opens the window on the two pump trains that share their supply (examples/shared_supply.xml).
    MainFrame &open_trains()
    {
        copy_example("shared_supply.xml", "default.xml");
        return open_frame();
    }
    /// Adds a node under (or beside) the selected one, its fields given.
    void add(rel::rel_type type, const wxString &label, const wxString &shared_name = "",
             rel::rel_type_probability law = rel::rel_distr_exp, const wxString &param1 = "5000")
    {
        fill({{frame->name_text, label}, {frame->shared_name_text, shared_name}, {frame->param1_text, param1},
              {frame->param2_text, "0"}, {frame->count_text, "1"}});
        choose(frame->type_combo, type);
        if (type == rel::rel_type_element) choose(frame->distr_combo, law);
        click(frame->element_add_button);
    }
    rel::relBaseLight &node(const std::string &label) { return *find_label(frame->model.root, label); }
    wxString selected_text() { return frame->model_tree->GetItemText(frame->model_tree->GetSelection()); }
};

// The example file, written by hand as docs/model-format.md shows sharing, is
// what the page must write for the same station built field by field.
TEST_F(SharedComponentsTest, TwoTrainsSharingTheirSupplyAreBuiltShownAndSavedAsTheFormatShowsThem)
{
    MainFrame &f = open_frame();
    select(f.model_tree, "System");
    fill({{f.name_text, "Pump station"}});
    choose(f.type_combo, rel::rel_type_and);
    click(f.element_edit_button);
    add(rel::rel_type_or, "Train A");
    add(rel::rel_type_or, "Train B");
    select(f.model_tree, "Train A");
    add(rel::rel_type_element, "Pump A");
    add(rel::rel_type_element, "Power supply", "supply", rel::rel_distr_exp, "50000");
    select(f.model_tree, "Train B");
    add(rel::rel_type_element, "Pump B");
    // The reference: its kind, then the named node it stands for.
    fill({{f.name_text, "Power supply"}});
    choose(f.type_combo, rel::rel_type_ref);
    EXPECT_FALSE(f.shared_name_text->IsThisEnabled());
    ASSERT_EQ(items(f.ref_combo), Strings{"supply"});
    choose(f.ref_combo, 0);
    click(f.element_add_button);
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;

    EXPECT_EQ(tree_lines(f.model_tree), (Strings{"Pump station", "  Train A", "    Pump A", "    Power supply",
                                                 "  Train B", "    Pump B", "    \u2192 Power supply"}));
    rel::relBaseLight &supply = *node("Train A").children[1];
    rel::relBaseLight &ref = *node("Train B").children[1];
    EXPECT_EQ(ref.source, &supply);

    // Selected, the reference shows its source and the source's law, not to be changed there.
    select(f.model_tree, wxString::FromUTF8("\u2192 Power supply"));
    EXPECT_EQ(f.ref_combo->GetStringSelection(), "supply");
    EXPECT_EQ(f.ref_source_text->GetLabel(), wxString::Format("Power supply, no. %d", supply.index));
    EXPECT_EQ(f.distr_combo->GetSelection(), rel::rel_distr_exp);
    EXPECT_EQ(f.param1_text->GetValue(), "50000");
    EXPECT_FALSE(f.param1_text->IsThisEnabled());
    EXPECT_FALSE(f.distr_combo->IsThisEnabled());
    ASSERT_TRUE(f.open_source_button->IsThisEnabled());
    click(f.open_source_button);
    EXPECT_EQ(selected_element(f.model_tree), &supply);
    EXPECT_EQ(f.shared_name_text->GetValue(), "supply");
    EXPECT_FALSE(f.open_source_button->IsThisEnabled());

    dialogs.files = {path("station")};
    menu(f.save_as_item);
    copy_example("shared_supply.xml", "by_hand.xml");
    EXPECT_EQ(element_lines(read("station.xml")), element_lines(read("by_hand.xml")));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Every refusal names what is wrong in the library's words (or names the
// references in the way) and leaves the model as it was.
TEST_F(SharedComponentsTest, RefusedNamesReferencesAndDeletionsLeaveTheModelUnchanged)
{
    MainFrame &f = open_trains();
    select(f.model_tree, "Train B");
    fill({{f.shared_name_text, "trainB"}});
    click(f.element_edit_button);  // a group may be named
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_EQ(node("Train B").name, "trainB");
    struct Case {
        const char *what;
        std::function<void()> act;
        const char *message_part;
    };
    const Case cases[] = {
        {"a reference into a group that holds it",
         [&] {
             select(f.model_tree, wxString::FromUTF8("\u2192 Power supply"));
             choose(f.ref_combo, static_cast<int>(f.ref_combo->FindString("trainB")));
             click(f.element_edit_button);
         },
         "Power supply: ref=\"trainB\" stands for a node that holds this reference itself"},
        {"a name given twice",
         [&] {
             select(f.model_tree, "Pump A");
             fill({{f.shared_name_text, "supply"}});
             click(f.element_edit_button);
         },
         "the name \"supply\" is already given"},
        {"taking the name of a node that is referred to",
         [&] {
             select(f.model_tree, "Power supply");
             fill({{f.shared_name_text, ""}});
             click(f.element_edit_button);
         },
         "ref=\"supply\" names no node"},
        {"a count on a group that holds a shared part",
         [&] {
             select(f.model_tree, "Train A");
             fill({{f.count_text, "2"}});
             click(f.element_edit_button);
         },
         "Train A: a group that holds a shared component"},
        {"deleting the shared supply",
         [&] {
             select(f.model_tree, "Power supply");
             click(f.element_del_button);
         },
         "\"Power supply\" is shared"},
        {"deleting the train that holds it",
         [&] {
             select(f.model_tree, "Train A");
             click(f.element_del_button);
         },
         "in \"Train B\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = f.doc.model_text();
        f.elements->forget_shown_values();  // what the case before typed is dropped
        dialogs.shown.clear();
        c.act();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_NE(dialogs.shown[0].text.Find(c.message_part), wxNOT_FOUND) << dialogs.shown[0].text;
        EXPECT_EQ(f.doc.model_text(), before);
        EXPECT_EQ(node("Train B").children[1]->source, node("Train A").children[1]);
    }
}

TEST_F(SharedComponentsTest, ReferencesFollowARenamedSourceAndUndoRedoKeepThemResolved)
{
    MainFrame &f = open_trains();
    select(f.model_tree, "Train A");
    fill({{f.name_text, "Supply of A"}});
    choose(f.type_combo, rel::rel_type_ref);
    choose(f.ref_combo, 0);
    click(f.element_add_button);
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    const Strings with_ref = tree_lines(f.model_tree);
    EXPECT_EQ(with_ref[4], "    Supply of A \u2192 Power supply");

    // Renamed, the supply keeps both its references.
    select(f.model_tree, "Power supply");
    fill({{f.shared_name_text, "mains"}});
    click(f.element_edit_button);
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
    EXPECT_EQ(node("Supply of A").ref, "mains");
    EXPECT_EQ(node("Train B").children[1]->ref, "mains");

    menu(f.undo_item);
    EXPECT_EQ(node("Train B").children[1]->ref, "supply");
    EXPECT_EQ(node("Supply of A").ref, "supply");
    menu(f.undo_item);
    EXPECT_EQ(node("Train A").children.size(), 2u);
    menu(f.redo_item);
    EXPECT_EQ(tree_lines(f.model_tree), with_ref);
    EXPECT_EQ(node("Supply of A").source, node("Train A").children[1]);
    select(f.model_tree, wxString::FromUTF8("Supply of A \u2192 Power supply"));
    click(f.open_source_button);
    EXPECT_EQ(selected_element(f.model_tree), node("Train A").children[1]);
    EXPECT_TRUE(dialogs.shown.empty());
}

// A "not" group holds exactly one node: it is made from a group of one, and
// the page refuses to give it a second or to take its one away.
TEST_F(SharedComponentsTest, NotGroupsKeepExactlyOneNodeAndFixedLawsTakeAProbability)
{
    MainFrame &f = open_frame();
    select(f.model_tree, "System");
    add(rel::rel_type_not, "Starts");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find("\"not\""), wxNOT_FOUND);
    EXPECT_TRUE(f.model.root.children.empty());

    add(rel::rel_type_or, "Starts");
    select(f.model_tree, "Starts");
    choose(f.type_combo, rel::rel_type_not);
    click(f.element_edit_button);  // no node yet: the library's rule refuses
    EXPECT_EQ(node("Starts").type, rel::rel_type_or);
    add(rel::rel_type_element, "Operator", "", rel::rel_distr_fixed, "1.5");  // not a probability
    EXPECT_TRUE(node("Starts").children.empty());
    EXPECT_NE(dialogs.shown.back().text.Find("between 0 and 1"), wxNOT_FOUND) << dialogs.shown.back().text;
    add(rel::rel_type_element, "Operator", "", rel::rel_distr_fixed, "0.003");
    select(f.model_tree, "Starts");
    choose(f.type_combo, rel::rel_type_not);
    const std::size_t refusals = dialogs.shown.size();
    click(f.element_edit_button);
    EXPECT_EQ(dialogs.shown.size(), refusals);
    EXPECT_EQ(node("Starts").type, rel::rel_type_not);
    EXPECT_EQ(node("Operator").distr.type, rel::rel_distr_fixed);
    EXPECT_EQ(node("Operator").distr.med, 0.003);

    const auto refused = [&](const std::function<void()> &act, const char *part) {
        f.elements->forget_shown_values();
        dialogs.shown.clear();
        act();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_NE(dialogs.shown[0].text.Find(part), wxNOT_FOUND) << dialogs.shown[0].text;
    };
    refused([&] { add(rel::rel_type_element, "Pump"); }, "holds exactly one node");
    refused(
        [&] {
            select(f.model_tree, "Operator");
            add(rel::rel_type_element, "Pump");  // beside its one node
        },
        "holds exactly one node");
    refused(
        [&] {
            select(f.model_tree, "Operator");
            click(f.element_del_button);
        },
        "the one node of the \"not\" group");
    EXPECT_EQ(tree_lines(f.model_tree), (Strings{"System", "  Starts", "    Operator"}));
    EXPECT_NE(f.doc.model_text().find("<fail distr=\"fixed\" p=\"0.003\" />"), std::string::npos);
}
