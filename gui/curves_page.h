#pragma once
// The "Curves" page: P(t), Q(t), ω(t) or λ(t) of the nodes chosen in the
// model tree or in the page's node list, read from the element files of the
// last successful run, with a log scale, zoom, the reading under the mouse and
// export to PNG and SVG.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "plot_window.h"
#include "rel_monte_carlo_curves.h"
#include "rel_report_reading.h"
#include "results_state.h"

class CurvesPage : public wxPanel {
public:
    explicit CurvesPage(wxWindow *parent);

    /// A node of the calculated model: its number and label.
    using Node = std::pair<int, std::string>;
    /// The reports of a run: the model file they sit beside, their column
    /// separator, the nodes that have an element file and the labels of the
    /// model they were written for. Shows the curves of the nodes chosen
    /// before that are still in the run.
    void set_run(const std::string &model_file, const std::string &separator, const std::vector<Node> &nodes,
                 const rel::ReportLabels &labels);
    /// Shows this node's curve; with `add` the curves shown stay as well.
    void show_node(int index, bool add);
    /// Adds or removes a node's curve (the node list's check boxes).
    void check_node(int index, bool checked);
    void set_quantity(rel::ReportQuantity q);
    void set_log_scale(bool log);
    void set_results_state(ResultsState state);
    ResultsState results_state() const { return state; }
    /// Why the last calculation failed, shown with a failed state.
    wxString failure_reason;
    /// The nodes whose curves are shown, in the order of the list.
    std::vector<int> shown_nodes() const;

    wxChoice *quantity_choice;
    wxCheckBox *log_check;
    wxButton *zoom_out_button;
    wxStaticText *reading_text;
    wxStaticText *state_text;
    wxCheckListBox *node_list;
    PlotWindow *plot;

    /// The first of the two Monte Carlo entries of quantity_choice (R(t), then A(t)).
    static constexpr int monte_carlo_choice = 4;

private:
    /// Rebuilds the picture from the chosen nodes, quantity and state.
    void update();
    /// The simulation's R(t) or A(t) with its bounds into picture; message says when there is no report.
    void add_monte_carlo_curves(rel::MonteCarloCurve which, rel::PlotPicture &picture, wxString &message);
    /// The element file of a node, read once per run; null when it cannot be
    /// read, with the reason in `why`.
    const rel::ElementReport *report(int index, wxString *why = nullptr);

    std::string model_file;
    std::string separator;
    std::vector<Node> nodes;
    rel::ReportLabels labels;
    std::map<int, rel::ElementReport> reports;
    std::vector<int> unreadable;
    ResultsState state = ResultsState::ok;
};
