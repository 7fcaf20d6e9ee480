// Sets up the editor for a screenshot of its results pages and then waits in
// the main loop for scripts/screenshot-results.sh to take the picture:
//   kestorgui_results_shot curves|table|summary MODEL
// loads MODEL, calculates it on the year grid with a 10 h step and shows
// the Curves page with two nodes, the main report's "Calculation model"
// table, or the Summary page of a run with the Monte Carlo experiments and
// the elements ranked. Messages go to standard error instead of message boxes.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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
    wxString choose_file(wxWindow *, const wxString &, const wxString &, long, const wxString &) override
    {
        return file;
    }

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

// Follows the run going on to its end, as the window's timer would.
void wait_for_run(MainFrame *f)
{
    while (f->poll_run()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s curves|table|summary MODEL\n", argv[0]);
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
    if (what == "summary") {
        f->monte_carlo_check->SetValue(true);
        f->mc_runs_text->ChangeValue("2000");
    }
    command(f, f->calc_item);
    if (what == "summary") {
        wait_for_run(f);
        wxCommandEvent rank(wxEVT_BUTTON, f->results->summary_page->rank_button->GetId());
        f->results->summary_page->rank_button->ProcessWindowEvent(rank);
        wait_for_run(f);
        f->m_notebook87->SetSelection(f->m_notebook87->FindPage(f->results->summary_page));
    } else if (what == "curves") {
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
