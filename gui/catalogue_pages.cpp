// The Maint., Operations and Add rep. pages: the model's maintenance systems,
// operations and extra report parameters, and copying records from the bases.
#include <memory>

#include "catalogue_pages.h"

#include "edit_rules.h"
#include "field_reading.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

// The four times of a maintenance system, in hours.
struct MaintTimes {
    // Filled in field order by read_maint_times: from zeros when adding, from the selected
    // record's values when editing.
    double interval, detect, coming, supply;
};

// Each refusal on these pages is a plain OK box over the main frame with the caller's caption; the
// model is left as it was.
void refuse(const wxString &text, const wxString &caption, wxWindow *parent)
{
    user_dialogs().message(text, caption, wxOK, parent);
}

// Maps a list box selection to the record at the same position, which relies on list box rows and
// list entries staying in the same order. No selection (wxNOT_FOUND) or a position past the end
// gives a null pointer of the list's element type: in a list of 3, positions -1 and 3 both give
// nullptr, and position 2 gives the last record.
template <typename List>
auto *record_at(const List &list, int position)
{
    using Record = typename List::value_type;
    if (position == wxNOT_FOUND || position < 0 || position >= static_cast<int>(list.size()))
        return static_cast<Record>(nullptr);
    return list[static_cast<std::size_t>(position)];
}

// Clears every reference of the tree to a maintenance system; an element
// without a system keeps no repair time (the model file stores it with the
// system).
void drop_maint(rel::relBaseLight &e, const rel::relMaintenance *m)
{
    // Records are compared by address, so only this very system is dropped; the walk then goes
    // through every child, depth first.
    if (e.maint == m) {
        e.maint = nullptr;
        e.repair_time = 0;
    }
    for (rel::relBaseLight *child : e.children) drop_maint(*child, m);
}

}  // namespace

// Wires each list box and button of the three pages to its handler. The page holds the widgets,
// document, element page and editor window by reference, so all of them must outlive it.
CataloguePages::CataloguePages(MainFrameBaseClass &widgets, ModelDocument &document, ElementPage &element_page,
                               EditorWindow &editor)
    : w(widgets), doc(document), elements(element_page), window(editor)
{
    w.maint_list->Bind(wxEVT_LISTBOX, &CataloguePages::OnSelectMaint, this);
    w.maint_add_button->Bind(wxEVT_BUTTON, &CataloguePages::OnMaintAdd, this);
    w.maint_edit_button->Bind(wxEVT_BUTTON, &CataloguePages::OnMaintEdit, this);
    w.maint_del_button->Bind(wxEVT_BUTTON, &CataloguePages::OnMaintDel, this);
    w.base_maint_listbox->Bind(wxEVT_LISTBOX, &CataloguePages::OnBaseMaintSel, this);
    w.report_listbox->Bind(wxEVT_LISTBOX, &CataloguePages::OnSelectReport, this);
    w.report_add_button->Bind(wxEVT_BUTTON, &CataloguePages::OnReportAdd, this);
    w.report_edit_button->Bind(wxEVT_BUTTON, &CataloguePages::OnReportEdit, this);
    w.report_del_button->Bind(wxEVT_BUTTON, &CataloguePages::OnReportDel, this);
    w.base_report_listbox->Bind(wxEVT_LISTBOX, &CataloguePages::OnSelectBaseReport, this);
    w.oper_listbox->Bind(wxEVT_LISTBOX, &CataloguePages::OnOperSelectEdit, this);
    w.oper_add_button->Bind(wxEVT_BUTTON, &CataloguePages::OnOperAdd, this);
    w.oper_edit_button->Bind(wxEVT_BUTTON, &CataloguePages::OnOperEdit, this);
    w.oper_del_button->Bind(wxEVT_BUTTON, &CataloguePages::OnOperDel, this);
    w.base_oper_listbox->Bind(wxEVT_LISTBOX, &CataloguePages::OnBaseOperatSel, this);
}

void CataloguePages::show_model_records()
{
    fill_maint_controls();
    fill_report_controls();
    fill_oper_controls();
}

void CataloguePages::show_base_records()
{
    // The base lists come from the document's record bases, not the model. Selecting in them only
    // fills the edit fields, from which Add then copies the record into the model.
    fill_labels(w.base_maint_listbox, doc.base_maint_list);
    fill_labels(w.base_report_listbox, doc.base_print_list);
    fill_labels(w.base_oper_listbox, doc.base_oper_list);
}

