/*
 * Builds the HTML report for the last calculation on screen. The Options page is read again and
 * turned into engine arguments, and the last run's settings are reused only when those arguments
 * equal the ones that run had, with any importance argument set aside. The saved model file is
 * loaded afresh and calculated in memory with those settings, with the engine's progress output
 * silenced. The document is written to the chosen file, and the user is then offered the file in
 * the default browser.
 */
#include "html_export.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <sstream>

#include "engine_command.h"
#include "numbering_kept.h"
#include "rel_exception.h"
#include "rel_html_report.h"
#include "rel_model_run.h"
#include "rel_output_file.h"
#include "rel_output_sink.h"
#include "rel_report_files.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

// A prefix test, because rfind starting at position 0 can only match at the start, so both a bare
// "--importance" and "--importance=..." count.
bool is_importance_argument(const std::string &argument) { return argument.rfind("--importance", 0) == 0; }

// The times of an "--importance=t1,t2" argument; none for a bare "--importance".
std::vector<double> importance_times(const std::string &argument)
{
    // Takes the text after the first '='. A list that importance_times_from_text does not accept
    // yields an empty vector, the same as the bare argument, and the refused part is not shown.
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) return {};
    std::string refused;
    return rel::importance_times_from_text(argument.substr(equals + 1), refused).value_or(std::vector<double>{});
}

}  // namespace

HtmlExportCommand::HtmlExportCommand(MainFrameBaseClass &widgets, ModelDocument &document, RunController &runs,
                                     OptionsPage &options_page)
    : w(widgets), doc(document), run(runs), options(options_page)
{
    w.Bind(wxEVT_MENU, &HtmlExportCommand::OnExportHtml, this, w.export_html_item->GetId());
}

bool HtmlExportCommand::last_run_settings(rel::relRunSettings &settings)
{
    EngineOptions o;
    if (!options.read_options(o)) return false;
    std::vector<std::string> ran;
    std::string importance;
    // An importance argument is kept apart because the Options page never produces one. When
    // several appear, the last one is used.
    for (const std::string &a : run.arguments()) {
        if (is_importance_argument(a))
            importance = a;
        else
            ran.push_back(a);
    }
    // Any difference in value or order among the remaining arguments means the page no longer
    // describes the last run, so nothing is reported.
    if (engine_arguments(o) != ran) return false;
    settings = run_settings(o);
    settings.importance = !importance.empty();
    settings.importance_times = importance_times(importance);
    return true;
}

void HtmlExportCommand::OnExportHtml(wxCommandEvent &)
{
    const wxString caption = _("Export report (HTML)");
    if (run.running()) return;
    // With no model file, or a last run whose results are not ok, there is no calculation to
    // report.
    if (doc.model.model_file.empty() || run.results_state != ResultsState::ok) {
        user_dialogs().message(_("There is no calculation of the model on screen to report: calculate it first."),
                               caption, wxOK | wxICON_INFORMATION, &w);
        return;
    }
    rel::relRunSettings settings;
    if (!last_run_settings(settings)) {
        user_dialogs().message(_("The options have changed since the last calculation: calculate again to report "
                                 "the model with them."),
                               caption, wxOK | wxICON_INFORMATION, &w);
        return;
    }
    // The dialog proposes the file part of the model's HTML report name, and the chosen path then
    // goes through with_extension with "html".
    const wxString path = with_extension(
        user_dialogs().choose_file(&w, _("Export report (HTML)"), _("HTML files (*.html)|*.html"),
                                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                   wxFileName(from_utf8(rel::html_report_name(doc.model.model_file))).GetFullName()),
        "html");
    if (path.empty()) return;
    // The saved model calculated again here, with the last run's settings:
    // the report files beside the model are the engine's text, which a label
    // can shape and anyone with the directory can replace, so none of them
    // is read; every figure is this calculation's own. The editor's own
    // numbering is left as it was.
    const NumberingKept numbering;
    try {
        rel::relModelingLight calculated;
        calculated.model_file = doc.model.model_file;
        calculated.load_model_e();
        std::ostringstream document;
        wxBusyCursor busy;
        // The calculation's progress lines are the engine's; here they have no reader.
        const rel::relScopedOutputSink quiet({[](std::string_view, rel::relStream) {}, [](rel::relStream) {}});
        rel::html_report_in_memory_e(calculated, settings, std::string("kestorgui ") + KESTOR_VERSION, document);
        const std::string text = document.str();
        // The file is written with the output mode chosen for the model file and the
        // atomic_replace creation mode.
        rel::write_output_file_e(to_utf8(path), text, rel::output_mode_for(doc.model.model_file),
                                 rel::relOutputCreation::atomic_replace,
                                 rel::report_file_kind);
    } catch (const rel::relException &e) {
        user_dialogs().message(from_utf8(rel::error_text(e)), caption, wxOK | wxICON_ERROR, &w);
        return;
    }
    const int answer = user_dialogs().message(
        wxString::Format(_("The report was written to %s.\nOpen it in the browser?"), path), caption,
        wxYES_NO | wxICON_QUESTION, &w);
    // This question is reached only after a successful write, because an error above returns
    // first.
    if (answer == wxYES) wxLaunchDefaultBrowser(wxFileName::FileNameToURL(wxFileName(path)));
}
