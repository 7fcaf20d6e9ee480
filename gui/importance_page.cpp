/*
 * Runs the engine for the importance measures of the saved model at one time and shows them as a
 * sortable table and a bar chart. Calculate checks the time, clears earlier rows, deletes the
 * previous importance report and starts the run. run_ended then reads that report into rows; when
 * no time was given, it keeps only the rows nearest the end of the grid recorded in the main
 * report. Every change of rows or order is followed by fill_table and fill_chart. Copy and CSV
 * export both take their text from the table as displayed.
 */
#include "importance_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "engine_command.h"
#include "rel_exception.h"
#include "rel_file_text.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"
#include "table_text.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

// Index m of these names matches values[m] and cells[m] of a row and the order of the measure
// columns. The chart's choice lists them from Birnbaum on, so choice position p means measure p +
// 1.
const char *const measure_names[] = {"Q", "Birnbaum", "Criticality", "Diagnostic", "RAW", "RRW"};

// Numbers for ordering: an empty cell (NaN) after every number, whichever the direction.
bool less_value(double a, double b, bool ascending)
{
    // Example, ascending: 3, NaN, 1 sorts to 1, 3, NaN, and descending gives 3, 1, NaN. Two NaNs
    // compare as equal, so a stable sort keeps their order.
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return ascending ? a < b : b < a;
}

}  // namespace

ImportanceChart::ImportanceChart(wxWindow *parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 260))
{
    // The paint-only background style lets the buffered DC draw every pixel itself, with no
    // separate erase step.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ImportanceChart::OnPaint, this);
}

void ImportanceChart::set_items(std::vector<std::pair<wxString, double>> items)
{
    bars = std::move(items);
    Refresh();
}

void ImportanceChart::set_title(const wxString &text)
{
    heading = text;
    Refresh();
}

void ImportanceChart::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // With no bars, nothing is drawn, not even the title.
    if (bars.empty()) return;
    dc.DrawText(heading, 2, 0);
    const wxCoord top = dc.GetCharHeight() + 4;
    wxSize size = GetClientSize();
    size.SetHeight(std::max(size.GetHeight() - top, 10));
    // Infinite values are left out of the largest so that finite bars keep their proportions.
    // largest stays 0 when no value is finite and positive.
    double largest = 0;
    for (const auto &[label, value] : bars)
        if (std::isfinite(value)) largest = std::max(largest, value);
    wxCoord label_width = 0;
    for (const auto &[label, value] : bars) label_width = std::max(label_width, dc.GetTextExtent(label).GetWidth());
    // Labels get at most a third of the client width.
    label_width = std::min(label_width + 8, size.GetWidth() / 3);
    // This is the room for the number drawn after a bar, measured on a sample in scientific
    // notation.
    const wxCoord value_width = dc.GetTextExtent("0.000000e-00").GetWidth() + 8;
    const wxCoord bar_space = std::max(size.GetWidth() - label_width - value_width, 10);
    // Rows share the height below the title evenly but are at least 4 pixels tall.
    const wxCoord row = std::max(size.GetHeight() / static_cast<int>(bars.size()), 4);
    dc.SetBrush(wxBrush(wxColour(70, 110, 170)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto &[label, value] = bars[i];
        const wxCoord y = top + static_cast<wxCoord>(i) * row;
        dc.DrawText(label, 2, y + (row - dc.GetCharHeight()) / 2);
        // Example: values 0.2 and 0.1 with bar_space 300 give lengths 300 and 150. An infinite
        // value gets the full length and prints "inf". A non-positive value draws no bar, only its
        // number.
        const double share = std::isinf(value) ? 1 : (largest > 0 ? value / largest : 0);
        const auto length = static_cast<wxCoord>(std::lround(share * bar_space));
        if (length > 0) dc.DrawRectangle(label_width, y + row / 6, length, row - row / 3);
        dc.DrawText(std::isinf(value) ? wxString("inf") : wxString::Format("%g", value), label_width + length + 4,
                    y + (row - dc.GetCharHeight()) / 2);
    }
}

