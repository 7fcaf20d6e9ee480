// Report tables in grid controls.
#include "report_table_page.h"

#include "field_tips.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>

#include "rel_exception.h"
#include "table_text.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

// What a cell shows: nothing for a value that is not a finite number.
bool hidden_value(const std::string &cell)
{
    // A cell is hidden only when it reads as a number that is infinite or NaN; text and finite
    // numbers show as written.
    const std::optional<double> v = rel::report_number(cell);
    return v && !std::isfinite(*v);
}

// The number of a cell: a plain number, or a figure marked as not reached (its lower bound).
std::optional<double> cell_number(const std::string &cell)
{
    if (const std::optional<double> v = rel::report_number(cell)) return v;
    // A figure marked as not reached sorts and counts as a number at its lower bound, so a column
    // of such figures is right-aligned and sorted among the plain numbers.
    if (const auto marked = rel::not_reached_figure(cell)) return marked->lower_bound;
    return std::nullopt;
}

// Orders cells: numbers by value, then texts, then blank cells; NaN after the numbers.
bool cell_less(const std::string &a, const std::string &b)
{
    // Ranks are 0 for a number, 1 for NaN, 2 for other text and 3 for a cell that is empty or all
    // spaces. Example: "5", "x", "  " and "3" sort ascending as "3", "5", "x", "  ".
    auto rank = [](const std::string &c, double &v) {
        if (c.find_first_not_of(' ') == std::string::npos) return 3;
        const std::optional<double> n = cell_number(c);
        if (!n) return 2;
        v = *n;
        return std::isnan(v) ? 1 : 0;
    };
    double va = 0, vb = 0;
    const int ra = rank(a, va), rb = rank(b, vb);
    if (ra != rb) return ra < rb;
    if (ra == 0) return va < vb;
    if (ra == 2) return a < b;
    // Two NaNs, or two blank cells, compare equal, so stable_sort keeps them in their present
    // order.
    return false;
}


}  // namespace

wxColour not_reached_colour() { return wxColour(178, 34, 34); }

wxString out_of_date_notice()
{
    return _("The model has changed since this report was written: calculate again for current results.") + "\n\n";
}

/// One report table as the grid sees it, rows in the order chosen by sorting.
class ReportGridTable : public wxGridTableBase {
public:
    // The column count is the widest of the header and all rows, so a row with more cells than the
    // header still shows them.
    explicit ReportGridTable(const rel::ReportTable *t) : source(t)
    {
        if (!t) return;
        order.resize(t->rows.size());
        // order maps grid rows to report rows; it starts in report order, and only sort permutes
        // it.
        std::iota(order.begin(), order.end(), std::size_t{0});
        columns = t->columns.size();
        for (const auto &row : t->rows) columns = std::max(columns, row.size());
    }
    int GetNumberRows() override { return static_cast<int>(order.size()); }
    int GetNumberCols() override { return static_cast<int>(columns); }
    wxString GetValue(int row, int col) override
    {
        const std::string &cell = raw(row, col);
        // Non-finite numbers show as empty cells; cell_note tells what they held.
        return hidden_value(cell) ? wxString() : from_utf8(cell);
    }
    // The grid is read-only, and any edit is dropped.
    void SetValue(int, int, const wxString &) override {}
    /// A figure the run did not reach is shown in its own colour.
    wxGridCellAttr *GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override
    {
        wxGridCellAttr *attr = wxGridTableBase::GetAttr(row, col, kind);
        if (row < 0 || col < 0 || row >= GetNumberRows() || col >= GetNumberCols() ||
            !rel::not_reached_figure(raw(row, col)))
            return attr;
        // The base attribute is cloned rather than changed, as it may be shared with other cells.
        // The reference GetAttr returned is released, and the caller owns the returned attribute.
        wxGridCellAttr *marked = attr ? attr->Clone() : new wxGridCellAttr;
        if (attr) attr->DecRef();
        marked->SetTextColour(not_reached_colour());
        return marked;
    }
    wxString GetColLabelValue(int col) override
    {
        const auto c = static_cast<std::size_t>(col);
        return c < source->columns.size() ? from_utf8(source->columns[c]).Strip(wxString::both) : wxString();
    }
    wxString GetRowLabelValue(int row) override
    {
        // Row labels are the report's row numbers from 1, so they stay with their rows after
        // sorting.
        return wxString::Format("%zu", order[static_cast<std::size_t>(row)] + 1);
    }
    /// The cell as the report wrote it.
    const std::string &raw(int row, int col) const
    {
        // A cell that a short row lacks reads as this empty string.
        static const std::string none;
        const auto &cells = source->rows[order[static_cast<std::size_t>(row)]];
        const auto c = static_cast<std::size_t>(col);
        return c < cells.size() ? cells[c] : none;
    }
    void sort(int col, bool ascending)
    {
        const auto c = static_cast<std::size_t>(col);
        auto cell = [&](std::size_t r) -> const std::string & {
            static const std::string none;
            return c < source->rows[r].size() ? source->rows[r][c] : none;
        };
        // Equal cells keep their present order, so sorting by one column and then another keeps
        // the earlier order among ties. Descending swaps the arguments rather than negating the
        // result, so ties stay put there too.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return ascending ? cell_less(cell(x), cell(y)) : cell_less(cell(y), cell(x));
        });
    }

