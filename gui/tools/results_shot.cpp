// Sets up the editor for a screenshot of its results pages and then waits in
// the main loop for scripts/screenshot-results.sh to take the picture:
//   kestorgui_results_shot curves|table MODEL
// loads MODEL, calculates it on the year grid with a 10 h step and shows
// either the Curves page with two nodes or the main report's "Calculation
// model" table. Messages go to standard error instead of message boxes.
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "main_frame.h"
#include "user_dialogs.h"

namespace {

class ScriptDialogs : public UserDialogs {
public:
    explicit ScriptDialogs(wxString model) : file(std::move(model)) {}
    int message(const wxString &text, const wxString &caption, long, wxWindow *) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
        return wxOK;
    }
    wxString choose_file(wxWindow *, const wxString &, const wxString &, long) override { return file; }

private:
    wxString file;
};

wxTreeItemId find(wxTreeCtrl *tree, const wxTreeItemId &item, const wxString &text)
{
    if (tree->GetItemText(item) == text) return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
        if (wxTreeItemId found = find(tree, c, text); found.IsOk()) return found;
    return {};
}

void command(MainFrame *f, wxMenuItem *item)
{
    wxCommandEvent event(wxEVT_MENU, item->GetId());
    event.SetEventObject(f);
    f->ProcessWindowEvent(event);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s curves|table MODEL\n", argv[0]);
        return 2;
    }
    const std::string what = argv[1];
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return 2;
    wxImage::AddHandler(new wxPNGHandler);
    ScriptDialogs dialogs(wxString::FromUTF8(argv[2]));
    set_user_dialogs(&dialogs);

    auto *f = new MainFrame(nullptr);
    f->SetSize(1280, 860);
    f->main_splitter->SetSashPosition(260);
    f->Show();
    command(f, f->load_item);
    f->SetTitle("Kestor");  // the script finds the window by this title
    f->autosizer_check->SetValue(false);
    f->start_time_text->ChangeValue("0");
    f->end_time_text->ChangeValue("8760");
    f->incr_time_text->ChangeValue("10");
    f->model_tree->SelectItem(find(f->model_tree, f->model_tree->GetRootItem(), "Motor"));
    command(f, f->calc_item);
    if (what == "curves") {
        f->results->curves_page->check_node(5, true);
        f->m_notebook87->SetSelection(f->m_notebook87->FindPage(f->results->curves_page));
    } else {
        f->results->main_report_table->show_table(f->results->main_report_table->table_choice->FindString("Calculation model"));
        f->results->main_report_table->table_choice->SetStringSelection("Calculation model");
        f->m_notebook87->SetSelection(f->m_notebook87->FindPage(f->main_report_page));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    wxTheApp->OnRun();
    wxEntryCleanup();
    return 0;
}
