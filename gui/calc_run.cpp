#include "calc_run.h"

#include "engine_command.h"
#include "rel_exception.h"
#include "rel_parameter_check.h"
#include "tree_item_data.h"
#include "user_dialogs.h"

namespace {

// The engine's message without the blank lines around it.
wxString engine_message(const std::string &errors)
{
    wxString text = from_utf8(errors);
    text.Trim(true).Trim(false);
    return text;
}

}  // namespace

CalcCommand::CalcCommand(MainFrameBaseClass &widgets, ModelDocument &document, RunController &runs,
                         EditorWindow &editor, ElementPage &element_page, CataloguePages &catalogue_pages,
                         ResultsPages &results_pages, OptionsPage &options_page, FileCommands &file_commands)
    : w(widgets), doc(document), run(runs), window(editor), elements(element_page), catalogues(catalogue_pages),
      results(results_pages), options(options_page), files(file_commands)
{
    w.Bind(wxEVT_MENU, &CalcCommand::OnCalc, this, w.calc_item->GetId());
    w.calc_button->Bind(wxEVT_BUTTON, &CalcCommand::OnCalc, this);
    w.cancel_button->Bind(wxEVT_BUTTON, &CalcCommand::OnCancelRun, this);
}

void CalcCommand::OnCalc(wxCommandEvent &)
{
    if (run.running()) return;
    // The engine calculates the file: a model without one, or with changes
    // the file lacks, is saved first when the user agrees. The engine must
    // never read a file that differs from the model shown.
    if (doc.edited() || doc.title_name.empty()) {
        const int answer = user_dialogs().message(
            _("The model must be saved before it is calculated. Save it now?"), _("Calculation"),
            wxYES_NO | wxICON_QUESTION, &w);
        if (answer != wxYES || !elements.apply_or_drop_typed_values() || !files.save()) return;
    }
    run_count = 0;
    start_run();
}

bool CalcCommand::start_run()
{
    EngineOptions engine_options;
    if (!options.read_options(engine_options)) return false;
    // A model the engine must refuse is not run at all: the reports of the
    // last run stay as they are.
    try {
        rel::check_model_parameters(doc.model);
    } catch (const rel::relException &e) {
        user_dialogs().message(from_utf8(rel::error_text(e)), _("Calculation"), wxOK | wxICON_ERROR, &w);
        return false;
    }

    // The reports name the nodes by the engine's numbers.
    doc.number_as_engine();
    // A simplified model is never written back over the user's file (-w is
    // withheld then, see simplifies_model).
    const std::vector<std::string> arguments = engine_arguments(engine_options);
    const std::string command = engine_command_line(arguments);
    w.tool_text->Clear();
    w.tool_text->AppendText(from_utf8(command) + "\n");

    const EngineProgress progress = engine_options.auto_grid
                                        ? EngineProgress()
                                        : EngineProgress(engine_options.start_time, engine_options.end_time);
    if (!run.start(arguments, progress, {[this] { finish_run(); }, [this] { run_cancelled(); }})) {
        run_failed(from_utf8(command) + "\n\n" + _("The engine kestor could not be started."),
                   _("the engine kestor could not be started"));
        return false;
    }
    return true;
}

void CalcCommand::finish_run()
{
    const int status = run.exit_status();
    const wxString command = from_utf8(engine_command_line(run.arguments()));
    if (status == 1) {
        // The engine rewrote the model with the spare-part counts it filled
        // in: reload it and calculate once more. A model whose counts the file
        // cannot hold (for example units combined by "and") is rewritten at
        // every run, so the second rewrite ends the run.
        if (run_count == 0)
            user_dialogs().message(_("Change and reload file.\nRecalculation model."), _("Calculation run."), wxOK,
                                   &w);
        try {
            ModelDocument::load_model_file(doc.model, doc.model.model_file, w.model_tree);
            catalogues.fill_maint_controls();
            catalogues.fill_report_controls();
        } catch (const rel::relException &e) {
            user_dialogs().message(from_utf8(e.what()), _("Open model exception."), wxOK, &w);
            files.set_model_filename(wxEmptyString);
            if (!w.model_tree->GetRootItem().IsOk()) elements.show_whole_model();
            return;
        }
        run.results_state = ResultsState::ok;
        window.model_edit(false);
        elements.show_whole_model();
        window.reset_history();
        if (run_count++ == 0) {
            start_run();
            return;
        }
    } else if (status != 0) {
        const wxString words = engine_message(run.errors());
        const wxString problem =
            words.empty() ? wxString::Format(_("the engine ended with exit status %d"), status) : words;
        run_failed(command + "\n\n" + problem, problem);
        return;
    }
    run.results_state = ResultsState::ok;
    results.show_reports();
    results.show_run_results(true);
    // The selected node's report file exists now: the status bar says so.
    if (rel::relBaseLight *selected = selected_element(w.model_tree)) elements.show_element(selected);
    window.show_run_state();
}

// The reports of a failed or cancelled run are incomplete: the report pages
// say so instead of showing them.
void CalcCommand::run_failed(const wxString &message, const wxString &problem)
{
    run.results_state = ResultsState::failed;
    run.results_problem = problem;
    run.results_problem.Replace("\n", " ");
    results.show_run_results(false);
    results.show_reports();
    window.show_run_state();
    user_dialogs().message(message, _("Calculation run fail(system)"), wxOK | wxICON_ERROR, &w);
}

void CalcCommand::run_cancelled()
{
    run.results_state = ResultsState::cancelled;
    run.results_problem = _("the calculation was stopped before it ended; the reports are incomplete");
    results.show_run_results(false);
    results.show_reports();
    window.show_run_state();
}

void CalcCommand::OnCancelRun(wxCommandEvent &)
{
    run.cancel();
}