private:
    const rel::ReportTable *source;
    std::vector<std::size_t> order;
    std::size_t columns = 0;
};

ReportTablePage::ReportTablePage(wxTextCtrl *text_ctrl, Kind k, std::function<std::string()> sep,
                                 std::function<const rel::ReportLabels &()> report_labels)
    : wxPanel(text_ctrl->GetParent(), wxID_ANY), text(text_ctrl), kind(k), separator(std::move(sep)),
      labels(std::move(report_labels)), table(nullptr)
{
    // The page takes the text control's place, so the sizer holding it is looked up before the
    // control moves into the book below.
    wxSizer *parent_sizer = text->GetContainingSizer();
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto *bar = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(bar, 0, wxEXPAND | wxALL, 4);
    table_choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(220, -1));
    bar->Add(table_choice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    text_button = new wxToggleButton(this, wxID_ANY, _("Text"));
    text_button->SetToolTip(_("Show the report as the engine wrote it"));
    bar->Add(text_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    copy_button = new wxButton(this, wxID_ANY, _("Copy"));
    copy_button->SetToolTip(_("Copy the selected cells as tab-separated text (Ctrl+C)"));
    bar->Add(copy_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    csv_button = new wxButton(this, wxID_ANY, _("Export CSV..."));
    bar->Add(csv_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    state_text = new wxStaticText(this, wxID_ANY, wxEmptyString);
    state_text->SetForegroundColour(*wxRED);
    bar->Add(state_text, 1, wxALIGN_CENTER_VERTICAL);

    // Page 0 of the book is the grid and page 1 the text control: the indexes show_text selects.
    book = new wxSimplebook(this, wxID_ANY);
    sizer->Add(book, 1, wxEXPAND);
    grid = new wxGrid(book, wxID_ANY);
    grid->CreateGrid(0, 0);
    grid->EnableEditing(false);
    grid->EnableDragRowSize(false);
    grid->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    book->AddPage(grid, _("Tables"));
    text->Reparent(book);
    book->AddPage(text, _("Text"));

    // The panel replaces the text control in the sizer that held it, when there was one.
    if (parent_sizer) parent_sizer->Replace(text, this);
    GetParent()->Layout();

    table_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent &e) { show_table(e.GetSelection()); });
    text_button->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent &) { show_text(text_button->GetValue()); });
    copy_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { copy_selection(); });
    csv_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { export_csv(); });
    // A click on a column header sorts here, sorting indicator included; the
    // grid's own sorting event would flip the indicator a second time.
    grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent &e) {
        // Row -1 is a column header; other label clicks keep the grid's own handling.
        if (e.GetRow() == -1 && e.GetCol() >= 0)
            sort_by(e.GetCol());
        else
            e.Skip();
    });
    // Vetoing the grid's own sort event leaves sort_by as the only code that sets the indicator.
    grid->Bind(wxEVT_GRID_COL_SORT, [](wxGridEvent &e) { e.Veto(); });
    grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &e) {
        if (e.GetModifiers() == wxMOD_CONTROL && (e.GetKeyCode() == 'C' || e.GetKeyCode() == WXK_INSERT))
            copy_selection();
        else
            e.Skip();
    });
    grid->GetGridWindow()->Bind(wxEVT_MOTION, &ReportTablePage::OnGridMotion, this);
    grid->GetGridColLabelWindow()->Bind(wxEVT_MOTION, &ReportTablePage::OnHeaderMotion, this);
    // Any change to the report text parses the tables anew.
    text->Bind(wxEVT_TEXT, [this](wxCommandEvent &e) {
        refresh();
        e.Skip();
    });
    refresh();
}

