// The model tree, the element base tree and the Element page.
#include <algorithm>

#include <wx/filename.h>
#include <wx/settings.h>

#include "edit_rules.h"
#include "main_frame.h"
#include "rel_report_files.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

// Image indices of MyImages used for tree items.
constexpr int image_or = 0;
constexpr int image_and = 1;
constexpr int image_element = 4;

rel::relBaseLight *item_element(wxTreeCtrl *tree, const wxTreeItemId &item)
{
    if (!item.IsOk()) return nullptr;
    auto *data = static_cast<KestorTreeItemData *>(tree->GetItemData(item));
    return data ? data->element : nullptr;
}

rel::relBaseLight *selected_element(wxTreeCtrl *tree)
{
    return item_element(tree, tree->GetSelection());
}

int highest_index(const rel::relBaseLight &e)
{
    int highest = e.index;
    for (const rel::relBaseLight *child : e.children) highest = std::max(highest, highest_index(*child));
    return highest;
}

}  // namespace

struct MainFrame::ElementFields {
    std::string label;
    int count = 1;
    bool count_and = false;
    int spta = 0;
    int spta_limit = 0;
    int type = 0;
    int distr = 0;
    double param1 = 0;
    double param2 = 0;
    bool has_repair = false;  ///< the MTTR field holds a value
    double repair = 0;
};

void MainFrame::show_tree(wxTreeCtrl *tree, rel::relBaseLight &root)
{
    tree->DeleteAllItems();
    wxTreeItemId root_item = tree->AddRoot(from_utf8(root.label), -1, -1, new KestorTreeItemData(&root));
    for (rel::relBaseLight *child : root.children) insert_item_ctrl(child, root_item, tree);
}

void MainFrame::show_model(wxTreeCtrl *tree)
{
    show_tree(tree, model.root);
}

void MainFrame::show_base(wxTreeCtrl *tree)
{
    show_tree(tree, base_model.root);
}

// Elements of the unknown kind (a kind the user may choose on the page) still
// get an item without a picture, so that they can be selected and corrected;
// whatever they hold is shown below them.
void MainFrame::insert_item_ctrl(rel::relBaseLight *e, const wxTreeItemId &parent, wxTreeCtrl *tree)
{
    int image = -1;
    if (e->type == rel::rel_type_element)
        image = image_element;
    else if (e->type == rel::rel_type_and)
        image = image_and;
    else if (e->type == rel::rel_type_or)
        image = image_or;
    wxTreeItemId item = tree->AppendItem(parent, from_utf8(e->label), image, image, new KestorTreeItemData(e));
    if (e->type == rel::rel_type_element) return;
    for (rel::relBaseLight *child : e->children) insert_item_ctrl(child, item, tree);
}

wxTreeItemId MainFrame::find_item(wxTreeCtrl *tree, const wxTreeItemId &start, rel::relBaseLight *e)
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

void MainFrame::enable_distribution_fields(bool element)
{
    param1_text->Enable(element);
    param2_text->Enable(element);
    distr_combo->Enable(element);
}

// Distribution kind, parameter names and parameter values of an element.
void MainFrame::show_distribution_fields(rel::relBaseLight *e)
{
    distr_combo->SetSelection(e->distr.type);
    std::string first, second;
    rel::rel_type_probability_to_string_params(e->distr.type, first, second);
    param1_label->SetLabel(from_utf8(first));
    param2_label->SetLabel(from_utf8(second));
    param2_text->Enable(!second.empty());
    if (second.empty()) param2_text->Clear();
    param1_text->ChangeValue(format_real(e->distr.med));
    param2_text->ChangeValue(format_real(e->distr.dev));
}

// Position in maint_combo of the element's maintenance system. Positions are
// those of the model's list, so the system is looked up there rather than by
// its number.
static int maint_position(const rel::relMaintenanceList &list, const rel::relMaintenance *m)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == m) return static_cast<int>(i);
    return wxNOT_FOUND;
}

