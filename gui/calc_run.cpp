// The calculation run: the engine kestor started on the saved model with the
// settings of the Options page, followed while it runs (progress, Cancel),
// and the reports it wrote; the Options page's own handler, the About box and
// Exit.
#include <wx/aboutdlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "main_frame.h"
#include "rel_exception.h"
#include "rel_parameter_check.h"
#include "rel_report_files.h"
#include "user_dialogs.h"

namespace {

std::string executable_dir()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return to_utf8(exe.GetPath());
}

// The engine's message without the blank lines around it.
wxString engine_message(const std::string &errors)
{
    wxString text = from_utf8(errors);
    text.Trim(true).Trim(false);
    return text;
}

}  // namespace

// The importance page's run: the options of the Options page (refused fields
// leave them as the page's checks left them) and a run that it waits for.
EngineOptions MainFrame::engine_options()
{
    EngineOptions options;
    read_options(options);
    return options;
}

int MainFrame::start_engine(const EngineOptions &options)
{
    tool_text->Clear();
    tool_text->AppendText(from_utf8(engine_command_line(engine_arguments(options))) + "\n");
    // The engine is started directly with its arguments (no shell), so that
    // nothing in a file name is ever run as a command.
    EngineProcess process;
    if (!process.start(find_engine(executable_dir()), engine_arguments(options))) return -1;
    wxBusyCursor busy;
    while (process.poll()) wxMilliSleep(20);
    return process.exit_status();
}

void MainFrame::show_report_file(wxTextCtrl *text, const wxString &file_name)
{
    if (report_state == ReportState::failed) {
        text->ChangeValue(wxString::Format(_("The last calculation failed: %s"), report_problem));
        return;
    }
    if (!wxFileName::FileExists(file_name)) {
        text->Clear();
        return;
    }
    text->LoadFile(file_name);
    if (report_state == ReportState::stale)
        text->SetValue(_("The model has changed since this report was written: calculate again for current "
                         "results.") +
                       "\n\n" + text->GetValue());
}

void MainFrame::show_reports()
{
    show_report_file(main_report_text, from_utf8(rel::main_report_name(model.model_file)));
    const wxTreeItemId item = model_tree->GetSelection();
    auto *data = item.IsOk() ? static_cast<KestorTreeItemData *>(model_tree->GetItemData(item)) : nullptr;
    if (data && data->element)
        show_report_file(report_text, from_utf8(rel::element_report_name(model.model_file, data->element->index)));
}

void MainFrame::show_run_state()
{
    wxString state;
    if (run_active()) {
        if (progress.time() < 0)
            state = _("Calculation started");
        else if (progress.end_time() > 0)
            state = wxString::Format(_("Calculation: t = %s of %s"), format_real(progress.time()),
                                     format_real(progress.end_time()));
        else
            state = wxString::Format(_("Calculation: t = %s"), format_real(progress.time()));
    } else if (report_state == ReportState::stale) {
        state = _("Reports out of date: the model has changed since the last calculation");
        set_results_state(ResultsState::out_of_date);  // results pages
    } else if (report_state == ReportState::failed) {
        state = _("The last calculation failed");
    }
    status_bar->SetStatusText(state, 1);
    run_gauge->SetValue(run_active() ? static_cast<int>(progress.fraction() * 1000) : 0);
}

bool MainFrame::read_options(EngineOptions &options)
{
    using R = NumberField::Range;
    const wxString caption = _("Calculation");
    options.model_file = model.model_file;
    calc_precision = precision_slider->GetValue();
    calc_separator = to_utf8(separator_text->GetValue());
    options.write_model = auto_change_check->GetValue();
    options.auto_grid = autosizer_check->GetValue();
    options.precision = calc_precision;
    options.separator = calc_separator;
    options.no_maint = no_maint_check->GetValue();
    options.no_spta = no_spta_check->GetValue();
    options.no_restore = no_restore_check->GetValue();
    // An empty field passes 0, as before; any other text must be a number.
    if (!options.auto_grid &&
        (!read_field(start_time_text, {_("Start time"), false, R::not_negative, true}, options.start_time, caption) ||
         !read_field(end_time_text, {_("End time"), false, R::not_negative, true}, options.end_time, caption) ||
         !read_field(incr_time_text, {_("Incr. time"), false, R::not_negative, true}, options.delta_time, caption)))
        return false;
    if (!read_field(ratio_text, {ratio_label->GetLabel(), false, R::not_negative, true}, options.ratio, caption) ||
        !read_field(alpha_text, {alpha_label->GetLabel(), false, R::not_negative, true}, options.alpha, caption) ||
        !read_field(beta_text, {beta_label->GetLabel(), false, R::not_negative, true}, options.beta, caption))
        return false;
    if (options.ratio > 0) complete_risks(options);
    options.monte_carlo = monte_carlo_check->GetValue();
    options.mc_runs = to_utf8(mc_runs_text->GetValue().Strip(wxString::both));
    options.mc_seed = to_utf8(mc_seed_text->GetValue().Strip(wxString::both));
    const int operation = operation_combo->GetSelection();
    if (operation != wxNOT_FOUND && operation < static_cast<int>(model.operations.size())) {
        options.use_operation = true;
        options.operation = model.operations[static_cast<std::size_t>(operation)]->index;
    }
    return true;
}

void MainFrame::OnCalc(wxCommandEvent &)
{
    // The keys reach here even while the command is disabled: the engine
    // must never read a file that differs from the model shown.
    if (run_active() || model_edited) return;
    run_count = 0;
    start_run();
}

