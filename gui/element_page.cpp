#include "element_page.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/settings.h>

#include "edit_rules.h"
#include "field_reading.h"
#include "rel_exception.h"
#include "rel_parameter_check.h"
#include "rel_report_files.h"
#include "rel_types.h"
#include "text_values.h"
#include "tree_item_data.h"
#include "user_dialogs.h"

namespace {

// Image indices of MyImages used for tree items.
constexpr int image_or = 0;
constexpr int image_and = 1;
constexpr int image_element = 4;

// Replaces the items of a combo box, keeping the selected position.
void replace_items(wxComboBox *combo, const wxArrayString &items)
{
    int selected = combo->GetSelection();
    combo->Set(items);
    if (selected != wxNOT_FOUND && selected < static_cast<int>(items.size())) combo->SetSelection(selected);
}

wxString no_maint_entry()
{
    return _("(none)");
}

int highest_index(const rel::relBaseLight &e)
{
    int highest = e.index;
    for (const rel::relBaseLight *child : e.children) highest = std::max(highest, highest_index(*child));
    return highest;
}

}  // namespace

ElementPage::ElementPage(MainFrameBaseClass &widgets, ModelDocument &document, RunController &runs,
                         ResultsPages &results_pages, EditorWindow &editor)
    : w(widgets), doc(document), run(runs), results(results_pages), window(editor)
{
    wxArrayString kinds;
    for (int t = rel::rel_type_unknown; t <= rel::rel_type_vote; ++t)
        kinds.Add(from_utf8(rel::rel_type_to_string(static_cast<rel::rel_type>(t))));
    replace_items(w.type_combo, kinds);
    wxArrayString distrs;
    for (int d = rel::rel_distr_unknown; d <= rel::rel_distr_rayleigh; ++d)
        distrs.Add(from_utf8(rel::rel_type_probability_to_string(static_cast<rel::rel_type_probability>(d))));
    replace_items(w.distr_combo, distrs);

    w.model_tree->Bind(wxEVT_TREE_SEL_CHANGED, &ElementPage::OnTreeSelChanged, this);
    w.model_tree->Bind(wxEVT_TREE_SEL_CHANGING, &ElementPage::OnTreeSelChanging, this);
    w.model_tree->Bind(wxEVT_TREE_KEY_DOWN, &ElementPage::OnTreeKey, this);
    w.base_tree->Bind(wxEVT_TREE_SEL_CHANGED, &ElementPage::OnBaseSelect, this);
    w.name_text->Bind(wxEVT_TEXT, &ElementPage::OnChangeName, this);
    w.type_combo->Bind(wxEVT_COMBOBOX, &ElementPage::OnSelectType, this);
    w.count_mode_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { enable_voting_fields(); });
    w.distr_combo->Bind(wxEVT_COMBOBOX, &ElementPage::OnSelectDistr, this);
    // "(none)" goes with no repair time: the element keeps no maintenance at all.
    w.maint_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &event) {
        if (!selected_maint()) w.mttr_text->ChangeValue(wxEmptyString);
        event.Skip();
    });
    w.element_add_button->Bind(wxEVT_BUTTON, &ElementPage::OnElementAdd, this);
    w.element_edit_button->Bind(wxEVT_BUTTON, &ElementPage::OnElementEdit, this);
    w.element_del_button->Bind(wxEVT_BUTTON, &ElementPage::OnElementDel, this);
}

struct ElementPage::ElementFields {
    std::string label;
    int count = 1;
    bool count_and = false;
    int count_k = 0;  ///< voted units: k of the count, 0 otherwise
    int vote_k = 0;   ///< a vote group: k of its children, 0 otherwise
    double beta = 0;
    int spta = 0;
    int spta_limit = 0;
    int type = 0;
    int distr = 0;
    double param1 = 0;
    double param2 = 0;
    bool has_repair = false;  ///< the MTTR field holds a value
    double repair = 0;
};

