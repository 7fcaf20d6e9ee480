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
    if (edited) {
        main_report_text->Clear();
        report_text->Clear();
    }
}

void MainFrame::set_model_filename(const wxString &name)
{
    model.model_file = std::string(name.mb_str());
    save_item->Enable(!name.empty());
    save_button->Enable(!name.empty());
    SetTitle(name);
}

void MainFrame::fill_maint_controls()
{
    maint_combo->Clear();
    maint_list->Clear();
    for (rel::relMaintenance *m : model.maintenances) {
        maint_combo->Append(from_utf8(m->label));
        maint_list->Append(from_utf8(m->label));
    }
    bool any = !maint_list->IsEmpty();
    maint_edit_button->Enable(any);
    maint_del_button->Enable(any);
}

// Loads the default model and bases from the working directory. The default
// model also serves as every record base for which no own file exists.
bool MainFrame::load_default()
{
    auto find_default = [](const char *plain) -> std::string {
        if (wxFileName::FileExists(plain)) return plain;
        std::string fallback = std::string("..") + plain;
        if (wxFileName::FileExists(fallback)) return fallback;
        return "";
    };
    const std::string model_name = find_default("default.xml");
    const std::string maint_name = find_default("default_maint.xml");
    const std::string report_name = find_default("default_report.xml");
    const std::string oper_name = find_default("default_operation.xml");
    const std::string base_name = find_default("default_base.xml");
    if (model_name.empty()) return false;

    try {
        model.model_file = model_name;
        model.load_model_e();
        fill_maint_controls();
        report_listbox->Clear();
        for (rel::relPrint *p : model.prints) report_listbox->Append(from_utf8(p->label));
        report_edit_button->Enable(!report_listbox->IsEmpty());
        report_del_button->Enable(!report_listbox->IsEmpty());

        base_maint_list.load_file_e(maint_name.empty() ? model_name : maint_name);
        base_maint_listbox->Clear();
        for (rel::relMaintenance *m : base_maint_list) base_maint_listbox->Append(from_utf8(m->label));
        base_print_list.load_file_e(report_name.empty() ? model_name : report_name);
        base_report_listbox->Clear();
        for (rel::relPrint *p : base_print_list) base_report_listbox->Append(from_utf8(p->label));
        base_oper_list.load_file_e(oper_name.empty() ? model_name : oper_name);
        base_oper_listbox->Clear();
        for (rel::relOperation *o : base_oper_list) base_oper_listbox->Append(from_utf8(o->label));

        // The element page ticks operations by position in operations_checklist,
        // so the list must match the loaded model before an element is shown.
        show_actual_operations();
        show_model(model_tree);
        show_element(&model.root);
        model_tree->ExpandAll();
    } catch (const rel::relException &e) {
        user_dialogs().message(e.what(), _("Open default"), wxOK | wxCENTRE, nullptr);
        return false;
    }

    if (!base_name.empty()) {
        base_model.model_file = base_name;
        try {
            base_model.load_model_e();
        } catch (const rel::relException &e) {
            user_dialogs().message(e.what(), _("Open base exception."), wxOK | wxCENTRE, nullptr);
            base_model.model_file = "";
        }
        show_base(base_tree);
    }
    return true;
}

// Commands of the catalogue pages, the file menu and the calculation run.
void MainFrame::OnMaintSel(wxCommandEvent &event)
{
    OnSelectMaint(event);
}
void MainFrame::OnSelectMaint(wxCommandEvent &) {}
void MainFrame::OnMaintAdd(wxCommandEvent &) {}
void MainFrame::OnMaintEdit(wxCommandEvent &) {}
void MainFrame::OnMaintDel(wxCommandEvent &) {}
void MainFrame::OnBaseMaintSel(wxCommandEvent &) {}
void MainFrame::OnSelectReport(wxCommandEvent &) {}
void MainFrame::OnReportAdd(wxCommandEvent &) {}
void MainFrame::OnReportEdit(wxCommandEvent &) {}
void MainFrame::OnReportDel(wxCommandEvent &) {}
void MainFrame::OnSelectBaseReport(wxCommandEvent &) {}
void MainFrame::OnOperSelectEdit(wxCommandEvent &) {}
void MainFrame::OnOperAdd(wxCommandEvent &) {}
void MainFrame::OnOperEdit(wxCommandEvent &) {}
void MainFrame::OnOperDel(wxCommandEvent &) {}
void MainFrame::OnBaseOperatSel(wxCommandEvent &) {}
void MainFrame::OnAutoSizerClick(wxCommandEvent &) {}
void MainFrame::OnNew(wxCommandEvent &) {}
void MainFrame::OnOpen(wxCommandEvent &) {}
void MainFrame::OnLoadNode(wxCommandEvent &) {}
void MainFrame::OnLoadBase(wxCommandEvent &) {}
void MainFrame::OnLoadBaseMaint(wxCommandEvent &) {}
void MainFrame::OnLoadBaseRep(wxCommandEvent &) {}
void MainFrame::OnLoadBaseOper(wxCommandEvent &) {}
void MainFrame::OnSave(wxCommandEvent &) {}
void MainFrame::OnSaveAs(wxCommandEvent &) {}
void MainFrame::OnSaveAsNode(wxCommandEvent &) {}
void MainFrame::OnCalc(wxCommandEvent &) {}
void MainFrame::OnExit(wxCommandEvent &) {}
void MainFrame::OnAbout(wxCommandEvent &) {}
