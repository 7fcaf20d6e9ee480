/*
 * Builds the editor's main window on top of its widget base class and wires the document, the run
 * controller and the pages and commands that share them. The constructor creates those parts in
 * dependency order, adds the Importance and Cut sets pages, binds the menu events and loads the
 * default model. model_edit is the step every change of the model goes through: it sets the edited
 * flag and the calculate commands, marks the reports out of date, then updates the undo items, the
 * title and the status bar. The run controller's on_running and on_progress callbacks drive
 * set_running and show_run_state, which lock the model-changing commands during a run and report
 * its progress.
 */
#include "main_frame.h"

#include <algorithm>
#include <cmath>

#include <wx/aboutdlg.h>
#include <wx/persist.h>
#include <wx/persist/bookctrl.h>

#include "field_tips.h"
#include "rel_exception.h"
#include "rel_types.h"
#include "text_values.h"
#include "user_dialogs.h"
#include "user_guide.h"

namespace {

// Tree pictures: the images of MyImages scaled to the height of a tree line.
constexpr int tree_image_size = 16;

// Returns a new list holding every picture of images scaled to tree_image_size squares. The caller
// owns it: the window gives it to both trees with SetImageList, which leaves ownership with the
// window, and deletes it in its destructor.
wxImageList *tree_image_list(const wxImageList &images)
{
    auto *list = new wxImageList(tree_image_size, tree_image_size, true, images.GetImageCount());
    for (int i = 0; i < images.GetImageCount(); ++i) {
        wxImage picture = images.GetBitmap(i).ConvertToImage();
        list->Add(wxBitmap(picture.Scale(tree_image_size, tree_image_size, wxIMAGE_QUALITY_HIGH)));
    }
    return list;
}

}  // namespace

MainFrame::MainFrame(wxWindow *parent)
    : MainFrameBaseClass(parent, wxID_ANY, _("Kestor"), wxDefaultPosition, wxSize(800, 800),
                         wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    images = new MyImages();
    // Index 4 is read only when the list has more than four images; a shorter list leaves the
    // frame without an icon.
    if (images->GetImageCount() > 4) SetIcon(images->GetIcon(4));
    tree_images = tree_image_list(*images);
    model_tree->SetImageList(tree_images);
    base_tree->SetImageList(tree_images);

    // The callbacks are set before any part exists, so every later run reports its start, end and
    // progress to this window.
    run.on_running = [this](bool running) { set_running(running); };
    run.on_progress = [this] { show_run_state(); };
    // Each part takes references to the parts made before it (options before results, results
    // before elements, elements and catalogues before files, files before mef and calc), so moving
    // a line up would dereference an empty unique_ptr.
    options = std::make_unique<OptionsPage>(*this, doc);
    results = std::make_unique<ResultsPages>(*this, doc, run, *options);
    elements = std::make_unique<ElementPage>(*this, doc, run, *results, *this);
    catalogues = std::make_unique<CataloguePages>(*this, doc, *elements, *this);
    files = std::make_unique<FileCommands>(*this, doc, run, *this, *elements, *catalogues, *results, *options);
    mef = std::make_unique<MefCommands>(*this, doc, run, *this, *elements, *catalogues, *results, *files);
    calc = std::make_unique<CalcCommand>(*this, doc, run, *this, *elements, *catalogues, *results, *options, *files);
    html_export = std::make_unique<HtmlExportCommand>(*this, doc, run, *options);

    // Until load_default runs at the end of the constructor, the model is a single Or root
    // labelled System, shown in the tree and as the current element.
    model.root.label = "System";
    model.root.type = rel::rel_type_or;
    elements->show_model(model_tree);
    elements->show_element(&model.root);

    // The calculate commands start disabled; model_edit enables them whenever the model counts as
    // unedited.
    calc_item->Enable(false);
    calc_button->Enable(false);

    // The second field of the status bar tells the state of the reports and
    // the progress of a run.
    status_bar->SetFieldsCount(2);
    // Negative widths are proportions: the message field takes three fifths of the bar and the run
    // field two fifths.
    const int widths[] = {-3, -2};
    status_bar->SetStatusWidths(2, widths);
    // These two pages are added after the base class has built its own, so their tabs come last;
    // the notebook owns them, the window keeps only raw pointers.
    importance_page = new ImportancePage(m_notebook87, *this, doc, run, *options);
    m_notebook87->AddPage(importance_page, _("Importance"), false);
    cut_sets_page = new CutSetsPage(m_notebook87, *this, doc);
    m_notebook87->AddPage(cut_sets_page, _("Cut sets"), false);
    // Forgetting a run clears both pages, so neither keeps showing measures of a run the results
    // no longer hold.
    results->on_forget_run = [this] {
        importance_page->forget_results();
        cut_sets_page->forget_results();
    };
    // The Summary page's rank command runs the importance calculation at the end time, and a
    // finished importance display refreshes the summary in turn.
    importance_page->on_shown = [this] { results->refresh_summary(); };
    results->summary_page->on_rank = [this] { importance_page->calculate_at_end_time(); };
    // The page last open is restored once every page is in the notebook.
    wxPersistenceManager::Get().Restore(m_notebook87);

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseWindow, this);
    Bind(wxEVT_MENU, &MainFrame::OnUndo, this, undo_item->GetId());
    Bind(wxEVT_MENU, &MainFrame::OnRedo, this, redo_item->GetId());
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, exit_item->GetId());
    Bind(wxEVT_MENU, &MainFrame::OnAbout, this, about_item->GetId());
    // The guide goes first in the Help menu under wxID_HELP, which the Bind below uses to route F1
    // and the menu item.
    guide_item = help_menu->Insert(0, wxID_HELP, _("User guide\tF1"), _("The user guide, in the browser"));
    Bind(wxEVT_MENU, &MainFrame::OnUserGuide, this, wxID_HELP);

    // The table adds keys to the ones written in the menu labels, such as Alt+L, rather than
    // replacing them.
    std::vector<wxAcceleratorEntry> keys = extra_accelerators(*this);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));

    add_field_tips(*this);
    // The tabs are measured only now that every page is in the notebook; resetting the history
    // after loading the default model leaves nothing to undo at start.
    show_every_tab();
    files->load_default();
    reset_history();
}