void ElementPage::show_tree(wxTreeCtrl *tree, rel::relBaseLight &root)
{
    tree->DeleteAllItems();
    wxTreeItemId root_item = tree->AddRoot(from_utf8(root.label), -1, -1, new KestorTreeItemData(&root));
    for (rel::relBaseLight *child : root.children) insert_item_ctrl(child, root_item, tree);
}

void ElementPage::show_model(wxTreeCtrl *tree)
{
    show_tree(tree, doc.model.root);
}

void ElementPage::show_base(wxTreeCtrl *tree)
{
    show_tree(tree, doc.base_model.root);
}

// Elements of the unknown kind (a kind the user may choose on the page) still
// get an item without a picture, so that they can be selected and corrected;
// whatever they hold is shown below them.
void ElementPage::insert_item_ctrl(rel::relBaseLight *e, const wxTreeItemId &parent, wxTreeCtrl *tree)
{
    int image = -1;
    if (e->type == rel::rel_type_element)
        image = image_element;
    else if (e->type == rel::rel_type_and || e->type == rel::rel_type_vote)
        image = image_and;
    else if (e->type == rel::rel_type_or)
        image = image_or;
    wxTreeItemId item = tree->AppendItem(parent, from_utf8(e->label), image, image, new KestorTreeItemData(e));
    if (e->type == rel::rel_type_element) return;
    for (rel::relBaseLight *child : e->children) insert_item_ctrl(child, item, tree);
}

wxTreeItemId ElementPage::find_item(wxTreeCtrl *tree, const wxTreeItemId &start, rel::relBaseLight *e)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(start, cookie); child.IsOk();
         child = tree->GetNextChild(start, cookie)) {
        rel::relBaseLight *element = item_element(tree, child);
        if (element && element->index == e->index) return child;
        if (tree->ItemHasChildren(child)) {
            wxTreeItemId found = find_item(tree, child, e);
            if (found.IsOk()) return found;
        }
    }
    return wxTreeItemId();
}

// The k of a vote group, the k of voted units and the common-cause share
// are open where the chosen type and count form use them.
void ElementPage::enable_voting_fields()
{
    const bool element = w.type_combo->GetSelection() == rel::rel_type_element;
    const int mode = w.count_mode_combo->GetSelection();
    w.vote_k_text->Enable(w.type_combo->GetSelection() == rel::rel_type_vote);
    w.count_k_text->Enable(mode == count_mode_vote);
    w.ccf_beta_text->Enable(element && (mode == count_mode_and || mode == count_mode_vote));
}

// The voting figures of a node as the page shows them; an empty field is one
// the node does not use.
void ElementPage::show_voting_fields(const rel::relBaseLight *e)
{
    w.count_mode_combo->SetSelection(e->count_voted() ? count_mode_vote : e->count_and ? count_mode_and : 0);
    w.count_k_text->ChangeValue(e->count_voted() ? format_int(e->count_k) : wxString());
    w.vote_k_text->ChangeValue(e->type == rel::rel_type_vote ? format_int(e->vote_k) : wxString());
    w.ccf_beta_text->ChangeValue(e->beta != 0 ? format_real(e->beta) : wxString());
    enable_voting_fields();
}

void ElementPage::enable_distribution_fields(bool element)
{
    w.param1_text->Enable(element);
    w.param2_text->Enable(element);
    w.distr_combo->Enable(element);
}

// Distribution kind, parameter names and parameter values of an element.
void ElementPage::show_distribution_fields(rel::relBaseLight *e)
{
    w.distr_combo->SetSelection(e->distr.type);
    std::string first, second;
    rel::rel_type_probability_to_string_params(e->distr.type, first, second);
    w.param1_label->SetLabel(from_utf8(first));
    w.param2_label->SetLabel(from_utf8(second));
    w.param2_text->Enable(!second.empty());
    if (second.empty()) w.param2_text->Clear();
    w.param1_text->ChangeValue(format_real(e->distr.med));
    w.param2_text->ChangeValue(format_real(e->distr.dev));
}

