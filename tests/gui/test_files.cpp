// The File commands: default files and their fallbacks, New, Open, Save,
// Save as, nodes and the element and record bases, on real files.
#include <algorithm>
#include <functional>

#include <wx/filedlg.h>

#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

// Builds a catalogue document whose root element is the given tag, holding one item with the given
// label. For example, section("maint", "A") gives a maint root with one item labelled A. The
// default-file cases use it for the maintenance, operation and report bases.
std::string section(const std::string &tag, const std::string &label)
{
    return "<?xml version=\"1.0\"?>\n<" + tag + ">\n<item id=\"1\" index=\"1\" pt=\"10\" label=\"" + label +
           "\" />\n</" + tag + ">\n";
}

// A node file whose root is an "and" group labelled Pair with two exponential elements, Left and
// Right. It is loaded under a chosen group and then saved back as a node.
const char *const node_xml =
    "<?xml version=\"1.0\"?>\n<element type=\"and\" label=\"Pair\" count_or=\"1\">\n"
    "<element type=\"element\" label=\"Left\"><fail distr=\"exp\" med=\"500\" dev=\"0\" /></element>\n"
    "<element type=\"element\" label=\"Right\"><fail distr=\"exp\" med=\"700\" dev=\"0\" /></element>\n"
    "</element>\n";

}  // namespace

// Frame fixture with two helpers the File tests share: one adds an element through the element
// panel, one checks that the menu items and toolbar buttons for Save and Calculation agree.
class FilesTest : public FrameTest {
protected:
    void add_element(const wxString &name)
    {
        // Selects the tree's root first, so the new element lands directly under it. The New cases
        // count exactly one child of the root after one call.
        select(frame->model_tree, frame->model_tree->GetItemText(frame->model_tree->GetRootItem()));
        fill({{frame->name_text, name}});
        // Picks the element type and exponential distribution before clicking Add; the name alone
        // is what differs between calls.
        choose(frame->type_combo, rel::rel_type_element);
        choose(frame->distr_combo, rel::rel_distr_exp);
        click(frame->element_add_button);
    }
    // Each flag is checked on both the menu item and its toolbar button, so a command enabled in
    // one place but not the other fails here.
    void expect_saved_state(bool save, bool calc)
    {
        EXPECT_EQ(frame->save_item->IsEnabled(), save);
        EXPECT_EQ(frame->save_button->IsEnabled(), save);
        EXPECT_EQ(frame->calc_item->IsEnabled(), calc);
        EXPECT_EQ(frame->calc_button->IsEnabled(), calc);
    }
};

