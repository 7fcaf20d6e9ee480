// The calculation run: the engine kestor started on the saved model with the
// settings of the Options page, and the reports it wrote; the Options page's
// own handler, the About box and Exit.
#include <cstdlib>

#include <wx/aboutdlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "engine_run.h"
#include "main_frame.h"
#include "rel_exception.h"
#include "user_dialogs.h"

namespace {

wxString from_utf8(const std::string &s)
{
    return wxString::FromUTF8(s.c_str());
}

// The number the text begins with, or 0.
double text_number(const wxTextCtrl *text)
{
    const std::string s(text->GetValue().utf8_str());
    return std::strtod(s.c_str(), nullptr);
}

void load_or_clear(wxTextCtrl *text, const wxString &file_name)
{
    if (wxFileName::FileExists(file_name))
        text->LoadFile(file_name);
    else
        text->Clear();
}

std::string executable_dir()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return std::string(exe.GetPath().utf8_str());
}

}  // namespace

EngineOptions MainFrame::engine_options()
{
    EngineOptions options;
    options.model_file = model.model_file;
    calc_precision = precision_slider->GetValue();
    calc_separator = std::string(separator_text->GetValue().utf8_str());
    options.write_model = auto_change_check->GetValue();
    options.auto_grid = autosizer_check->GetValue();
    options.precision = calc_precision;
    options.start_time = text_number(start_time_text);
    options.end_time = text_number(end_time_text);
    options.delta_time = text_number(incr_time_text);
    options.separator = calc_separator;
    options.no_maint = no_maint_check->GetValue();
    options.no_spta = no_spta_check->GetValue();
    options.no_restore = no_restore_check->GetValue();
    options.ratio = text_number(ratio_text);
    options.alpha = text_number(alpha_text);
    options.beta = text_number(beta_text);
    if (options.ratio > 0) complete_risks(options);
    options.monte_carlo = monte_carlo_check->GetValue();
    options.mc_runs = std::string(mc_runs_text->GetValue().Strip(wxString::both).utf8_str());
    options.mc_seed = std::string(mc_seed_text->GetValue().Strip(wxString::both).utf8_str());
    const int operation = operation_combo->GetSelection();
    if (operation != wxNOT_FOUND && operation < static_cast<int>(model.operations.size())) {
        options.use_operation = true;
        options.operation = model.operations[static_cast<std::size_t>(operation)]->index;
    }

    // A model written back after restorable elements or the elements of
    // other operations were removed would lose those elements in its file,
    // so the engine may change the model only when it calculates it whole.
    if (options.no_restore || options.use_operation) options.write_model = false;
    return options;
}

int MainFrame::start_engine(const EngineOptions &options)
{
    tool_text->Clear();
    tool_text->AppendText(from_utf8(engine_command_line(options)) + "\n");
    // The engine is started directly with its arguments (no shell), so
    // that nothing in a file name is ever run as a command.
    return run_engine(find_engine(executable_dir()), engine_arguments(options));
}

void MainFrame::OnCalc(wxCommandEvent &)
{
    // The engine may rewrite the model with the spare-part counts it filled in;
    // the rewritten model is then reloaded and calculated once more. A model
    // whose counts the file cannot hold (for example units combined by "and")
    // is rewritten at every run, so the second rewrite ends the run.
    for (int run = 0;; ++run) {
        if (model.model_file.empty()) {
            user_dialogs().message(_("Model not saved!\nSave the model and repeat the calculation."),
                                   _("Calculation"), wxOK, this);
            return;
        }

        const EngineOptions options = engine_options();
        const std::string command = engine_command_line(options);
        const int status = start_engine(options);
        const wxString main_report = wxString::Format("%s.txt", from_utf8(model.model_file));

        if (status == 1) {
            if (run == 0)
                user_dialogs().message(_("Change and reload file.\nRecalculation model."), _("Calculation run."),
                                       wxOK, this);
            try {
                load_model_file(model, model.model_file, model_tree);
                fill_maint_controls();
                fill_report_controls();
                if (wxFileName::FileExists(main_report)) main_report_text->LoadFile(main_report);
            } catch (const rel::relException &e) {
                user_dialogs().message(from_utf8(e.what()), _("Open model exception."), wxOK, this);
                set_model_filename(wxEmptyString);
                if (!model_tree->GetRootItem().IsOk()) show_whole_model();
                return;
            }
            model_edit(false);
            show_whole_model();
            if (run == 0) continue;
        } else if (status != 0) {
            show_run_results(false);  // results pages
            user_dialogs().message(from_utf8(command), _("Calculation run fail(system)"), wxOK, this);
            return;
        }

        load_or_clear(main_report_text, main_report);
        const wxTreeItemId item = model_tree->GetSelection();
        auto *data = item.IsOk() ? static_cast<KestorTreeItemData *>(model_tree->GetItemData(item)) : nullptr;
        if (data && data->element)
            load_or_clear(report_text,
                          wxString::Format("%s.%d.txt", from_utf8(model.model_file), data->element->index));
        show_run_results(true);  // results pages
        return;
    }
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