ImportancePage::ImportancePage(wxWindow *parent, MainFrameBaseClass &widgets, ModelDocument &document,
                               RunController &runs, OptionsPage &options_page)
    : wxPanel(parent, wxID_ANY), w(widgets), doc(document), run(runs), options(options_page)
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto *bar = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(bar, 0, wxEXPAND | wxALL, 5);
    bar->Add(new wxStaticText(this, wxID_ANY, _("Time")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    time_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    time_text->SetHint(_("end time"));
    bar->Add(time_text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    calc_button = new wxButton(this, wxID_ANY, _("Calculate"));
    bar->Add(calc_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    cancel_button = new wxButton(this, wxID_ANY, _("Cancel"));
    cancel_button->Enable(false);
    bar->Add(cancel_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    bar->Add(new wxStaticText(this, wxID_ANY, _("Chart")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    measure_choice = new wxChoice(this, wxID_ANY);
    // The first name, Q, is left out of the chart choice, so selection 0 is Birnbaum.
    for (int i = 1; i < 6; ++i) measure_choice->Append(measure_names[i]);
    measure_choice->SetSelection(0);
    bar->Add(measure_choice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    copy_button = new wxButton(this, wxID_ANY, _("Copy"));
    copy_button->SetToolTip(_("The table as tab-separated lines, for a spreadsheet"));
    bar->Add(copy_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    csv_button = new wxButton(this, wxID_ANY, _("Export CSV..."));
    bar->Add(csv_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    state_text = new wxStaticText(this, wxID_ANY, wxEmptyString);
    state_text->SetForegroundColour(*wxRED);
    bar->Add(state_text, 1, wxALIGN_CENTER_VERTICAL);

    table = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    table->AppendColumn(_("ID"));
    table->AppendColumn(_("PID"));
    table->AppendColumn(_("Label"), wxLIST_FORMAT_LEFT, 160);
    // After ID, PID and Label come the six measures in measure_names order. fill_table places
    // measure m in column first_measure_column + m.
    for (const char *name : measure_names) table->AppendColumn(name, wxLIST_FORMAT_RIGHT, 90);
    sizer->Add(table, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    chart = new ImportanceChart(this);
    sizer->Add(chart, 0, wxEXPAND | wxALL, 5);

    calc_button->Bind(wxEVT_BUTTON, &ImportancePage::OnCalculate, this);
    cancel_button->Bind(wxEVT_BUTTON, &ImportancePage::OnCancel, this);
    time_text->Bind(wxEVT_TEXT_ENTER, &ImportancePage::OnCalculate, this);
    table->Bind(wxEVT_LIST_COL_CLICK, &ImportancePage::OnColumnClick, this);
    measure_choice->Bind(wxEVT_CHOICE, &ImportancePage::OnMeasure, this);
    copy_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        // Nothing is copied when there are no rows or the clipboard cannot be opened. The text is
        // the same one the CSV export writes.
        if (rows.empty() || !wxTheClipboard->Open()) return;
        wxTheClipboard->SetData(new wxTextDataObject(table_text()));
        wxTheClipboard->Close();
    });
    csv_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        // The dialog proposes the document's export name followed by "-importance.csv", and a
        // failed write is reported with the file name.
        const wxString name = with_extension(
            user_dialogs().choose_file(this, _("Export table as CSV"), _("CSV files (*.csv)|*.csv"),
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, doc.export_name() + "-importance.csv"),
            "csv");
        if (!name.empty() && !save_csv(name))
            user_dialogs().message(wxString::Format(_("Cannot write the CSV file %s"), name), _("Export table"),
                                   wxOK, this);
    });
}

wxString ImportancePage::table_text() const
{
    wxString text;
    // The first line holds the column headers, followed by one line per table row. Cells are
    // separated by tabs and every line ends in a newline; because the text is read from the
    // displayed table, it follows the current sort.
    for (int c = 0; c < table->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        table->GetColumn(c, column);
        text += (c ? "\t" : "") + column.GetText();
    }
    text += "\n";
    for (long r = 0; r < table->GetItemCount(); ++r) {
        for (int c = 0; c < table->GetColumnCount(); ++c) text += (c ? "\t" : "") + table->GetItemText(r, c);
        text += "\n";
    }
    return text;
}

bool ImportancePage::save_csv(const wxString &file_name) const
{
    std::ofstream out(file_bytes(file_name), std::ios::binary | std::ios::trunc);
    const wxString text = table_text();
    // The trailing newline is dropped first so the split yields no empty last line, and '\0' as
    // the escape character turns escaping off. Each cell goes through csv_field, and lines end
    // with CRLF.
    for (const wxString &line : wxSplit(text.BeforeLast('\n'), '\n', '\0')) {
        const wxArrayString cells = wxSplit(line, '\t', '\0');
        for (std::size_t c = 0; c < cells.size(); ++c) out << (c ? "," : "") << csv_field(to_utf8(cells[c]));
        out << "\r\n";
    }
    out.close();
    // The stream state after close covers both a file that could not be opened and a failed write.
    return static_cast<bool>(out);
}

void ImportancePage::OnCalculate(wxCommandEvent &)
{
    const wxString caption = _("Importance");
    if (run.running()) return;
    // The engine reads the model from its file, so an unsaved or changed model would be calculated
    // differently from what is shown.
    if (doc.model.model_file.empty() || doc.edited()) {
        user_dialogs().message(_("Model not saved!\nSave the model and repeat the calculation."), caption, wxOK,
                               &w);
        return;
    }
    // Without a time of its own the page takes the end time: the Options
    // page's, or with the automatic grid the end the run finds.
    run_at_end = false;
    // An empty time with the automatic grid sets run_at_end and leaves the box empty. Otherwise
    // the Options end time is copied in and then checked like a typed one; ChangeValue raises no
    // text event.
    if (time_text->GetValue().Trim().Trim(false).empty()) {
        if (w.autosizer_check->GetValue())
            run_at_end = true;
        else
            time_text->ChangeValue(w.end_time_text->GetValue());
    }
    const std::string time(time_text->GetValue().Trim().Trim(false).utf8_str());
    char *end = nullptr;
    const double t = std::strtod(time.c_str(), &end);
    // The whole text must be a number. "100" passes, "100h" fails because end stops at 'h', and
    // "-1", "inf" or "nan" fail the range checks. With run_at_end the empty time is not checked.
    if (!run_at_end && (time.empty() || *end != '\0' || !std::isfinite(t) || t < 0)) {
        user_dialogs().message(wxString::Format(_("The time \"%s\" is not a number of hours >= 0."), from_utf8(time)),
                               caption, wxOK, &w);
        return;
    }

    // Results of another time or model must not stay on show when this run fails.
    rows.clear();
    fill_table();
    fill_chart();
    state_text->SetLabel(wxEmptyString);
    doc.number_as_engine();  // the report's node numbers
    run_report = rel::importance_report_name(doc.model.model_file);
    // Deleting the previous report means run_ended cannot read a report left by an earlier run.
    std::remove(run_report.c_str());

    // Refused fields of the Options page have been reported; the run takes
    // the options as the page's checks left them.
    EngineOptions engine_options;
    options.read_options(engine_options);
    // The run writes every report of a calculation again, the Monte Carlo
    // report included when the Options page asks for the experiments: the
    // other results pages keep what they show.
    engine_options.write_model = false;  // the model file stays as the editor shows it
    // This is the checked text, or empty when run_at_end is set.
    engine_options.importance_times = time;
    std::vector<std::string> arguments = engine_arguments(engine_options);
    // Without times the engine takes the end of the grid it finds (and the
    // times of the model's report parameters, left out of the page).
    if (run_at_end) arguments.push_back("--importance");
    run_command = from_utf8(engine_command_line(arguments));
    w.tool_text->Clear();
    w.tool_text->AppendText(run_command + "\n");
    // run_ended is called when the run finishes. A run that cannot be started is reported with its
    // command line and leaves the cleared table.
    if (!run.start(arguments, EngineProgress(), {[this] { run_ended(); }, {}}))
        user_dialogs().message(run_command, _("Calculation run fail(system)"), wxOK, &w);
}

void ImportancePage::run_ended()
{
    // A failed run leaves the rows as they were cleared when it started.
    if (run.exit_status() != 0) {
        user_dialogs().message(run_command, _("Calculation run fail(system)"), wxOK, &w);
        return;
    }
    // The run wrote every report again, from the model file: the model shown when it was not changed since.
    if (!doc.edited()) run.report_labels = rel::report_labels(doc.model);
    try {
        show_report(run_report);
        // A run at the end time may report several times, so only the rows at the one nearest the
        // grid's end stay.
        if (run_at_end) keep_end_time_rows();
        // on_shown is called only after the rows were read without an exception.
        if (on_shown) on_shown();
    } catch (const rel::relException &e) {
        // The detail names the report and what is wrong with it.
        user_dialogs().message(from_utf8(rel::error_text(e)), _("Importance"), wxOK, &w);
    }
}

void ImportancePage::OnCancel(wxCommandEvent &)
{
    // The rows were cleared when the run started: a cancelled run leaves none.
    run.cancel();
}

// Exactly one of Calculate and Cancel is enabled.
void ImportancePage::show_running(bool running)
{
    calc_button->Enable(!running);
    cancel_button->Enable(running);
}

void ImportancePage::keep_end_time_rows()
{
    // The end of the grid the run found, as its main report gives it.
    double end_time = -1;
    // A missing main report reads as empty text, which leaves end_time at -1. The last End row of
    // the Settings table wins.
    const std::string text = rel::file_text(rel::main_report_name(doc.model.model_file)).value_or("");
    for (const rel::ReportTable &t : rel::main_report_tables(text, options.report_separator(), run.report_labels))
        for (const std::vector<std::string> &row : t.rows)
            if (t.title == "Settings" && row.size() >= 2 && row[0] == "End")
                end_time = rel::report_number(row[1]).value_or(-1);
    // The report's time closest to it.
    const double kept = rel::nearest_importance_time(rows, end_time);
    // Rows at any other time are dropped. kept is written back to the Time box, so pressing
    // Calculate again asks for that time.
    std::erase_if(rows, [kept](const rel::relImportanceRow &r) { return r.time != kept; });
    time_text->ChangeValue(wxString::Format("%g", kept));
    fill_table();
    fill_chart();
}

void ImportancePage::calculate_at_end_time()
{
    // Emptying the box sends OnCalculate down its end-time path: with the automatic grid a bare
    // --importance run, otherwise the Options end time.
    time_text->ChangeValue(wxEmptyString);
    wxCommandEvent event(wxEVT_BUTTON, calc_button->GetId());
    OnCalculate(event);
}

void ImportancePage::mark_out_of_date()
{
    // With no rows there is nothing to mark. Layout refits the bar to the longer label.
    if (rows.empty()) return;
    state_text->SetLabel(_("Out of date: the model changed after these measures were calculated"));
    Layout();
}

void ImportancePage::forget_results()
{
    rows.clear();
    fill_table();
    fill_chart();
    state_text->SetLabel(wxEmptyString);
}

void ImportancePage::show_report(const std::string &file_name)
{
    rows = rel::read_importance_report_e(file_name);
    // sort_by reverses the direction when given the current column, so flipping it first keeps the
    // direction the user chose for the new rows.
    sort_ascending = !sort_ascending;  // sort_by turns it back
    sort_by(sort_column);
}

void ImportancePage::sort_by(int column)
{
    // Example: clicking Birnbaum sorts ascending, clicking it again sorts descending, and a click
    // on Label then starts ascending. The stable sort leaves ties in their previous order.
    sort_ascending = column == sort_column ? !sort_ascending : true;
    sort_column = column;
    const bool up = sort_ascending;
    std::stable_sort(rows.begin(), rows.end(), [column, up](const rel::relImportanceRow &a, const rel::relImportanceRow &b) {
        switch (column) {
        case 0: return up ? a.id < b.id : b.id < a.id;
        case 1: return up ? a.parent_id < b.parent_id : b.parent_id < a.parent_id;
        case 2: return up ? a.label < b.label : b.label < a.label;
        default: {
            // Measure columns compare the numeric values rather than the displayed text, with
            // empty cells last in either direction.
            const int m = column - first_measure_column;
            return less_value(a.values[m], b.values[m], up);
        }
        }
    });
    fill_table();
    fill_chart();
}

void ImportancePage::fill_table()
{
    table->Freeze();
    table->DeleteAllItems();
    for (const rel::relImportanceRow &r : rows) {
        const long item = table->InsertItem(table->GetItemCount(), wxString::Format("%d", r.id));
        // A negative parent id means no parent and shows as an empty cell.
        table->SetItem(item, 1, r.parent_id < 0 ? wxString() : wxString::Format("%d", r.parent_id));
        table->SetItem(item, 2, from_utf8(r.label));
        // The measure cells show the report's text, while sorting uses the numeric values.
        for (int m = 0; m < 6; ++m) table->SetItem(item, first_measure_column + m, from_utf8(r.cells[m]));
    }
    // The arrow appears only once a column has been chosen.
    if (sort_column >= 0) table->ShowSortIndicator(sort_column, sort_ascending);
    table->Thaw();
}

void ImportancePage::fill_chart()
{
    const int m = measure_choice->GetSelection() + 1;  // the choice starts at Birnbaum
    std::vector<const rel::relImportanceRow *> elements;
    for (const rel::relImportanceRow &r : rows) {
        // Only rows whose id names an element of the model on screen, and that have a value for
        // this measure, become bars; other nodes are left out.
        const rel::relBaseLight *node = doc.model.root.find(r.id);
        if (node && node->is_element() && !std::isnan(r.values[m])) elements.push_back(&r);
    }
    std::stable_sort(elements.begin(), elements.end(), [m](const rel::relImportanceRow *a, const rel::relImportanceRow *b) {
        // Largest value first, so an infinite value sorts to the top; at most chart_size bars are
        // kept.
        return b->values[m] < a->values[m];
    });
    if (elements.size() > chart_size) elements.resize(chart_size);
    std::vector<std::pair<wxString, double>> items;
    for (const rel::relImportanceRow *r : elements)
        items.emplace_back(wxString::Format("[%d] ", r->id) + from_utf8(r->label), r->values[m]);
    chart->set_items(std::move(items));
    // The title takes the first row's time, which after keep_end_time_rows is the time of every
    // row.
    chart->set_title(rows.empty() ? wxString()
                                  : wxString::Format(_("%s at t = %g h, the elements that matter most"),
                                                     measure_names[m], rows.front().time));
}

void ImportancePage::OnColumnClick(wxListEvent &event)
{
    sort_by(event.GetColumn());
}

void ImportancePage::OnMeasure(wxCommandEvent &)
{
    fill_chart();
}