TEST_F(FilesTest, DefaultFilesUnderPlainOrFallbackNames)
{
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files;
        Strings tree, maint_base, oper_base, report_base, base_tree;
    };
    const std::string model = model_xml("Plant", "Crew", "Run", "Ptest");
    // Each case lists the files written before the window opens, then the expected model tree, the
    // maintenance, operation and report base lists, and the base model tree. Names starting with
    // ".." are the fallbacks, read only when the plain name is missing. The last case shows that a
    // base file alone, without default.xml, loads nothing at all.
    const Case cases[] = {
        {"nothing", {}, {"System"}, {}, {}, {}, {}},
        {"only the model", {{"default.xml", model}}, {"Plant", "  Plant part"}, {"Crew"}, {"Run"}, {"Ptest"}, {}},
        {"own operation base",
         {{"default.xml", model}, {"default_operation.xml", section("operation", "Idle")}},
         {"Plant", "  Plant part"}, {"Crew"}, {"Idle"}, {"Ptest"}, {}},
        {"fallback names",
         {{"..default.xml", model}, {"..default_maint.xml", section("maint", "Night")},
          {"..default_report.xml", section("print", "Pday")}, {"..default_base.xml", model_xml("Library")}},
         {"Plant", "  Plant part"}, {"Night"}, {"Run"}, {"Pday"}, {"Library", "  Library part"}},
        {"plain name before fallback",
         {{"default.xml", model}, {"..default.xml", model_xml("Other")}, {"default_maint.xml", section("maint", "A")},
          {"..default_maint.xml", section("maint", "B")}},
         {"Plant", "  Plant part"}, {"A"}, {"Run"}, {"Ptest"}, {}},
        {"bases without a model", {{"default_maint.xml", section("maint", "A")}}, {"System"}, {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Files are written into the scratch directory before open_frame, because the defaults are
        // read while the window is built.
        for (const auto &[name, text] : c.files) write(name, text);
        MainFrame &f = open_frame();
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(tree_lines(f.model_tree), c.tree);
        EXPECT_EQ(items(f.base_maint_listbox), c.maint_base);
        EXPECT_EQ(items(f.base_oper_listbox), c.oper_base);
        EXPECT_EQ(items(f.base_report_listbox), c.report_base);
        EXPECT_EQ(tree_lines(f.base_tree), c.base_tree);
        // The default model is unsaved: no file in the title, Save asks for a name, no calculation.
        EXPECT_EQ(f.GetTitle(), "Kestor");
        expect_saved_state(true, false);
        close_frame();
        // Empties the directory after each case, so a fallback file from one case cannot satisfy
        // the next.
        for (const auto &entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry.path());
    }
}

TEST_F(FilesTest, DefaultModelShowsItsCataloguesAndAFaultyBaseLoadsNothing)
{
    write("default.xml", model_xml("Plant", "Crew", "Run", "Ptest"));
    // The report default holds a maint section instead of a print section, so the report catalogue
    // is missing. As checked below, that drops the whole default: the tree shows only System and
    // the catalogues stay empty.
    write("default_report.xml", section("maint", "no print section here"));
    // An unclosed document as the base file, used in the second half once the report default is
    // removed.
    write("default_base.xml", "<not closed");
    MainFrame &f = open_frame();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Ext. params report not defined");
    EXPECT_EQ(dialogs.shown[0].caption, "Open default");
    EXPECT_EQ(tree_lines(f.model_tree), Strings{"System"});
    EXPECT_TRUE(f.model.root.children.empty());
    EXPECT_TRUE(f.model.maintenances.empty());
    EXPECT_EQ(f.base_maint_listbox->GetCount(), 0u);
    close_frame();

    // Second half: with the faulty report file gone, the model and its catalogues load and only
    // the base fails, with its own caption and an empty base file name.
    dialogs.shown.clear();
    std::filesystem::remove(dir / "default_report.xml");
    MainFrame &g = open_frame();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Fail load model from file");
    EXPECT_EQ(dialogs.shown[0].caption, "Open base exception.");
    EXPECT_EQ(g.base_model.model_file, "");
    EXPECT_EQ(items(g.maint_list), Strings{"Crew"});
    // The maintenance combo lists the catalogue entries followed by "(none)", so it always has one
    // more entry than the list.
    EXPECT_EQ(items(g.maint_combo), (Strings{"Crew", "(none)"}));
    EXPECT_EQ(items(g.oper_listbox), Strings{"Run"});
    EXPECT_EQ(items(g.operation_combo), Strings{"Run"});
    EXPECT_EQ(items(g.report_listbox), Strings{"Ptest"});
    EXPECT_TRUE(g.maint_edit_button->IsThisEnabled());
    EXPECT_TRUE(g.report_del_button->IsThisEnabled());
    EXPECT_TRUE(g.oper_del_button->IsThisEnabled());
}

TEST_F(FilesTest, NewAsksAboutAChangedModel)
{
    // One case per answer to the "Save old model?" question, and, for Yes, with and without a file
    // name already set.
    struct Case {
        const char *name;
        int answer;
        bool named;           // the model has a file name
        bool kept;            // the old model stays
        bool saved;           // the old model was written
    };
    const Case cases[] = {
        {"cancel", wxCANCEL, true, true, false},
        {"no", wxNO, true, false, false},
        {"yes with a name", wxYES, true, false, true},
        {"yes without a name", wxYES, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainFrame &f = open_frame();
        // Save as gives the model a file name before the edit, so old.xml exists but lacks Pump.
        // The "no" case relies on that: the file is there, yet the check for Pump stays false.
        if (c.named) {
            dialogs.files = {path("old.xml")};
            menu(f.save_as_item);
        }
        add_element("Pump");
        ASSERT_TRUE(f.doc.edited());
        dialogs.shown.clear();
        dialogs.answer = c.answer;
        // Queued again for the unnamed Yes case, where saving first asks for a name; it ends up as
        // the same old.xml the check reads.
        dialogs.files = {path("old.xml")};
        menu(f.new_item);

        ASSERT_GE(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, "Save old model?");
        EXPECT_EQ(dialogs.shown[0].caption, "Confirm");
        EXPECT_EQ(f.model.root.children.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(f.doc.edited(), c.kept);
        // The old model counts as saved only if old.xml holds the element added after the first
        // save.
        EXPECT_EQ(read("old.xml").find("Pump") != std::string::npos, c.saved);
        if (!c.kept) {
            EXPECT_EQ(tree_lines(f.model_tree), Strings{"System"});
            EXPECT_EQ(f.GetTitle(), "Untitled");
            // An empty new model: Save and Calculation ask for a name.
            expect_saved_state(true, true);
        }
        close_frame();
        // Removes old.xml so the next case's check cannot see a file written by an earlier case.
        std::filesystem::remove(dir / "old.xml");
    }
}

TEST_F(FilesTest, NewStartsFromTheDefaultModelOrAnEmptyOne)
{
    // Starts from a model with full catalogues, so the lists below are known to be emptied by New
    // and not simply never filled.
    MainFrame &f = open_example("pumping_station.xml", "station.xml");
    ASSERT_FALSE(f.model.maintenances.empty());

    menu(f.new_item);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(tree_lines(f.model_tree), Strings{"System"});
    EXPECT_TRUE(f.model.maintenances.empty());
    EXPECT_TRUE(f.model.operations.empty());
    EXPECT_TRUE(f.model.prints.empty());
    // wxItemContainerImmutable is the common base of the list boxes, combos and check list, so one
    // loop can check all their counts.
    for (wxItemContainerImmutable *list : std::initializer_list<wxItemContainerImmutable *>{
             f.maint_list, f.maint_combo, f.oper_listbox, f.report_listbox, f.operations_checklist, f.operation_combo})
        EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_FALSE(f.maint_del_button->IsThisEnabled());
    EXPECT_FALSE(f.oper_del_button->IsThisEnabled());
    EXPECT_FALSE(f.report_del_button->IsThisEnabled());

    // The default model is written only after the window is open. The second New still picks it
    // up, so New reads the default file each time it runs and not only at start-up.
    write("default.xml", model_xml("Template", "Crew", "Run", "Ptest"));
    menu(f.new_item);
    EXPECT_EQ(tree_lines(f.model_tree), (Strings{"Template", "  Template part"}));
    EXPECT_EQ(items(f.maint_list), Strings{"Crew"});
    EXPECT_EQ(items(f.base_oper_listbox), Strings{"Run"});
    EXPECT_EQ(f.GetTitle(), "Untitled");
    expect_saved_state(true, false);
}

TEST_F(FilesTest, OpenShowsTheModelItsCataloguesAndItsMainReport)
{
    copy_example("pumping_station.xml", "station.xml");
    // The main report is the model's path with ".txt" appended; Open shows its text without
    // changing it.
    write("station.xml.txt", "main report of the station\n");
    MainFrame &f = open_frame();
    dialogs.files = {path("station.xml")};
    menu(f.load_item);

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.asked.at(0).title, "Open xml file");
    EXPECT_EQ(dialogs.asked.at(0).wildcard, "xml files (*.xml)|*.xml");
    // The Open dialog accepts only existing files. An empty result, as in the cancelled case
    // further on, loads nothing.
    EXPECT_EQ(dialogs.asked.at(0).style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(f.GetTitle(), path("station.xml"));
    EXPECT_EQ(tree_lines(f.model_tree).at(0), "Pumping station");
    EXPECT_TRUE(f.model_tree->IsExpanded(find_text(f.model_tree, "Pump line")));
    EXPECT_EQ(items(f.maint_list), (Strings{"Daily round", "Overhaul crew"}));
    EXPECT_EQ(items(f.maint_combo), (Strings{"Daily round", "Overhaul crew", "(none)"}));
    EXPECT_EQ(items(f.oper_listbox), (Strings{"Normal supply", "Peak demand"}));
    EXPECT_EQ(items(f.operations_checklist), (Strings{"Normal supply", "Peak demand"}));
    EXPECT_EQ(items(f.report_listbox), (Strings{"P(1000)", "P(year)", "Koaf(720)"}));
    EXPECT_EQ(f.main_report_text->GetValue(), "main report of the station\n");
    expect_saved_state(true, true);
    EXPECT_FALSE(f.doc.edited());
}

// kestorgui MODEL.xml (a model file opened from a file manager) opens the model
// as File > Load does, over the default model of the working directory.
TEST_F(FilesTest, ModelNamedAtStartReplacesTheDefaultModel)
{
    write("default.xml", model_xml("Default plant"));
    copy_example("pumping_station.xml", "station.xml");
    MainFrame &f = open_frame();
    ASSERT_EQ(tree_lines(f.model_tree).at(0), "Default plant");

    // open_model loads a given path with no file dialog, which is why nothing is asked. It returns
    // true on success.
    EXPECT_TRUE(f.files->open_model(path("station.xml")));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(f.GetTitle(), path("station.xml"));
    EXPECT_EQ(tree_lines(f.model_tree).at(0), "Pumping station");
    EXPECT_EQ(items(f.maint_combo), (Strings{"Daily round", "Overhaul crew", "(none)"}));
    expect_saved_state(true, true);

    // A missing file makes open_model return false, shows one message and leaves the loaded model
    // on screen.
    EXPECT_FALSE(f.files->open_model(path("missing.xml")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Fail load model from file");
    EXPECT_EQ(tree_lines(f.model_tree).at(0), "Pumping station");
}

TEST_F(FilesTest, AFailedOpenKeepsTheModelAndForgetsTheName)
{
    copy_example("pumping_station.xml", "station.xml");
    // 14 is the length of type="element", so the first element's type becomes "box", which the
    // loader does not know.
    write("broken.xml", model_xml("Broken").replace(model_xml("Broken").find("type=\"element\""), 14, "type=\"box\""));
    MainFrame &f = open_frame();
    dialogs.files = {path("station.xml")};
    menu(f.load_item);
    const Strings before = tree_lines(f.model_tree);

    struct Case {
        std::string file;
        const char *text;
    };
    // One missing file and one with an unknown element type. Both keep the loaded tree, but the
    // title falls back to "Untitled", so a later Save asks for a name instead of writing over the
    // failed path.
    for (const Case &c : {Case{"missing.xml", "Fail load model from file"}, Case{"broken.xml", "Unknown type element"}}) {
        dialogs.shown.clear();
        dialogs.files = {path(c.file)};
        menu(f.load_item);
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.file;
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(dialogs.shown[0].caption, "Open model exception.");
        EXPECT_EQ(f.GetTitle(), "Untitled");
        EXPECT_TRUE(f.save_item->IsEnabled());  // asks for a name
        EXPECT_EQ(tree_lines(f.model_tree), before);
        EXPECT_EQ(f.model.root.label, "Pumping station");
    }
    // A cancelled dialog changes nothing.
    dialogs.shown.clear();
    // The queued names are used up by the last load, so this file dialog returns as cancelled, and
    // no message and no change follow.
    menu(f.load_item);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(tree_lines(f.model_tree), before);
}

TEST_F(FilesTest, SaveAndSaveAsWriteTheModelAndFollowItsName)
{
    MainFrame &f = open_frame();
    add_element("Valve");
    // A name with no ending; the saved file gets ".xml" while the title keeps the name as typed.
    dialogs.files = {path("plant")};
    menu(f.save_as_item);
    EXPECT_EQ(dialogs.asked.at(0).title, "Save xml file");
    EXPECT_EQ(dialogs.asked.at(0).style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The title shows the name as chosen; the file gets the .xml ending.
    EXPECT_EQ(f.GetTitle(), path("plant"));
    EXPECT_EQ(wxString::FromUTF8(f.model.model_file.c_str()), path("plant.xml"));
    EXPECT_TRUE(exists("plant.xml"));
    EXPECT_FALSE(exists("plant"));
    expect_saved_state(true, true);

    // Any edit after a save disables Calculation until the model is saved again; Save stays
    // enabled.
    add_element("Gate");
    expect_saved_state(true, false);
    menu(f.save_item);
    EXPECT_FALSE(f.doc.edited());
    expect_saved_state(true, true);
    // A separate model object reads the written file back, proving the save wrote both elements in
    // the order they were added.
    rel::relModelingLight reread;
    reread.model_file = f.model.model_file;
    reread.load_model_e();
    ASSERT_EQ(reread.root.children.size(), 2u);
    EXPECT_EQ(reread.root.children[0]->label, "Valve");
    EXPECT_EQ(reread.root.children[1]->label, "Gate");
    EXPECT_TRUE(dialogs.shown.empty());

    // A place that cannot be written: the name is dropped and the user told.
    add_element("Lost");
    // The directory does not exist, so writing fails. The model keeps its edits and becomes
    // Untitled, with the star marking unsaved changes.
    dialogs.files = {path("no such dir/plant.xml")};
    menu(f.save_as_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Save as model");
    EXPECT_TRUE(dialogs.shown[0].text.StartsWith("Fail save model from file\n")) << dialogs.shown[0].text;
    EXPECT_EQ(f.GetTitle(), "Untitled*");
    EXPECT_TRUE(f.doc.edited());
    expect_saved_state(true, false);
}

TEST_F(FilesTest, NodesAreSavedAndLoadedUnderTheSelectedGroup)
{
    write("pair.xml", node_xml);
    copy_example("pumping_station.xml", "station.xml");
    MainFrame &f = open_frame();

    // With no tree item selected, Load node stops with a message before asking for a file.
    f.model_tree->Unselect();
    menu(f.load_node_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Select parent node.");
    EXPECT_EQ(dialogs.shown[0].caption, "Load node");

    // Loading and saving the station first leaves the model unedited, so the edited flag checked
    // after the node load comes from the load alone.
    dialogs.files = {path("station.xml")};
    menu(f.load_item);
    menu(f.save_item);
    select(f.model_tree, "Control cabinet");
    dialogs.files = {path("pair.xml")};
    menu(f.load_node_item);
    // Still one message, the one from the unselected attempt: the node load itself shows nothing.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(f.doc.edited());
    wxTreeItemId pair = find_text(f.model_tree, "Pair");
    ASSERT_TRUE(pair.IsOk());
    EXPECT_EQ(f.model_tree->GetItemText(f.model_tree->GetItemParent(pair)), "Control cabinet");
    EXPECT_EQ(f.model_tree->GetChildrenCount(pair), 2u);

    // Every node keeps a number of its own.
    std::vector<int> numbers;
    // std::function lets the lambda call itself while walking the tree depth first. It collects
    // the index of every node, the root included.
    std::function<void(rel::relBaseLight &)> collect = [&](rel::relBaseLight &e) {
        numbers.push_back(e.index);
        for (rel::relBaseLight *c : e.children) collect(*c);
    };
    collect(f.model.root);
    // After sorting, adjacent_find returns the first pair of equal neighbours, or end when all
    // differ. For {1, 2, 2} it points at the first 2, which would mean two nodes share an index.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());

    // The subtree saved as a node is the group with both elements.
    select(f.model_tree, "Pair");
    dialogs.files = {path("copy")};
    menu(f.save_as_node_item);
    EXPECT_EQ(dialogs.asked.back().title, "Save node xml file");
    rel::relBaseLight copy;
    // Reads the node file into a standalone element with no parent, so it holds only the saved
    // subtree.
    copy.xml_to_e((dir / "copy.xml").string(), nullptr);
    EXPECT_EQ(copy.label, "Pair");
    EXPECT_EQ(copy.type, rel::rel_type_and);
    ASSERT_EQ(copy.children.size(), 2u);
    EXPECT_EQ(copy.children[1]->label, "Right");

    // A node file that cannot be read leaves the tree as it was.
    const Strings before = tree_lines(f.model_tree);
    // A node whose type is "box", which the loader rejects.
    write("bad.xml", "<?xml version=\"1.0\"?>\n<element type=\"box\" label=\"Bad\" />\n");
    select(f.model_tree, "Seal");
    dialogs.files = {path("bad.xml")};
    menu(f.load_node_item);
    // Two messages: the first is still the earlier "Select parent node." one, and the second comes
    // from the rejected file.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Unknown type element");
    EXPECT_EQ(dialogs.shown[1].caption, "Load node");
    EXPECT_EQ(tree_lines(f.model_tree), before);
}

TEST_F(FilesTest, BasesAreLoadedOrKeptWithTheCommandsMessage)
{
    // One valid file per base kind, plus empty.xml, whose root is none of the expected sections.
    write("maint.xml", section("maint", "Crew B"));
    write("oper.xml", section("operation", "Standby"));
    write("print.xml", section("print", "P(10)"));
    write("library.xml", model_xml("Library"));
    write("empty.xml", "<?xml version=\"1.0\"?>\n<other />\n");
    MainFrame &f = open_frame();

    struct Case {
        wxMenuItem *item;
        std::string good;
        wxItemContainerImmutable *shown;
        Strings labels;
        const char *error_text;
        const char *caption;
    };
    const Case cases[] = {
        {f.load_base_maint_item, "maint.xml", f.base_maint_listbox, {"Crew B"}, "Maintenance not defined:",
         "Open base maint"},
        {f.load_base_oper_item, "oper.xml", f.base_oper_listbox, {"Standby"}, "Operations not defined",
         "Open base operation"},
        {f.load_base_rep_item, "print.xml", f.base_report_listbox, {"P(10)"}, "Ext. params report not defined",
         "Open base add report params"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        dialogs.shown.clear();
        // The two names answer the two loads in turn: the good file first, then empty.xml.
        dialogs.files = {path(c.good), path("empty.xml")};
        menu(c.item);
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(items(c.shown), c.labels);
        menu(c.item);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, c.error_text);
        EXPECT_EQ(dialogs.shown[0].caption, c.caption);
        // After the failed load the list still shows the labels from the good file, so a failed
        // base load keeps the previous base.
        EXPECT_EQ(items(c.shown), c.labels);
    }

    dialogs.shown.clear();
    // The same good-then-bad order for the element base. The failed load also clears the base's
    // file name, but the tree still shows the library loaded first.
    dialogs.files = {path("library.xml"), path("empty.xml")};
    menu(f.load_base_item);
    EXPECT_EQ(tree_lines(f.base_tree), (Strings{"Library", "  Library part"}));
    menu(f.load_base_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Model not definede");
    EXPECT_EQ(dialogs.shown[0].caption, "Open base exception.");
    EXPECT_EQ(f.base_model.model_file, "");
    EXPECT_EQ(tree_lines(f.base_tree), (Strings{"Library", "  Library part"}));
}

TEST_F(FilesTest, FailedNodeFileOverwriteShowsAMessage)
{
    MainFrame &f = open_example("pumping_station.xml", "station.xml");
    select(f.model_tree, "Main pump unit");
    // A node file that cannot be replaced: its name is taken by a directory
    // holding a file (no rename can replace it, not even for root).
    std::filesystem::create_directories(dir / "unit.xml" / "inside");
    dialogs.files = {path("unit.xml")};
    menu(f.save_as_node_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Save node");
    // The fixed text, then the library's detail naming the file.
    EXPECT_TRUE(dialogs.shown[0].text.StartsWith("Fail save model from file\n")) << dialogs.shown[0].text;
    // The message names the path it could not write, after the fixed first line.
    EXPECT_TRUE(dialogs.shown[0].text.Contains(path("unit.xml"))) << dialogs.shown[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "unit.xml" / "inside"));
    // Saving a node does not touch the model's edited state, whether the write fails or succeeds.
    EXPECT_FALSE(f.doc.edited());

    // The same node written elsewhere: no message.
    dialogs.files = {path("unit2.xml")};
    menu(f.save_as_node_item);
    // The count stays at the single message from the failed write: the successful node save adds
    // none.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(read("unit2.xml").find("label=\"Main pump unit\""), std::string::npos);
}

TEST_F(FilesTest, TitleMarksChangesAndRecentFilesReopen)
{
    copy_example("pumping_station.xml", "station.xml");
    write("plant.xml", model_xml("Plant"));
    MainFrame &f = open_frame();
    // Loads the station, then the plant, so the plant is the most recent entry in the history.
    for (const char *name : {"station.xml", "plant.xml"}) {
        dialogs.files = {path(name)};
        menu(f.load_item);
    }
    EXPECT_EQ(f.GetTitle(), path("plant.xml"));
    select(f.model_tree, "Plant part");
    fill({{f.count_text, "2"}});
    // Changing the count and clicking Edit marks the model changed, which adds a star to the
    // title; saving removes it.
    click(f.element_edit_button);
    EXPECT_EQ(f.GetTitle(), path("plant.xml") + "*");
    menu(f.save_item);
    EXPECT_EQ(f.GetTitle(), path("plant.xml"));

    // The most recent file first (earlier tests of this run may follow);
    // choosing an entry opens it.
    ASSERT_GE(f.files->recent_files.GetCount(), 2u);
    EXPECT_EQ(f.files->recent_files.GetHistoryFile(0), path("plant.xml"));
    EXPECT_EQ(f.files->recent_files.GetHistoryFile(1), path("station.xml"));
    // wxID_FILE1 stands for the first history entry, so wxID_FILE2 picks the second, station.xml,
    // and opens it.
    wxCommandEvent choose_recent(wxEVT_MENU, wxID_FILE2);
    f.ProcessWindowEvent(choose_recent);
    EXPECT_EQ(f.GetTitle(), path("station.xml"));
    EXPECT_EQ(f.model.root.label, "Pumping station");

    // Kept for the next session.
    close_frame();
    // A new window reads the history back. Reopening the station from the list moved it to the
    // front, so it is now first.
    MainFrame &g = open_frame();
    ASSERT_GE(g.files->recent_files.GetCount(), 2u);
    EXPECT_EQ(g.files->recent_files.GetHistoryFile(0), path("station.xml"));
    EXPECT_TRUE(dialogs.shown.empty());
}
