// The File commands: new model, open, save, nodes, the default files and the
// element and record bases.
#include "file_commands.h"

#include <memory>

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <utility>

#include "rel_exception.h"
#include "rel_report_files.h"
#include "rel_xml_file.h"
#include "tree_item_data.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

const char *const xml_wildcard = "xml files (*.xml)|*.xml";

// A file name as the library's byte string: the C library's locale
// conversion, or UTF-8 when the locale cannot represent the name.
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

}  // namespace

void FileCommands::set_model_filename(const wxString &name)
{
    doc.model.model_file = file_bytes(name);
    doc.title_name = name;
    window.update_title();
}

void FileCommands::add_recent_file(const wxString &path)
{
    recent_files.AddFileToHistory(path);
    recent_files.Save(*wxConfigBase::Get());
    wxConfigBase::Get()->Flush();
}

void FileCommands::OnRecentFile(wxCommandEvent &event)
{
    const wxString path = recent_files.GetHistoryFile(static_cast<size_t>(event.GetId() - wxID_FILE1));
    if (path.empty() || run.running() || !elements.apply_or_drop_typed_values() || !keep_or_save_changes()) return;
    if (!open_model(path)) {
        // A file that cannot be opened any more leaves the list.
        recent_files.RemoveFileFromHistory(static_cast<size_t>(event.GetId() - wxID_FILE1));
        recent_files.Save(*wxConfigBase::Get());
    }
}

FileCommands::FileCommands(MainFrameBaseClass &widgets, ModelDocument &document, RunController &runs,
                           EditorWindow &editor, ElementPage &element_page, CataloguePages &catalogue_pages,
                           ResultsPages &results_pages, OptionsPage &options_page)
    : w(widgets), doc(document), run(runs), window(editor), elements(element_page), catalogues(catalogue_pages),
      results(results_pages), options(options_page)
{
    const std::pair<wxMenuItem *, void (FileCommands::*)(wxCommandEvent &)> commands[] = {
        {w.new_item, &FileCommands::OnNew},
        {w.load_item, &FileCommands::OnOpen},
        {w.load_node_item, &FileCommands::OnLoadNode},
        {w.load_base_item, &FileCommands::OnLoadBase},
        {w.load_base_maint_item, &FileCommands::OnLoadBaseMaint},
        {w.load_base_rep_item, &FileCommands::OnLoadBaseRep},
        {w.load_base_oper_item, &FileCommands::OnLoadBaseOper},
        {w.save_item, &FileCommands::OnSave},
        {w.save_as_item, &FileCommands::OnSaveAs},
        {w.save_as_node_item, &FileCommands::OnSaveAsNode},
    };
    for (const auto &[item, handler] : commands) w.Bind(wxEVT_MENU, handler, this, item->GetId());
    w.load_button->Bind(wxEVT_BUTTON, &FileCommands::OnOpen, this);
    w.save_button->Bind(wxEVT_BUTTON, &FileCommands::OnSave, this);

    // File names are stored as they are: "$(" in a name is no variable.
    wxConfigBase::Get()->SetExpandEnvVars(false);
    recent_files.UseMenu(w.recent_menu);
    recent_files.Load(*wxConfigBase::Get());
    w.Bind(wxEVT_MENU, &FileCommands::OnRecentFile, this, wxID_FILE1, wxID_FILE9);
}