// Position in w.maint_combo of the element's maintenance system. Positions are
// those of the model's list, so the system is looked up there rather than by
// its number.
static int maint_position(const rel::relMaintenanceList &list, const rel::relMaintenance *m)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == m) return static_cast<int>(i);
    return wxNOT_FOUND;
}

void ElementPage::show_element(rel::relBaseLight *e)
{
    const bool is_element = e->type == rel::rel_type_element;
    const bool has_maint = !doc.model.maintenances.empty();

    w.name_text->SetValue(from_utf8(e->label));
    w.count_text->ChangeValue(format_int(e->count));
    w.type_combo->SetSelection(e->type);
    show_voting_fields(e);

    enable_distribution_fields(is_element);
    w.operations_checklist->Enable(is_element);
    if (!is_element) {
        w.param1_text->Clear();
        w.param2_text->Clear();
    } else {
        show_distribution_fields(e);
        w.spta_text->ChangeValue(format_int(e->exp_or_spta));
        w.spta_limit_text->ChangeValue(format_int(e->min_spta));
        if (has_maint) w.maint_combo->Enable(true);
    }

    if (has_maint) {
        int position = e->maint ? maint_position(doc.model.maintenances, e->maint) : wxNOT_FOUND;
        if (position == wxNOT_FOUND || position >= static_cast<int>(w.maint_combo->GetCount())) {
            // A node without a system shows "(none)", never the system of the node shown before.
            w.mttr_text->Clear();
            w.maint_combo->SetSelection(w.maint_combo->FindString(no_maint_entry(), true));
        } else {
            w.mttr_text->ChangeValue(format_real(e->repair_time));
            w.maint_combo->SetSelection(position);
        }
    }
    w.mttr_text->Enable(has_maint);
    w.element_del_button->Enable(e->parent != nullptr);

    const unsigned int items = w.operations_checklist->GetCount();
    for (std::size_t i = 0; i < doc.model.operations.size() && i < items; ++i) {
        const int index = doc.model.operations[i]->index;
        bool held = false;
        for (rel::relOperation *o : e->operations) held = held || o->index == index;
        w.operations_checklist->Check(static_cast<unsigned int>(i), held);
    }

    const wxString report = from_utf8(rel::element_report_name(doc.model.model_file, e->index));
    if (wxFileName::FileExists(report)) {
        if (!doc.edited()) results.show_report_file(w.report_text, report, e->index);
        w.status_bar->SetStatusText(wxString::Format(_("Element report file: %s"), report), 0);
    } else {
        results.show_report_file(w.report_text, report, e->index);
        w.status_bar->SetStatusText(wxString::Format(_("Element report file not found: %s"), report), 0);
    }
    shown_fields = page_fields();
}

void ElementPage::show_base_element(rel::relBaseLight *e)
{
    const bool is_element = e->type == rel::rel_type_element;
    w.name_text->SetValue(from_utf8(e->label));
    w.type_combo->SetSelection(e->type);
    show_voting_fields(e);
    enable_distribution_fields(is_element);
    if (!is_element) {
        w.param1_text->Clear();
        w.param2_text->Clear();
    } else {
        show_distribution_fields(e);
        if (!doc.model.maintenances.empty()) w.maint_combo->Enable(true);
    }
    if (!doc.model.maintenances.empty()) w.mttr_text->ChangeValue(format_real(e->repair_time));
    w.mttr_text->Enable(!doc.model.maintenances.empty());
    // The base's maintenance systems are not the model's: an element taken from it comes with none.
    w.maint_combo->SetSelection(w.maint_combo->FindString(no_maint_entry(), true));
    w.element_del_button->Enable(e->parent != nullptr);
    // Values taken from the base are offered, not typed.
    shown_fields = page_fields();
}