void CataloguePages::clear_model_records()
{
    // The element page's maintenance combo is emptied too, since it lists the same systems.
    w.maint_combo->Clear();
    w.maint_list->Clear();
    w.report_listbox->Clear();
    w.oper_listbox->Clear();
    // Updating after clearing leaves every Edit and Delete button disabled.
    update_maint_buttons();
    update_report_buttons();
    update_oper_buttons();
}

void CataloguePages::update_maint_buttons()
{
    // Edit and Delete are enabled only while the list has rows; Add is not touched here.
    const bool any = !w.maint_list->IsEmpty();
    w.maint_edit_button->Enable(any);
    w.maint_del_button->Enable(any);
}

void CataloguePages::update_oper_buttons()
{
    const bool any = !w.oper_listbox->IsEmpty();
    w.oper_edit_button->Enable(any);
    w.oper_del_button->Enable(any);
}

void CataloguePages::update_report_buttons()
{
    const bool any = !w.report_listbox->IsEmpty();
    w.report_edit_button->Enable(any);
    w.report_del_button->Enable(any);
}

void CataloguePages::fill_maint_controls()
{
    // The element page's combo is refilled as well, because it offers the same systems for
    // elements to use.
    fill_labels(w.maint_list, doc.model.maintenances);
    elements.refill_maint_combo();
    update_maint_buttons();
}

void CataloguePages::fill_report_controls()
{
    fill_labels(w.report_listbox, doc.model.prints);
    update_report_buttons();
}

void CataloguePages::fill_oper_controls()
{
    fill_labels(w.oper_listbox, doc.model.operations);
    update_oper_buttons();
}

// ---- Maint. page -----------------------------------------------------------

// All four times are read before anything changes; a refused one is reported.
static bool read_maint_times(MainFrameBaseClass &f, MaintTimes &t, const wxString &caption)
{
    using R = NumberField::Range;
    // The && chain stops at the first refused field, so later fields are not read and t may hold
    // some new values; every caller returns at once on false, before touching a record.
    return read_field(&f, f.maint_interval_text, {_("Interval"), false, R::not_negative, true}, t.interval, caption) &&
           read_field(&f, f.maint_detect_text, {_("Detect"), false, R::not_negative, true}, t.detect, caption) &&
           read_field(&f, f.maint_coming_text, {_("Coming"), false, R::not_negative, true}, t.coming, caption) &&
           read_field(&f, f.maint_supply_text, {_("Delay sypply"), false, R::not_negative, true}, t.supply, caption);
}

void CataloguePages::show_maint(rel::relMaintenance *m)
{
    // ChangeValue, unlike SetValue, sends no text-change event in wxWidgets, so showing a record
    // does not itself look like typing.
    w.maint_label_text->ChangeValue(from_utf8(m->label));
    w.maint_interval_text->ChangeValue(format_real(m->interval));
    w.maint_detect_text->ChangeValue(format_real(m->detect));
    w.maint_coming_text->ChangeValue(format_real(m->coming));
    w.maint_supply_text->ChangeValue(format_real(m->supply));
}

void CataloguePages::OnSelectMaint(wxCommandEvent &)
{
    rel::relMaintenance *m = record_at(doc.model.maintenances, w.maint_list->GetSelection());
    // Only Edit follows the selection here; a failed lookup disables it, so no stale record can be
    // edited.
    w.maint_edit_button->Enable(m != nullptr);
    if (m) show_maint(m);
}

void CataloguePages::OnBaseMaintSel(wxCommandEvent &)
{
    // A base record is only shown, never selected in the model list, so Edit still works on the
    // model's selected record.
    if (rel::relMaintenance *m = record_at(doc.base_maint_list, w.base_maint_listbox->GetSelection())) show_maint(m);
}

void CataloguePages::OnMaintAdd(wxCommandEvent &)
{
    // Starting from zeros means a field that read_field leaves untouched stays zero in the new
    // record.
    MaintTimes t{0, 0, 0, 0};
    if (!read_maint_times(w, t, _("Not add."))) return;
    // The unique_ptr owns the new record until it is handed to the list, so returning early on a
    // duplicate label frees it.
    auto m = std::make_unique<rel::relMaintenance>();
    m->label = to_utf8(w.maint_label_text->GetValue());
    m->interval = t.interval;
    m->detect = t.detect;
    m->coming = t.coming;
    m->supply = t.supply;
    // The label is checked after the times, so a refused time is reported before a duplicate
    // label.
    if (maint_label_used(doc.model.maintenances, m->label)) {
        refuse(_("Maintenance dublicate label."), _("Not add."), &w);
        return;
    }
    // Elements name their system by number in the model file and the engine
    // finds it by that number, so every system gets a number of its own.
    m->id = next_maint_id(doc.model.maintenances);

    // Row and record are both appended at the end, so their positions stay aligned for record_at.
    w.maint_list->Append(from_utf8(m->label));
    doc.model.maintenances.push_back(m.release());
    update_maint_buttons();
    elements.refill_maint_combo();
    window.model_edit(true);
}

