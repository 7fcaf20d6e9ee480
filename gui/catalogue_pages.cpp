// The Maint., Operations and Add rep. pages: the model's maintenance systems,
// operations and extra report parameters, and copying records from the bases.
#include <memory>

#include "edit_rules.h"
#include "main_frame.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

// The four times of a maintenance system, in hours.
struct MaintTimes {
    double interval, detect, coming, supply;
};

void refuse(const wxString &text, const wxString &caption, wxWindow *parent)
{
    user_dialogs().message(text, caption, wxOK, parent);
}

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
    if (e.maint == m) {
        e.maint = nullptr;
        e.repair_time = 0;
    }
    for (rel::relBaseLight *child : e.children) drop_maint(*child, m);
}

}  // namespace

// ---- Checked fields -----------------------------------------------------------

template <typename T>
static bool read_field_or_tell(MainFrame &f, wxTextCtrl *text, const NumberField &field, T &value,
                               const wxString &caption)
{
    const wxString refused = read_number(field, text->GetValue(), value);
    if (refused.empty()) return true;
    user_dialogs().message(refused, caption, wxOK | wxICON_ERROR, &f);
    text->SetFocus();
    return false;
}

bool MainFrame::read_field(wxTextCtrl *text, const NumberField &field, double &value, const wxString &caption)
{
    return read_field_or_tell(*this, text, field, value, caption);
}

bool MainFrame::read_field(wxTextCtrl *text, const NumberField &field, int &value, const wxString &caption)
{
    return read_field_or_tell(*this, text, field, value, caption);
}

// ---- Maint. page -----------------------------------------------------------

// All four times are read before anything changes; a refused one is reported.
static bool read_maint_times(MainFrame &f, MaintTimes &t, const wxString &caption)
{
    using R = NumberField::Range;
    return f.read_field(f.maint_interval_text, {_("Interval"), false, R::not_negative, true}, t.interval, caption) &&
           f.read_field(f.maint_detect_text, {_("Detect"), false, R::not_negative, true}, t.detect, caption) &&
           f.read_field(f.maint_coming_text, {_("Coming"), false, R::not_negative, true}, t.coming, caption) &&
           f.read_field(f.maint_supply_text, {_("Delay sypply"), false, R::not_negative, true}, t.supply, caption);
}

void MainFrame::show_maint(rel::relMaintenance *m)
{
    maint_label_text->ChangeValue(from_utf8(m->label));
    maint_interval_text->ChangeValue(format_real(m->interval));
    maint_detect_text->ChangeValue(format_real(m->detect));
    maint_coming_text->ChangeValue(format_real(m->coming));
    maint_supply_text->ChangeValue(format_real(m->supply));
}

void MainFrame::OnMaintSel(wxCommandEvent &event)
{
    OnSelectMaint(event);
}

void MainFrame::OnSelectMaint(wxCommandEvent &)
{
    rel::relMaintenance *m = record_at(model.maintenances, maint_list->GetSelection());
    maint_edit_button->Enable(m != nullptr);
    if (m) show_maint(m);
}

void MainFrame::OnBaseMaintSel(wxCommandEvent &)
{
    if (rel::relMaintenance *m = record_at(base_maint_list, base_maint_listbox->GetSelection())) show_maint(m);
}

void MainFrame::OnMaintAdd(wxCommandEvent &)
{
    MaintTimes t{0, 0, 0, 0};
    if (!read_maint_times(*this, t, _("Not add."))) return;
    auto m = std::make_unique<rel::relMaintenance>();
    m->label = to_utf8(maint_label_text->GetValue());
    m->interval = t.interval;
    m->detect = t.detect;
    m->coming = t.coming;
    m->supply = t.supply;
    if (maint_label_used(model.maintenances, m->label)) {
        refuse(_("Maintenance dublicate label."), _("Not add."), this);
        return;
    }
    // Elements name their system by number in the model file and the engine
    // finds it by that number, so every system gets a number of its own.
    m->id = next_maint_id(model.maintenances);

    maint_list->Append(from_utf8(m->label));
    model.maintenances.push_back(m.release());
    update_maint_buttons();
    refill_maint_combo();
    model_edit(true);
}

void MainFrame::OnMaintEdit(wxCommandEvent &)
{
    const int position = maint_list->GetSelection();
    rel::relMaintenance *m = record_at(model.maintenances, position);
    if (!m) return;
    MaintTimes t{m->interval, m->detect, m->coming, m->supply};
    if (!read_maint_times(*this, t, _("Not edit."))) return;
    m->label = to_utf8(maint_label_text->GetValue());
    m->interval = t.interval;
    m->detect = t.detect;
    m->coming = t.coming;
    m->supply = t.supply;
    maint_list->SetString(static_cast<unsigned int>(position), from_utf8(m->label));
    refill_maint_combo();
    model_edit(true);
}

void MainFrame::OnMaintDel(wxCommandEvent &)
{
    const int position = maint_list->GetSelection();
    if (rel::relMaintenance *m = record_at(model.maintenances, position)) {
        // The elements served by the system lose it, so that no element points
        // at a record that is gone.
        drop_maint(model.root, m);
        model.maintenances.Delete(static_cast<std::size_t>(position));
        maint_list->Delete(static_cast<unsigned int>(position));
    }
    update_maint_buttons();
    refill_maint_combo();
    model_edit(true);
}

// ---- Operations page -------------------------------------------------------

