// The Summary page.
#include "summary_page.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "rel_exception.h"
#include "rel_file_text.h"
#include "rel_importance_report.h"
#include "rel_monte_carlo_curves.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"
#include "text_values.h"

namespace {

// The measures the elements can be ranked by, as the importance report's columns 1 to 5.
const char *const measures[] = {"Birnbaum", "Criticality", "Diagnostic", "RAW", "RRW"};

// Six significant digits, so 0.000123456789 shows as "0.000123457" and very large or small values
// switch to exponent form.
wxString number(double v)
{
    return wxString::Format("%.6g", v);
}

wxString hours(const std::string &cell)
{
    return from_utf8(cell) + " h";
}

wxString interval(double low, double high)
{
    return "[" + number(low) + ", " + number(high) + "]";
}

// The names of the grid lines at the top of the main report, as the page shows them.
wxString setting_name(const std::string &name)
{
    // Setting names from the main report are shown under readable names; any other name passes
    // through unchanged.
    if (name == "Sim.") return _("Grid");
    if (name == "Start") return _("Grid start");
    if (name == "End") return _("Grid end");
    if (name == "Delta") return _("Grid step");
    if (name == "Operat.") return _("Operation");
    return from_utf8(name);
}

}  // namespace

// The page starts from a default Source, so the final show lists only the State line until a run's
// reports come in.
SummaryPage::SummaryPage(wxWindow *parent) : wxPanel(parent, wxID_ANY)
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto *bar = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(bar, 0, wxEXPAND | wxALL, 5);
    bar->Add(new wxStaticText(this, wxID_ANY, _("Rank elements by")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    measure_choice = new wxChoice(this, wxID_ANY);
    // The choice keeps the order of measures, so its selection plus one is the importance report's
    // column.
    for (const char *m : measures) measure_choice->Append(m);
    measure_choice->SetSelection(0);
    measure_choice->SetToolTip(_("Birnbaum: how much the system's failure probability rises with the element's; "
                                 "Criticality: the share of system failures the element causes; Diagnostic: the "
                                 "chance the element has failed when the system has; RAW / RRW: the system's risk "
                                 "with the element failed / never failing"));
    bar->Add(measure_choice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    rank_button = new wxButton(this, wxID_ANY, _("Rank elements"));
    rank_button->SetToolTip(_("Calculates the importance measures of every element at the end time"));
    bar->Add(rank_button, 0, wxALIGN_CENTER_VERTICAL);

    table = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    table->AppendColumn(_("Figure"), wxLIST_FORMAT_LEFT, 370);
    table->AppendColumn(_("Value"), wxLIST_FORMAT_LEFT, 260);
    table->AppendColumn(_("95 % interval"), wxLIST_FORMAT_LEFT, 200);
    sizer->Add(table, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // Changing the measure only rereads the reports already on disk; ranking itself is left to
    // whoever set on_rank.
    measure_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { refresh(); });
    rank_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (on_rank) on_rank();
    });
    show(source);
}

void SummaryPage::add(const wxString &figure, const wxString &value, const wxString &range)
{
    // Each line is appended at the end, so lines come out in the order the add_ methods run.
    const long item = table->InsertItem(table->GetItemCount(), figure);
    table->SetItem(item, 1, value);
    table->SetItem(item, 2, range);
}

std::vector<std::array<wxString, 3>> SummaryPage::lines() const
{
    std::vector<std::array<wxString, 3>> out;
    for (long i = 0; i < table->GetItemCount(); ++i)
        out.push_back({table->GetItemText(i, 0), table->GetItemText(i, 1), table->GetItemText(i, 2)});
    return out;
}

void SummaryPage::show(const Source &shown)
{
    // The source is kept so that refresh can rebuild the page without being handed it again.
    source = shown;
    // Freeze and Thaw bracket the rebuild so the list redraws once instead of once for each line.
    table->Freeze();
    table->DeleteAllItems();
    add(_("State"), source.status);
    // Report figures are listed only for a model file whose reports are ok or out of date; ranking
    // is offered only when they are ok.
    const bool reports = !source.model_file.empty() &&
                         (source.state == ResultsState::ok || source.state == ResultsState::out_of_date);
    rank_button->Enable(reports && source.state == ResultsState::ok);
    if (reports) {
        // end_time stays NaN unless the system report has a last grid row, and the importance
        // ranking then receives NaN as its target time.
        double end_time = NAN;
        add_system_figures(end_time);
        add_monte_carlo_figures();
        add_important_elements(end_time);
        add_settings();
    }
    table->Thaw();
}