void MainFrame::show_element(rel::relBaseLight *e)
{
    const bool is_element = e->type == rel::rel_type_element;
    const bool has_maint = !model.maintenances.empty();

    name_text->SetValue(from_utf8(e->label));
    count_text->ChangeValue(format_int(e->count));
    count_mode_combo->SetSelection(e->count_and ? 1 : 0);
    type_combo->SetSelection(e->type);

    enable_distribution_fields(is_element);
    operations_checklist->Enable(is_element);
    if (!is_element) {
        param1_text->Clear();
        param2_text->Clear();
    } else {
        show_distribution_fields(e);
        spta_text->ChangeValue(format_int(e->exp_or_spta));
        spta_limit_text->ChangeValue(format_int(e->min_spta));
        if (has_maint) maint_combo->Enable(true);
    }

    if (has_maint) {
        int position = e->maint ? maint_position(model.maintenances, e->maint) : wxNOT_FOUND;
        if (position == wxNOT_FOUND || position >= static_cast<int>(maint_combo->GetCount())) {
            mttr_text->Clear();
            maint_combo->SetSelection(wxNOT_FOUND);
        } else {
            mttr_text->ChangeValue(format_real(e->repair_time));
            maint_combo->SetSelection(position);
        }
    }
    mttr_text->Enable(has_maint);
    element_del_button->Enable(e->parent != nullptr);

    const unsigned int items = operations_checklist->GetCount();
    for (std::size_t i = 0; i < model.operations.size() && i < items; ++i) {
        const int index = model.operations[i]->index;
        bool held = false;
        for (rel::relOperation *o : e->operations) held = held || o->index == index;
        operations_checklist->Check(static_cast<unsigned int>(i), held);
    }

    const wxString report = from_utf8(rel::element_report_name(model.model_file, e->index));
    if (wxFileName::FileExists(report)) {
        if (!model_edited) show_report_file(report_text, report);
        status_bar->SetStatusText(wxString::Format(_("Element report file: %s"), report), 0);
    } else {
        show_report_file(report_text, report);
        status_bar->SetStatusText(wxString::Format(_("Element report file not found: %s"), report), 0);
    }
    shown_fields = page_fields();
}

void MainFrame::show_base_element(rel::relBaseLight *e)
{
    const bool is_element = e->type == rel::rel_type_element;
    name_text->SetValue(from_utf8(e->label));
    count_mode_combo->SetSelection(e->count_and ? 1 : 0);
    type_combo->SetSelection(e->type);
    enable_distribution_fields(is_element);
    if (!is_element) {
        param1_text->Clear();
        param2_text->Clear();
    } else {
        show_distribution_fields(e);
        if (!model.maintenances.empty()) maint_combo->Enable(true);
    }
    if (!model.maintenances.empty()) mttr_text->ChangeValue(format_real(e->repair_time));
    mttr_text->Enable(!model.maintenances.empty());
    element_del_button->Enable(e->parent != nullptr);
    // Values taken from the base are offered, not typed.
    shown_fields = page_fields();
}

void MainFrame::set_operations(rel::relBaseLight *e)
{
    e->operations.Clear();
    const unsigned int items = operations_checklist->GetCount();
    for (std::size_t i = 0; i < model.operations.size() && i < items; ++i)
        if (operations_checklist->IsChecked(static_cast<unsigned int>(i)))
            e->operations.push_back(new rel::relOperation(*model.operations[i]));
}

void MainFrame::show_actual_operations()
{
    operations_checklist->Clear();
    operation_combo->Clear();
    for (rel::relOperation *o : model.operations) {
        operations_checklist->Append(from_utf8(o->label));
        operation_combo->Append(from_utf8(o->label));
    }
}

void MainFrame::OnTreeSelChanged(wxTreeEvent &event)
{
    if (rel::relBaseLight *e = item_element(model_tree, event.GetItem())) {
        show_element(e);
        show_selected_curve(e);  // results pages
    }
    event.Skip();
}

void MainFrame::OnBaseSelect(wxTreeEvent &event)
{
    if (rel::relBaseLight *e = item_element(base_tree, event.GetItem())) show_base_element(e);
    event.Skip();
}

void MainFrame::OnChangeName(wxCommandEvent &)
{
    if (model_tree->GetSelection().IsOk())
        name_text->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    else
        name_text->SetBackgroundColour(wxColour(255, 160, 160));
    name_text->Refresh();
}

void MainFrame::OnSelectType(wxCommandEvent &)
{
    enable_distribution_fields(type_combo->GetSelection() == rel::rel_type_element);
    mttr_text->Enable(!model.maintenances.empty());
}

