/*
 * Runs the GUI tests against the real main window. RecordingDialogs is installed as the
 * user-dialog hook, so message boxes, file choosers and the About box are recorded and answered
 * from its fields instead of shown. FrameTest gives each test a fresh temporary working directory
 * and opens a MainFrame. It drives the window by building wx command, list and checkbox events and
 * sending them through ProcessWindowEvent, as a user's action would, and it reads tree, list and
 * table contents back as strings. SetUp must run before any helper, because paths, the working
 * directory and the dialog hook depend on it.
 */
#include "gui_test_support.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <wx/aboutdlg.h>
#include <wx/app.h>

// Only text and caption are recorded; style and parent are ignored. Every call returns the same
// preset answer, so a test that needs different answers must change answer between calls.
int RecordingDialogs::message(const wxString &text, const wxString &caption, long, wxWindow *)
{
    shown.push_back({text, caption});
    return answer;
}

// Each request is logged in asked, even one answered as a cancel, so tests can check the title,
// filter and offered name of a chooser that received no file.
wxString RecordingDialogs::choose_file(wxWindow *, const wxString &title, const wxString &wildcard, long style,
                                      const wxString &default_name)
{
    asked.push_back({title, wildcard, style, default_name});
    // An empty result stands for a cancelled chooser. Files form a queue, so a test can prepare
    // several answers in the order the choosers will appear.
    if (files.empty()) return wxEmptyString;
    wxString file = files.front();
    files.pop_front();
    return file;
}

void RecordingDialogs::about(const wxAboutDialogInfo &info, wxWindow *)
{
    // Only description and version are kept, in two parallel vectors with one entry per About
    // call.
    about_descriptions.push_back(info.GetDescription());
    about_versions.push_back(info.GetVersion());
}

void FrameTest::SetUp()
{
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
    // std::string passed through data().
    std::string pattern = (std::filesystem::temp_directory_path() / "kestorgui_test_XXXXXX").string();
    dir = mkdtemp(pattern.data());
    // The previous working directory is saved so TearDown can go back to it before deleting the
    // scratch directory.
    old_cwd = std::filesystem::current_path();
    // From here on, relative paths the window uses resolve inside the scratch directory.
    std::filesystem::current_path(dir);
    set_user_dialogs(&dialogs);
}

void FrameTest::TearDown()
{
    // The frame is destroyed first, while the recorder is still installed and the directory still
    // exists.
    close_frame();
    set_user_dialogs(nullptr);
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(dir);
}

MainFrame &FrameTest::open_frame()
{
    // The frame has no parent; the fixture keeps the raw pointer, and close_frame or TearDown
    // disposes of it. Tests that open several windows in a loop call close_frame between them.
    frame = new MainFrame(nullptr);
    frame->Show();
    return *frame;
}

void FrameTest::close_frame()
{
    // Returns at once when no frame is open, so a test that already closed its window can still
    // reach TearDown.
    if (!frame) return;
    frame->Destroy();
    // Destroy only schedules the deletion; processing idle events lets wx delete the window now,
    // before the pointer is dropped and the next frame opens.
    wxTheApp->ProcessIdle();
    frame = nullptr;
}

void FrameTest::copy_example(const std::string &example, const std::string &name) const
{
    // With default options, copy_file throws when the target already exists.
    std::filesystem::copy_file(std::filesystem::path(KESTOR_SOURCE_DIR) / "examples" / example, dir / name);
}

MainFrame &FrameTest::open_loaded(const std::string &name)
{
    MainFrame &f = open_frame();
    // Replaces any queued answers with the one file the Load chooser will return, then fires the
    // menu command as File > Load would.
    dialogs.files = {path(name)};
    menu(f.load_item);
    return f;
}

MainFrame &FrameTest::open_example(const std::string &example, const std::string &name)
{
    copy_example(example, name);
    return open_loaded(name);
}

MainFrame &FrameTest::open_written(const std::string &name, const std::string &text)
{
    write(name, text);
    return open_loaded(name);
}

void FrameTest::click_column(wxListCtrl *table, int column)
{
    // The event carries the table's id and object, and m_col, the clicked column, is set directly
    // on it.
    wxListEvent event(wxEVT_LIST_COL_CLICK, table->GetId());
    event.SetEventObject(table);
    event.m_col = column;
    table->ProcessWindowEvent(event);
}

std::vector<std::string> FrameTest::cells(const wxListCtrl *table, int column)
{
    std::vector<std::string> out;
    // Cell text is converted to UTF-8 so rows compare against std::string literals; an empty table
    // yields an empty vector.
    for (int i = 0; i < table->GetItemCount(); ++i) out.push_back(table->GetItemText(i, column).utf8_str().data());
    return out;
}

void FrameTest::write(const std::string &name, const std::string &text) const
{
    // The temporary stream is flushed and closed at the end of the statement; an existing file is
    // overwritten.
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
    // The selection is set first and then reported, so a handler that reads either the control or
    // the event's int sees the new position.
    combo->SetSelection(position);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(position);
    combo->ProcessWindowEvent(event);
}

static wxTreeItemId find_below(wxTreeCtrl *tree, const wxTreeItemId &item, const wxString &text)
{
    // Pre-order search: an item is tested before its children, and the first match in child order
    // wins, so later duplicates are never returned.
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
    // An empty tree has no valid root, and this check keeps find_below from being called on it.
    if (!tree->GetRootItem().IsOk()) return wxTreeItemId();
    return find_below(tree, tree->GetRootItem(), text);
}