void ReportTablePage::refresh()
{
    std::string content(text->GetValue().utf8_str());
    // The tables are the report's alone.
    const std::string notice(out_of_date_notice().utf8_str());
    // A report that starts with the out-of-date notice is parsed without it; the notice must match
    // out_of_date_notice exactly, the blank line included.
    if (content.starts_with(notice)) content.erase(0, notice.size());
    const std::string sep = separator();
    // The shown table is remembered by its title, so after a new parse the same table stays on
    // screen if one of that title is still there; otherwise the first table is shown, or none.
    const wxString shown = table_choice->GetStringSelection();
    parsed.clear();
    problem.clear();
    try {
        if (content.empty()) {
        } else if (kind == Kind::main_report) {
            parsed = rel::main_report_tables(content, sep, labels());
        } else {
            // An element report becomes two tables: its rows, then its summary.
            rel::ElementReport r = rel::parse_element_report(content, sep, labels(), element_index);
            parsed.push_back(std::move(r.rows));
            parsed.push_back(std::move(r.summary));
        }
    } catch (const rel::relException &e) {
        // Cells read past a label that is not the model's could be any text: no tables.
        parsed.clear();
        problem = from_utf8(e.getmessage());
    }
    show_state();
    table_choice->Clear();
    for (const rel::ReportTable &t : parsed) table_choice->Append(from_utf8(t.title));
    int position = table_choice->FindString(shown);
    if (position == wxNOT_FOUND) position = parsed.empty() ? wxNOT_FOUND : 0;
    table_choice->SetSelection(position);
    show_table(position);
    const bool any = !parsed.empty();
    copy_button->Enable(any);
    csv_button->Enable(any);
    table_choice->Enable(any);
}

void ReportTablePage::set_results_state(ResultsState shown)
{
    state = shown;
    show_state();
}

void ReportTablePage::show_state()
{
    wxString words;
    switch (state) {
    case ResultsState::none:
    case ResultsState::ok: break;
    case ResultsState::failed: words = _("The last calculation failed."); break;
    case ResultsState::cancelled: words = _("Cancelled: the reports are incomplete."); break;
    case ResultsState::out_of_date: words = _("Out of date: the model changed after the calculation"); break;
    }
    if (!problem.empty()) words += (words.empty() ? "" : "  ") + wxString::Format(_("No tables: %s"), problem);
    state_text->SetLabel(words);
    Layout();
}

void ReportTablePage::show_text(bool show)
{
    text_button->SetValue(show);
    book->SetSelection(show ? 1 : 0);
}

void ReportTablePage::show_table(int position)
{
    // A position out of range, wxNOT_FOUND included, shows the static empty table, so table is set
    // after this.
    const rel::ReportTable *t =
        position >= 0 && position < static_cast<int>(parsed.size()) ? &parsed[static_cast<std::size_t>(position)]
                                                                     : nullptr;
    static const rel::ReportTable empty;
    table = new ReportGridTable(t ? t : &empty);
    // The grid owns the new table and deletes the one it held before; table is only a pointer to
    // it, replaced on each call.
    grid->SetTable(table, true, wxGrid::wxGridSelectCells);
    // A new table starts in report order, so the sorting indicator is cleared with it.
    grid->UnsetSortingColumn();
    // Column widths from the header and the first rows: measuring every row of
    // a year's grid would take longer than showing it.
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    // Example: in a grid of 9000 rows only the first 200 are measured, so a wider cell further
    // down may not fit its column.
    const int rows = std::min(grid->GetNumberRows(), 200);
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
        int width = dc.GetTextExtent(table->GetColLabelValue(c)).x;
        bool text_column = false;
        for (int r = 0; r < rows; ++r) {
            const std::string &cell = table->raw(r, c);
            width = std::max(width, dc.GetTextExtent(from_utf8(cell)).x);
            // A column counts as text once any measured cell is neither blank nor a number; a
            // not-reached figure counts as a number.
            if (cell.find_first_not_of(' ') != std::string::npos && !cell_number(cell)) text_column = true;
        }
        grid->SetColSize(c, width + 16);
        // Numbers line up on the right, labels and names on the left.
        auto *attr = new wxGridCellAttr;
        attr->SetAlignment(text_column ? wxALIGN_LEFT : wxALIGN_RIGHT, wxALIGN_CENTRE);
        grid->SetColAttr(c, attr);
    }
    grid->ForceRefresh();
}

void ReportTablePage::sort_by(int column)
{
    if (!table || column < 0 || column >= grid->GetNumberCols()) return;
    // A new column sorts ascending, and each further click on the same column flips the order:
    // ascending, then descending, then ascending.
    const bool ascending = grid->GetSortingColumn() != column || !grid->IsSortOrderAscending();
    table->sort(column, ascending);
    grid->SetSortingColumn(column, ascending);
    grid->ForceRefresh();
}