void SummaryPage::add_system_figures(double &end_time)
{
    rel::ElementReport root;
    // Report 0 is the root element, the system as a whole.
    const std::string file = rel::element_report_name(source.model_file, 0);
    const std::optional<std::string> text = rel::file_text(file);
    // Parsing needs the labels the reports were written with, so without them the system line says
    // there is no report.
    if (!text || !source.labels) {
        add(_("System"), _("no report file of the system"));
        return;
    }
    try {
        root = rel::parse_element_report(*text, source.separator, *source.labels, 0);
    } catch (const rel::relException &e) {
        // Figures read past a label that is not the model's could be any text.
        add(_("System"), wxString::Format(_("not shown: %s: %s"), from_utf8(file), from_utf8(e.getmessage())));
        return;
    }
    add(_("System"), from_utf8(root.label));
    if (const auto mttf = rel::summary_value(root, "MTTF")) add(_("MTTF, mean time to failure"), hours(*mttf));
    // The last row is the end of the grid: column 0 holds its time and column 1 holds P(t).
    if (!root.rows.rows.empty() && root.rows.rows.back().size() >= 2) {
        const std::vector<std::string> &last = root.rows.rows.back();
        end_time = rel::report_number(last[0]).value_or(NAN);
        const std::optional<double> p = rel::report_number(last[1]);
        add(wxString::Format(_("P(t), no failure by the end, t = %s h"), from_utf8(last[0])), from_utf8(last[1]));
        // Koaf(t) = Kaf. x P(t): available at the end, for a system with a maintenance system.
        const std::optional<std::string> kaf = rel::summary_value(root, "Kaf.");
        const std::optional<double> k = kaf ? rel::report_number(*kaf) : std::nullopt;
        // Availability is shown only when both Kaf. and P parse as numbers; for example, Kaf. 0.98
        // and P 0.9 give 0.882.
        if (k && p)
            add(wxString::Format(_("Availability at the end, Kaf. x P(%s)"), from_utf8(last[0])), number(*k * *p));
    }
    if (const auto mtbf = rel::summary_value(root, "MTBF")) add(_("MTBF, mean time between failures"), hours(*mtbf));
    if (const auto mttr = rel::summary_value(root, "MTTR")) add(_("MTTR, mean time to repair"), hours(*mttr));
}

void SummaryPage::add_monte_carlo_figures()
{
    const std::optional<std::string> text = rel::file_text(rel::monte_carlo_report_name(source.model_file));
    // Without a Monte Carlo report, no Monte Carlo lines are added.
    if (!text) return;
    const rel::MonteCarloSummary s = rel::monte_carlo_summary(*text);
    if (s.availability)
        add(_("Mean availability, Monte Carlo"), number(s.availability->mean),
            interval(s.availability->low, s.availability->high));
    const std::vector<rel::PlotSeries> a = rel::monte_carlo_curves(*text, rel::MonteCarloCurve::availability);
    // The curve read gives three series, the mean and the bounds, and each needs points before its
    // last value is shown as the figure and its interval.
    if (a.size() == 3 && !a[0].y.empty() && !a[1].y.empty() && !a[2].y.empty())
        add(wxString::Format(_("A(t) at the end, t = %s h, Monte Carlo"), number(a[0].x.back())),
            number(a[0].y.back()), interval(a[1].y.back(), a[2].y.back()));
    if (s.system_failures)
        add(_("System failures, Monte Carlo"), number(s.system_failures->mean),
            interval(s.system_failures->low, s.system_failures->high));
    if (s.experiments) add(_("Monte Carlo experiments"), number(*s.experiments));
}

void SummaryPage::add_important_elements(double end_time)
{
    // Selection 0 (Birnbaum) reads column 1, and measures[measure - 1] turns the column back into
    // its name.
    const int measure = measure_choice->GetSelection() + 1;
    const wxString heading = wxString::Format(_("Most important elements, %s"), measures[measure - 1]);
    const std::string name = rel::importance_report_name(source.model_file);
    std::vector<rel::relImportanceRow> rows;
    try {
        // A missing file and an unreadable one both leave rows empty, so both show as not
        // calculated.
        if (wxFileName::FileExists(from_utf8(name))) rows = rel::read_importance_report_e(name);
    } catch (const rel::relException &) {
        rows.clear();
    }
    if (rows.empty()) {
        add(heading, _("not calculated: \"Rank elements\" calculates them at the end time"));
        return;
    }
    // The rows of the report's time nearest the end of the grid.
    const double kept = rel::nearest_importance_time(rows, end_time);
    std::vector<const rel::relImportanceRow *> elements;
    // Without the model's root, nothing can be ranked, and the heading then shows "none".
    if (source.root) elements = rel::ranked_elements(rows, kept, measure, *source.root);
    // Rows with no value for the measure are dropped before the list is cut to top_elements, so
    // the cut keeps only real values.
    std::erase_if(elements, [measure](const rel::relImportanceRow *r) { return std::isnan(r->values[measure]); });
    if (elements.size() > top_elements) elements.resize(top_elements);
    // The heading line carries the time actually used; its value cell is empty when elements
    // follow beneath it.
    add(wxString::Format(_("%s at t = %s h"), heading, number(kept)), elements.empty() ? _("none") : wxString());
    for (std::size_t i = 0; i < elements.size(); ++i)
        add(wxString::Format("   %d. [%d] %s", static_cast<int>(i + 1), elements[i]->id, from_utf8(elements[i]->label)),
            from_utf8(elements[i]->cells[measure]));
}

void SummaryPage::add_settings()
{
    const std::optional<std::string> text = rel::file_text(rel::main_report_name(source.model_file));
    // Settings are read only from the main report's table titled "Settings", and only with the
    // report labels at hand.
    if (!text || !source.labels) return;
    std::vector<rel::ReportTable> tables;
    try {
        tables = rel::main_report_tables(*text, source.separator, *source.labels);
    } catch (const rel::relException &e) {
        add(_("Settings"), from_utf8(e.getmessage()));
        return;
    }
    for (const rel::ReportTable &t : tables) {
        if (t.title != "Settings") continue;
        for (const std::vector<std::string> &row : t.rows) {
            // Rows without a name or a value are skipped.
            if (row.size() < 2 || row[0].empty()) continue;
            // Only the grid's time settings are given in hours.
            const bool time = row[0] == "Start" || row[0] == "End" || row[0] == "Delta";
            add(setting_name(row[0]), time ? hours(row[1]) : from_utf8(row[1]));
        }
    }
}
