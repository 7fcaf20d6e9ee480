#pragma once
// The model tree, the element base tree and the Element page: the elements
// of the model shown, checked, added, changed and deleted.
#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/treectrl.h>

#include "editor_window.h"
#include "main_frame_base.h"
#include "model_document.h"
#include "results_pages.h"
#include "run_controller.h"

class ElementPage : public wxEvtHandler {
public:
    ElementPage(MainFrameBaseClass &widgets, ModelDocument &doc, RunController &run, ResultsPages &results,
                EditorWindow &window);

    void show_model(wxTreeCtrl *tree);
    void show_base(wxTreeCtrl *tree);
    void insert_item_ctrl(rel::relBaseLight *e, const wxTreeItemId &parent, wxTreeCtrl *tree);
    wxTreeItemId find_item(wxTreeCtrl *tree, const wxTreeItemId &start, rel::relBaseLight *e);
    void show_element(rel::relBaseLight *e);
    void show_base_element(rel::relBaseLight *e);
    void set_operations(rel::relBaseLight *e);
    /// Refills the operation lists of the Element and Options pages from the model.
    void show_actual_operations();
    /// Rebuilds the model tree, shows the root and expands every item.
    void show_whole_model();
    /// Refills maint_combo from the model's list, keeping the chosen system.
    void refill_maint_combo();
    /// Gives the process-wide element counter a value past every number in the
    /// model, so that new elements never share a number with existing ones.
    void continue_numbering();

    /// True while the Element page holds values not yet applied to its element.
    bool page_has_unapplied_values() const;
    /// Asks whether to apply the values typed on the Element page; false when
    /// the user cancels or the values are refused.
    bool apply_or_drop_typed_values();
    /// The page no longer shows values of an element (a new model is coming).
    void forget_shown_values() { shown_fields.clear(); }

private:
    /// The values of the element fields, read and checked before anything changes.
    struct ElementFields;
    bool read_element_fields(ElementFields &f, const wxString &caption);
    static void apply_element_fields(const ElementFields &f, rel::relBaseLight *e);
    void show_tree(wxTreeCtrl *tree, rel::relBaseLight &root);
    void show_distribution_fields(const rel::relBaseLight *e);
    /// The shared name, the names a reference may stand for and what the
    /// shown reference stands for.
    void show_sharing_fields(const rel::relBaseLight *e);
    void enable_sharing_fields();
    /// The text beside "Stands for": the chosen node's label and number.
    void show_chosen_source();
    /// The model's rules for names and references on the values typed for e
    /// (a new node is already in the tree); a refusal is shown in the
    /// library's words and e keeps what it had.
    bool references_accepted(const ElementFields &f, rel::relBaseLight &e, const wxString &caption);
    /// The tree's items take the texts of their nodes again (a source's label shows on its references).
    void refresh_item_texts(const wxTreeItemId &item);
    void enable_distribution_fields(bool element);
    void enable_voting_fields();
    void show_voting_fields(const rel::relBaseLight *e);
    static ElementFields fields_of(const rel::relBaseLight &e);
    bool voting_accepted(const ElementFields &f, rel::relBaseLight &e, bool new_node, const wxString &caption);
    /// Applies the values to e, runs the rule and puts e back; a relException
    /// of the rule is shown under caption and refuses the values.
    bool rule_accepted(const ElementFields &f, rel::relBaseLight &e, const wxString &caption,
                       const std::function<void()> &rule);
    /// Positions in the count form's list: "or", "and", "vote".
    static constexpr int count_mode_and = 1;
    static constexpr int count_mode_vote = 2;
    /// The model's maintenance system at the position selected in maint_combo, or none.
    rel::relMaintenance *selected_maint() const;
    std::vector<wxString> page_fields() const;

    void OnTreeSelChanged(wxTreeEvent &event);
    void OnTreeSelChanging(wxTreeEvent &event);
    void OnTreeKey(wxTreeEvent &event);
    void OnBaseSelect(wxTreeEvent &event);
    void OnChangeName(wxCommandEvent &event);
    void OnSelectType(wxCommandEvent &event);
    void OnSelectDistr(wxCommandEvent &event);
    void OnElementAdd(wxCommandEvent &event);
    void OnElementEdit(wxCommandEvent &event);
    void OnElementDel(wxCommandEvent &event);
    void OnOpenSource(wxCommandEvent &event);

    MainFrameBaseClass &w;
    ModelDocument &doc;
    RunController &run;
    ResultsPages &results;
    EditorWindow &window;
    std::vector<wxString> shown_fields;  ///< the Element page as last shown
};
