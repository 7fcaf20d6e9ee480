#pragma once
// A report shown as tables: the main report's sections or an element file's
// summary and rows in a grid with fixed columns, sorted by a click on a column
// header, cells copied as tab-separated text and a table exported as CSV; the
// report's text stays one click away in the text control the page takes over.
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "rel_report_reading.h"
#include "results_state.h"

class ReportGridTable;

/// The text colour of a figure the run did not reach (a lower bound).
wxColour not_reached_colour();

/// The paragraph put before the text of a report the model has changed since.
wxString out_of_date_notice();

class ReportTablePage : public wxPanel {
public:
    enum class Kind { main_report, element_file };

    /// Builds the page in the place of `text` in its parent's sizer; the text
    /// control moves into the page, which follows every change of its text.
    /// `separator` gives the column separator of the reports shown, `labels`
    /// the labels of the model they were written for.
    ReportTablePage(wxTextCtrl *text, Kind kind, std::function<std::string()> separator,
                    std::function<const rel::ReportLabels &()> labels);

    /// Marks the tables as out of date, or as left from before a failed run.
    void set_results_state(ResultsState state);
    /// Reads the tables again from the text control.
    void refresh();
    /// Shows the text (true) or the tables.
    void show_text(bool text);
    /// Shows the table at this position of table_choice.
    void show_table(int position);
    /// Sorts the rows shown by a column; a second call on the same column reverses the order.
    void sort_by(int column);

    const std::vector<rel::ReportTable> &tables() const { return parsed; }
    /// The selected cells (the current cell when nothing is selected) as
    /// tab-separated lines, values as the report wrote them.
    wxString selection_text() const;
    /// The tooltip of a cell of the grid: what a value shown empty stands for,
    /// or why a figure is marked as not reached; empty otherwise.
    wxString cell_note(int row, int col) const;
    /// The tooltip of a column header of the table shown: what its term stands for.
    wxString column_note(int col) const;
    /// Copies selection_text to the clipboard.
    void copy_selection();
    /// Writes the table shown as CSV (a header line, then the rows in the order shown); false when it failed.
    bool save_csv(const wxString &file_name) const;
    /// Asks for a file name and saves as CSV; errors in a message box.
    void export_csv();
    /// The file name the export dialog offers, without its extension.
    wxString export_name = "table";
    /// The number of the node whose element file the text holds.
    int element_index = -1;

    wxChoice *table_choice;
    wxToggleButton *text_button;
    wxButton *copy_button;
    wxButton *csv_button;
    wxStaticText *state_text;
    wxSimplebook *book;
    wxGrid *grid;
    wxTextCtrl *text;

private:
    void OnGridMotion(wxMouseEvent &e);
    void OnHeaderMotion(wxMouseEvent &e);

    /// The state's words and why the text gives no tables.
    void show_state();

    Kind kind;
    std::function<std::string()> separator;
    std::function<const rel::ReportLabels &()> labels;
    ResultsState state = ResultsState::none;
    wxString problem;
    std::vector<rel::ReportTable> parsed;
    ReportGridTable *table;  ///< owned by the grid
};
