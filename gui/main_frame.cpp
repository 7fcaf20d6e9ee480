#include "main_frame.h"

#include <wx/filename.h>
#include <wx/settings.h>

#include "rel_exception.h"
#include "rel_types.h"
#include "user_dialogs.h"

namespace {

wxString from_utf8(const std::string &s)
{
    return wxString::FromUTF8(s.c_str());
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
    images = new MyImages();
    if (images->GetImageCount() > 4) SetIcon(images->GetIcon(4));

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

    importance_page = new ImportancePage(m_notebook87, *this);
    m_notebook87->AddPage(importance_page, _("Importance"), false);

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseWindow, this);
    load_default();
}

MainFrame::~MainFrame()
{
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
    }
}

