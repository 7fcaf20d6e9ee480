// The File commands: new model, open, save, nodes, the default files and the
// element and record bases.
#include <memory>

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <wx/config.h>

#include "main_frame.h"
#include "rel_exception.h"
#include "rel_report_files.h"
#include "rel_xml_file.h"
#include "user_dialogs.h"

namespace {

const char *const xml_wildcard = "xml files (*.xml)|*.xml";

// A file name as the library's byte string: the C library's locale
// conversion, or UTF-8 when the locale cannot represent the name.
std::string file_bytes(const wxString &name)
{
    std::string bytes(name.mb_str());
    if (bytes.empty() && !name.empty()) bytes = std::string(name.utf8_str());
    return bytes;
}

wxString exception_text(const rel::relException &e)
{
    return from_utf8(e.what());
}

void show_error(const wxString &text, const wxString &caption)
{
    user_dialogs().message(text, caption, wxOK | wxCENTRE, nullptr);
}

wxString choose_open_file(wxWindow *parent)
{
    return user_dialogs().choose_file(parent, _("Open xml file"), xml_wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

template <typename List>
void fill_labels(wxListBox *box, const List &list)
{
    box->Clear();
    for (const auto *record : list) box->Append(from_utf8(record->label));
}

}  // namespace

void MainFrame::set_model_filename(const wxString &name)
{
    model.model_file = file_bytes(name);
    save_item->Enable(!name.empty());
    save_button->Enable(!name.empty());
    title_name = name;
    update_title();
}

void MainFrame::add_recent_file(const wxString &path)
{
    recent_files.AddFileToHistory(path);
    recent_files.Save(*wxConfigBase::Get());
    wxConfigBase::Get()->Flush();
}

void MainFrame::OnRecentFile(wxCommandEvent &event)
{
    const wxString path = recent_files.GetHistoryFile(static_cast<size_t>(event.GetId() - wxID_FILE1));
    if (path.empty() || run_active() || !apply_or_drop_typed_values() || !keep_or_save_changes()) return;
    if (!open_model(path)) {
        // A file that cannot be opened any more leaves the list.
        recent_files.RemoveFileFromHistory(static_cast<size_t>(event.GetId() - wxID_FILE1));
        recent_files.Save(*wxConfigBase::Get());
    }
}

void MainFrame::update_maint_buttons()
{
    const bool any = !maint_list->IsEmpty();
    maint_edit_button->Enable(any);
    maint_del_button->Enable(any);
}

void MainFrame::update_oper_buttons()
{
    const bool any = !oper_listbox->IsEmpty();
    oper_edit_button->Enable(any);
    oper_del_button->Enable(any);
}

void MainFrame::update_report_buttons()
{
    const bool any = !report_listbox->IsEmpty();
    report_edit_button->Enable(any);
    report_del_button->Enable(any);
}

void MainFrame::fill_maint_controls()
{
    maint_combo->Clear();
    fill_labels(maint_list, model.maintenances);
    for (rel::relMaintenance *m : model.maintenances) maint_combo->Append(from_utf8(m->label));
    update_maint_buttons();
}

void MainFrame::refill_maint_combo()
{
    rel::relMaintenance *chosen = selected_maint();
    maint_combo->Clear();
    for (rel::relMaintenance *m : model.maintenances) maint_combo->Append(from_utf8(m->label));
    for (std::size_t i = 0; i < model.maintenances.size(); ++i)
        if (model.maintenances[i] == chosen) maint_combo->SetSelection(static_cast<int>(i));
}

void MainFrame::fill_report_controls()
{
    fill_labels(report_listbox, model.prints);
    update_report_buttons();
}

void MainFrame::fill_oper_controls()
{
    fill_labels(oper_listbox, model.operations);
    update_oper_buttons();
}

void MainFrame::show_whole_model()
{
    show_model(model_tree);
    show_element(&model.root);
    model_tree->ExpandAll();
}

void MainFrame::load_model_file(rel::relModelingLight &target, const std::string &file_name, wxTreeCtrl *tree)
{
    {
        rel::relModelingLight trial;
        trial.model_file = file_name;
        trial.load_model_e();
    }
    // The tree's items point into the model that is about to be replaced.
    if (tree) tree->DeleteAllItems();
    target.root.clear();
    target.operations.Clear();
    target.maintenances.Clear();
    target.prints.Clear();
    target.model_file = file_name;
    target.load_model_e();
}

// Loads the default model and bases from the working directory. The default
// model also serves as every record base for which no own file exists. The
// model and the record bases are read completely before any of them replaces
// what the window holds, so a file that cannot be read changes nothing.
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
        {
            rel::relModelingLight trial;
            trial.model_file = model_name;
            trial.load_model_e();
        }
        rel::relMaintenanceList maints;
        maints.load_file_e(maint_name.empty() ? model_name : maint_name);
        rel::relPrintList prints;
        prints.load_file_e(report_name.empty() ? model_name : report_name);
        rel::relOperationList opers;
        opers.load_file_e(oper_name.empty() ? model_name : oper_name);

        load_model_file(model, model_name, model_tree);
        base_maint_list.swap(maints);
        base_print_list.swap(prints);
        base_oper_list.swap(opers);
    } catch (const rel::relException &e) {
        if (!model_tree->GetRootItem().IsOk()) show_whole_model();
        show_error(exception_text(e), _("Open default"));
        return false;
    }
    fill_maint_controls();
    fill_report_controls();
    fill_oper_controls();
    fill_labels(base_maint_listbox, base_maint_list);
    fill_labels(base_report_listbox, base_print_list);
    fill_labels(base_oper_listbox, base_oper_list);
    // The element page ticks operations by position in operations_checklist,
    // so the list must match the loaded model before an element is shown.
    show_actual_operations();
    show_whole_model();

