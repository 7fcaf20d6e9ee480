// The results pages of the main window: the Curves page, the report tables
// and the plot export of the File menu, and what they are told after a run.
#include <wx/utils.h>

#include "main_frame.h"
#include "rel_report_files.h"

namespace {

void list_nodes(const rel::relBaseLight &e, std::vector<CurvesPage::Node> &nodes)
{
    nodes.emplace_back(e.index, e.label);
    for (const rel::relBaseLight *child : e.children) list_nodes(*child, nodes);
}

}  // namespace

void MainFrame::build_results_pages()
{
    // The text controls stay the ones the rest of the window fills; the table
    // pages follow their text.
    main_report_table = new ReportTablePage(main_report_text, ReportTablePage::Kind::main_report,
                                            [this] { return report_separator(); });
    report_table = new ReportTablePage(report_text, ReportTablePage::Kind::element_file,
                                       [this] { return report_separator(); });
    for (wxTextCtrl *text : {main_report_text, report_text}) text->SetEditable(false);

    curves_page = new CurvesPage(m_notebook87);
    m_notebook87->AddPage(curves_page, _("Curves"), false);

    const int position = file_menu->GetMenuItemCount() - 2;  // before the separator above Exit
    export_svg_item = file_menu->Insert(position, wxID_ANY, _("Export plot as SVG..."));
    export_png_item = file_menu->Insert(position, wxID_ANY, _("Export plot as PNG..."));
    file_menu->InsertSeparator(position);
    Bind(wxEVT_MENU, [this](wxCommandEvent &) { curves_page->plot->export_png(); }, export_png_item->GetId());
    Bind(wxEVT_MENU, [this](wxCommandEvent &) { curves_page->plot->export_svg(); }, export_svg_item->GetId());
}

std::string MainFrame::report_separator() const
{
    // The editor passes no report option for an empty separator field: the engine's tab.
    return calc_separator.empty() ? std::string("\t") : rel::separator_from_option(calc_separator);
}

void MainFrame::show_run_results(bool succeeded)
{
    if (!succeeded) {
        set_results_state(ResultsState::failed);
        return;
    }
    std::vector<CurvesPage::Node> nodes;
    list_nodes(model.root, nodes);
    curves_page->set_run(model.model_file, report_separator(), nodes);
    const wxTreeItemId item = model_tree->GetSelection();
    auto *data = item.IsOk() ? static_cast<KestorTreeItemData *>(model_tree->GetItemData(item)) : nullptr;
    if (curves_page->shown_nodes().empty() && data && data->element) curves_page->show_node(data->element->index, false);
    set_results_state(ResultsState::ok);
}

void MainFrame::set_results_state(ResultsState state)
{
    curves_page->set_results_state(state);
    main_report_table->set_results_state(state);
    report_table->set_results_state(state);
}

void MainFrame::show_selected_curve(rel::relBaseLight *e)
{
    if (curves_page && e) curves_page->show_node(e->index, wxGetKeyState(WXK_CONTROL));
}
