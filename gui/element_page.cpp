#include "element_page.h"

#include <algorithm>
#include <functional>

#include <wx/filename.h>
#include <wx/settings.h>

#include "edit_rules.h"
#include "field_reading.h"
#include "rel_exception.h"
#include "rel_parameter_check.h"
#include "rel_references.h"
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

// A reference shows what it stands for: "→ Power supply", or with a label
// of its own "Supply of B → Power supply".
wxString item_text(const rel::relBaseLight &e)
{
    if (!e.is_reference()) return from_utf8(e.label);
    const std::string source = e.source ? e.source->label : e.ref;
    const std::string arrow = "\u2192 ";
    return from_utf8(e.label == source || e.label.empty() ? arrow + source : e.label + " " + arrow + source);
}

// "Power supply, no. 5": the node a reference stands for, as the reports name it.
wxString source_text(const rel::relBaseLight &source)
{
    return wxString::Format(_("%s, no. %d"), from_utf8(source.label), source.index);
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
    for (int t = rel::rel_type_unknown; t <= rel::rel_type_not; ++t)
        kinds.Add(from_utf8(rel::rel_type_to_string(static_cast<rel::rel_type>(t))));
    replace_items(w.type_combo, kinds);
    wxArrayString distrs;
    for (int d = rel::rel_distr_unknown; d <= rel::rel_distr_fixed; ++d)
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
    w.ref_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { show_chosen_source(); });
    w.open_source_button->Bind(wxEVT_BUTTON, &ElementPage::OnOpenSource, this);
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
    std::string name;  ///< the name references use
    std::string ref;   ///< a reference: the name of the node it stands for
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
    wxTreeItemId item = tree->AppendItem(parent, item_text(*e), image, image, new KestorTreeItemData(e));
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
void ElementPage::show_distribution_fields(const rel::relBaseLight *e)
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

// A reference takes no name of its own and stands for a node chosen among
// the model's names; any other node may be given a name.
void ElementPage::enable_sharing_fields()
{
    const bool reference = w.type_combo->GetSelection() == rel::rel_type_ref;
    w.shared_name_text->Enable(!reference);
    w.ref_combo->Enable(reference);
    const rel::relBaseLight *e = selected_element(w.model_tree);
    w.open_source_button->Enable(reference && e && e->is_reference() && e->source);
}

void ElementPage::show_sharing_fields(const rel::relBaseLight *e)
{
    w.shared_name_text->ChangeValue(from_utf8(e->name));
    wxArrayString names;
    for (const std::string &name : shared_names(doc.model.root)) names.Add(from_utf8(name));
    w.ref_combo->Set(names);
    w.ref_combo->SetSelection(e->is_reference() ? names.Index(from_utf8(e->ref)) : wxNOT_FOUND);
    show_chosen_source();
    enable_sharing_fields();
}