void ElementPage::set_operations(rel::relBaseLight *e)
{
    e->operations.Clear();
    const unsigned int items = w.operations_checklist->GetCount();
    for (std::size_t i = 0; i < doc.model.operations.size() && i < items; ++i)
        if (w.operations_checklist->IsChecked(static_cast<unsigned int>(i)))
            e->operations.push_back(new rel::relOperation(*doc.model.operations[i]));
}

void ElementPage::show_actual_operations()
{
    w.operations_checklist->Clear();
    w.operation_combo->Clear();
    for (rel::relOperation *o : doc.model.operations) {
        w.operations_checklist->Append(from_utf8(o->label));
        w.operation_combo->Append(from_utf8(o->label));
    }
}

void ElementPage::OnTreeSelChanged(wxTreeEvent &event)
{
    if (rel::relBaseLight *e = item_element(w.model_tree, event.GetItem())) {
        show_element(e);
        results.show_selected_curve(e);  // results pages
    }
    event.Skip();
}

void ElementPage::OnBaseSelect(wxTreeEvent &event)
{
    if (rel::relBaseLight *e = item_element(w.base_tree, event.GetItem())) show_base_element(e);
    event.Skip();
}

void ElementPage::OnChangeName(wxCommandEvent &)
{
    if (w.model_tree->GetSelection().IsOk())
        w.name_text->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    else
        w.name_text->SetBackgroundColour(wxColour(255, 160, 160));
    w.name_text->Refresh();
}

void ElementPage::OnSelectType(wxCommandEvent &)
{
    enable_distribution_fields(w.type_combo->GetSelection() == rel::rel_type_element);
    enable_voting_fields();
    w.mttr_text->Enable(!doc.model.maintenances.empty());
}

void ElementPage::OnSelectDistr(wxCommandEvent &)
{
    std::string first, second;
    rel::rel_type_probability_to_string_params(static_cast<rel::rel_type_probability>(w.distr_combo->GetSelection()),
                                               first, second);
    w.param1_label->SetLabel(from_utf8(first));
    w.param2_label->SetLabel(from_utf8(second));
    enable_distribution_fields(w.type_combo->GetSelection() == rel::rel_type_element);
    if (second.empty()) w.param2_text->Enable(false);
    w.mttr_text->Enable(!doc.model.maintenances.empty());
}

rel::relMaintenance *ElementPage::selected_maint() const
{
    int position = w.maint_combo->GetSelection();
    if (position == wxNOT_FOUND || position >= static_cast<int>(doc.model.maintenances.size())) return nullptr;
    return doc.model.maintenances[static_cast<std::size_t>(position)];
}