bool MainFrame::start_run()
{
    if (model.model_file.empty()) {
        user_dialogs().message(_("Model not saved!\nSave the model and repeat the calculation."), _("Calculation"),
                               wxOK, this);
        return false;
    }
    EngineOptions options;
    if (!read_options(options)) return false;
    // A model the engine must refuse is not run at all: the reports of the
    // last run stay as they are.
    try {
        rel::check_model_parameters(model);
    } catch (const rel::relException &e) {
        user_dialogs().message(from_utf8(rel::error_text(e)), _("Calculation"),
                               wxOK | wxICON_ERROR, this);
        return false;
    }

    // A simplified model is never written back over the user's file (-w is
    // withheld then, see simplifies_model).
    run_arguments = engine_arguments(options);
    const std::string command = engine_command_line(run_arguments);
    tool_text->Clear();
    tool_text->AppendText(from_utf8(command) + "\n");

    progress = options.auto_grid ? EngineProgress() : EngineProgress(options.start_time, options.end_time);
    const std::string program = find_engine(executable_dir());
    if (program.empty() || !engine.start(program, run_arguments)) {
        run_failed(from_utf8(command) + "\n\n" + _("The engine kestor could not be started."),
                   _("the engine kestor could not be started"));
        return false;
    }
    set_running(true);
    show_run_state();
    run_timer.Start(100);
    return true;
}

bool MainFrame::poll_run()
{
    if (!run_active()) return false;
    std::string output;
    const bool going = engine.poll(&output);
    progress.feed(output);
    if (going) {
        show_run_state();
        return true;
    }
    run_timer.Stop();
    set_running(false);
    finish_run();
    return run_active();
}

void MainFrame::OnRunTimer(wxTimerEvent &)
{
    poll_run();
}

void MainFrame::finish_run()
{
    const int status = engine.exit_status();
    const wxString command = from_utf8(engine_command_line(run_arguments));
    if (status == 1) {
        // The engine rewrote the model with the spare-part counts it filled
        // in: reload it and calculate once more. A model whose counts the file
        // cannot hold (for example units combined by "and") is rewritten at
        // every run, so the second rewrite ends the run.
        if (run_count == 0)
            user_dialogs().message(_("Change and reload file.\nRecalculation model."), _("Calculation run."), wxOK,
                                   this);
        try {
            load_model_file(model, model.model_file, model_tree);
            fill_maint_controls();
            fill_report_controls();
        } catch (const rel::relException &e) {
            user_dialogs().message(from_utf8(e.what()), _("Open model exception."), wxOK, this);
            set_model_filename(wxEmptyString);
            if (!model_tree->GetRootItem().IsOk()) show_whole_model();
            return;
        }
        report_state = ReportState::current;
        model_edit(false);
        show_whole_model();
        reset_history();
        if (run_count++ == 0) {
            start_run();
            return;
        }
    } else if (status != 0) {
        const wxString words = engine_message(engine.errors());
        const wxString problem =
            words.empty() ? wxString::Format(_("the engine ended with exit status %d"), status) : words;
        run_failed(command + "\n\n" + problem, problem);
        return;
    }
    report_state = ReportState::current;
    show_reports();
    show_run_results(true);  // results pages
    show_run_state();
}

// The reports of a failed or cancelled run are incomplete: the report pages
// say so instead of showing them.
void MainFrame::run_failed(const wxString &message, const wxString &problem)
{
    report_state = ReportState::failed;
    report_problem = problem;
    report_problem.Replace("\n", " ");
    show_run_results(false);  // results pages
    show_reports();
    show_run_state();
    user_dialogs().message(message, _("Calculation run fail(system)"), wxOK | wxICON_ERROR, this);
}

void MainFrame::cancel_run()
{
    if (!run_active()) return;
    engine.cancel();
    run_timer.Stop();
    set_running(false);
    report_state = ReportState::failed;
    report_problem = _("cancelled before it ended; the reports are incomplete");
    show_run_results(false);  // results pages
    show_reports();
    show_run_state();
}

void MainFrame::OnCancelRun(wxCommandEvent &)
{
    cancel_run();
}

void MainFrame::set_running(bool running)
{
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
        for (const auto &[item, enabled] : commands_before_run) item->Enable(enabled);
        commands_before_run.clear();
    }
    // Pages that change the model; the trees and the report pages stay usable.
    for (wxWindow *w : {static_cast<wxWindow *>(element_panel), static_cast<wxWindow *>(base_tree_panel),
                        static_cast<wxWindow *>(maint_page), static_cast<wxWindow *>(report_param_page),
                        static_cast<wxWindow *>(oper_page), static_cast<wxWindow *>(options_page)})
        w->Enable(!running);
    load_button->Enable(!running);
    save_button->Enable(!running && save_item->IsEnabled());
    calc_button->Enable(!running && calc_item->IsEnabled());
    cancel_button->Enable(running);
    for (size_t i = 0; i < recent_menu->GetMenuItemCount(); ++i)
        recent_menu->FindItemByPosition(i)->Enable(!running);
}

void MainFrame::OnAutoSizerClick(wxCommandEvent &)
{
    const bool automatic = autosizer_check->GetValue();
    precision_slider->Enable(automatic);
    start_time_text->Enable(!automatic);
    end_time_text->Enable(!automatic);
    incr_time_text->Enable(!automatic);
}

void MainFrame::OnAbout(wxCommandEvent &)
{
    wxAboutDialogInfo info;
    info.SetDescription(_("Kestor is a graphical editor for constructing a dependability model of a technical "
                          "system and calculating it with the engine kestor."));
    info.SetCopyright(_("Kestor: dependability calculation of technical systems."));
    info.SetLicence(_("This program is distributed in the hope that it will be useful, but without any "
                      "warranty; without even the implied warranty of merchantability or fitness for a "
                      "particular purpose."));
    user_dialogs().about(info, this);
}

void MainFrame::OnExit(wxCommandEvent &)
{
    Close(false);
}
