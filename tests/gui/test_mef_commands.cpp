// File → Import MEF... and Export MEF...: the editor exchanges its model with
// Open-PSA MEF files through the library, with every refusal in a message box.
#include <wx/filedlg.h>

#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

// A small tree: the gate "top", labelled "Loss of water", ORs two basic events. "pump" is
// exponential with rate 0.001 and "valve" is Weibull with the floats 2000, 2 and 0. The tests
// derive their variants from it by string edits.
const char *const foreign_tree = R"(<?xml version="1.0"?>
<opsa-mef><define-fault-tree name="FT">
  <define-gate name="top"><label>Loss of water</label><or><basic-event name="pump"/><basic-event name="valve"/></or></define-gate>
  <define-basic-event name="pump"><exponential><float value="0.001"/><system-mission-time/></exponential></define-basic-event>
  <define-basic-event name="valve"><Weibull><float value="2000"/><float value="2"/><float value="0"/><system-mission-time/></Weibull></define-basic-event>
</define-fault-tree></opsa-mef>
)";

}  // namespace

class MefCommandsTest : public FrameTest {};

TEST_F(MefCommandsTest, ImportMakesAnUnsavedModelThatSaveAsWrites)
{
    write("tree.mef", foreign_tree);
    MainFrame &f = open_frame();
    // dialogs.files supplies the path the next file dialog returns, so no dialog waits for a user.
    dialogs.files = {path("tree.mef")};
    menu(f.import_mef_item);
    // A clean import shows no message box. dialogs.asked records the title and style of the file
    // dialog.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.asked.at(0).title, "Import MEF file");
    EXPECT_EQ(dialogs.asked.at(0).style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // The tree shows the gate by its label, with its children indented two spaces.
    EXPECT_EQ(tree_lines(f.model_tree), (Strings{"Loss of water", "  pump", "  valve"}));
    // An imported model is edited but has no name: the title is "Untitled*" and Save must ask for
    // a file.
    EXPECT_TRUE(f.doc.edited());
    EXPECT_TRUE(f.save_item->IsEnabled());  // asks for a name
    EXPECT_FALSE(f.calc_item->IsEnabled());
    EXPECT_EQ(f.GetTitle(), "Untitled*");

    dialogs.files = {path("water.xml")};
    menu(f.save_as_item);
    // Reads the saved file back through the library alone, without the window.
    rel::relModelingLight reread;
    reread.model_file = std::string(path("water.xml").utf8_str());
    reread.load_model_e();
    ASSERT_EQ(reread.root.children.size(), 2u);
    EXPECT_EQ(reread.root.children[0]->distr.type, rel::rel_distr_exp);
    // Rate 0.001 is stored as med = 1 / 0.001 = 1000.
    EXPECT_EQ(reread.root.children[0]->distr.med, 1000);
    EXPECT_EQ(reread.root.children[1]->distr.type, rel::rel_distr_weibull);
    // The valve's second Weibull float, 2, is stored in dev.
    EXPECT_EQ(reread.root.children[1]->distr.dev, 2);
}

TEST_F(MefCommandsTest, RefusedImportKeepsTheModelAndNamesTheConstruct)
{
    std::string refused = foreign_tree;
    // Renames both the opening and the closing tag. Each find returns the first, and only,
    // occurrence.
    refused.replace(refused.find("<or>"), 4, "<imply>").replace(refused.find("</or>"), 5, "</imply>");
    write("refused.mef", refused);
    MainFrame &f = open_example("pumping_station.xml", "station.xml");
    const Strings before = tree_lines(f.model_tree);

    dialogs.files = {path("refused.mef")};
    menu(f.import_mef_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Import MEF");
    // The library's reason follows the generic failure line. It names the gate and lists the gate
    // kinds that are accepted.
    EXPECT_EQ(dialogs.shown[0].text, "Fail load model from file\nMEF import: gate kind <imply> in gate 'top' "
                                     "(supported: 'or', 'and', 'atleast', 'not', 'nand', 'nor', 'xor', 'iff')");
    // After the refusal the tree, the title and the edited flag all match the model that was
    // loaded before.
    EXPECT_EQ(tree_lines(f.model_tree), before);
    EXPECT_EQ(f.GetTitle(), path("station.xml"));
    EXPECT_FALSE(f.doc.edited());
}

TEST_F(MefCommandsTest, ImportNamesTheDefinitionsItLeavesOut)
{
    std::string tree = foreign_tree;
    // Adds "spare" just before the closing tag. No gate refers to it.
    tree.insert(tree.find("</define-fault-tree>"), "<define-basic-event name=\"spare\"><exponential><float value=\"0.1\"/>"
                                                   "<system-mission-time/></exponential></define-basic-event>");
    write("tree.mef", tree);
    MainFrame &f = open_frame();
    dialogs.files = {path("tree.mef")};
    menu(f.import_mef_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Import MEF");
    // This is a warning, not a refusal: the message counts and names the unused events, and the
    // rest of the tree is still imported.
    EXPECT_EQ(dialogs.shown[0].text, "MEF import: 1 basic event used by no gate of the tree, left out of the model: 'spare'\n");
    EXPECT_EQ(tree_lines(f.model_tree), (Strings{"Loss of water", "  pump", "  valve"}));
}

TEST_F(MefCommandsTest, ExportWritesTheTreeOrNamesEveryElementWithoutExactForm)
{
    MainFrame &f = open_example("pumping_station.xml", "station.xml");

    // the example holds a normal law: refused, nothing written
    dialogs.files = {path("station.mef")};
    menu(f.export_mef_item);
    // The save dialog asks before overwriting an existing file.
    EXPECT_EQ(dialogs.asked.back().style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Export MEF");
    // Each element without an exact MEF form is listed with its index, label and law. One such
    // element blocks the whole export.
    EXPECT_EQ(dialogs.shown[0].text, "Fail save model from file\nThese elements have no exact Open-PSA MEF form:\n"
                                     "Element [5] Seal: normal law");
    EXPECT_FALSE(exists("station.mef"));

    // without it, the tree is written with the Options page's end time as mission time
    rel::relBaseLight *seal = find_label(f.model.root, "Seal");
    ASSERT_NE(seal, nullptr);
    // Changes Seal from the normal law to Weibull, which removes the only element the export
    // refused.
    seal->distr.type = rel::rel_distr_weibull;
    // Automatic grid is turned off before the end time is typed, so the value 1500 stands and
    // becomes the mission time in the file.
    tick(f.autosizer_check, false);
    f.end_time_text->SetValue("1500");
    dialogs.shown.clear();
    dialogs.files = {path("station.mef")};
    menu(f.export_mef_item);
    ASSERT_EQ(dialogs.shown.size(), 1u);  // the export is confirmed
    // A successful export is confirmed in a message box that names the target path.
    EXPECT_EQ(dialogs.shown[0].text, "The model was exported as an Open-PSA MEF fault tree to " + path("station.mef") + ".");
    const std::string mef = read("station.mef");
    EXPECT_NE(mef.find("<opsa-mef>"), std::string::npos);
    EXPECT_NE(mef.find("name=\"kestor-mission-time\" value=\"1500\""), std::string::npos);
}