// Reads the element fields, filling the empty ones with their defaults. A
// field whose whole text is not a number in its range is reported under the
// command's caption, naming the field, and nothing changes. Every number is
// shown in a form that reads back as the same double, so a field the user
// did not touch gives the element the value it had.
bool ElementPage::read_element_fields(ElementFields &f, const wxString &caption)
{
    if (w.name_text->GetValue().empty()) w.name_text->SetValue("element");
    if (w.count_text->GetValue().empty()) w.count_text->ChangeValue("1");
    if (w.param1_text->GetValue().empty()) w.param1_text->ChangeValue("40000");
    if (w.param2_text->GetValue().empty()) w.param2_text->ChangeValue("1.0");

    using R = NumberField::Range;
    const auto name = [](const wxStaticText *label) { return label->GetLabel(); };
    f.type = std::max(0, w.type_combo->GetSelection());
    f.distr = std::max(0, w.distr_combo->GetSelection());
    // The laws' parameters must be greater than 0 where an element uses them.
    const bool element = f.type == rel::rel_type_element;
    std::string first, second;
    rel::rel_type_probability_to_string_params(static_cast<rel::rel_type_probability>(f.distr), first, second);
    if (!read_field(&w, w.count_text, {name(w.count_label), true, R::not_negative}, f.count, caption) ||
        !read_field(&w, w.spta_text, {name(w.spta_label), true, R::not_negative, true}, f.spta, caption) ||
        !read_field(&w, w.spta_limit_text, {_("Limit"), true, R::not_negative, true}, f.spta_limit, caption) ||
        !read_field(&w, w.param1_text, {name(w.param1_label), false, element ? R::positive : R::any}, f.param1, caption) ||
        !read_field(&w, w.param2_text, {name(w.param2_label), false, element && !second.empty() ? R::positive : R::any},
                    f.param2, caption))
        return false;
    const int mode = w.count_mode_combo->GetSelection();
    if ((f.type == rel::rel_type_vote &&
         !read_field(&w, w.vote_k_text, {_("k of the vote group"), true, R::positive}, f.vote_k, caption)) ||
        (mode == count_mode_vote &&
         !read_field(&w, w.count_k_text, {_("k of the voted units"), true, R::positive}, f.count_k, caption)) ||
        !read_field(&w, w.ccf_beta_text, {_("Common-cause share beta"), false, R::not_negative, true}, f.beta, caption))
        return false;
    f.has_repair = !w.mttr_text->GetValue().empty();
    if (f.has_repair && !read_field(&w, w.mttr_text, {name(w.mttr_label), false, R::not_negative}, f.repair, caption))
        return false;
    f.label = to_utf8(w.name_text->GetValue());
    f.spta_limit = spare_limit(f.spta, f.spta_limit);
    f.count_and = mode == count_mode_and;
    return true;
}

// The model's rules for votes and common cause, on the values typed for e; a
// refusal is shown in the library's words and e keeps what it had. A new
// node has no children yet: the k of a new vote group is held against its
// children when the model is calculated.
bool ElementPage::voting_accepted(const ElementFields &f, rel::relBaseLight &e, bool new_node, const wxString &caption)
{
    const rel::rel_type type = e.type;
    const int count = e.count, count_k = e.count_k, vote_k = e.vote_k;
    const bool count_and = e.count_and;
    const double beta = e.beta;
    e.type = new_node && f.type == rel::rel_type_vote ? rel::rel_type_or : static_cast<rel::rel_type>(f.type);
    e.count = f.count;
    e.count_and = f.count_and;
    e.count_k = f.count_k;
    e.vote_k = f.vote_k;
    e.beta = f.beta;
    wxString refusal;
    try {
        rel::check_voting(e);
    } catch (const rel::relException &x) {
        refusal = from_utf8(rel::error_text(x));
    }
    e.type = type;
    e.count = count;
    e.count_and = count_and;
    e.count_k = count_k;
    e.vote_k = vote_k;
    e.beta = beta;
    if (refusal.empty()) return true;
    user_dialogs().message(refusal, caption, wxOK | wxICON_ERROR, &w);
    return false;
}

void ElementPage::apply_element_fields(const ElementFields &f, rel::relBaseLight *e)
{
    e->label = f.label;
    e->count = f.count;
    e->exp_or_spta = f.spta;
    e->min_spta = f.spta_limit;
    e->count_and = f.count_and;
    e->count_k = f.count_k;
    e->vote_k = f.vote_k;
    e->beta = f.beta;
    e->type = static_cast<rel::rel_type>(f.type);
    e->distr.type = static_cast<rel::rel_type_probability>(f.distr);
    e->distr.med = f.param1;
    e->distr.dev = f.param2;
}

// Loading the element base restarts the process-wide numbering, so the
// counter is moved past every number in the model before new elements are
// made: the tree and the delete command find elements by number.
void ElementPage::continue_numbering()
{
    rel::rel_elements_count = std::max(rel::rel_elements_count, highest_index(doc.model.root));
    doc.keep_numbers_above();
}

