/*
 * Computes the minimal cut sets on a copy loaded from the document's text, so the editor's tree is
 * never changed by the calculation, and shows them as rows. pair_nodes links the copy's nodes to
 * the editor's node numbers, so each event of a row can lead back to an item of the model tree.
 * The rows vector is the single source of the table: sort_by reorders it and fill_table rebuilds
 * the list from it, which also empties the event list. select_row copies a row's labels and node
 * numbers into event_list and listed_nodes, which select_event then turns into a tree selection.
 */
#include "cut_sets_page.h"

#include <algorithm>
#include <map>
#include <utility>

#include <wx/sizer.h>

#include "field_reading.h"
#include "numbering_kept.h"
#include "rel_cut_sets.h"
#include "rel_exception.h"
#include "rel_output_sink.h"
#include "rel_shared_structure.h"
#include "text_values.h"
#include "tree_item_data.h"
#include "user_dialogs.h"

namespace {

// The nodes of two trees of the same text, side by side in pre-order.
void pair_nodes(const rel::relBaseLight &copy, const rel::relBaseLight &own,
                std::map<const rel::relBaseLight *, int> &numbers)
{
    // The two walks stay in step only because both trees come from the same text; where child
    // counts differ the loop stops at the shorter list, and the extra nodes get no number.
    numbers[&copy] = own.index;
    for (std::size_t i = 0; i < copy.children.size() && i < own.children.size(); ++i)
        pair_nodes(*copy.children[i], *own.children[i], numbers);
}

// The tree item of a node number, below start; none when the node is gone.
wxTreeItemId item_of(wxTreeCtrl *tree, const wxTreeItemId &start, int number)
{
    // Depth-first search of the items below start, not start itself; items without an element are
    // still searched through.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(start, cookie); child.IsOk();
         child = tree->GetNextChild(start, cookie)) {
        const rel::relBaseLight *e = item_element(tree, child);
        if (e && e->index == number) return child;
        const wxTreeItemId found = item_of(tree, child, number);
        if (found.IsOk()) return found;
    }
    return wxTreeItemId();
}

// %g keeps six significant digits, e.g. 0.000123456789 shows as 0.000123457.
wxString general(double v) { return wxString::Format("%g", v); }

}  // namespace

// A bar with the two limit fields, the button and a red state text that takes the width left, then
// the summary line, the table that takes the height left, and an event list 120 pixels high.
CutSetsPage::CutSetsPage(wxWindow *parent, MainFrameBaseClass &widgets, ModelDocument &document)
    : wxPanel(parent, wxID_ANY), w(widgets), doc(document)
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto *bar = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(bar, 0, wxEXPAND | wxALL, 5);
    bar->Add(new wxStaticText(this, wxID_ANY, _("Most events")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    order_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    order_text->SetHint(_("no limit"));
    order_text->SetToolTip(_("Only the sets of at most this many events (empty or 0: all)"));
    bar->Add(order_text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    bar->Add(new wxStaticText(this, wxID_ANY, _("Cut-off")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    cut_off_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    cut_off_text->SetHint(_("none"));
    cut_off_text->SetToolTip(_("Only the sets of at least this probability (empty or 0: all)"));
    bar->Add(cut_off_text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    calc_button = new wxButton(this, wxID_ANY, _("Calculate"));
    calc_button->SetToolTip(_("The minimal cut sets of the model as it stands, at the end time of the Options page"));
    bar->Add(calc_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    state_text = new wxStaticText(this, wxID_ANY, wxEmptyString);
    state_text->SetForegroundColour(*wxRED);
    bar->Add(state_text, 1, wxALIGN_CENTER_VERTICAL);
    sum_text = new wxStaticText(this, wxID_ANY, wxEmptyString);
    sizer->Add(sum_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    table = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    table->AppendColumn(_("Rank"), wxLIST_FORMAT_RIGHT, 50);
    table->AppendColumn(_("Order"), wxLIST_FORMAT_RIGHT, 50);
    table->AppendColumn(_("Probability"), wxLIST_FORMAT_RIGHT, 100);
    table->AppendColumn(_("Share"), wxLIST_FORMAT_RIGHT, 90);
    table->AppendColumn(_("Events"), wxLIST_FORMAT_LEFT, 400);
    sizer->Add(table, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Events of the set (choose one to select it in the tree)")), 0,
               wxLEFT | wxRIGHT | wxTOP, 5);
    event_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 120));
    sizer->Add(event_list, 0, wxEXPAND | wxALL, 5);

    calc_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { calculate(); });
    order_text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { calculate(); });
    cut_off_text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { calculate(); });
    table->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent &event) { sort_by(event.GetColumn()); });
    table->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent &event) { select_row(event.GetIndex()); });
    // A set of one event goes straight to its node.
    table->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent &event) {
        select_row(event.GetIndex());
        // The first event of the row: for a set of one event that is its only node.
        select_event(0);
    });
    event_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &event) { select_event(event.GetSelection()); });
}

