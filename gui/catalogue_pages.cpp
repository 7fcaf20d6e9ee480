// The Maint., Operations and Add rep. pages: the model's maintenance systems,
// operations and extra report parameters, and copying records from the bases.
#include <algorithm>
#include <cstdlib>
#include <memory>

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

// C conversion of the leading part of the text; false (value unchanged) when
// the text holds no number.
bool read_real(const wxTextCtrl *text, double &value)
{
    const std::string s = to_utf8(text->GetValue());
    char *end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return false;
    value = v;
    return true;
}

// Base-10 conversion of the leading part of the text; false when it holds no number.
bool read_int(const wxTextCtrl *text, int &value)
{
    const std::string s = to_utf8(text->GetValue());
    char *end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str()) return false;
    value = static_cast<int>(v);
    return true;
}

void set_real(wxTextCtrl *text, double value)
{
    text->ChangeValue(wxString::Format("%0.2f", value));
}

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

// ---- Maint. page -----------------------------------------------------------

void MainFrame::show_maint(rel::relMaintenance *m)
{
    maint_label_text->ChangeValue(from_utf8(m->label));
    set_real(maint_interval_text, m->interval);
    set_real(maint_detect_text, m->detect);
    set_real(maint_coming_text, m->coming);
    set_real(maint_supply_text, m->supply);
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
    auto m = std::make_unique<rel::relMaintenance>();
    m->label = to_utf8(maint_label_text->GetValue());
    read_real(maint_interval_text, m->interval);
    read_real(maint_detect_text, m->detect);
    read_real(maint_coming_text, m->coming);
    read_real(maint_supply_text, m->supply);
    for (const rel::relMaintenance *other : model.maintenances) {
        if (other->label == m->label) {
            refuse(_("Maintenance dublicate label."), _("Not add."), this);
            return;
        }
    }
    // Elements name their system by number in the model file and the engine
    // finds it by that number, so every system gets a number of its own.
    int id = -1;
    for (const rel::relMaintenance *other : model.maintenances) id = std::max(id, other->id);
    m->id = id + 1;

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
    m->label = to_utf8(maint_label_text->GetValue());
    read_real(maint_interval_text, m->interval);
    read_real(maint_detect_text, m->detect);
    read_real(maint_coming_text, m->coming);
    read_real(maint_supply_text, m->supply);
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
    oper_index_text->ChangeValue(wxString::Format("%d", o->index));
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

void MainFrame::OnOperAdd(wxCommandEvent &)
{
    const wxString caption = _("Operation not add.");
    int index = 0;
    if (!read_int(oper_index_text, index)) {
        refuse(_("Operation index is not a number."), caption, this);
        return;
    }
    const std::string label = to_utf8(oper_label_text->GetValue());
    if (model.operations.find(index)) {
        refuse(_("Operation dublicate index."), caption, this);
        return;
    }
    for (const rel::relOperation *o : model.operations) {
        if (o->label == label) {
            refuse(_("Operation dublicate label."), caption, this);
            return;
        }
    }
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
        if (!read_int(oper_index_text, index)) {
            refuse(_("Operation index is not a number."), caption, this);
            return;
        }
        const std::string label = to_utf8(oper_label_text->GetValue());
        for (const rel::relOperation *o : model.operations) {
            if (o->index == index && o->label != s->label) {
                refuse(_("Operation dublicate index."), caption, this);
                return;
            }
        }
        for (std::size_t i = 0; i < model.operations.size(); ++i) {
            if (static_cast<int>(i) != position && model.operations[i]->label == label) {
                refuse(_("Operation dublicate label."), caption, this);
                return;
            }
        }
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
    set_real(report_time_text, p->time);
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
    read_real(report_time_text, time);
    const std::string label = to_utf8(report_label_text->GetValue());
    for (const rel::relPrint *p : model.prints) {
        if (p->label == label) {
            refuse(_("Ext. param report dublicate label."), _("Not add."), this);
            return;
        }
        if (p->type == type && p->time == time) {
            refuse(_("Ext. param report dublicate type and time."), _("Not add."), this);
            return;
        }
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
        for (std::size_t i = 0; i < model.prints.size(); ++i) {
            if (static_cast<int>(i) != position && model.prints[i]->label == label) {
                refuse(_("Ext. param report dublicate label."), _("Not edit."), this);
                return;
            }
        }
        s->label = label;
        read_real(report_time_text, s->time);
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