    if (!base_name.empty()) {
        try {
            load_model_file(base_model, base_name, base_tree);
        } catch (const rel::relException &e) {
            show_error(exception_text(e), _("Open base exception."));
            base_model.model_file = "";
        }
        show_base(base_tree);
    }
    return true;
}

// Loads a record base; on a library error the list and its list box keep
// what they held.
template <typename List>
static void load_record_base(List &list, wxListBox *box, const wxString &file_name, const wxString &caption)
{
    try {
        list.load_file_e(file_bytes(file_name));
    } catch (const rel::relException &e) {
        show_error(exception_text(e), caption);
        return;
    }
    fill_labels(box, list);
}

void MainFrame::load_basemaint(const wxString &file_name)
{
    load_record_base(base_maint_list, base_maint_listbox, file_name, _("Open base maint"));
}

void MainFrame::load_baseoperation(const wxString &file_name)
{
    load_record_base(base_oper_list, base_oper_listbox, file_name, _("Open base operation"));
}

void MainFrame::load_basereport(const wxString &file_name)
{
    load_record_base(base_print_list, base_report_listbox, file_name, _("Open base add report params"));
}

bool MainFrame::save_model(const wxString &caption)
{
    try {
        model.save_model_e("");
    } catch (const rel::relException &e) {
        show_error(from_utf8(rel::error_text(e)), caption);
        return false;
    }
    model_edit(false);
    return true;
}