void ElementPage::show_chosen_source()
{
    const int chosen = w.ref_combo->GetSelection();
    const rel::relBaseLight *source =
        chosen == wxNOT_FOUND ? nullptr : named_node(doc.model.root, to_utf8(w.ref_combo->GetString(chosen)));
    w.ref_source_text->SetLabel(source ? source_text(*source) : wxString());
    w.element_panel->Layout();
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
    show_sharing_fields(e);

    enable_distribution_fields(is_element);
    w.operations_checklist->Enable(is_element);
    if (!is_element) {
        w.param1_text->Clear();
        w.param2_text->Clear();
        // A reference shows the law of the element it stands for, to read, not to change.
        if (e->is_reference() && e->source && e->source->is_element()) {
            show_distribution_fields(e->source);
            enable_distribution_fields(false);
        }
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
    show_sharing_fields(e);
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
    enable_sharing_fields();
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
    // The fixed law's one parameter is a probability, 0 and 1 included.
    const bool fixed = element && f.distr == rel::rel_distr_fixed;
    std::string first, second;
    rel::rel_type_probability_to_string_params(static_cast<rel::rel_type_probability>(f.distr), first, second);
    const R first_range = fixed ? R::not_negative : element ? R::positive : R::any;
    if (!read_field(&w, w.count_text, {name(w.count_label), true, R::not_negative}, f.count, caption) ||
        !read_field(&w, w.spta_text, {name(w.spta_label), true, R::not_negative, true}, f.spta, caption) ||
        !read_field(&w, w.spta_limit_text, {_("Limit"), true, R::not_negative, true}, f.spta_limit, caption) ||
        !read_field(&w, w.param1_text, {name(w.param1_label), false, first_range}, f.param1, caption) ||
        !read_field(&w, w.param2_text, {name(w.param2_label), false, element && !second.empty() ? R::positive : R::any},
                    f.param2, caption))
        return false;
    if (fixed && f.param1 > 1) {
        user_dialogs().message(wxString::Format(_("%s must be between 0 and 1 (found \"%s\")."),
                                                name(w.param1_label), w.param1_text->GetValue()),
                               caption, wxOK | wxICON_ERROR, &w);
        w.param1_text->SetFocus();
        return false;
    }
    if (f.type == rel::rel_type_ref) {
        if (w.ref_combo->GetSelection() == wxNOT_FOUND) {
            user_dialogs().message(w.ref_combo->GetCount() == 0
                                       ? _("A reference stands for a named node, and no node has a name: give the "
                                           "node to share a \"Shared name\" first.")
                                       : _("Choose under \"Stands for\" the named node the reference stands for."),
                                   caption, wxOK | wxICON_ERROR, &w);
            return false;
        }
        f.ref = to_utf8(w.ref_combo->GetStringSelection());
    } else {
        f.name = to_utf8(w.shared_name_text->GetValue().Strip(wxString::both));
    }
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
    if (f.type == rel::rel_type_ref) f.has_repair = false;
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
    ElementFields tried = f;
    if (new_node && f.type == rel::rel_type_vote) tried.type = rel::rel_type_or;
    return rule_accepted(tried, e, caption, [&] { rel::check_voting(e); });
}

bool ElementPage::references_accepted(const ElementFields &f, rel::relBaseLight &e, const wxString &caption)
{
    return rule_accepted(f, e, caption, [this] { rel::check_references_e(doc.model.root); });
}

// The rule is tried on e holding the values, and e takes back what it had.
bool ElementPage::rule_accepted(const ElementFields &f, rel::relBaseLight &e, const wxString &caption,
                                const std::function<void()> &rule)
{
    const ElementFields before = fields_of(e);
    apply_element_fields(f, &e);
    wxString refusal;
    try {
        rule();
    } catch (const rel::relException &x) {
        refusal = from_utf8(rel::error_text(x));
    }
    apply_element_fields(before, &e);
    if (refusal.empty()) return true;
    user_dialogs().message(refusal, caption, wxOK | wxICON_ERROR, &w);
    return false;
}

ElementPage::ElementFields ElementPage::fields_of(const rel::relBaseLight &e)
{
    ElementFields f;
    f.label = e.label;
    f.count = e.count;
    f.spta = e.exp_or_spta;
    f.spta_limit = e.min_spta;
    f.count_and = e.count_and;
    f.count_k = e.count_k;
    f.vote_k = e.vote_k;
    f.beta = e.beta;
    f.type = e.type;
    f.distr = e.distr.type;
    f.param1 = e.distr.med;
    f.param2 = e.distr.dev;
    f.name = e.name;
    f.ref = e.ref;
    return f;
}

void ElementPage::refresh_item_texts(const wxTreeItemId &item)
{
    if (const rel::relBaseLight *e = item_element(w.model_tree, item)) w.model_tree->SetItemText(item, item_text(*e));
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = w.model_tree->GetFirstChild(item, cookie); child.IsOk();
         child = w.model_tree->GetNextChild(item, cookie))
        refresh_item_texts(child);
}

