// File → Import MEF... and Export MEF...: the model exchanged with other
// fault-tree tools as an Open-PSA MEF file, through the library's import and
// export.
#include "mef_commands.h"

#include <cmath>
#include <cstdlib>

#include <wx/filedlg.h>

#include "rel_exception.h"
#include "rel_mef_export.h"
#include "rel_mef_import.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

const char *const mef_wildcard = "MEF files (*.xml)|*.xml|All files (*)|*";

// The library's words in full: the fixed text and the detail naming the cause.
wxString full_text(const rel::relException &e)
{
    return wxString::FromUTF8(rel::error_text_short(e).c_str());
}

}  // namespace

MefCommands::MefCommands(MainFrameBaseClass &widgets, ModelDocument &document, RunController &runs,
                         EditorWindow &editor, ElementPage &element_page, CataloguePages &catalogue_pages,
                         ResultsPages &results_pages, FileCommands &file_commands)
    : w(widgets), doc(document), run(runs), window(editor), elements(element_page), catalogues(catalogue_pages),
      results(results_pages), files(file_commands)
{
    w.Bind(wxEVT_MENU, &MefCommands::OnImportMef, this, w.import_mef_item->GetId());
    w.Bind(wxEVT_MENU, &MefCommands::OnExportMef, this, w.export_mef_item->GetId());
}

void MefCommands::OnImportMef(wxCommandEvent &)
{
    if (run.running() || !elements.apply_or_drop_typed_values() || !files.keep_or_save_changes()) return;
    const wxString path =
        user_dialogs().choose_file(&w, _("Import MEF file"), mef_wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty()) return;
    const std::string file = file_bytes(path);
    rel::MefImportWarnings warnings;
    try {
        // Read once aside: a refused file leaves the model and its tree as they are.
        rel::relModelingLight trial;
        rel::import_mef_e(file, trial);
        w.model_tree->DeleteAllItems();
        warnings = rel::import_mef_e(file, doc.model);
    } catch (const rel::relException &e) {
        user_dialogs().message(full_text(e), _("Import MEF"), wxOK | wxCENTRE, &w);
        if (!w.model_tree->GetRootItem().IsOk()) elements.show_whole_model();
        return;
    }
    // The imported model has no file of its own yet: it is saved with Save as.
    files.set_model_filename(wxEmptyString);
    catalogues.show_model_records();
    elements.show_actual_operations();
    results.show_model_reports();
    elements.forget_shown_values();
    elements.show_whole_model();
    window.model_edit(true);
    // Definitions the tree does not use were left out: say which.
    if (!warnings.empty()) {
        wxString text;
        for (const std::string &warning : warnings) text += wxString::FromUTF8(warning.c_str()) + "\n";
        user_dialogs().message(text, _("Import MEF"), wxOK | wxCENTRE, &w);
    }
}

void MefCommands::OnExportMef(wxCommandEvent &)
{
    const wxString path = with_extension(user_dialogs().choose_file(&w, _("Export MEF file"), mef_wildcard,
                                                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                                                    doc.export_name() + ".mef.xml"),
                                         "xml");
    if (path.empty()) return;
    // The mission time is the end time the calculation would use: the
    // Options page's, or one year with the automatic grid.
    double mission_time = rel::mef_default_mission_time;
    if (!w.autosizer_check->GetValue()) {
        const double end = std::strtod(std::string(w.end_time_text->GetValue().utf8_str()).c_str(), nullptr);
        if (std::isfinite(end) && end > 0) mission_time = end;
    }
    try {
        rel::export_mef_e(doc.model, mission_time, file_bytes(path));
    } catch (const rel::relException &e) {
        user_dialogs().message(full_text(e), _("Export MEF"), wxOK | wxCENTRE, &w);
        return;
    }
    user_dialogs().message(wxString::Format(_("The model was exported as an Open-PSA MEF fault tree to %s."), path),
                           _("Export MEF"), wxOK | wxICON_INFORMATION, &w);
}