// The tabs of the notebook need no scroll arrows: the sash leaves the
// notebook the width of all its tab labels.
void MainFrame::show_every_tab()
{
    int tabs = 0;
    for (size_t i = 0; i < m_notebook87->GetPageCount(); ++i)
        tabs += m_notebook87->GetTextExtent(m_notebook87->GetPageText(i)).x + 36;
    notebook_panel->SetMinSize(wxSize(tabs, -1));
    int width = main_splitter->GetClientSize().x;
    // Example: five tabs summing to 480 pixels in a splitter 500 wide, below 480 + 8 + 80: a frame
    // 520 wide grows to 520 + 480 + 8 + 125 − 500 = 633, unless the screen is narrower.
    if (width < tabs + 8 + 80) {
        // Too narrow for the tabs beside a tree of 80 pixels: the window
        // widens, within the screen, to leave the tree a quarter of it.
        const int wider = std::min(GetSize().x + tabs + 8 + width / 4 - width, wxGetClientDisplayRect().width);
        if (wider > GetSize().x) SetSize(wider, GetSize().y);
        Layout();
        width = main_splitter->GetClientSize().x;
    }
    // With a splitter 1000 wide and tabs of 480 the sash goes to max(512, 250) = 512, leaving the
    // notebook 488; the max never lets the tree fall below a quarter of the width.
    if (width > tabs) main_splitter->SetSashPosition(std::max(width - tabs - 8, width / 4));
    Layout();
}

// Static and taking the base class, so the bindings can be built from any set of these widgets; F5
// starts a calculation like the Calculation model menu item.
std::vector<wxAcceleratorEntry> MainFrame::extra_accelerators(const MainFrameBaseClass &f)
{
    return {
        {wxACCEL_CTRL, 'O', f.load_item->GetId()},
        {wxACCEL_CTRL, 'S', f.save_item->GetId()},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', f.save_as_item->GetId()},
        {wxACCEL_CTRL, 'N', f.new_item->GetId()},
        {wxACCEL_CTRL, 'Z', f.undo_item->GetId()},
        {wxACCEL_CTRL, 'Y', f.redo_item->GetId()},
        {wxACCEL_NORMAL, WXK_F5, f.calc_item->GetId()},
    };
}