void MainFrame::show_operations(rel::relOperation *o)
{
    oper_index_text->ChangeValue(format_int(o->index));
    oper_label_text->ChangeValue(from_utf8(o->label));
}

void MainFrame::OnOperSelectEdit(wxCommandEvent &)
{
    if (rel::relOperation *o = record_at(model.operations, oper_listbox->GetSelection())) show_operations(o);
}

void MainFrame::OnBaseOperatSel(wxCommandEvent &)
{
    if (rel::relOperation *o = record_at(base_oper_list, base_oper_listbox->GetSelection())) show_operations(o);
}

bool MainFrame::refuse_operation(OperationConflict conflict, const wxString &caption)
{
    if (conflict == OperationConflict::index) refuse(_("Operation dublicate index."), caption, this);
    if (conflict == OperationConflict::label) refuse(_("Operation dublicate label."), caption, this);
    return conflict == OperationConflict::none;
}

void MainFrame::OnOperAdd(wxCommandEvent &)
{
    const wxString caption = _("Operation not add.");
    int index = 0;
    if (!read_field(oper_index_text, {_("Index"), true, NumberField::Range::any}, index, caption)) return;
    const std::string label = to_utf8(oper_label_text->GetValue());
    if (!refuse_operation(operation_conflict(model.operations, index, label), caption)) return;
    model.operations.push_back(new rel::relOperation(label, index));
    oper_listbox->Append(from_utf8(label));
    update_oper_buttons();
    show_actual_operations();
    model_edit(true);
}

void MainFrame::OnOperEdit(wxCommandEvent &)
{
    const int position = oper_listbox->GetSelection();
    if (rel::relOperation *s = record_at(model.operations, position)) {
        const wxString caption = _("Change not use.");
        int index = 0;
        if (!read_field(oper_index_text, {_("Index"), true, NumberField::Range::any}, index, caption)) return;
        const std::string label = to_utf8(oper_label_text->GetValue());
        if (!refuse_operation(operation_conflict(model.operations, index, label, position), caption)) return;
        s->label = label;
        s->index = index;
        oper_listbox->SetString(static_cast<unsigned int>(position), from_utf8(label));
    }
    show_actual_operations();
    model_edit(true);
}

void MainFrame::OnOperDel(wxCommandEvent &)
{
    const int position = oper_listbox->GetSelection();
    if (record_at(model.operations, position)) {
        model.operations.Delete(static_cast<std::size_t>(position));
        oper_listbox->Delete(static_cast<unsigned int>(position));
    }
    update_oper_buttons();
    show_actual_operations();
    model_edit(true);
}

// ---- Add rep. page ---------------------------------------------------------

void MainFrame::show_report(rel::relPrint *p)
{
    if (p->type == rel::rel_print_pt)
        report_type_combo->SetSelection(0);
    else if (p->type == rel::rel_print_kogt)
        report_type_combo->SetSelection(1);
    report_time_text->ChangeValue(format_real(p->time));
    report_label_text->ChangeValue(from_utf8(p->label));
}

void MainFrame::OnSelectReport(wxCommandEvent &)
{
    if (rel::relPrint *p = record_at(model.prints, report_listbox->GetSelection())) show_report(p);
}

void MainFrame::OnSelectBaseReport(wxCommandEvent &)
{
    if (rel::relPrint *p = record_at(base_print_list, base_report_listbox->GetSelection())) show_report(p);
}

void MainFrame::OnReportAdd(wxCommandEvent &)
{
    rel::rel_type_print type = rel::rel_print_unknown;
    if (report_type_combo->GetSelection() == 0)
        type = rel::rel_print_pt;
    else if (report_type_combo->GetSelection() == 1)
        type = rel::rel_print_kogt;
    double time = 0;
    if (!read_field(report_time_text, {_("Time"), false, NumberField::Range::not_negative, true}, time, _("Not add.")))
        return;
    const std::string label = to_utf8(report_label_text->GetValue());
    switch (print_conflict(model.prints, type, time, label)) {
    case PrintConflict::label: refuse(_("Ext. param report dublicate label."), _("Not add."), this); return;
    case PrintConflict::type_and_time:
        refuse(_("Ext. param report dublicate type and time."), _("Not add."), this);
        return;
    case PrintConflict::none: break;
    }
    model.prints.push_back(new rel::relPrint(type, label, time));
    report_listbox->Append(from_utf8(label));
    update_report_buttons();
    model_edit(true);
}

void MainFrame::OnReportEdit(wxCommandEvent &)
{
    const int position = report_listbox->GetSelection();
    if (rel::relPrint *s = record_at(model.prints, position)) {
        const std::string label = to_utf8(report_label_text->GetValue());
        double time = s->time;
        if (!read_field(report_time_text, {_("Time"), false, NumberField::Range::not_negative, true}, time, _("Not edit.")))
            return;
        if (print_conflict(model.prints, s->type, time, label, position) != PrintConflict::none) {
            refuse(_("Ext. param report dublicate label."), _("Not edit."), this);
            return;
        }
        s->label = label;
        s->time = time;
        report_listbox->SetString(static_cast<unsigned int>(position), from_utf8(label));
    }
    model_edit(true);
}

void MainFrame::OnReportDel(wxCommandEvent &)
{
    const int position = report_listbox->GetSelection();
    if (record_at(model.prints, position)) {
        model.prints.Delete(static_cast<std::size_t>(position));
        report_listbox->Delete(static_cast<unsigned int>(position));
    }
    update_report_buttons();
    model_edit(true);
}
