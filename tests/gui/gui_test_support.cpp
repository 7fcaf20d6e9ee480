#include "gui_test_support.h"

#include <fstream>

#include <wx/app.h>

int RecordingDialogs::message(const wxString &text, const wxString &caption, long, wxWindow *)
{
    shown.push_back({text, caption});
    return answer;
}

wxString RecordingDialogs::choose_file(wxWindow *, const wxString &, const wxString &, long)
{
    return wxEmptyString;
}

void FrameTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestorgui_test_XXXXXX").string();
    dir = mkdtemp(pattern.data());
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    set_user_dialogs(&dialogs);
}

void FrameTest::TearDown()
{
    close_frame();
    set_user_dialogs(nullptr);
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(dir);
}

MainFrame &FrameTest::open_frame()
{
    frame = new MainFrame(nullptr);
    frame->Show();
    return *frame;
}

void FrameTest::close_frame()
{
    if (!frame) return;
    frame->Destroy();
    wxTheApp->ProcessIdle();
    frame = nullptr;
}

void FrameTest::copy_example(const std::string &example, const std::string &name) const
{
    std::filesystem::copy_file(std::filesystem::path(KESTOR_SOURCE_DIR) / "examples" / example, dir / name);
}

void FrameTest::write(const std::string &name, const std::string &text) const
{
    std::ofstream(dir / name) << text;
}

void FrameTest::click(wxButton *button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

void FrameTest::choose(wxComboBox *combo, int position)
{
    combo->SetSelection(position);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(position);
    combo->ProcessWindowEvent(event);
}

static wxTreeItemId find_below(wxTreeCtrl *tree, const wxTreeItemId &item, const wxString &text)
{
    if (tree->GetItemText(item) == text) return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie)) {
        wxTreeItemId found = find_below(tree, c, text);
        if (found.IsOk()) return found;
    }
    return wxTreeItemId();
}

wxTreeItemId FrameTest::find_text(wxTreeCtrl *tree, const wxString &text)
{
    if (!tree->GetRootItem().IsOk()) return wxTreeItemId();
    return find_below(tree, tree->GetRootItem(), text);
}

wxTreeItemId FrameTest::select(wxTreeCtrl *tree, const wxString &text)
{
    wxTreeItemId item = find_text(tree, text);
    EXPECT_TRUE(item.IsOk()) << "no tree item " << text;
    if (item.IsOk()) {
        tree->UnselectAll();
        tree->SelectItem(item);
    }
    return item;
}

static void collect(wxTreeCtrl *tree, const wxTreeItemId &item, int depth, std::vector<std::string> &out)
{
    out.push_back(std::string(2 * depth, ' ') + std::string(tree->GetItemText(item).utf8_str()));
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
        collect(tree, c, depth + 1, out);
}

std::vector<std::string> FrameTest::tree_lines(wxTreeCtrl *tree)
{
    std::vector<std::string> out;
    if (tree->GetRootItem().IsOk()) collect(tree, tree->GetRootItem(), 0, out);
    return out;
}

void FrameTest::fill(const std::vector<std::pair<wxTextCtrl *, wxString>> &fields)
{
    for (const auto &[text, value] : fields) text->ChangeValue(value);
}
