#pragma once
// The "Importance" page: the engine's importance measures of every node at
// one time, as a table sortable by any column and as a bar chart of the
// elements that matter most by the chosen measure. The engine runs through
// the run controller, as a calculation does: the window stays live and the
// run can be cancelled.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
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
    /// The line above the bars: the measure and the time.
    void set_title(const wxString &text);
    const wxString &title() const { return heading; }

private:
    void OnPaint(wxPaintEvent &event);
    std::vector<std::pair<wxString, double>> bars;
    wxString heading;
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
    /// The table as tab-separated lines, header first, in the order shown.
    wxString table_text() const;
    /// Writes the table as a CSV file; false when it cannot be written.
    bool save_csv(const wxString &file_name) const;
    /// Enables the page's commands for a run going on (Cancel) or none (Calculate).
    void show_running(bool running);
    /// The model changed after the measures shown were calculated: the page says so.
    void mark_out_of_date();
    /// A new model came in: the page shows no measures.
    void forget_results();
    /// Calculates the measures at the end time (the Summary page's "Rank elements").
    void calculate_at_end_time();

    /// Told when the page has shown the measures of a run that ended.
    std::function<void()> on_shown;

    wxTextCtrl *time_text;
    wxStaticText *state_text;  ///< why the measures shown may not be the model's
    wxButton *calc_button;
    wxButton *cancel_button;  ///< ends the importance run going on
    wxChoice *measure_choice;  ///< the measure of the chart
    wxButton *copy_button;     ///< the table to the clipboard
    wxButton *csv_button;      ///< the table to a CSV file
    wxListCtrl *table;
    ImportanceChart *chart;

    /// The measures come most important first: by Birnbaum, largest first.
    int sort_column = first_measure_column + 1;
    bool sort_ascending = false;

private:
    void OnCalculate(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);
    /// The engine of the page's run ended by itself.
    void run_ended();
    void OnColumnClick(wxListEvent &event);
    void OnMeasure(wxCommandEvent &event);
    /// Keeps the rows of the end time of the run that wrote them, found in its main report.
    void keep_end_time_rows();
    void fill_table();
    void fill_chart();

    MainFrameBaseClass &w;
    ModelDocument &doc;
    RunController &run;
    OptionsPage &options;
    std::string run_report;   ///< the importance report the page's run writes
    wxString run_command;     ///< that run's command line
    bool run_at_end = false;  ///< that run's time is the end of its automatic grid
    std::vector<rel::relImportanceRow> rows;  // in table order
};
