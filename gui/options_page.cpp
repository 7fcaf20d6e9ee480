/*
 * Reads the Options page's widgets into EngineOptions for a run. Check boxes and the slider go in
 * directly. The three time fields pass read_field only when the grid is not sized automatically,
 * the ratio and risk fields always do, and the chosen operation becomes that operation's index in
 * the model. The precision and separator read here are kept, and report_separator turns the kept
 * separator into the column separator used to read the last run's reports. The autosize check box
 * switches between the slider and the time fields.
 */
#include "options_page.h"

#include "field_reading.h"
#include "rel_report_files.h"

OptionsPage::OptionsPage(MainFrameBaseClass &widgets, ModelDocument &document) : w(widgets), doc(document)
{
    w.ratio_label->SetLabel(wxString::FromUTF8("Rα/Rβ"));
    w.alpha_label->SetLabel(wxString::FromUTF8("α supplier risk"));
    w.beta_label->SetLabel(wxString::FromUTF8("β consumer risk"));
    w.autosizer_check->Bind(wxEVT_CHECKBOX, &OptionsPage::OnAutoSizerClick, this);
}

void OptionsPage::reset()
{
    calc_separator = "";
    calc_precision = 1;
}

bool OptionsPage::read_options(EngineOptions &options)
{
    using R = NumberField::Range;
    const wxString caption = _("Calculation");
    wxWindow *parent = &w;
    options.model_file = doc.model.model_file;
    // These are kept before any field is checked, so a refused field still leaves calc_precision
    // and calc_separator as the page now shows them.
    calc_precision = w.precision_slider->GetValue();
    calc_separator = to_utf8(w.separator_text->GetValue());
    options.write_model = w.auto_change_check->GetValue();
    options.auto_grid = w.autosizer_check->GetValue();
    options.precision = calc_precision;
    options.separator = calc_separator;
    options.no_maint = w.no_maint_check->GetValue();
    options.no_spta = w.no_spta_check->GetValue();
    options.no_restore = w.no_restore_check->GetValue();
    // An empty field passes 0, as before; any other text must be a number.
    if (!options.auto_grid &&
        (!read_field(parent, w.start_time_text, {_("Start time"), false, R::not_negative, true}, options.start_time,
                     caption) ||
         !read_field(parent, w.end_time_text, {_("End time"), false, R::not_negative, true}, options.end_time,
                     caption) ||
         !read_field(parent, w.incr_time_text, {_("Incr. time"), false, R::not_negative, true}, options.delta_time,
                     caption)))
        return false;
    if (!read_field(parent, w.ratio_text, {w.ratio_label->GetLabel(), false, R::not_negative, true}, options.ratio,
                    caption) ||
        !read_field(parent, w.alpha_text, {w.alpha_label->GetLabel(), false, R::not_negative, true}, options.alpha,
                    caption) ||
        !read_field(parent, w.beta_text, {w.beta_label->GetLabel(), false, R::not_negative, true}, options.beta,
                    caption))
        return false;
    // Only a positive ratio calls complete_risks; a ratio of 0, which an empty field gives, leaves
    // the options as they were read.
    if (options.ratio > 0) complete_risks(options);
    options.monte_carlo = w.monte_carlo_check->GetValue();
    options.mc_runs = to_utf8(w.mc_runs_text->GetValue().Strip(wxString::both));
    options.mc_seed = to_utf8(w.mc_seed_text->GetValue().Strip(wxString::both));
    const int operation = w.operation_combo->GetSelection();
    // The combo's entries are taken in the order of doc.model.operations; with no selection, or
    // one past the list, use_operation stays as options held it.
    if (operation != wxNOT_FOUND && operation < static_cast<int>(doc.model.operations.size())) {
        options.use_operation = true;
        options.operation = doc.model.operations[static_cast<std::size_t>(operation)]->index;
    }
    return true;
}

std::string OptionsPage::report_separator() const
{
    // The editor passes no report option for an empty separator field: the engine's tab.
    return calc_separator.empty() ? std::string("\t") : rel::separator_from_option(calc_separator);
}

void OptionsPage::OnAutoSizerClick(wxCommandEvent &)
{
    const bool automatic = w.autosizer_check->GetValue();
    // Automatic sizing enables the precision slider and disables the three time fields, which
    // read_options then skips.
    w.precision_slider->Enable(automatic);
    w.start_time_text->Enable(!automatic);
    w.end_time_text->Enable(!automatic);
    w.incr_time_text->Enable(!automatic);
}