wxTreeItemId FrameTest::select(wxTreeCtrl *tree, const wxString &text)
{
    wxTreeItemId item = find_text(tree, text);
    // A missing item records a non-fatal failure and leaves the selection unchanged, so the test
    // goes on.
    EXPECT_TRUE(item.IsOk()) << "no tree item " << text;
    if (item.IsOk()) {
        // Clearing first keeps a multi-selection tree from also holding the previous item.
        tree->UnselectAll();
        tree->SelectItem(item);
    }
    return item;
}

static void collect(wxTreeCtrl *tree, const wxTreeItemId &item, int depth, std::vector<std::string> &out)
{
    // Depth 0 is the root; a child of the root at depth 1 gets two blanks, giving lines such as
    // "System" and "  Pump".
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
    // ChangeValue sets the text without sending a text-change event.
    for (const auto &[text, value] : fields) text->ChangeValue(value);
}

std::string model_xml(const std::string &root, const std::string &maint, const std::string &oper,
                      const std::string &print)
{
    // Each catalogue section is written even when empty, and the element is labelled root plus "
    // part"; for example, root "Top" gives "Top part".
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<maint>\n";
    if (!maint.empty())
        xml += "<item id=\"1\" label=\"" + maint + "\" interval=\"100\" detect=\"1\" coming=\"2\" supply=\"3\" />\n";
    xml += "</maint>\n<print>\n";
    if (!print.empty()) xml += "<item pt=\"1000\" label=\"" + print + "\" />\n";
    xml += "</print>\n<operation>\n";
    if (!oper.empty()) xml += "<item index=\"1\" label=\"" + oper + "\" />\n";
    xml += "</operation>\n<element type=\"or\" label=\"" + root + "\" count_or=\"1\">\n"
           "<element type=\"element\" label=\"" + root + " part\" count_or=\"1\">\n"
           "<fail distr=\"exp\" med=\"1000\" dev=\"0\" />\n</element>\n</element>\n";
    return xml;
}

wxString FrameTest::path(const std::string &name) const
{
    // Converted from UTF-8 so that names with non-ASCII characters survive into the wxString.
    return wxString::FromUTF8((dir / name).string().c_str());
}

std::string FrameTest::read(const std::string &name) const
{
    std::ifstream in(dir / name);
    // Reads the whole file as bytes; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FrameTest::exists(const std::string &name) const
{
    return std::filesystem::exists(dir / name);
}

void FrameTest::menu(wxMenuItem *item)
{
    wxCommandEvent event(wxEVT_MENU, item->GetId());
    // The event's object is the frame rather than the menu item, and the frame processes it.
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}

void FrameTest::pick(wxListBox *list, int position)
{
    if (position == wxNOT_FOUND)
        list->SetSelection(wxNOT_FOUND);
    else
        list->SetSelection(position);
    // The event's int carries the same position, wxNOT_FOUND included, so a deselection is
    // reported as well.
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(position);
    list->ProcessWindowEvent(event);
}

void FrameTest::tick(wxCheckBox *box, bool value)
{
    // The box is set first, and then the change is reported with the value as the event's int.
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(value);
    box->ProcessWindowEvent(event);
}

std::vector<std::string> FrameTest::items(const wxItemContainerImmutable *control)
{
    std::vector<std::string> out;
    // Works for both list boxes and combo boxes through the shared item-container interface.
    for (unsigned int i = 0; i < control->GetCount(); ++i) out.push_back(std::string(control->GetString(i).utf8_str()));
    return out;
}

rel::relBaseLight *find_label(rel::relBaseLight &e, const std::string &label)
{
    // A node is checked before its children, and children are checked in order.
    if (e.label == label) return &e;
    for (rel::relBaseLight *c : e.children)
        if (rel::relBaseLight *found = find_label(*c, label)) return found;
    return nullptr;
}

void EngineFrameTest::SetUp()
{
    FrameTest::SetUp();
    // The final 1 overwrites any value already in the environment.
    setenv("KESTOR_ENGINE", KESTOR_ENGINE_PATH, 1);
}

void EngineFrameTest::TearDown()
{
    // Unset before the base teardown so that the variable does not carry into the next test.
    unsetenv("KESTOR_ENGINE");
    FrameTest::TearDown();
}

void EngineFrameTest::fixed_grid(const wxString &end)
{
    // The autosizer is unticked through a checkbox event so the window reacts as it would to a
    // user; the three times are then set without events.
    tick(frame->autosizer_check, false);
    frame->start_time_text->ChangeValue("0");
    frame->end_time_text->ChangeValue(end);
    frame->incr_time_text->ChangeValue("10");
}

void EngineFrameTest::failing_engine(const std::string &words)
{
    // The words sit inside single quotes in the script, so they must not contain a single quote
    // themselves.
    write("fail.sh", "#!/bin/sh\necho '" + words + "' >&2\nexit 2\n");
    // owner_all replaces the permissions with read, write and execute for the owner, which makes
    // the script runnable.
    std::filesystem::permissions(dir / "fail.sh", std::filesystem::perms::owner_all);
    // Overrides the engine set by SetUp for the rest of the test; TearDown unsets it.
    setenv("KESTOR_ENGINE", (dir / "fail.sh").c_str(), 1);
}

// Polls every 5 ms for as long as poll_run returns true. There is no time limit, so a run that
// never ends keeps the test here.
void EngineFrameTest::wait_for_run()
{
    while (frame->poll_run()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
