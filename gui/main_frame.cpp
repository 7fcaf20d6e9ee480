#include "main_frame.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include "rel_exception.h"
#include "rel_types.h"
#include "user_dialogs.h"

namespace {

// Tree pictures: the images of MyImages scaled to the height of a tree line.
constexpr int tree_image_size = 16;

wxImageList *tree_image_list(const wxImageList &images)
{
    auto *list = new wxImageList(tree_image_size, tree_image_size, true, images.GetImageCount());
    for (int i = 0; i < images.GetImageCount(); ++i) {
        wxImage picture = images.GetBitmap(i).ConvertToImage();
        list->Add(wxBitmap(picture.Scale(tree_image_size, tree_image_size, wxIMAGE_QUALITY_HIGH)));
    }
    return list;
}

// Replaces the items of a combo box, keeping the selected position.
void replace_items(wxComboBox *combo, const wxArrayString &items)
{
    int selected = combo->GetSelection();
    combo->Set(items);
    if (selected != wxNOT_FOUND && selected < static_cast<int>(items.size())) combo->SetSelection(selected);
}

}  // namespace

MainFrame::MainFrame(wxWindow *parent)
    : MainFrameBaseClass(parent, wxID_ANY, _("Kestor"), wxDefaultPosition, wxSize(800, 800),
                         wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    title_name = GetTitle();
    images = new MyImages();
    if (images->GetImageCount() > 4) SetIcon(images->GetIcon(4));
    tree_images = tree_image_list(*images);
    model_tree->SetImageList(tree_images);
    base_tree->SetImageList(tree_images);

    calc_separator = "";
    calc_precision = 1;
    model.root.label = "System";
    model.root.type = rel::rel_type_or;

    show_model(model_tree);
    show_element(&model.root);

    model_edited = false;
    save_item->Enable(false);
    calc_item->Enable(false);
    save_button->Enable(false);
    calc_button->Enable(false);

    wxFont font = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    font.SetFamily(wxFONTFAMILY_TELETYPE);
    main_report_text->SetFont(font);
    report_text->SetFont(font);
    build_results_pages();  // results pages: gui/results_pages.cpp

    wxArrayString kinds;
    for (int t = rel::rel_type_unknown; t <= rel::rel_type_or; ++t)
        kinds.Add(from_utf8(rel::rel_type_to_string(static_cast<rel::rel_type>(t))));
    replace_items(type_combo, kinds);
    wxArrayString distrs;
    for (int d = rel::rel_distr_unknown; d <= rel::rel_distr_rayleigh; ++d)
        distrs.Add(from_utf8(rel::rel_type_probability_to_string(static_cast<rel::rel_type_probability>(d))));
    replace_items(distr_combo, distrs);

    ratio_label->SetLabel(wxString::FromUTF8("Rα/Rβ"));
    alpha_label->SetLabel(wxString::FromUTF8("α supplier risk"));
    beta_label->SetLabel(wxString::FromUTF8("β consumer risk"));

    // The second field of the status bar tells the state of the reports and
    // the progress of a run.
    status_bar->SetFieldsCount(2);
    const int widths[] = {-3, -2};
    status_bar->SetStatusWidths(2, widths);
    importance_page = new ImportancePage(m_notebook87, *this);
    m_notebook87->AddPage(importance_page, _("Importance"), false);

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseWindow, this);
    model_tree->Bind(wxEVT_TREE_SEL_CHANGING, &MainFrame::OnTreeSelChanging, this);
    model_tree->Bind(wxEVT_TREE_KEY_DOWN, &MainFrame::OnTreeKey, this);
    run_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &MainFrame::OnRunTimer, this, run_timer.GetId());

    std::vector<wxAcceleratorEntry> keys = extra_accelerators(*this);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));

    // File names are stored as they are: "$(" in a name is no variable.
    wxConfigBase::Get()->SetExpandEnvVars(false);
    recent_files.UseMenu(recent_menu);
    recent_files.Load(*wxConfigBase::Get());
    Bind(wxEVT_MENU, &MainFrame::OnRecentFile, this, wxID_FILE1, wxID_FILE9);

    show_every_tab();
    load_default();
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
    const int width = main_splitter->GetClientSize().x;
    if (width > tabs) main_splitter->SetSashPosition(std::max(width - tabs - 8, width / 4));
    Layout();
}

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
    run_timer.Stop();
    engine.cancel();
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
    model_edited = edited;
    calc_item->Enable(!edited);
    calc_button->Enable(!edited);
    if (edited && curves_page) set_results_state(ResultsState::out_of_date);  // results pages
    if (edited) {
        main_report_text->Clear();
        report_text->Clear();
        // The reports on disk no longer describe the model, even once it is saved.
        if (report_state == ReportState::current) report_state = ReportState::stale;
        if (!restoring) history.record(model_text());
    } else {
        history.mark_saved();
    }
    update_undo_items();
    update_title();
    show_run_state();
}

void MainFrame::update_title()
{
    SetTitle(model_edited && !title_name.empty() ? "*" + title_name : title_name);
}

void MainFrame::update_undo_items()
{
    undo_item->Enable(history.can_undo() && !run_active());
    redo_item->Enable(history.can_redo() && !run_active());
}

std::string MainFrame::model_text()
{
    // The library's writer goes through a file; the model keeps its own name.
    char name[] = "/tmp/kestorgui-history-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return history.current();
    ::close(fd);
    const std::string file_name = name;
    const std::string kept = model.model_file;
    std::string text;
    try {
        model.save_model_e(file_name + ".xml");
        std::ifstream in(file_name + ".xml", std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    } catch (const rel::relException &) {
        text = history.current();
    }
    model.model_file = kept;
    std::remove((file_name + ".xml").c_str());
    std::remove(file_name.c_str());
    return text;
}

void MainFrame::restore_model_text(const std::string &text)
{
    char name[] = "/tmp/kestorgui-history-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    ::close(fd);
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const std::string kept = model.model_file;
    try {
        load_model_file(model, name, model_tree);
    } catch (const rel::relException &e) {
        user_dialogs().message(from_utf8(e.what()), _("Undo"), wxOK | wxICON_ERROR, this);
    }
    std::remove(name);
    model.model_file = kept;
    fill_maint_controls();
    fill_report_controls();
    fill_oper_controls();
    show_actual_operations();
    shown_fields.clear();
    show_whole_model();
    // Back at the text of the file the model counts as saved again.
    restoring = true;
    model_edit(!history.at_saved());
    restoring = false;
}

void MainFrame::reset_history()
{
    history.reset(model_text());
    update_undo_items();
}

void MainFrame::OnUndo(wxCommandEvent &)
{
    if (run_active() || !history.can_undo()) return;
    restore_model_text(history.undo());
}

void MainFrame::OnRedo(wxCommandEvent &)
{
    if (run_active() || !history.can_redo()) return;
    restore_model_text(history.redo());
}