void CutSetsPage::calculate()
{
    const wxString caption = _("Cut sets");
    double t = 0, cut_off = 0;
    int order = 0;
    // A refused field returns here, before the rows are cleared, so the sets shown before stay on
    // the page.
    if (!read_field(&w, w.end_time_text, {_("End time"), false, NumberField::Range::not_negative}, t, caption) ||
        !read_field(&w, order_text, {_("Most events"), true, NumberField::Range::not_negative, true}, order,
                    caption) ||
        !read_field(&w, cut_off_text, {_("Cut-off"), false, NumberField::Range::not_negative, true}, cut_off,
                    caption))
        return;
    // The range check already refuses values below 0; this adds the upper bound, so 1.5 is refused
    // and the focus goes back to the field.
    if (cut_off > 1) {
        user_dialogs().message(wxString::Format(_("The cut-off %g is not a probability from 0 to 1."), cut_off),
                               caption, wxOK, &w);
        cut_off_text->SetFocus();
        return;
    }
    // Sets of another time or model must not stay on show when these fail.
    rows.clear();
    fill_table();
    sum_text->SetLabel(wxEmptyString);
    state_text->SetLabel(wxEmptyString);
    try {
        const NumberingKept numbering;
        // Loading and calculating have no progress to show here.
        const rel::relScopedOutputSink quiet({[](std::string_view, rel::relStream) {}, [](rel::relStream) {}});
        // The copy gets its own tree from the model text, so attaching the shared structure and
        // calculating leave doc.model as it was.
        rel::relModelingLight copy;
        copy.load_model_text_e(doc.model_text());
        std::map<const rel::relBaseLight *, int> numbers;
        // The events name nodes of the copy; this map turns them into numbers of the editor's
        // tree, which select_event looks up.
        pair_nodes(copy.root, doc.model.root, numbers);
        rel::relCutSetLimits limits;
        limits.order = order;
        limits.cut_off = cut_off;
        // The shared components' structure, as a run has it, for the exact Q.
        rel::relSharedStructure::attach_e(copy.root);
        // exact_q is the root's probability of failure at the same t, shown beside the rare-event
        // sum for comparison.
        const rel::relCutSets sets = rel::minimal_cut_sets_e(copy.root, t, limits);
        double exact_q = 0;
        copy.root.cdf_fail_e(exact_q, t, false);
        // The rare-event sum of the sets kept. With probabilities 0.03 and 0.01 the sum is 0.04
        // and the shares are 0.75 and 0.25; a zero sum gives every share 0 rather than dividing by
        // zero.
        double sum = 0;
        for (const rel::relCutSet &s : sets.sets) sum += s.probability;
        for (const rel::relCutSet &s : sets.sets) {
            Row r;
            // The rank is 1-based in the order the library returns the sets, before any sorting.
            r.rank = static_cast<int>(rows.size()) + 1;
            r.order = static_cast<int>(s.events.size());
            r.probability = s.probability;
            r.share = sum > 0 ? s.probability / sum : 0;
            for (const int e : s.events) {
                // A set's events are positions in sets.events.
                const rel::relCutSetEvent &event = sets.events[static_cast<std::size_t>(e)];
                r.labels.push_back(from_utf8(rel::event_label(event)));
                // count is checked first, so the lookup adds no entry; a node missing from the map
                // gets -1.
                r.nodes.push_back(numbers.count(event.node) ? numbers[event.node] : -1);
                // The labels joined as "A, B, C" for the Events column and its sorting.
                r.events += (r.events.empty() ? "" : ", ") + r.labels.back();
            }
            rows.push_back(std::move(r));
        }
        sum_text->SetLabel(wxString::Format(_("%d sets at t = %g h; rare-event sum %g, exact Q %g"),
                                            static_cast<int>(sets.sets.size()), t, sum, exact_q));
    } catch (const rel::relException &e) {
        // sum_text is set only once every row is built, so after a refusal it stays empty.
        user_dialogs().message(from_utf8(rel::error_text(e)), caption, wxOK, &w);
    }
    // Keeps the column and direction chosen before: sorted by probability descending, the flag
    // goes to true here and sort_by on the same column turns it back to false.
    sort_ascending = !sort_ascending;  // sort_by turns it back
    sort_by(sort_column);
    // The summary and state labels may have changed width.
    Layout();
}

