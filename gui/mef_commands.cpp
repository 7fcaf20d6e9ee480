// File → Import MEF... and Export MEF...: the model exchanged with other
// fault-tree tools as an Open-PSA MEF file, through the library's import and
// export.
#include <cmath>
#include <cstdlib>

#include <wx/filedlg.h>

#include "main_frame.h"
#include "rel_exception.h"
#include "rel_mef_export.h"
#include "rel_mef_import.h"
#include "user_dialogs.h"

namespace {

const char *const mef_wildcard = "MEF files (*.xml)|*.xml|All files (*)|*";

// The library's words in full: the fixed text and the detail naming the cause.
wxString full_text(const rel::relException &e)
{
    return wxString::FromUTF8(rel::error_text_short(e).c_str());
}

std::string file_bytes(const wxString &name)
{
    std::string bytes(name.mb_str());
    if (bytes.empty() && !name.empty()) bytes = std::string(name.utf8_str());
    return bytes;
}

}  // namespace

void MainFrame::OnImportMef(wxCommandEvent &)
{
    if (run_active() || !apply_or_drop_typed_values() || !keep_or_save_changes()) return;
    const wxString path =
        user_dialogs().choose_file(this, _("Import MEF file"), mef_wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty()) return;
    const std::string file = file_bytes(path);
    rel::MefImportWarnings warnings;
    try {
        // Read once aside: a refused file leaves the model and its tree as they are.
        rel::relModelingLight trial;
        rel::import_mef_e(file, trial);
        model_tree->DeleteAllItems();
        warnings = rel::import_mef_e(file, model);
    } catch (const rel::relException &e) {
        user_dialogs().message(full_text(e), _("Import MEF"), wxOK | wxCENTRE, this);
        if (!model_tree->GetRootItem().IsOk()) show_whole_model();
        return;
    }
    // The imported model has no file of its own yet: it is saved with Save as.
    set_model_filename(wxEmptyString);
    fill_maint_controls();
    fill_report_controls();
    fill_oper_controls();
    show_actual_operations();
    main_report_text->Clear();
    report_text->Clear();
    report_state = ReportState::none;
    shown_fields.clear();
    show_whole_model();
    model_edit(true);
    // Definitions the tree does not use were left out: say which.
    if (!warnings.empty()) {
        wxString text;
        for (const std::string &w : warnings) text += wxString::FromUTF8(w.c_str()) + "\n";
        user_dialogs().message(text, _("Import MEF"), wxOK | wxCENTRE, this);
    }
}

void MainFrame::OnExportMef(wxCommandEvent &)
{
    const wxString path =
        user_dialogs().choose_file(this, _("Export MEF file"), mef_wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return;
    // The mission time is the end time the calculation would use: the
    // Options page's, or one year with the automatic grid.
    double mission_time = rel::mef_default_mission_time;
    if (!autosizer_check->GetValue()) {
        const double end = std::strtod(std::string(end_time_text->GetValue().utf8_str()).c_str(), nullptr);
        if (std::isfinite(end) && end > 0) mission_time = end;
    }
    try {
        rel::export_mef_e(model, mission_time, file_bytes(path));
    } catch (const rel::relException &e) {
        user_dialogs().message(full_text(e), _("Export MEF"), wxOK | wxCENTRE, this);
    }
}
