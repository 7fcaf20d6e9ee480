// The Curves page.
#include "curves_page.h"


#include <algorithm>

#include <wx/filename.h>
#include <wx/sizer.h>

#include "rel_exception.h"
#include "rel_file_text.h"
#include "rel_monte_carlo_curves.h"
#include "rel_monte_carlo_report.h"
#include "rel_report_files.h"
#include "text_values.h"

namespace {

// Shown in the reading line at start and whenever the plot reports an empty reading.
wxString usage_hint()
{
    return _("Drag across the plot to zoom to a time range; double-click or \"Show all times\" to zoom out; "
             "right-click to export.");
}

}  // namespace

CurvesPage::CurvesPage(wxWindow *parent) : wxPanel(parent, wxID_ANY)
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto *bar = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(bar, 0, wxEXPAND | wxALL, 4);
    bar->Add(new wxStaticText(this, wxID_ANY, _("Show")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    wxArrayString quantities;
    // The order here must follow ReportQuantity: update turns selection i into quantity i + 1 and
    // set_quantity goes back with q - 1, and the two Monte Carlo entries come after the four.
    for (auto q : {rel::ReportQuantity::p, rel::ReportQuantity::q, rel::ReportQuantity::omega,
                   rel::ReportQuantity::lambda})
        quantities.Add(from_utf8(rel::quantity_name(q)));
    // The simulation's curves (--calc=mc), when the run made them.
    quantities.Add(_("R(t), Monte Carlo"));
    quantities.Add(_("A(t), Monte Carlo"));
    quantity_choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, quantities);
    quantity_choice->SetSelection(0);
    bar->Add(quantity_choice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    log_check = new wxCheckBox(this, wxID_ANY, _("Logarithmic y axis"));
    bar->Add(log_check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    zoom_out_button = new wxButton(this, wxID_ANY, _("Show all times"));
    zoom_out_button->Enable(false);
    bar->Add(zoom_out_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    state_text = new wxStaticText(this, wxID_ANY, wxEmptyString);
    state_text->SetForegroundColour(*wxRED);
    bar->Add(state_text, 1, wxALIGN_CENTER_VERTICAL);

    auto *body = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(body, 1, wxEXPAND);
    node_list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(170, -1));
    node_list->SetToolTip(_("Nodes whose curves are drawn; a Ctrl-click in the model tree adds a node as well"));
    body->Add(node_list, 0, wxEXPAND | wxALL, 4);
    plot = new PlotWindow(this);
    body->Add(plot, 1, wxEXPAND | wxALL, 4);

    reading_text = new wxStaticText(this, wxID_ANY, usage_hint());
    sizer->Add(reading_text, 0, wxEXPAND | wxALL, 4);

    // Each control change redraws through update; the zoom button only asks the plot, which
    // reports back through on_zoom.
    quantity_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { update(); });
    log_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { update(); });
    zoom_out_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { plot->zoom_out(); });
    node_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent &) { update(); });
    // Without a reading the line tells how to use the plot.
    plot->on_reading = [this](const wxString &text) { reading_text->SetLabel(text.empty() ? usage_hint() : text); };
    // The plot calls this after a zoom change, so "Show all times" is enabled only while zoomed.
    plot->on_zoom = [this] { zoom_out_button->Enable(plot->zoomed()); };
    // One update at construction shows the page's first state: no calculation yet.
    update();
}

// Switches the page to a new run's files and nodes. Cached reports belong to the old files and are
// dropped. Nodes checked before stay checked when the new run has a node with the same index: with
// 2 and 5 checked and a new run of nodes 1, 2 and 3, only 2 stays checked.
void CurvesPage::set_run(const std::string &file, const std::string &sep, const std::vector<Node> &run_nodes,
                         const rel::ReportLabels &run_labels)
{
    // Read before nodes is replaced, because shown_nodes maps check boxes to indexes through
    // nodes.
    const std::vector<int> before = shown_nodes();
    model_file = file;
    separator = sep;
    nodes = run_nodes;
    labels = run_labels;
    reports.clear();
    node_list->Clear();
    for (const Node &n : nodes) {
        node_list->Append(from_utf8(rel::node_curve_name(n.first, n.second)));
        if (std::find(before.begin(), before.end(), n.first) != before.end())
            node_list->Check(node_list->GetCount() - 1);
    }
    // A new run may cover other times than the zoomed range.
    if (plot->zoomed()) plot->zoom_out();
    update();
}

void CurvesPage::show_node(int index, bool add)
{
    // Rows of node_list and entries of nodes share positions, as set up by set_run. With add true
    // the other nodes stay checked; with false only the matching node is left checked.
    for (unsigned i = 0; i < node_list->GetCount(); ++i) {
        if (nodes[i].first == index)
            node_list->Check(i);
        else if (!add)
            node_list->Check(i, false);
    }
    update();
}

void CurvesPage::check_node(int index, bool checked)
{
    for (unsigned i = 0; i < node_list->GetCount(); ++i)
        if (nodes[i].first == index) node_list->Check(i, checked);
    update();
}

void CurvesPage::set_quantity(rel::ReportQuantity q)
{
    // The inverse of update's choice + 1 mapping; only the four report quantities can be chosen
    // this way.
    quantity_choice->SetSelection(static_cast<int>(q) - 1);
    update();
}

void CurvesPage::set_log_scale(bool log)
{
    log_check->SetValue(log);
    update();
}

void CurvesPage::set_results_state(ResultsState s)
{
    state = s;
    update();
}

