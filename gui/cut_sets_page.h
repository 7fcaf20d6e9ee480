#pragma once
// The "Cut sets" page: the minimal cut sets of the model's root at the
// Options page's end time, computed in the editor's process by the library
// on a copy of the model as it stands (saved or not), as a table sortable by
// any column. The events of the selected set are listed below it; choosing
// one selects its node in the model tree (a reference's event is the node it
// names).
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_frame_base.h"
#include "model_document.h"

class CutSetsPage : public wxPanel {
public:
    enum Column { rank_column, order_column, probability_column, share_column, events_column };

    CutSetsPage(wxWindow *parent, MainFrameBaseClass &widgets, ModelDocument &doc);

    /// Computes the sets at the end time with the page's limits; a message box
    /// tells why when a field is refused or the library refuses the tree.
    void calculate();
    /// Orders the table by a column; a second call with the same column reverses the order.
    void sort_by(int column);
    /// Selects the set of a table row and lists its events.
    void select_row(long row);
    /// Selects the node of an event of the listed set in the model tree.
    void select_event(int position);
    /// The model changed after the sets shown were calculated: the page says so.
    void mark_out_of_date();
    /// A new model came in: the page shows no sets.
    void forget_results();

    wxTextCtrl *order_text;    ///< most events a set; empty or 0: no limit
    wxTextCtrl *cut_off_text;  ///< least probability of a set; empty or 0: none
    wxButton *calc_button;
    wxStaticText *sum_text;    ///< the time, the count, the rare-event sum and the exact Q
    wxStaticText *state_text;  ///< why the sets shown may not be the model's
    wxListCtrl *table;
    wxListBox *event_list;     ///< the events of the selected set

    int sort_column = rank_column;
    bool sort_ascending = true;

private:
    /// One set as the table shows it; the events' nodes by their numbers in the editor's model.
    struct Row {
        int rank = 0;
        int order = 0;
        double probability = 0;
        double share = 0;
        std::vector<wxString> labels;
        std::vector<int> nodes;
        wxString events;  ///< the labels joined
    };
    void fill_table();

    MainFrameBaseClass &w;
    ModelDocument &doc;
    std::vector<Row> rows;  // in table order
    std::vector<int> listed_nodes;  ///< the nodes of event_list's events
};
