#pragma once
// The results pages of the main window: the Summary page, the two report
// pages with their tables, the Curves page and the plot export of the File menu, and what
// they are told after a run.
#include <functional>

#include <wx/event.h>
#include <wx/menuitem.h>
#include <wx/textctrl.h>

#include "curves_page.h"
#include "main_frame_base.h"
#include "model_document.h"
#include "options_page.h"
#include "report_table_page.h"
#include "results_state.h"
#include "run_controller.h"
#include "summary_page.h"

class ResultsPages : public wxEvtHandler {
public:
    /// Adds the Curves page and the report tables to the notebook, the plot
    /// export to the File menu.
    ResultsPages(MainFrameBaseClass &widgets, ModelDocument &doc, RunController &run, OptionsPage &options);

    /// Hands the reports of the run that just ended to the results pages.
    void show_run_results(bool succeeded);
    /// The state the tables and the curves show.
    void set_results_state(ResultsState state);
    /// Shows the curve of the node selected in the model tree (Ctrl held: beside the others).
    void show_selected_curve(rel::relBaseLight *e);
    /// Shows a report file on a report page as the state of the reports
    /// allows; `node`: the node whose element file it is.
    void show_report_file(wxTextCtrl *text, const wxString &file_name, int node = -1);
    /// The main report and the selected node's element file, as the run left them.
    void show_reports();
    /// Empties both report pages.
    void clear_reports();
    /// A model came in (new, opened, imported): every results page forgets
    /// the last run and the reason it failed, and shows the reports beside
    /// the model's file instead, if any, marked out of date when they are
    /// older than the file.
    void show_model_reports();

    /// Shows the Summary page anew from the reports beside the model file.
    void refresh_summary();

    /// Told when the results pages forget the last run (a new model came in).
    std::function<void()> on_forget_run;

    SummaryPage *summary_page = nullptr;
    CurvesPage *curves_page = nullptr;
    ReportTablePage *main_report_table = nullptr;
    ReportTablePage *report_table = nullptr;
    wxMenuItem *export_png_item = nullptr;
    wxMenuItem *export_svg_item = nullptr;

private:
    MainFrameBaseClass &w;
    ModelDocument &doc;
    RunController &run;
    OptionsPage &options;
};