void ElementPage::OnElementAdd(wxCommandEvent &)
{
    rel::relBaseLight *s = selected_element(w.model_tree);
    if (!s) return;
    if (s->type == rel::rel_type_element && !s->parent) {
        user_dialogs().message(_("The root is an element, not a group: change its type to \"and\" or \"or\" "
                                 "before adding elements to it."),
                               _("Add element"), wxOK | wxICON_INFORMATION, &w);
        return;
    }
    ElementFields fields;
    if (!read_element_fields(fields, _("Add element"))) return;

    continue_numbering();
    auto *e = new rel::relBaseLight(s);
    if (!voting_accepted(fields, *e, true, _("Add element"))) {
        delete e;
        return;
    }
    apply_element_fields(fields, e);
    if (fields.has_repair) {
        e->repair_time = fields.repair;
        e->maint = selected_maint();
    } else {
        e->repair_time = 0;
        e->maint = nullptr;
    }
    if (s->type == rel::rel_type_element) {
        s->parent->add(e);
        set_operations(e);
    } else {
        s->add(e);
    }

    rel::relBaseLight *group = e->parent;
    shown_fields.clear();
    show_model(w.model_tree);
    w.model_tree->ExpandAll();
    wxTreeItemId item = find_item(w.model_tree, w.model_tree->GetRootItem(), group);
    if (!item.IsOk()) item = w.model_tree->GetRootItem();
    // A new root item may already count as selected, and selecting it again
    // would not show it.
    if (w.model_tree->GetSelection() == item)
        show_element(group);
    else
        w.model_tree->SelectItem(item);
    window.model_edit(true);
}

// Every element of the tree served by old_maint is served by new_maint.
static void replace_maint(rel::relBaseLight &root, const rel::relMaintenanceList &list, rel::relMaintenance *old_maint,
                          rel::relMaintenance *new_maint)
{
    int same_id = 0;
    for (rel::relMaintenance *m : list) same_id += m->id == old_maint->id;
    if (same_id == 1) {
        root.replace_all_maint(old_maint->id, new_maint);
        return;
    }
    // Systems made in the editor may share a number; then only the system
    // itself identifies the elements to change.
    if (root.maint == old_maint) root.maint = new_maint;
    for (rel::relBaseLight *child : root.children) replace_maint(*child, list, old_maint, new_maint);
}

void ElementPage::OnElementEdit(wxCommandEvent &)
{
    wxTreeItemId item = w.model_tree->GetSelection();
    rel::relBaseLight *e = item_element(w.model_tree, item);
    if (!e) return;
    ElementFields fields;
    if (!read_element_fields(fields, _("Change element")) || !voting_accepted(fields, *e, false, _("Change element")))
        return;

    w.model_tree->SetItemText(item, from_utf8(fields.label));
    apply_element_fields(fields, e);

    rel::relMaintenance *selected = selected_maint();
    if (fields.has_repair) {
        e->repair_time = fields.repair;
        if (!selected) {
            e->maint = nullptr;
        } else if (w.analogy_check->GetValue()) {
            w.analogy_check->SetValue(false);
            if (e->maint)
                replace_maint(doc.model.root, doc.model.maintenances, e->maint, selected);
            else
                e->maint = selected;
        } else {
            e->maint = selected;
        }
    } else if (!selected) {
        e->repair_time = 0;
        e->maint = nullptr;
    } else {
        w.mttr_text->ChangeValue("0.1");
        e->repair_time = 0.1;
    }

    if (e->type == rel::rel_type_element) set_operations(e);
    show_element(e);
    window.model_edit(true);
}