wxString ReportTablePage::selection_text() const
{
    if (!table || grid->GetNumberRows() == 0) return wxEmptyString;
    // The smallest rectangle holding every selected block is copied. Cells inside it but outside
    // the selection come out empty, with their tabs kept so that the columns still line up.
    int top = grid->GetNumberRows(), left = grid->GetNumberCols(), bottom = -1, right = -1;
    for (const wxGridBlockCoords &b : grid->GetSelectedBlocks()) {
        top = std::min(top, b.GetTopRow());
        left = std::min(left, b.GetLeftCol());
        bottom = std::max(bottom, b.GetBottomRow());
        right = std::max(right, b.GetRightCol());
    }
    const bool none = bottom < 0;
    // With nothing selected, the cell under the cursor is copied; a cursor of -1 becomes row or
    // column 0.
    if (none) {
        top = bottom = std::max(0, grid->GetGridCursorRow());
        left = right = std::max(0, grid->GetGridCursorCol());
    }
    wxString out;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left) out += '\t';
            if (none || grid->IsInSelection(r, c)) out += from_utf8(table->raw(r, c));
        }
        out += '\n';
    }
    return out;
}

void ReportTablePage::copy_selection()
{
    const wxString s = selection_text();
    if (s.empty()) return;
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(s));
        wxTheClipboard->Close();
    }
}

bool ReportTablePage::save_csv(const wxString &file_name) const
{
    if (!table) return false;
    // The table is written in its shown order, header first, with CRLF line ends; binary mode
    // keeps those ends from being translated.
    std::ofstream out(std::string(file_name.utf8_str()), std::ios::binary | std::ios::trunc);
    const int cols = grid->GetNumberCols();
    for (int c = 0; c < cols; ++c)
        out << (c ? "," : "") << csv_field(std::string(table->GetColLabelValue(c).utf8_str()));
    out << "\r\n";
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        for (int c = 0; c < cols; ++c) out << (c ? "," : "") << csv_field(table->raw(r, c));
        out << "\r\n";
    }
    out.close();
    // The stream state after close tells whether opening, writing and closing all succeeded.
    return static_cast<bool>(out);
}

void ReportTablePage::export_csv()
{
    const wxString name =
        with_extension(user_dialogs().choose_file(this, _("Export table as CSV"), _("CSV files (*.csv)|*.csv"),
                                                  wxFD_SAVE | wxFD_OVERWRITE_PROMPT, export_name + ".csv"),
                       "csv");
    if (name.empty()) return;
    if (!save_csv(name))
        user_dialogs().message(wxString::Format(_("Cannot write the CSV file %s"), name), _("Export table"), wxOK,
                               this);
}

wxString ReportTablePage::cell_note(int row, int col) const
{
    if (!table || row < 0 || col < 0 || row >= grid->GetNumberRows() || col >= grid->GetNumberCols()) return {};
    const std::string &cell = table->raw(row, col);
    // A not-reached figure gets its reason, and a non-finite number, which shows as empty, gets
    // its written text; any other cell gets no tip.
    if (const auto marked = rel::not_reached_figure(cell))
        return wxString::Format(_("Not reached (%s): the figure is a lower bound"), from_utf8(marked->reason));
    if (!hidden_value(cell)) return {};
    // hidden_value was true, so report_number gave a value here for the dereference to read.
    return std::isnan(*rel::report_number(cell))
               ? wxString::Format(_("Not a number (the report reads \"%s\")"), from_utf8(cell))
               : wxString::Format(_("Infinite (the report reads \"%s\")"), from_utf8(cell));
}

wxString ReportTablePage::column_note(int col) const
{
    if (col < 0 || col >= grid->GetNumberCols()) return wxString();
    return report_term_tip(grid->GetColLabelValue(col));
}

void ReportTablePage::OnHeaderMotion(wxMouseEvent &e)
{
    // Skipped first, so the grid still handles the motion itself.
    e.Skip();
    int x = 0;
    // The mouse x is turned into unscrolled coordinates, so XToCol finds the right column when the
    // grid is scrolled sideways.
    grid->CalcUnscrolledPosition(e.GetX(), 0, &x, nullptr);
    const wxString tip = column_note(grid->XToCol(x));
    // The tip is set only when it changes, so a tip already showing is not reset at every mouse
    // move.
    if (tip != grid->GetGridColLabelWindow()->GetToolTipText()) grid->GetGridColLabelWindow()->SetToolTip(tip);
}

void ReportTablePage::OnGridMotion(wxMouseEvent &e)
{
    e.Skip();
    if (!table) return;
    const wxPoint p = grid->CalcUnscrolledPosition(e.GetPosition());
    const int row = grid->YToRow(p.y), col = grid->XToCol(p.x);
    const wxString tip = row == wxNOT_FOUND || col == wxNOT_FOUND ? wxString() : cell_note(row, col);
    if (tip != grid->GetGridWindow()->GetToolTipText()) {
        // An empty tip removes the tooltip rather than showing an empty one.
        if (tip.empty())
            grid->GetGridWindow()->UnsetToolTip();
        else
            grid->GetGridWindow()->SetToolTip(tip);
    }
}