void CutSetsPage::sort_by(int column)
{
    // A new column starts ascending; the same column toggles.
    sort_ascending = column == sort_column ? !sort_ascending : true;
    sort_column = column;
    const bool up = sort_ascending;
    // Numeric columns compare by the number with an empty text; the Events column by text alone,
    // its number being 0 for every row.
    const auto key = [column](const Row &r) -> std::pair<double, wxString> {
        switch (column) {
        case order_column: return {r.order, wxString()};
        case probability_column: return {r.probability, wxString()};
        case share_column: return {r.share, wxString()};
        case events_column: return {0, r.events};
        default: return {r.rank, wxString()};
        }
    };
    // stable_sort keeps tied rows in their previous order; descending swaps the arguments instead
    // of negating, so the comparison stays a strict ordering.
    std::stable_sort(rows.begin(), rows.end(),
                     [&key, up](const Row &a, const Row &b) { return up ? key(a) < key(b) : key(b) < key(a); });
    fill_table();
}

void CutSetsPage::fill_table()
{
    // Rows are inserted in the order of rows, so table row i is rows[i], which select_row relies
    // on.
    table->Freeze();
    table->DeleteAllItems();
    for (const Row &r : rows) {
        const long item = table->InsertItem(table->GetItemCount(), wxString::Format("%d", r.rank));
        table->SetItem(item, order_column, wxString::Format("%d", r.order));
        table->SetItem(item, probability_column, general(r.probability));
        table->SetItem(item, share_column, general(r.share));
        table->SetItem(item, events_column, r.events);
    }
    table->ShowSortIndicator(sort_column, sort_ascending);
    table->Thaw();
    // The rebuilt table has no selection, so the events listed from the old one go too.
    event_list->Clear();
    listed_nodes.clear();
}

void CutSetsPage::select_row(long row)
{
    // Guards rows[row] against an index outside the rows.
    if (row < 0 || row >= static_cast<long>(rows.size())) return;
    // Called on activation as well; the selection is set only when missing, so the table shows the
    // row whose events are listed.
    if (table->GetItemState(row, wxLIST_STATE_SELECTED) == 0)
        table->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const Row &r = rows[static_cast<std::size_t>(row)];
    event_list->Clear();
    for (const wxString &label : r.labels) event_list->Append(label);
    // listed_nodes and event_list share positions, both in the set's event order.
    listed_nodes = r.nodes;
}

void CutSetsPage::select_event(int position)
{
    // With no row listed, listed_nodes is empty and even position 0 returns here.
    if (position < 0 || position >= static_cast<int>(listed_nodes.size())) return;
    // When called from the table, the list shows which event was followed.
    if (event_list->GetSelection() != position) event_list->SetSelection(position);
    const int number = listed_nodes[static_cast<std::size_t>(position)];
    const wxTreeItemId root = w.model_tree->GetRootItem();
    const rel::relBaseLight *top = item_element(w.model_tree, root);
    // item_of never checks the root itself, so the root is compared first; a node deleted since
    // the calculation, or -1, finds no item and nothing is selected.
    const wxTreeItemId item = top && top->index == number ? root : item_of(w.model_tree, root, number);
    if (!item.IsOk()) return;
    w.model_tree->EnsureVisible(item);
    w.model_tree->SelectItem(item);
}

void CutSetsPage::mark_out_of_date()
{
    // With no sets shown there is nothing to call out of date.
    if (rows.empty()) return;
    state_text->SetLabel(_("Out of date: the model changed after these sets were calculated"));
    Layout();
}

// The same clearing as calculate does before computing, without computing.
void CutSetsPage::forget_results()
{
    rows.clear();
    fill_table();
    sum_text->SetLabel(wxEmptyString);
    state_text->SetLabel(wxEmptyString);
}