void ElementPage::OnElementDel(wxCommandEvent &)
{
    wxTreeItemId item = w.model_tree->GetSelection();
    rel::relBaseLight *e = item_element(w.model_tree, item);
    if (!e) return;
    if (!e->parent) {
        user_dialogs().message(_("Cannot delete root element!"), _("Delete element"), wxOK, &w);
        return;
    }
    // A group goes with everything in it: ask first, naming how much.
    const int below = nodes_below(*e);
    if (below > 0) {
        const wxString question =
            wxString::Format(_("Delete the group \"%s\" and the %d elements in it?"), from_utf8(e->label), below);
        if (user_dialogs().message(question, _("Delete element"), wxYES_NO | wxICON_QUESTION, &w) != wxYES) return;
    }
    // The item goes first: its payload must not outlive the element. The
    // selection then rests on the parent, never on a neighbour that a
    // second click would delete as well.
    const wxTreeItemId parent_item = w.model_tree->GetItemParent(item);
    rel::relBaseLight *parent = e->parent;
    w.model_tree->Delete(item);
    doc.model.root.del_element(e);
    window.model_edit(true);
    if (parent_item.IsOk()) {
        if (w.model_tree->GetSelection() == parent_item)
            show_element(parent);
        else
            w.model_tree->SelectItem(parent_item);
    }
}

void ElementPage::OnTreeKey(wxTreeEvent &event)
{
    if (event.GetKeyCode() == WXK_DELETE && !run.running()) {
        wxCommandEvent command(wxEVT_BUTTON, w.element_del_button->GetId());
        OnElementDel(command);
        return;
    }
    event.Skip();
}

// What the Element page holds: every field, selection and tick.
std::vector<wxString> ElementPage::page_fields() const
{
    std::vector<wxString> out;
    for (const wxTextCtrl *t : {w.name_text, w.count_text, w.param1_text, w.param2_text, w.mttr_text, w.spta_text,
                                w.spta_limit_text, w.count_k_text, w.vote_k_text, w.ccf_beta_text})
        out.push_back(t->GetValue());
    for (const wxComboBox *c : {w.count_mode_combo, w.type_combo, w.distr_combo, w.maint_combo})
        out.push_back(format_int(c->GetSelection()));
    for (unsigned int i = 0; i < w.operations_checklist->GetCount(); ++i)
        out.push_back(w.operations_checklist->IsChecked(i) ? "1" : "0");
    out.push_back(w.analogy_check->GetValue() ? "1" : "0");
    return out;
}

bool ElementPage::page_has_unapplied_values() const
{
    return !shown_fields.empty() && page_fields() != shown_fields;
}

bool ElementPage::apply_or_drop_typed_values()
{
    rel::relBaseLight *e = selected_element(w.model_tree);
    if (!e || !page_has_unapplied_values()) return true;
    const int answer = user_dialogs().message(
        wxString::Format(_("The values typed for \"%s\" have not been applied. Apply them?"), from_utf8(e->label)),
        _("Change element"), wxYES_NO | wxCANCEL | wxICON_QUESTION, &w);
    if (answer == wxCANCEL) return false;
    if (answer == wxYES) {
        wxCommandEvent command(wxEVT_BUTTON, w.element_edit_button->GetId());
        OnElementEdit(command);
        // Refused values stay on the page.
        return !page_has_unapplied_values();
    }
    shown_fields.clear();
    return true;
}

void ElementPage::OnTreeSelChanging(wxTreeEvent &event)
{
    if (!apply_or_drop_typed_values()) event.Veto();
}

void ElementPage::show_whole_model()
{
    show_model(w.model_tree);
    show_element(&doc.model.root);
    w.model_tree->ExpandAll();
}

void ElementPage::refill_maint_combo()
{
    rel::relMaintenance *chosen = selected_maint();
    w.maint_combo->Clear();
    for (rel::relMaintenance *m : doc.model.maintenances) w.maint_combo->Append(from_utf8(m->label));
    // The last entry serves no system: picking it takes an element's maintenance away.
    if (!doc.model.maintenances.empty()) w.maint_combo->Append(no_maint_entry());
    for (std::size_t i = 0; i < doc.model.maintenances.size(); ++i)
        if (doc.model.maintenances[i] == chosen) w.maint_combo->SetSelection(static_cast<int>(i));
}
