#pragma once
// The "Summary" page, first of the results pages: the answers of a run at a
// glance, read from the reports the engine wrote beside the model file: the
// system's MTTF, P and availability at the end time, MTBF and MTTR where the
// system has them, the Monte Carlo figures with their 95 % intervals, the
// elements that matter most by a chosen importance measure, the run's
// settings, its state and when it ended.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include "rel_base_light.h"
#include "rel_report_reading.h"
#include "results_state.h"

class SummaryPage : public wxPanel {
public:
    /// Elements listed as the ones that matter most.
    static constexpr std::size_t top_elements = 5;

    explicit SummaryPage(wxWindow *parent);

    /// What the page is made from.
    struct Source {
        std::string model_file;  ///< the reports sit beside it
        std::string separator;   ///< the reports' column separator
        ResultsState state = ResultsState::none;
        wxString status;         ///< the state of the reports in words: when the run ended, why it failed
        const rel::relBaseLight *root = nullptr;  ///< the model shown, to tell elements from groups
        /// The labels of the model the reports were written for (see rel::ReportLabels).
        const rel::ReportLabels *labels = nullptr;
    };
    /// Shows the figures of the reports the source names, as its state allows.
    void show(const Source &source);
    /// Shows the same reports again (another measure, a new importance report).
    void refresh() { show(source); }
    /// The lines shown: figure, value and 95 % interval.
    std::vector<std::array<wxString, 3>> lines() const;

    wxListCtrl *table;
    wxChoice *measure_choice;  ///< the importance measure the elements are ranked by
    wxButton *rank_button;     ///< calculates the importance measures at the end time
    /// Told when the user asks for the importance measures.
    std::function<void()> on_rank;

private:
    void add(const wxString &figure, const wxString &value, const wxString &interval = wxEmptyString);
    /// The figures of the system: the root's element file, the Monte Carlo report, the importance report.
    void add_system_figures(double &end_time);
    void add_monte_carlo_figures();
    void add_important_elements(double end_time);
    void add_settings();

    Source source;
};