MainFrame::~MainFrame()
{
    // A run still going ends with the window, telling no page.
    run.on_running = nullptr;
    run.on_progress = nullptr;
    // The image list is detached from both trees before it is deleted, so neither tree points at
    // freed pictures.
    model_tree->SetImageList(nullptr);
    base_tree->SetImageList(nullptr);
    delete tree_images;
    model_tree->DeleteAllItems();
    base_tree->DeleteAllItems();
    model.root.clear();
    model.maintenances.Clear();
    model.prints.Clear();
    delete images;
    images = nullptr;
}

void MainFrame::model_edit(bool edited)
{
    // A model that matches its saved file may be calculated; an edited one may not, until it is
    // saved or undone back to that state.
    doc.set_edited(edited);
    calc_item->Enable(!edited);
    calc_button->Enable(!edited);
    if (edited && results) results->set_results_state(ResultsState::out_of_date);
    if (edited) {
        results->clear_reports();
        if (importance_page) importance_page->mark_out_of_date();
        if (cut_sets_page) cut_sets_page->mark_out_of_date();
        // The reports on disk no longer describe the model, even once it is saved.
        if (run.results_state == ResultsState::ok) run.results_state = ResultsState::out_of_date;
    }
    update_undo_items();
    update_title();
    show_run_state();
}

void MainFrame::update_title()
{
    // A model that has no file yet is "Untitled"; changes not yet saved are marked.
    const wxString name = doc.title_name.empty() ? wxString(_("Untitled")) : doc.title_name;
    SetTitle(doc.edited() ? name + "*" : name);
}

void MainFrame::update_undo_items()
{
    // While a run goes on, undo and redo stay disabled even when the history has steps, since they
    // would change the model under the engine.
    undo_item->Enable(doc.history().can_undo() && !run_active());
    redo_item->Enable(doc.history().can_redo() && !run_active());
}

void MainFrame::reset_history()
{
    doc.reset_history();
    update_undo_items();
}

void MainFrame::restore(bool redo)
{
    if (run_active()) return;
    // The history restores the model's text; the file name in use is kept aside and put back
    // afterwards, so an undo never changes which file Save writes.
    const std::string kept = model.model_file;
    try {
        // No step to undo or redo: nothing changed, so the pages are left as they are.
        if (!(redo ? doc.redo(model_tree) : doc.undo(model_tree))) return;
    } catch (const rel::relException &e) {
        // A step that fails to read is reported, and the pages below are still refreshed from what
        // the document then holds.
        user_dialogs().message(from_utf8(e.what()), _("Undo"), wxOK | wxICON_ERROR, this);
    }
    model.model_file = kept;
    catalogues->show_model_records();
    elements->show_actual_operations();
    elements->forget_shown_values();
    elements->show_whole_model();
    // Back at the text of the file the model counts as saved again.
    model_edit(!doc.history().at_saved());
    doc.restored();
}

void MainFrame::OnUndo(wxCommandEvent &)
{
    restore(false);
}

void MainFrame::OnRedo(wxCommandEvent &)
{
    restore(true);
}

void MainFrame::show_run_state()
{
    wxString state;
    const EngineProgress &progress = run.progress();
    // An end time above zero means the engine has named the end of its grid; a negative progress
    // time means it has reported no time yet.
    const bool end_known = progress.end_time() > 0;
    if (run_active()) {
        if (progress.time() < 0)
            state = _("Calculation started");
        else if (end_known)
            state = wxString::Format(_("Calculation: t = %s of %s"), format_real(progress.time()),
                                     format_real(progress.end_time()));
        else
            state = wxString::Format(_("Calculation: t = %s"), format_real(progress.time()));
        // Until the engine names the end of its grid the bar cannot fill: it
        // pulses, and the time taken so far shows that the run goes on.
        if (!end_known) state += wxString::Format(_(", %s s"), format_real(std::floor(run.elapsed_seconds())));
    } else if (run.results_state == ResultsState::out_of_date) {
        state = _("Reports out of date: the model has changed since the last calculation");
        results->set_results_state(ResultsState::out_of_date);
    } else if (run.results_state == ResultsState::failed) {
        state = _("The last calculation failed");
    } else if (run.results_state == ResultsState::cancelled) {
        state = _("Cancelled");
    } else if (run.results_state == ResultsState::ok && !run.finished_at().empty()) {
        // The elapsed time is rounded to a tenth: 12.34 s shows as 12.3 s.
        state = wxString::Format(_("Calculation finished at %s in %s s"), run.finished_at(),
                                 format_real(std::round(run.elapsed_seconds() * 10) / 10));
    }
    status_bar->SetStatusText(state, 1);
    // The gauge's range is 1000, so a fraction of 0.25 fills it to 250; with no run it is emptied.
    if (run_active() && !end_known)
        run_gauge->Pulse();
    else
        run_gauge->SetValue(run_active() ? static_cast<int>(progress.fraction() * 1000) : 0);
}