// Loads the default model and bases from the working directory. The default
// model also serves as every record base for which no own file exists. The
// model and the record bases are read completely before any of them replaces
// what the window holds, so a file that cannot be read changes nothing.
bool FileCommands::load_default()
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

        ModelDocument::load_model_file(doc.model, model_name, w.model_tree);
        doc.base_maint_list.swap(maints);
        doc.base_print_list.swap(prints);
        doc.base_oper_list.swap(opers);
    } catch (const rel::relException &e) {
        if (!w.model_tree->GetRootItem().IsOk()) elements.show_whole_model();
        show_error(exception_text(e), _("Open default"));
        return false;
    }
    catalogues.show_model_records();
    catalogues.show_base_records();
    // The element page ticks operations by position in w.operations_checklist,
    // so the list must match the loaded model before an element is shown.
    elements.show_actual_operations();
    elements.show_whole_model();

    if (!base_name.empty()) {
        try {
            ModelDocument::load_model_file(doc.base_model, base_name, w.base_tree);
        } catch (const rel::relException &e) {
            show_error(exception_text(e), _("Open base exception."));
            doc.base_model.model_file = "";
        }
        elements.show_base(w.base_tree);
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

void FileCommands::load_basemaint(const wxString &file_name)
{
    load_record_base(doc.base_maint_list, w.base_maint_listbox, file_name, _("Open base maint"));
}

void FileCommands::load_baseoperation(const wxString &file_name)
{
    load_record_base(doc.base_oper_list, w.base_oper_listbox, file_name, _("Open base operation"));
}

void FileCommands::load_basereport(const wxString &file_name)
{
    load_record_base(doc.base_print_list, w.base_report_listbox, file_name, _("Open base add report params"));
}

bool FileCommands::save_model(const wxString &caption)
{
    try {
        doc.model.save_model_e("");
    } catch (const rel::relException &e) {
        show_error(from_utf8(rel::error_text(e)), caption);
        return false;
    }
    window.model_edit(false);
    return true;
}

bool FileCommands::save_model_as()
{
    const wxString path = user_dialogs().choose_file(&w, _("Save xml file"), xml_wildcard,
                                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return false;
    set_model_filename(path);
    try {
        doc.model.save_model_e("");
    } catch (const rel::relException &e) {
        set_model_filename(wxEmptyString);
        show_error(from_utf8(rel::error_text(e)), _("Save as model"));
        return false;
    }
    window.model_edit(false);
    add_recent_file(path);
    return true;
}

bool FileCommands::keep_or_save_changes()
{
    if (!doc.edited()) return true;
    const int answer = user_dialogs().message(_("Save old model?"), _("Confirm"),
                                              wxYES_NO | wxCANCEL | wxICON_QUESTION, &w);
    if (answer == wxCANCEL) return false;
    if (answer == wxNO) return true;
    return save();
}

// A model without a file name in the window (a new one, an imported one, or
// the default model) is saved under a new name, never over the default file.
bool FileCommands::save()
{
    if (doc.title_name.empty()) return save_model_as();
    return save_model(_("Save model"));
}

void FileCommands::OnNew(wxCommandEvent &)
{
    if (run.running() || !elements.apply_or_drop_typed_values() || !keep_or_save_changes()) return;
    elements.forget_shown_values();

    w.model_tree->DeleteAllItems();
    doc.model.root.clear();
    // A new model starts without the records of the old one.
    doc.model.operations.Clear();
    doc.model.maintenances.Clear();
    doc.model.prints.Clear();
    catalogues.clear_model_records();
    elements.show_actual_operations();

    options.reset();
    set_model_filename(wxEmptyString);
    results.show_model_reports();

    if (load_default()) {
        // The default model is a new, unsaved model, as at start: it is
        // calculated only after it has been saved under a name of its own.
        doc.set_edited(false);
        w.calc_item->Enable(false);
        w.calc_button->Enable(false);
        window.reset_history();
        window.update_title();
        window.show_run_state();
        return;
    }

    doc.model.root.label = "System";
    doc.model.root.type = rel::rel_type_or;
    elements.show_whole_model();
    doc.set_edited(false);
    window.model_edit(false);
    window.reset_history();
}

void FileCommands::OnOpen(wxCommandEvent &)
{
    if (run.running() || !elements.apply_or_drop_typed_values() || !keep_or_save_changes()) return;
    const wxString path = choose_open_file(&w);
    if (path.empty()) return;
    open_model(path);
}

bool FileCommands::open_model(const wxString &path)
{
    set_model_filename(path);
    try {
        ModelDocument::load_model_file(doc.model, doc.model.model_file, w.model_tree);
    } catch (const rel::relException &e) {
        show_error(exception_text(e), _("Open model exception."));
        set_model_filename(wxEmptyString);
        if (!w.model_tree->GetRootItem().IsOk()) elements.show_whole_model();
        return false;
    }
    catalogues.show_model_records();
    elements.show_actual_operations();

    results.show_model_reports();

    elements.forget_shown_values();
    window.model_edit(false);
    elements.show_whole_model();
    window.reset_history();
    add_recent_file(path);
    return true;
}

void FileCommands::OnLoadNode(wxCommandEvent &)
{
    rel::relBaseLight *parent = selected_element(w.model_tree);
    if (!parent) {
        show_error(_("Select parent node."), _("Load node"));
        return;
    }
    // An element holds no sub-elements: a node loaded at an element goes
    // beside it, as a new element does.
    if (parent->type == rel::rel_type_element) {
        if (!parent->parent) {
            show_error(_("Select parent node."), _("Load node"));
            return;
        }
        parent = parent->parent;
    }
    const wxString path = choose_open_file(&w);
    if (path.empty()) return;

    elements.continue_numbering();
    auto node = std::make_unique<rel::relBaseLight>(parent);
    try {
        node->xml_to_e(file_bytes(path), &doc.model.maintenances);
    } catch (const rel::relException &e) {
        show_error(exception_text(e), _("Load node"));
        return;
    }
    parent->add(node.release());
    elements.show_whole_model();
    window.model_edit(true);
}

void FileCommands::OnLoadBase(wxCommandEvent &)
{
    const wxString path = choose_open_file(&w);
    if (path.empty()) return;
    try {
        ModelDocument::load_model_file(doc.base_model, file_bytes(path), w.base_tree);
    } catch (const rel::relException &e) {
        show_error(exception_text(e), _("Open base exception."));
        doc.base_model.model_file = "";
        if (!w.base_tree->GetRootItem().IsOk()) elements.show_base(w.base_tree);
        return;
    }
    elements.show_base(w.base_tree);
}

void FileCommands::OnLoadBaseMaint(wxCommandEvent &)
{
    const wxString path = choose_open_file(&w);
    if (!path.empty()) load_basemaint(path);
}

void FileCommands::OnLoadBaseRep(wxCommandEvent &)
{
    const wxString path = choose_open_file(&w);
    if (!path.empty()) load_basereport(path);
}

void FileCommands::OnLoadBaseOper(wxCommandEvent &)
{
    const wxString path = choose_open_file(&w);
    if (!path.empty()) load_baseoperation(path);
}

void FileCommands::OnSave(wxCommandEvent &)
{
    // The accelerator reaches here during a run as well.
    if (run.running()) return;
    save();
}

void FileCommands::OnSaveAs(wxCommandEvent &)
{
    save_model_as();
}

void FileCommands::OnSaveAsNode(wxCommandEvent &)
{
    rel::relBaseLight *node = selected_element(w.model_tree);
    if (!node) return;
    const wxString path = user_dialogs().choose_file(&w, _("Save node xml file"), xml_wildcard,
                                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return;
    try {
        node->to_xml_e(file_bytes(path));
    } catch (const rel::relException &e) {
        show_error(from_utf8(rel::error_text(e)), _("Save node"));
    }
}
