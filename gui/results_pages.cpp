/*
 * Builds the results pages of the main window and keeps them in step with the run controller. The
 * constructor wraps the two report text controls in table pages, puts the Summary page just before
 * the main report page, adds the Curves page, and adds the plot export items to the File menu.
 * After a run, show_run_results gives the curves the new run and passes a state to
 * set_results_state, which updates the export names, the Summary, the curves and both tables.
 * show_model_reports does the same for reports found beside a model file that has just been
 * loaded, and show_report_file fills a report text control as far as that state allows.
 */
#include "results_pages.h"

#include <cmath>

#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "rel_report_files.h"
#include "text_values.h"
#include "tree_item_data.h"

namespace {

// Walks the element tree depth first, each parent before its children, so every element lands in
// `nodes` in tree order with its index and label.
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
    // The reports are laid out in columns of text, so both report controls get a fixed-width font:
    // the system font with its family switched to teletype.
    wxFont font = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    font.SetFamily(wxFONTFAMILY_TELETYPE);
    w.main_report_text->SetFont(font);
    w.report_text->SetFont(font);

    // The text controls stay the ones the rest of the window fills; the table
    // pages follow their text.
    const auto labels = [this]() -> const rel::ReportLabels & { return run.report_labels; };
    // The labels lambda reads run.report_labels each time it is called, so the tables always use
    // the labels set by the latest show_run_results or show_model_reports. The separator is
    // likewise asked of the options page on each call.
    main_report_table = new ReportTablePage(w.main_report_text, ReportTablePage::Kind::main_report,
                                            [this] { return options.report_separator(); }, labels);
    report_table = new ReportTablePage(w.report_text, ReportTablePage::Kind::element_file,
                                       [this] { return options.report_separator(); }, labels);
    for (wxTextCtrl *text : {w.main_report_text, w.report_text}) text->SetEditable(false);

    // The Summary page comes first of the results pages: the answers before
    // the reports they come from.
    summary_page = new SummaryPage(w.m_notebook87);
    // FindPage gives the main report page's position, so inserting at that index puts Summary
    // directly in front of it.
    w.m_notebook87->InsertPage(static_cast<size_t>(w.m_notebook87->FindPage(w.main_report_page)), summary_page,
                               _("Summary"), false);

    curves_page = new CurvesPage(w.m_notebook87);
    w.m_notebook87->AddPage(curves_page, _("Curves"), false);

    // The three inserts use the same index, so each one pushes the last one down. With five items
    // ending in a separator and Exit, position is 3: SVG goes in at 3, then PNG at 3, then a
    // separator at 3. The menu then reads new separator, PNG, SVG, old separator, Exit.
    const int position = w.file_menu->GetMenuItemCount() - 2;  // before the separator above Exit
    export_svg_item = w.file_menu->Insert(position, wxID_ANY, _("Export plot as SVG..."));
    export_png_item = w.file_menu->Insert(position, wxID_ANY, _("Export plot as PNG..."));
    w.file_menu->InsertSeparator(position);
    w.Bind(wxEVT_MENU, [this](wxCommandEvent &) { curves_page->plot->export_png(); }, export_png_item->GetId());
    w.Bind(wxEVT_MENU, [this](wxCommandEvent &) { curves_page->plot->export_svg(); }, export_svg_item->GetId());
    // Runs once at the end so the Summary shows whatever state the run controller holds at
    // start-up.
    refresh_summary();
}

void ResultsPages::show_run_results(bool succeeded)
{
    // On failure nothing is read from the model. Cancelled is kept only when the run controller
    // already set it; any other unsuccessful end becomes failed.
    if (!succeeded) {
        set_results_state(run.results_state == ResultsState::cancelled ? ResultsState::cancelled
                                                                        : ResultsState::failed);
        return;
    }
    // The reports are read with the labels of the model they were written for.
    run.report_labels = rel::report_labels(doc.model);
    // The curves page gets the model file, the current separator, every node and the labels just
    // taken from the model.
    std::vector<CurvesPage::Node> nodes;
    list_nodes(doc.model.root, nodes);
    curves_page->set_run(doc.model.model_file, options.report_separator(), nodes, run.report_labels);
    rel::relBaseLight *selected = selected_element(w.model_tree);
    // If no curve is shown yet, the node selected in the tree is shown, with false passed just as
    // when Ctrl is not held in show_selected_curve.
    if (curves_page->shown_nodes().empty() && selected) curves_page->show_node(selected->index, false);
    set_results_state(ResultsState::ok);
}

void ResultsPages::set_results_state(ResultsState state)
{
    // Each export name is built from the document's name, so a name "pump" gives "pump-curves",
    // "pump-report" and "pump-element".
    const wxString name = doc.export_name();
    curves_page->plot->export_name = name + "-curves";
    main_report_table->export_name = name + "-report";
    report_table->export_name = name + "-element";
    // The failure reason is handed over before the state, so the curves page already has it when
    // it shows failed or cancelled.
    curves_page->failure_reason = run.results_problem;
    curves_page->set_results_state(state);
    // refresh_summary reads run.results_state, not the `state` argument, so the Summary follows
    // whatever state the run controller holds.
    refresh_summary();
    main_report_table->set_results_state(state);
    report_table->set_results_state(state);
}