// A reference holds its label and the name it stands for, nothing else: the
// rest is its source's.
void ElementPage::apply_element_fields(const ElementFields &typed, rel::relBaseLight *e)
{
    ElementFields reference;
    reference.label = typed.label;
    reference.type = typed.type;
    reference.ref = typed.ref;
    const ElementFields &f = typed.type == rel::rel_type_ref ? reference : typed;
    e->name = f.name;
    e->ref = f.ref;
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
    // Beside a reference as beside an element: neither holds nodes.
    const bool beside = s->type == rel::rel_type_element || s->is_reference();
    if (beside && !s->parent) {
        user_dialogs().message(_("The root is an element, not a group: change its type to \"and\" or \"or\" "
                                 "before adding elements to it."),
                               _("Add element"), wxOK | wxICON_INFORMATION, &w);
        return;
    }
    ElementFields fields;
    if (!read_element_fields(fields, _("Add element"))) return;
    // A "not" group holds exactly one node, from its making to its deletion.
    rel::relBaseLight *group = beside ? s->parent : s;
    if (group->type == rel::rel_type_not && !group->children.empty()) {
        user_dialogs().message(wxString::Format(_("The \"not\" group \"%s\" holds exactly one node and has it "
                                                  "already."),
                                                from_utf8(group->label)),
                               _("Add element"), wxOK | wxICON_ERROR, &w);
        return;
    }
    if (fields.type == rel::rel_type_not) {
        user_dialogs().message(_("A new \"not\" group would hold no node, and it needs exactly one: add the group "
                                 "as \"or\", add its one node, then change its type to \"not\"."),
                               _("Add element"), wxOK | wxICON_ERROR, &w);
        return;
    }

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
    group->add(e);
    if (beside && e->is_element()) set_operations(e);
    if (!references_accepted(fields, *e, _("Add element"))) {
        group->del_element(e);
        return;
    }
    rel::resolve_references_e(doc.model.root);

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
    if (fields.type == rel::rel_type_ref && !e->children.empty()) {
        user_dialogs().message(wxString::Format(_("\"%s\" holds %d nodes, and a reference holds none: delete them "
                                                  "first."),
                                                from_utf8(e->label), nodes_below(*e)),
                               _("Change element"), wxOK | wxICON_ERROR, &w);
        return;
    }
    // A shared node given another name keeps its references: they follow the name.
    std::vector<rel::relBaseLight *> followers;
    if (!e->name.empty() && !fields.name.empty() && fields.name != e->name)
        followers = references_named(doc.model.root, e->name);
    const std::string old_name = e->name;
    for (rel::relBaseLight *r : followers) r->ref = fields.name;
    if (!references_accepted(fields, *e, _("Change element"))) {
        for (rel::relBaseLight *r : followers) r->ref = old_name;
        return;
    }

    apply_element_fields(fields, e);
    rel::resolve_references_e(doc.model.root);
    // A new label or name shows on the node and on every reference to it.
    refresh_item_texts(w.model_tree->GetRootItem());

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
    } else if (!selected || e->is_reference()) {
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
    // A shared node stays while references stand for it: deleting it would
    // leave them standing for nothing.
    const std::vector<const rel::relBaseLight *> referring = references_into(doc.model.root, *e);
    if (!referring.empty()) {
        wxString list;
        for (const rel::relBaseLight *r : referring)
            list += wxString::Format("\n  \"%s\" (no. %d, in \"%s\")", from_utf8(r->label), r->index,
                                     from_utf8(r->parent ? r->parent->label : std::string()));
        user_dialogs().message(wxString::Format(_("\"%s\" is shared: these references stand for it or for a node "
                                                  "in it. Delete them, or point them elsewhere, first.%s"),
                                                from_utf8(e->label), list),
                               _("Delete element"), wxOK | wxICON_ERROR, &w);
        return;
    }
    if (e->parent->type == rel::rel_type_not) {
        user_dialogs().message(wxString::Format(_("\"%s\" is the one node of the \"not\" group \"%s\": delete "
                                                  "the group, or change its type, first."),
                                                from_utf8(e->label), from_utf8(e->parent->label)),
                               _("Delete element"), wxOK | wxICON_ERROR, &w);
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

void ElementPage::OnOpenSource(wxCommandEvent &)
{
    const rel::relBaseLight *e = selected_element(w.model_tree);
    if (!e || !e->is_reference() || !e->source) return;
    const wxTreeItemId item = find_item(w.model_tree, w.model_tree->GetRootItem(), e->source);
    if (!item.IsOk()) return;
    w.model_tree->EnsureVisible(item);
    w.model_tree->SelectItem(item);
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
    for (const wxTextCtrl *t : {w.name_text, w.shared_name_text, w.count_text, w.param1_text, w.param2_text,
                                w.mttr_text, w.spta_text, w.spta_limit_text, w.count_k_text, w.vote_k_text,
                                w.ccf_beta_text})
        out.push_back(t->GetValue());
    for (const wxComboBox *c : {w.count_mode_combo, w.type_combo, w.distr_combo, w.maint_combo, w.ref_combo})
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