void CataloguePages::OnMaintEdit(wxCommandEvent &)
{
    const int position = w.maint_list->GetSelection();
    rel::relMaintenance *m = record_at(doc.model.maintenances, position);
    if (!m) return;
    // Starting from the record's values means a field that read_field leaves untouched keeps its
    // old value.
    MaintTimes t{m->interval, m->detect, m->coming, m->supply};
    if (!read_maint_times(w, t, _("Not edit."))) return;
    // The record keeps its id and address, so elements that use it stay linked to it after the
    // edit.
    m->label = to_utf8(w.maint_label_text->GetValue());
    m->interval = t.interval;
    m->detect = t.detect;
    m->coming = t.coming;
    m->supply = t.supply;
    // The list row is renamed in place at the same position, keeping rows and records aligned.
    w.maint_list->SetString(static_cast<unsigned int>(position), from_utf8(m->label));
    elements.refill_maint_combo();
    window.model_edit(true);
}

void CataloguePages::OnMaintDel(wxCommandEvent &)
{
    const int position = w.maint_list->GetSelection();
    // With no valid selection nothing is deleted, but the buttons and combo below are still
    // refreshed.
    if (rel::relMaintenance *m = record_at(doc.model.maintenances, position)) {
        // The elements served by the system lose it, so that no element points
        // at a record that is gone.
        drop_maint(doc.model.root, m);
        // drop_maint has already run above while m still pointed at a live record; the list box
        // row is then removed at the same position so later positions still match.
        doc.model.maintenances.Delete(static_cast<std::size_t>(position));
        w.maint_list->Delete(static_cast<unsigned int>(position));
    }
    update_maint_buttons();
    elements.refill_maint_combo();
    window.model_edit(true);
}

// ---- Operations page -------------------------------------------------------

void CataloguePages::show_operations(rel::relOperation *o)
{
    w.oper_index_text->ChangeValue(format_int(o->index));
    w.oper_label_text->ChangeValue(from_utf8(o->label));
}

void CataloguePages::OnOperSelectEdit(wxCommandEvent &)
{
    if (rel::relOperation *o = record_at(doc.model.operations, w.oper_listbox->GetSelection())) show_operations(o);
}

void CataloguePages::OnBaseOperatSel(wxCommandEvent &)
{
    if (rel::relOperation *o = record_at(doc.base_oper_list, w.base_oper_listbox->GetSelection())) show_operations(o);
}

// Shows the message for an index or label conflict and returns true only when there is none, so
// callers go on only on true.
bool CataloguePages::refuse_operation(OperationConflict conflict, const wxString &caption)
{
    if (conflict == OperationConflict::index) refuse(_("Operation dublicate index."), caption, &w);
    if (conflict == OperationConflict::label) refuse(_("Operation dublicate label."), caption, &w);
    return conflict == OperationConflict::none;
}

void CataloguePages::OnOperAdd(wxCommandEvent &)
{
    const wxString caption = _("Operation not add.");
    int index = 0;
    // The index may be any integer, negative included; a refused field, like a conflict below,
    // leaves the model unchanged.
    if (!read_field(&w, w.oper_index_text, {_("Index"), true, NumberField::Range::any}, index, caption)) return;
    const std::string label = to_utf8(w.oper_label_text->GetValue());
    if (!refuse_operation(operation_conflict(doc.model.operations, index, label), caption)) return;
    // The operation list takes the new record; the row appended next keeps list and box in the
    // same order.
    doc.model.operations.push_back(new rel::relOperation(label, index));
    w.oper_listbox->Append(from_utf8(label));
    update_oper_buttons();
    // The element page's display of operations is refreshed after each add, edit or delete.
    elements.show_actual_operations();
    window.model_edit(true);
}

void CataloguePages::OnOperEdit(wxCommandEvent &)
{
    const int position = w.oper_listbox->GetSelection();
    if (rel::relOperation *s = record_at(doc.model.operations, position)) {
        const wxString caption = _("Change not use.");
        int index = 0;
        if (!read_field(&w, w.oper_index_text, {_("Index"), true, NumberField::Range::any}, index, caption)) return;
        const std::string label = to_utf8(w.oper_label_text->GetValue());
        // The selected position is passed along with the new index and label; a conflict stops the
        // edit before the record changes.
        if (!refuse_operation(operation_conflict(doc.model.operations, index, label, position), caption)) return;
        s->label = label;
        s->index = index;
        w.oper_listbox->SetString(static_cast<unsigned int>(position), from_utf8(label));
    }
    // Runs even when no row was selected, so the element page and edit state refresh anyway.
    elements.show_actual_operations();
    window.model_edit(true);
}