void ResultsPages::refresh_summary()
{
    SummaryPage::Source source;
    source.state = run.results_state;
    source.separator = options.report_separator();
    source.root = &doc.model.root;
    source.labels = &run.report_labels;
    // With no known reports the Summary gets no model file to read figures from.
    if (run.results_state != ResultsState::none) source.model_file = doc.model.model_file;
    switch (run.results_state) {
    case ResultsState::none:
        source.status = _("No calculation yet: calculate the model (F5) to see its figures here.");
        break;
    case ResultsState::ok:
        // finished_at is empty when no run has recorded its end. The time then comes from the main
        // report's modification time. The elapsed time is rounded to tenths: 12.34 s becomes
        // round(123.4)/10 = 12.3.
        if (!run.finished_at().empty()) {
            source.status = wxString::Format(_("Calculated at %s in %s s"), run.finished_at(),
                                             format_real(std::round(run.elapsed_seconds() * 10) / 10));
        } else {
            const wxString report = from_utf8(rel::main_report_name(doc.model.model_file));
            source.status = wxString::Format(_("Reports beside the file, written %s"),
                                             wxFileName(report).GetModificationTime().Format("%Y-%m-%d %H:%M:%S"));
        }
        break;
    case ResultsState::out_of_date:
        source.status = _("Out of date: the model changed after this calculation; calculate again (F5).");
        break;
    case ResultsState::failed:
        source.status = wxString::Format(_("The last calculation failed: %s"), run.results_problem);
        break;
    case ResultsState::cancelled: source.status = wxString::Format(_("Cancelled: %s"), run.results_problem); break;
    }
    summary_page->show(source);
}

void ResultsPages::show_selected_curve(rel::relBaseLight *e)
{
    // Does nothing for a null element. Ctrl must be held at the moment of the call for the curve
    // to join the others rather than replace them.
    if (curves_page && e) curves_page->show_node(e->index, wxGetKeyState(WXK_CONTROL));
}

void ResultsPages::show_report_file(wxTextCtrl *text, const wxString &file_name, int node)
{
    // Only the element page records which node its text belongs to; the main report's page keeps
    // element_index at -1.
    if (text == w.report_text) report_table->element_index = node;
    // For a failed or cancelled run the page shows the reason instead of the file, even when a
    // file exists.
    if (run.results_state == ResultsState::failed) {
        text->ChangeValue(wxString::Format(_("The last calculation failed: %s"), run.results_problem));
        return;
    }
    if (run.results_state == ResultsState::cancelled) {
        text->ChangeValue(wxString::Format(_("Cancelled: %s"), run.results_problem));
        return;
    }
    // A missing file empties the page, so the text of the previous report does not stay on screen.
    if (!wxFileName::FileExists(file_name)) {
        text->Clear();
        return;
    }
    text->LoadFile(file_name);
    // The notice goes in front of the whole loaded text, so the report itself is still shown in
    // full.
    if (run.results_state == ResultsState::out_of_date) text->SetValue(out_of_date_notice() + text->GetValue());
}

void ResultsPages::show_reports()
{
    show_report_file(w.main_report_text, from_utf8(rel::main_report_name(doc.model.model_file)));
    // The element page is refilled only when a node is selected; otherwise it keeps its current
    // text.
    if (rel::relBaseLight *selected = selected_element(w.model_tree))
        show_report_file(w.report_text, from_utf8(rel::element_report_name(doc.model.model_file, selected->index)),
                         selected->index);
}

void ResultsPages::clear_reports()
{
    w.main_report_text->Clear();
    w.report_text->Clear();
}

void ResultsPages::show_model_reports()
{
    // The previous run is forgotten first (its problem, its record, its state), so a model with no
    // reports beside it ends up in state none.
    run.results_problem.clear();
    run.forget_last_run();
    run.results_state = ResultsState::none;
    const std::string &file = doc.model.model_file;
    const wxString main_report = from_utf8(rel::main_report_name(file));
    // Reports older than the model file were written for an earlier model.
    if (!doc.title_name.empty() && wxFileName::FileExists(main_report))
        run.results_state = wxFileName(main_report).GetModificationTime() <
                                    wxFileName(from_utf8(file)).GetModificationTime()
                                ? ResultsState::out_of_date
                                : ResultsState::ok;
    // Reports beside the file are read with the labels of the model it holds:
    // reports written for another model are refused where a label differs.
    run.report_labels = rel::report_labels(doc.model);
    // Nodes and the file go to the curves page only when reports were found; with none, it gets an
    // empty file name and no nodes.
    std::vector<CurvesPage::Node> nodes;
    if (run.results_state != ResultsState::none) list_nodes(doc.model.root, nodes);
    curves_page->set_run(run.results_state == ResultsState::none ? std::string() : file, options.report_separator(),
                         nodes, run.report_labels);
    // The state is set before the pages are emptied and the main report reloaded. The element page
    // stays empty until a node is shown again.
    set_results_state(run.results_state);
    clear_reports();
    if (run.results_state != ResultsState::none) show_report_file(w.main_report_text, main_report);
    // Called last, after every page has already dropped the old run.
    if (on_forget_run) on_forget_run();
}
