// The model tree, the element base tree and the Element page.
#include <algorithm>
#include <cstdlib>

#include <wx/filename.h>
#include <wx/settings.h>

#include "main_frame.h"
#include "user_dialogs.h"

namespace {

wxString from_utf8(const std::string &s)
{
    return wxString::FromUTF8(s.c_str());
}

std::string to_utf8(const wxString &s)
{
    return std::string(s.utf8_str());
}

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

// Base-10 conversion of the leading part of the text. False when the text
// holds no number at all; an empty text reads as 0.
bool read_int(const wxString &text, int &out)
{
    const std::string s = to_utf8(text);
    char *end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str()) {
        out = 0;
        return s.find_first_not_of(" \t") == std::string::npos;
    }
    out = static_cast<int>(v);
    return true;
}

// C conversion of the leading part of the text; false when it holds no number.
bool read_real(const wxString &text, double &out)
{
    const std::string s = to_utf8(text);
    char *end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end != s.c_str();
}

void set_number(wxTextCtrl *text, const char *format, double value)
{
    text->ChangeValue(wxString::Format(format, value));
}

void set_number(wxTextCtrl *text, const char *format, int value)
{
    text->ChangeValue(wxString::Format(format, value));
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
    set_number(param1_text, "%0.f", e->distr.med);
    set_number(param2_text, "%0.2f", e->distr.dev);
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
    set_number(count_text, "%i", e->count);
    count_mode_combo->SetSelection(e->count_and ? 1 : 0);
    type_combo->SetSelection(e->type);

    enable_distribution_fields(is_element);
    operations_checklist->Enable(is_element);
    if (!is_element) {
        param1_text->Clear();
        param2_text->Clear();
    } else {
        show_distribution_fields(e);
        set_number(spta_text, "%d", e->exp_or_spta);
        set_number(spta_limit_text, "%d", e->min_spta);
        if (has_maint) maint_combo->Enable(true);
    }

    if (has_maint) {
        int position = e->maint ? maint_position(model.maintenances, e->maint) : wxNOT_FOUND;
        if (position == wxNOT_FOUND || position >= static_cast<int>(maint_combo->GetCount())) {
            mttr_text->Clear();
            maint_combo->SetSelection(wxNOT_FOUND);
            maint_combo->ChangeValue(wxEmptyString);
        } else {
            set_number(mttr_text, "%0.2f", e->repair_time);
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

    const wxString report = wxString::Format("%s.%d.txt", from_utf8(model.model_file), e->index);
    if (wxFileName::FileExists(report)) {
        if (!model_edited) report_text->LoadFile(report);
        status_bar->SetStatusText(wxString::Format(_("Element report file: %s"), report), 0);
    } else {
        report_text->Clear();
        status_bar->SetStatusText(wxString::Format(_("Element report file not found: %s"), report), 0);
    }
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
    if (!model.maintenances.empty()) set_number(mttr_text, "%0.2f", e->repair_time);
    mttr_text->Enable(!model.maintenances.empty());
    element_del_button->Enable(e->parent != nullptr);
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

// Reads the element fields, filling the empty ones with their defaults. Text
// that holds no number leaves everything unchanged and is reported under the
// command's caption.
bool MainFrame::read_element_fields(ElementFields &f, const wxString &caption)
{
    if (name_text->GetValue().empty()) name_text->SetValue("element");
    if (count_text->GetValue().empty()) count_text->ChangeValue("1");
    if (param1_text->GetValue().empty()) param1_text->ChangeValue("40000");
    if (param2_text->GetValue().empty()) param2_text->ChangeValue("1.0");

    struct IntField {
        wxTextCtrl *text;
        int *value;
        const char *name;
    };
    struct RealField {
        wxTextCtrl *text;
        double *value;
        const char *name;
    };
    for (const IntField &field : {IntField{count_text, &f.count, "Count"}, IntField{spta_text, &f.spta, "SPTA"},
                                  IntField{spta_limit_text, &f.spta_limit, "Limit"}}) {
        if (!read_int(field.text->GetValue(), *field.value)) {
            user_dialogs().message(wxString::Format(_("%s is not a whole number: \"%s\""), field.name,
                                                    field.text->GetValue()),
                                   caption, wxOK | wxICON_ERROR, this);
            field.text->SetFocus();
            return false;
        }
    }
    for (const RealField &field : {RealField{param1_text, &f.param1, "First parameter"},
                                   RealField{param2_text, &f.param2, "Second parameter"}}) {
        if (!read_real(field.text->GetValue(), *field.value)) {
            user_dialogs().message(
                wxString::Format(_("%s is not a number: \"%s\""), field.name, field.text->GetValue()), caption,
                wxOK | wxICON_ERROR, this);
            field.text->SetFocus();
            return false;
        }
    }
    f.label = to_utf8(name_text->GetValue());
    if (f.spta_limit >= f.spta && f.spta > 0) f.spta_limit = f.spta - 1;
    f.count_and = count_mode_combo->GetSelection() > 0;
    f.type = std::max(0, type_combo->GetSelection());
    f.distr = std::max(0, distr_combo->GetSelection());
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
    if (!mttr_text->GetValue().empty()) {
        double repair = 0;
        read_real(mttr_text->GetValue(), repair);
        e->repair_time = repair;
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
    if (!mttr_text->GetValue().empty()) {
        double repair = 0;
        read_real(mttr_text->GetValue(), repair);
        e->repair_time = repair;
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
    // The item goes first: its payload must not outlive the element.
    model_tree->Delete(item);
    model.root.del_element(e);
    model_edit(true);
}
