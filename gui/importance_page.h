#pragma once
// The "Importance" page: the engine's importance measures of every node at
// one time, as a table sortable by any column and as a bar chart of the
// elements that matter most by the chosen measure. The engine runs through
// the run controller, as a calculation does: the window stays live and the
// run can be cancelled.
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "main_frame_base.h"
#include "model_document.h"
#include "options_page.h"
#include "rel_importance_report.h"
#include "run_controller.h"

/// Horizontal bars, one per item, longest at the top.
class ImportanceChart : public wxPanel {
public:
    explicit ImportanceChart(wxWindow *parent);
    /// Items in drawing order; an infinite value draws a full bar.
    void set_items(std::vector<std::pair<wxString, double>> items);
    const std::vector<std::pair<wxString, double>> &items() const { return bars; }

private:
    void OnPaint(wxPaintEvent &event);
    std::vector<std::pair<wxString, double>> bars;
};

class ImportancePage : public wxPanel {
public:
    /// The page's columns after ID, PID and Label: the report's measures.
    static constexpr int first_measure_column = 3;
    /// Elements shown in the chart.
    static constexpr std::size_t chart_size = 15;

    ImportancePage(wxWindow *parent, MainFrameBaseClass &widgets, ModelDocument &doc, RunController &run,
                   OptionsPage &options);

    /// Shows the rows of an importance report (one time); throws what reading it throws.
    void show_report(const std::string &file_name);
    /// Orders the table by a column; a second call with the same column reverses the order.
    void sort_by(int column);
    /// Enables the page's commands for a run going on (Cancel) or none (Calculate).
    void show_running(bool running);

    wxTextCtrl *time_text;
    wxButton *calc_button;
    wxButton *cancel_button;  ///< ends the importance run going on
    wxChoice *measure_choice;  ///< the measure of the chart
    wxListCtrl *table;
    ImportanceChart *chart;

    int sort_column = -1;
    bool sort_ascending = true;

private:
    void OnCalculate(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);
    /// The engine of the page's run ended by itself.
    void run_ended();
    void OnColumnClick(wxListEvent &event);
    void OnMeasure(wxCommandEvent &event);
    void fill_table();
    void fill_chart();

    MainFrameBaseClass &w;
    ModelDocument &doc;
    RunController &run;
    OptionsPage &options;
    std::string run_report;   ///< the importance report the page's run writes
    wxString run_command;     ///< that run's command line
    std::vector<rel::relImportanceRow> rows;  // in table order
};
