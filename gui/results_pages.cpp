#include "results_pages.h"

#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "rel_report_files.h"
#include "text_values.h"
#include "tree_item_data.h"

namespace {

void list_nodes(const rel::relBaseLight &e, std::vector<CurvesPage::Node> &nodes)
{
    nodes.emplace_back(e.index, e.label);
    for (const rel::relBaseLight *child : e.children) list_nodes(*child, nodes);
}

}  // namespace

ResultsPages::ResultsPages(MainFrameBaseClass &widgets, ModelDocument &document, RunController &runs,
                           OptionsPage &options_page)
    : w(widgets), doc(document), run(runs), options(options_page)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    font.SetFamily(wxFONTFAMILY_TELETYPE);
    w.main_report_text->SetFont(font);
    w.report_text->SetFont(font);

    // The text controls stay the ones the rest of the window fills; the table
    // pages follow their text.
    main_report_table = new ReportTablePage(w.main_report_text, ReportTablePage::Kind::main_report,
                                            [this] { return options.report_separator(); });
    report_table = new ReportTablePage(w.report_text, ReportTablePage::Kind::element_file,
                                       [this] { return options.report_separator(); });
    for (wxTextCtrl *text : {w.main_report_text, w.report_text}) text->SetEditable(false);

    curves_page = new CurvesPage(w.m_notebook87);
    w.m_notebook87->AddPage(curves_page, _("Curves"), false);

    const int position = w.file_menu->GetMenuItemCount() - 2;  // before the separator above Exit
    export_svg_item = w.file_menu->Insert(position, wxID_ANY, _("Export plot as SVG..."));
    export_png_item = w.file_menu->Insert(position, wxID_ANY, _("Export plot as PNG..."));
    w.file_menu->InsertSeparator(position);
    w.Bind(wxEVT_MENU, [this](wxCommandEvent &) { curves_page->plot->export_png(); }, export_png_item->GetId());
    w.Bind(wxEVT_MENU, [this](wxCommandEvent &) { curves_page->plot->export_svg(); }, export_svg_item->GetId());
}

void ResultsPages::show_run_results(bool succeeded)
{
    if (!succeeded) {
        set_results_state(ResultsState::failed);
        return;
    }
    std::vector<CurvesPage::Node> nodes;
    list_nodes(doc.model.root, nodes);
    curves_page->set_run(doc.model.model_file, options.report_separator(), nodes);
    rel::relBaseLight *selected = selected_element(w.model_tree);
    if (curves_page->shown_nodes().empty() && selected) curves_page->show_node(selected->index, false);
    set_results_state(ResultsState::ok);
}

void ResultsPages::set_results_state(ResultsState state)
{
    curves_page->set_results_state(state);
    main_report_table->set_results_state(state);
    report_table->set_results_state(state);
}

void ResultsPages::show_selected_curve(rel::relBaseLight *e)
{
    if (curves_page && e) curves_page->show_node(e->index, wxGetKeyState(WXK_CONTROL));
}

void ResultsPages::show_report_file(wxTextCtrl *text, const wxString &file_name)
{
    if (run.results_state == ResultsState::failed) {
        text->ChangeValue(wxString::Format(_("The last calculation failed: %s"), run.results_problem));
        return;
    }
    if (!wxFileName::FileExists(file_name)) {
        text->Clear();
        return;
    }
    text->LoadFile(file_name);
    if (run.results_state == ResultsState::out_of_date)
        text->SetValue(_("The model has changed since this report was written: calculate again for current "
                         "results.") +
                       "\n\n" + text->GetValue());
}

void ResultsPages::show_reports()
{
    show_report_file(w.main_report_text, from_utf8(rel::main_report_name(doc.model.model_file)));
    if (rel::relBaseLight *selected = selected_element(w.model_tree))
        show_report_file(w.report_text, from_utf8(rel::element_report_name(doc.model.model_file, selected->index)));
}

void ResultsPages::clear_reports()
{
    w.main_report_text->Clear();
    w.report_text->Clear();
}