void MainFrame::set_running(bool running)
{
    // Each item's enabled state is saved before the run disables it and put back after, so an item
    // already disabled, such as Undo with an empty history, stays disabled.
    wxMenuItem *const commands[] = {new_item,           load_item,           load_node_item, load_base_item,
                                    load_base_maint_item, load_base_rep_item, load_base_oper_item, save_item,
                                    save_as_item,       calc_item,           undo_item,      redo_item,
                                    import_mef_item};
    if (running) {
        commands_before_run.clear();
        for (wxMenuItem *item : commands) {
            commands_before_run.emplace_back(item, item->IsEnabled());
            item->Enable(false);
        }
    } else {
        // Clearing the list means a second end-of-run call restores nothing.
        for (const auto &[item, enabled] : commands_before_run) item->Enable(enabled);
        commands_before_run.clear();
    }
    // Pages that change the model; the trees and the report pages stay usable.
    for (wxWindow *w : {static_cast<wxWindow *>(element_panel), static_cast<wxWindow *>(base_tree_panel),
                        static_cast<wxWindow *>(maint_page), static_cast<wxWindow *>(report_param_page),
                        static_cast<wxWindow *>(oper_page), static_cast<wxWindow *>(options_page)})
        w->Enable(!running);
    load_button->Enable(!running);
    // These tool buttons follow their menu items, whose states were just restored.
    save_button->Enable(!running && save_item->IsEnabled());
    calc_button->Enable(!running && calc_item->IsEnabled());
    cancel_button->Enable(running);
    for (size_t i = 0; i < recent_menu->GetMenuItemCount(); ++i)
        recent_menu->FindItemByPosition(i)->Enable(!running);
    // The page is checked because a run callback can arrive before the constructor creates it.
    if (importance_page) importance_page->show_running(running);
    // While running, on_progress redraws the status; once the run ends, its final state is shown
    // here.
    if (!running) show_run_state();
}

void MainFrame::OnAbout(wxCommandEvent &)
{
    wxAboutDialogInfo info;
    info.SetVersion(KESTOR_VERSION);
    info.SetDescription(_("Kestor is a graphical editor for constructing a dependability model of a technical "
                          "system and calculating it with the engine kestor."));
    info.SetCopyright(_("Kestor: dependability calculation of technical systems."));
    info.SetLicence(_("This program is distributed in the hope that it will be useful, but without any "
                      "warranty; without even the implied warranty of merchantability or fitness for a "
                      "particular purpose."));
    user_dialogs().about(info, this);
}

void MainFrame::OnUserGuide(wxCommandEvent &)
{
    if (!open_user_guide())
        user_dialogs().message(_("The user guide could not be opened in the browser."), _("User guide"),
                               wxOK | wxICON_ERROR, this);
}

void MainFrame::OnExit(wxCommandEvent &)
{
    // Close(false) lets the close be vetoed, so it goes through OnCloseWindow's questions.
    Close(false);
}

void MainFrame::OnCloseWindow(wxCloseEvent &event)
{
    // A close that can be vetoed first asks about typed values, then about unsaved changes; either
    // refusal keeps the window, and the second question is skipped when the first refuses.
    if (event.CanVeto() && (!elements->apply_or_drop_typed_values() || !files->keep_or_save_changes())) {
        event.Veto();
        return;
    }
    // A run still going ends with the window; the model file stays as it was.
    run.cancel();
    // Skipping the event lets the default handler destroy the window.
    event.Skip();
}