std::vector<int> CurvesPage::shown_nodes() const
{
    std::vector<int> shown;
    for (unsigned i = 0; i < node_list->GetCount(); ++i)
        if (node_list->IsChecked(i)) shown.push_back(nodes[i].first);
    return shown;
}

void CurvesPage::add_monte_carlo_curves(rel::MonteCarloCurve which, rel::PlotPicture &picture, wxString &message)
{
    // A missing report file is passed on as empty text; when no series results, only the hint
    // below is added.
    picture.series = rel::monte_carlo_curves(rel::file_text(rel::monte_carlo_report_name(model_file)).value_or(""), which);
    if (picture.series.empty()) {
        message += (message.empty() ? "" : "  ") +
                   wxString(_("No Monte Carlo report: calculate with the Monte Carlo option on the Options page."));
        return;
    }
    picture.bounded.push_back({0, 1, 2});
    // The calculated P(t) of the system over the simulated curve: without
    // repairs the two estimate the same thing.
    if (nodes.empty()) return;
    // Only the run's first node gets its calculated P(t) added, and only when its report can be
    // read.
    if (const rel::ElementReport *r = report(nodes.front().first))
        picture.series.push_back(rel::report_curve(
            r->rows, rel::ReportQuantity::p, rel::node_curve_name(nodes.front().first, nodes.front().second) + ": P(t), calculated"));
}

const rel::ElementReport *CurvesPage::report(int index, wxString *why)
{
    // Reports are parsed once per node index and cached until set_run clears them. A missing file
    // gives nullptr with why left empty; a parse error gives nullptr with the file and message in
    // why, and is not cached, so the next update tries again.
    if (auto it = reports.find(index); it != reports.end()) return &it->second;
    const std::string file = rel::element_report_name(model_file, index);
    const std::optional<std::string> text = rel::file_text(file);
    if (!text) return nullptr;
    try {
        return &reports.emplace(index, rel::parse_element_report(*text, separator, labels, index)).first->second;
    } catch (const rel::relException &e) {
        if (why) *why = from_utf8(file + ": " + e.getmessage());
        return nullptr;
    }
}

// Rebuilds the whole picture from the controls and the results state: a failed, cancelled or not
// yet calculated run gives only a message, otherwise the chosen curves are read and drawn, with a
// note when they are out of date.
void CurvesPage::update()
{
    const int choice = quantity_choice->GetSelection();
    // Choices from monte_carlo_choice on are the simulated curves: that choice itself is
    // reliability, any later one availability.
    const bool monte_carlo = choice >= monte_carlo_choice;
    const auto curve = choice == monte_carlo_choice ? rel::MonteCarloCurve::reliability : rel::MonteCarloCurve::availability;
    // Only used when monte_carlo is false, where choice 0 to 3 gives the quantity one higher.
    const auto quantity = static_cast<rel::ReportQuantity>(choice + 1);
    rel::PlotPicture picture;
    if (monte_carlo) {
        picture.y_title = curve == rel::MonteCarloCurve::reliability ? "R(t)" : "A(t)";
        picture.title = picture.y_title + ", Monte Carlo, with its 95 % interval";
    } else {
        picture.y_title = rel::quantity_name(quantity);
        // The failure density and rate are per hour.
        if (quantity == rel::ReportQuantity::omega || quantity == rel::ReportQuantity::lambda) picture.y_title += ", 1/h";
        picture.title = picture.y_title;
    }
    picture.log_y = log_check->GetValue();
    wxString message;
    if (state == ResultsState::failed) {
        message = _("The last calculation failed: no curves.");
        if (!failure_reason.empty()) message += " " + wxString::Format(_("Reason: %s"), failure_reason);
    } else if (state == ResultsState::cancelled) {
        message = _("Cancelled: no curves.");
    } else if (model_file.empty()) {
        message = _("No calculation yet: calculate the model to see its curves.");
    } else {
        if (state == ResultsState::out_of_date) {
            picture.note = "Out of date: the model changed after the calculation";
            message = from_utf8(picture.note);
        }
        if (monte_carlo) add_monte_carlo_curves(curve, picture, message);
        // The !monte_carlo condition skips node curves entirely while a simulated curve is shown.
        for (unsigned i = 0; i < node_list->GetCount() && !monte_carlo; ++i) {
            if (!node_list->IsChecked(i)) continue;
            const std::string name = rel::node_curve_name(nodes[i].first, nodes[i].second);
            wxString why;
            const rel::ElementReport *r = report(nodes[i].first, &why);
            if (!r) {
                // Problems pile up in one line, separated by two spaces, so one unreadable node
                // does not hide the curves of the others.
                message += (message.empty() ? "" : "  ") +
                           (why.empty() ? wxString::Format(_("No report file for %s."), from_utf8(name))
                                        : wxString::Format(_("No curve for %s: %s"), from_utf8(name), why));
                continue;
            }
            picture.series.push_back(rel::report_curve(r->rows, quantity, name));
        }
        // With exactly one node curve its name leads the title, giving "name: quantity"; with
        // several the title names only the quantity.
        if (!monte_carlo && picture.series.size() == 1) picture.title = picture.series[0].name + ": " + picture.title;
        // The model the curves belong to leads the title.
        picture.title = std::string(wxFileName(from_utf8(model_file)).GetFullName().utf8_str()) + ": " + picture.title;
    }
    // The nodes chosen have no effect on the simulated curves, which are the system's.
    node_list->Enable(!monte_carlo);
    state_text->SetLabel(message);
    plot->set_picture(picture);
    // The message label and the plot may change size, so the sizers lay the page out again.
    Layout();
}