void CataloguePages::OnOperDel(wxCommandEvent &)
{
    const int position = w.oper_listbox->GetSelection();
    if (record_at(doc.model.operations, position)) {
        // The record and its row are removed at the same position, keeping the remaining ones
        // aligned.
        doc.model.operations.Delete(static_cast<std::size_t>(position));
        w.oper_listbox->Delete(static_cast<unsigned int>(position));
    }
    update_oper_buttons();
    elements.show_actual_operations();
    window.model_edit(true);
}

// ---- Add rep. page ---------------------------------------------------------

void CataloguePages::show_report(rel::relPrint *p)
{
    // Combo row 0 stands for rel_print_pt and row 1 for rel_print_kogt, the same mapping
    // OnReportAdd reads back; any other type leaves the combo's selection as it was.
    if (p->type == rel::rel_print_pt)
        w.report_type_combo->SetSelection(0);
    else if (p->type == rel::rel_print_kogt)
        w.report_type_combo->SetSelection(1);
    w.report_time_text->ChangeValue(format_real(p->time));
    w.report_label_text->ChangeValue(from_utf8(p->label));
}

void CataloguePages::OnSelectReport(wxCommandEvent &)
{
    if (rel::relPrint *p = record_at(doc.model.prints, w.report_listbox->GetSelection())) show_report(p);
}

void CataloguePages::OnSelectBaseReport(wxCommandEvent &)
{
    if (rel::relPrint *p = record_at(doc.base_print_list, w.base_report_listbox->GetSelection())) show_report(p);
}

void CataloguePages::OnReportAdd(wxCommandEvent &)
{
    // With neither row chosen the type stays rel_print_unknown, and the record is still added with
    // that type.
    rel::rel_type_print type = rel::rel_print_unknown;
    if (w.report_type_combo->GetSelection() == 0)
        type = rel::rel_print_pt;
    else if (w.report_type_combo->GetSelection() == 1)
        type = rel::rel_print_kogt;
    double time = 0;
    if (!read_field(&w, w.report_time_text, {_("Time"), false, NumberField::Range::not_negative, true}, time, _("Not add.")))
        return;
    const std::string label = to_utf8(w.report_label_text->GetValue());
    // Both kinds of conflict refuse the add: a label already used, or another record with the same
    // type and time.
    switch (print_conflict(doc.model.prints, type, time, label)) {
    case PrintConflict::label: refuse(_("Ext. param report dublicate label."), _("Not add."), &w); return;
    case PrintConflict::type_and_time:
        refuse(_("Ext. param report dublicate type and time."), _("Not add."), &w);
        return;
    case PrintConflict::none: break;
    }
    doc.model.prints.push_back(new rel::relPrint(type, label, time));
    w.report_listbox->Append(from_utf8(label));
    update_report_buttons();
    window.model_edit(true);
}

void CataloguePages::OnReportEdit(wxCommandEvent &)
{
    const int position = w.report_listbox->GetSelection();
    if (rel::relPrint *s = record_at(doc.model.prints, position)) {
        const std::string label = to_utf8(w.report_label_text->GetValue());
        // Starting from the record's time means an untouched field keeps it.
        double time = s->time;
        if (!read_field(&w, w.report_time_text, {_("Time"), false, NumberField::Range::not_negative, true}, time, _("Not edit.")))
            return;
        // The record's own type is checked, not the combo's: editing changes only label and time,
        // never the type.
        if (print_conflict(doc.model.prints, s->type, time, label, position) != PrintConflict::none) {
            refuse(_("Ext. param report dublicate label."), _("Not edit."), &w);
            return;
        }
        s->label = label;
        s->time = time;
        w.report_listbox->SetString(static_cast<unsigned int>(position), from_utf8(label));
    }
    window.model_edit(true);
}

void CataloguePages::OnReportDel(wxCommandEvent &)
{
    const int position = w.report_listbox->GetSelection();
    if (record_at(doc.model.prints, position)) {
        // The report and its row are removed at the same position; with no selection only the
        // buttons and edit state refresh.
        doc.model.prints.Delete(static_cast<std::size_t>(position));
        w.report_listbox->Delete(static_cast<unsigned int>(position));
    }
    update_report_buttons();
    window.model_edit(true);
}