bool MainFrame::save_model_as()
{
    const wxString path = user_dialogs().choose_file(this, _("Save xml file"), xml_wildcard,
                                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return false;
    set_model_filename(path);
    try {
        model.save_model_e("");
    } catch (const rel::relException &e) {
        set_model_filename(wxEmptyString);
        show_error(from_utf8(rel::error_text(e)), _("Save as model"));
        return false;
    }
    model_edit(false);
    add_recent_file(path);
    return true;
}

bool MainFrame::keep_or_save_changes()
{
    if (!model_edited) return true;
    const int answer = user_dialogs().message(_("Save old model?"), _("Confirm"),
                                              wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxCANCEL) return false;
    if (answer == wxNO) return true;
    // A model without a file name in the window (a new one, or the default
    // model) is saved under a new name, never over the default file.
    if (!save_item->IsEnabled()) return save_model_as();
    return save_model(_("Save model"));
}

void MainFrame::OnNew(wxCommandEvent &)
{
    if (run_active() || !apply_or_drop_typed_values() || !keep_or_save_changes()) return;
    report_state = ReportState::none;
    shown_fields.clear();

    model_tree->DeleteAllItems();
    model.root.clear();
    // A new model starts without the records of the old one.
    model.operations.Clear();
    model.maintenances.Clear();
    model.prints.Clear();
    maint_combo->Clear();
    maint_list->Clear();
    report_listbox->Clear();
    oper_listbox->Clear();
    update_maint_buttons();
    update_report_buttons();
    update_oper_buttons();
    show_actual_operations();

    calc_separator = "";
    calc_precision = 1;
    set_model_filename(wxEmptyString);
    main_report_text->Clear();
    report_text->Clear();

    if (load_default()) {
        // The default model is a new, unsaved model, as at start: it is
        // calculated only after it has been saved under a name of its own.
        model_edited = false;
        calc_item->Enable(false);
        calc_button->Enable(false);
        reset_history();
        update_title();
        show_run_state();
        return;
    }

    model.root.label = "System";
    model.root.type = rel::rel_type_or;
    show_whole_model();
    model_edited = false;
    save_item->Enable(false);
    save_button->Enable(false);
    model_edit(false);
    reset_history();
}

void MainFrame::OnOpen(wxCommandEvent &)
{
    if (run_active() || !apply_or_drop_typed_values() || !keep_or_save_changes()) return;
    const wxString path = choose_open_file(this);
    if (path.empty()) return;
    open_model(path);
}

bool MainFrame::open_model(const wxString &path)
{
    set_model_filename(path);
    try {
        load_model_file(model, model.model_file, model_tree);
    } catch (const rel::relException &e) {
        show_error(exception_text(e), _("Open model exception."));
        set_model_filename(wxEmptyString);
        if (!model_tree->GetRootItem().IsOk()) show_whole_model();
        return false;
    }
    fill_maint_controls();
    fill_report_controls();
    fill_oper_controls();
    show_actual_operations();

    // Reports older than the model file were written for an earlier model.
    const wxString main_report = from_utf8(rel::main_report_name(model.model_file));
    report_state = ReportState::none;
    if (wxFileName::FileExists(main_report))
        report_state = wxFileName(main_report).GetModificationTime() < wxFileName(path).GetModificationTime()
                           ? ReportState::stale
                           : ReportState::current;
    show_report_file(main_report_text, main_report);

    shown_fields.clear();
    model_edit(false);
    show_whole_model();
    reset_history();
    add_recent_file(path);
    return true;
}

void MainFrame::OnLoadNode(wxCommandEvent &)
{
    const wxTreeItemId item = model_tree->GetSelection();
    auto *data = item.IsOk() ? static_cast<KestorTreeItemData *>(model_tree->GetItemData(item)) : nullptr;
    if (!data || !data->element) {
        show_error(_("Select parent node."), _("Load node"));
        return;
    }
    rel::relBaseLight *parent = data->element;
    // An element holds no sub-elements: a node loaded at an element goes
    // beside it, as a new element does.
    if (parent->type == rel::rel_type_element) {
        if (!parent->parent) {
            show_error(_("Select parent node."), _("Load node"));
            return;
        }
        parent = parent->parent;
    }
    const wxString path = choose_open_file(this);
    if (path.empty()) return;

    continue_numbering();
    auto node = std::make_unique<rel::relBaseLight>(parent);
    try {
        node->xml_to_e(file_bytes(path), &model.maintenances);
    } catch (const rel::relException &e) {
        show_error(exception_text(e), _("Load node"));
        return;
    }
    parent->add(node.release());
    show_whole_model();
    model_edit(true);
}

void MainFrame::OnLoadBase(wxCommandEvent &)
{
    const wxString path = choose_open_file(this);
    if (path.empty()) return;
    try {
        load_model_file(base_model, file_bytes(path), base_tree);
    } catch (const rel::relException &e) {
        show_error(exception_text(e), _("Open base exception."));
        base_model.model_file = "";
        if (!base_tree->GetRootItem().IsOk()) show_base(base_tree);
        return;
    }
    show_base(base_tree);
}

void MainFrame::OnLoadBaseMaint(wxCommandEvent &)
{
    const wxString path = choose_open_file(this);
    if (!path.empty()) load_basemaint(path);
}

void MainFrame::OnLoadBaseRep(wxCommandEvent &)
{
    const wxString path = choose_open_file(this);
    if (!path.empty()) load_basereport(path);
}

void MainFrame::OnLoadBaseOper(wxCommandEvent &)
{
    const wxString path = choose_open_file(this);
    if (!path.empty()) load_baseoperation(path);
}

void MainFrame::OnSave(wxCommandEvent &)
{
    // Save is disabled while the model has no file name; the accelerator
    // must not write a file under an empty or a default name either.
    if (!save_item->IsEnabled()) return;
    save_model(_("Save model"));
}

void MainFrame::OnSaveAs(wxCommandEvent &)
{
    save_model_as();
}

void MainFrame::OnSaveAsNode(wxCommandEvent &)
{
    const wxTreeItemId item = model_tree->GetSelection();
    auto *data = item.IsOk() ? static_cast<KestorTreeItemData *>(model_tree->GetItemData(item)) : nullptr;
    if (!data || !data->element) return;
    const wxString path = user_dialogs().choose_file(this, _("Save node xml file"), xml_wildcard,
                                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return;
    try {
        data->element->to_xml_e(file_bytes(path));
    } catch (const rel::relException &e) {
        show_error(from_utf8(rel::error_text(e)), _("Save node"));
    }
}

void MainFrame::OnCloseWindow(wxCloseEvent &event)
{
    if (event.CanVeto() && (!apply_or_drop_typed_values() || !keep_or_save_changes())) {
        event.Veto();
        return;
    }
    // A run still going ends with the window; the model file stays as it was.
    cancel_run();
    event.Skip();
}