void MainFrame::OnSelectDistr(wxCommandEvent &)
{
    std::string first, second;
    rel::rel_type_probability_to_string_params(static_cast<rel::rel_type_probability>(distr_combo->GetSelection()),
                                               first, second);
    param1_label->SetLabel(from_utf8(first));
    param2_label->SetLabel(from_utf8(second));
    enable_distribution_fields(type_combo->GetSelection() == rel::rel_type_element);
    if (second.empty()) param2_text->Enable(false);
    mttr_text->Enable(!model.maintenances.empty());
}

rel::relMaintenance *MainFrame::selected_maint() const
{
    int position = maint_combo->GetSelection();
    if (position == wxNOT_FOUND || position >= static_cast<int>(model.maintenances.size())) return nullptr;
    return model.maintenances[static_cast<std::size_t>(position)];
}

// Reads the element fields, filling the empty ones with their defaults. A
// field whose whole text is not a number in its range is reported under the
// command's caption, naming the field, and nothing changes. Every number is
// shown in a form that reads back as the same double, so a field the user
// did not touch gives the element the value it had.
bool MainFrame::read_element_fields(ElementFields &f, const wxString &caption)
{
    if (name_text->GetValue().empty()) name_text->SetValue("element");
    if (count_text->GetValue().empty()) count_text->ChangeValue("1");
    if (param1_text->GetValue().empty()) param1_text->ChangeValue("40000");
    if (param2_text->GetValue().empty()) param2_text->ChangeValue("1.0");

    using R = NumberField::Range;
    const auto name = [](const wxStaticText *label) { return label->GetLabel(); };
    f.type = std::max(0, type_combo->GetSelection());
    f.distr = std::max(0, distr_combo->GetSelection());
    // The laws' parameters must be greater than 0 where an element uses them.
    const bool element = f.type == rel::rel_type_element;
    std::string first, second;
    rel::rel_type_probability_to_string_params(static_cast<rel::rel_type_probability>(f.distr), first, second);
    if (!read_field(count_text, {name(count_label), true, R::not_negative}, f.count, caption) ||
        !read_field(spta_text, {name(spta_label), true, R::not_negative, true}, f.spta, caption) ||
        !read_field(spta_limit_text, {_("Limit"), true, R::not_negative, true}, f.spta_limit, caption) ||
        !read_field(param1_text, {name(param1_label), false, element ? R::positive : R::any}, f.param1, caption) ||
        !read_field(param2_text, {name(param2_label), false, element && !second.empty() ? R::positive : R::any},
                    f.param2, caption))
        return false;
    f.has_repair = !mttr_text->GetValue().empty();
    if (f.has_repair && !read_field(mttr_text, {name(mttr_label), false, R::not_negative}, f.repair, caption))
        return false;
    f.label = to_utf8(name_text->GetValue());
    f.spta_limit = spare_limit(f.spta, f.spta_limit);
    f.count_and = count_mode_combo->GetSelection() > 0;
    return true;
}

void MainFrame::apply_element_fields(const ElementFields &f, rel::relBaseLight *e)
{
    e->label = f.label;
    e->count = f.count;
    e->exp_or_spta = f.spta;
    e->min_spta = f.spta_limit;
    e->count_and = f.count_and;
    e->type = static_cast<rel::rel_type>(f.type);
    e->distr.type = static_cast<rel::rel_type_probability>(f.distr);
    e->distr.med = f.param1;
    e->distr.dev = f.param2;
}

// Loading the element base restarts the process-wide numbering, so the
// counter is moved past every number in the model before new elements are
// made: the tree and the delete command find elements by number.
void MainFrame::continue_numbering()
{
    rel::rel_elements_count = std::max(rel::rel_elements_count, highest_index(model.root));
}

void MainFrame::OnElementAdd(wxCommandEvent &)
{
    rel::relBaseLight *s = selected_element(model_tree);
    if (!s) return;
    if (s->type == rel::rel_type_element && !s->parent) {
        user_dialogs().message(_("The root is an element, not a group: change its type to \"and\" or \"or\" "
                                 "before adding elements to it."),
                               _("Add element"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    ElementFields fields;
    if (!read_element_fields(fields, _("Add element"))) return;

    continue_numbering();
    auto *e = new rel::relBaseLight(s);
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
    show_model(model_tree);
    model_tree->ExpandAll();
    wxTreeItemId item = find_item(model_tree, model_tree->GetRootItem(), group);
    if (!item.IsOk()) item = model_tree->GetRootItem();
    // A new root item may already count as selected, and selecting it again
    // would not show it.
    if (model_tree->GetSelection() == item)
        show_element(group);
    else
        model_tree->SelectItem(item);
    model_edit(true);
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

void MainFrame::OnElementEdit(wxCommandEvent &)
{
    wxTreeItemId item = model_tree->GetSelection();
    rel::relBaseLight *e = item_element(model_tree, item);
    if (!e) return;
    ElementFields fields;
    if (!read_element_fields(fields, _("Change element"))) return;

    model_tree->SetItemText(item, from_utf8(fields.label));
    apply_element_fields(fields, e);

    rel::relMaintenance *selected = selected_maint();
    if (fields.has_repair) {
        e->repair_time = fields.repair;
        if (!selected) {
            e->maint = nullptr;
        } else if (analogy_check->GetValue()) {
            analogy_check->SetValue(false);
            if (e->maint)
                replace_maint(model.root, model.maintenances, e->maint, selected);
            else
                e->maint = selected;
        } else {
            e->maint = selected;
        }
    } else if (!selected) {
        e->repair_time = 0;
        e->maint = nullptr;
    } else {
        mttr_text->ChangeValue("0.1");
        e->repair_time = 0.1;
    }

    if (e->type == rel::rel_type_element) set_operations(e);
    show_element(e);
    model_edit(true);
}

void MainFrame::OnElementDel(wxCommandEvent &)
{
    wxTreeItemId item = model_tree->GetSelection();
    rel::relBaseLight *e = item_element(model_tree, item);
    if (!e) return;
    if (!e->parent) {
        user_dialogs().message(_("Cannot delete root element!"), _("Delete element"), wxOK, this);
        return;
    }
    // A group goes with everything in it: ask first, naming how much.
    const int below = nodes_below(*e);
    if (below > 0) {
        const wxString question =
            wxString::Format(_("Delete the group \"%s\" and the %d elements in it?"), from_utf8(e->label), below);
        if (user_dialogs().message(question, _("Delete element"), wxYES_NO | wxICON_QUESTION, this) != wxYES) return;
    }
    // The item goes first: its payload must not outlive the element. The
    // selection then rests on the parent, never on a neighbour that a
    // second click would delete as well.
    const wxTreeItemId parent_item = model_tree->GetItemParent(item);
    rel::relBaseLight *parent = e->parent;
    model_tree->Delete(item);
    model.root.del_element(e);
    model_edit(true);
    if (parent_item.IsOk()) {
        if (model_tree->GetSelection() == parent_item)
            show_element(parent);
        else
            model_tree->SelectItem(parent_item);
    }
}

void MainFrame::OnTreeKey(wxTreeEvent &event)
{
    if (event.GetKeyCode() == WXK_DELETE && !run_active()) {
        wxCommandEvent command(wxEVT_BUTTON, element_del_button->GetId());
        OnElementDel(command);
        return;
    }
    event.Skip();
}

// What the Element page holds: every field, selection and tick.
std::vector<wxString> MainFrame::page_fields() const
{
    std::vector<wxString> out;
    for (const wxTextCtrl *t : {name_text, count_text, param1_text, param2_text, mttr_text, spta_text, spta_limit_text})
        out.push_back(t->GetValue());
    for (const wxComboBox *c : {count_mode_combo, type_combo, distr_combo, maint_combo})
        out.push_back(format_int(c->GetSelection()));
    for (unsigned int i = 0; i < operations_checklist->GetCount(); ++i)
        out.push_back(operations_checklist->IsChecked(i) ? "1" : "0");
    out.push_back(analogy_check->GetValue() ? "1" : "0");
    return out;
}

bool MainFrame::page_has_unapplied_values() const
{
    return !shown_fields.empty() && page_fields() != shown_fields;
}

bool MainFrame::apply_or_drop_typed_values()
{
    rel::relBaseLight *e = selected_element(model_tree);
    if (!e || !page_has_unapplied_values()) return true;
    const int answer = user_dialogs().message(
        wxString::Format(_("The values typed for \"%s\" have not been applied. Apply them?"), from_utf8(e->label)),
        _("Change element"), wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxCANCEL) return false;
    if (answer == wxYES) {
        wxCommandEvent command(wxEVT_BUTTON, element_edit_button->GetId());
        OnElementEdit(command);
        // Refused values stay on the page.
        return !page_has_unapplied_values();
    }
    shown_fields.clear();
    return true;
}

void MainFrame::OnTreeSelChanging(wxTreeEvent &event)
{
    if (!apply_or_drop_typed_values()) event.Veto();
}
