#pragma once
// The Maint., Operations and Add rep. pages: the model's maintenance systems,
// operations and extra report parameters, and copying records from the bases.
#include <wx/event.h>
#include <wx/listbox.h>

#include "edit_rules.h"
#include "editor_window.h"
#include "element_page.h"
#include "main_frame_base.h"
#include "model_document.h"
#include "text_values.h"

/// Fills a list box with the labels of a record list.
template <typename List>
void fill_labels(wxListBox *box, const List &list)
{
    box->Clear();
    for (const auto *record : list) box->Append(from_utf8(record->label));
}

class CataloguePages : public wxEvtHandler {
public:
    CataloguePages(MainFrameBaseClass &widgets, ModelDocument &doc, ElementPage &elements, EditorWindow &window);

    /// The three pages' lists from the model's catalogues.
    void show_model_records();
    /// The three pages' base lists from the record bases.
    void show_base_records();
    /// Empties the three pages' lists of the model.
    void clear_model_records();
    void fill_maint_controls();
    void fill_report_controls();
    void fill_oper_controls();

private:
    void show_maint(rel::relMaintenance *m);
    void show_operations(rel::relOperation *o);
    void show_report(rel::relPrint *p);
    void update_maint_buttons();
    void update_oper_buttons();
    void update_report_buttons();
    bool refuse_operation(OperationConflict conflict, const wxString &caption);

    void OnSelectMaint(wxCommandEvent &event);
    void OnMaintAdd(wxCommandEvent &event);
    void OnMaintEdit(wxCommandEvent &event);
    void OnMaintDel(wxCommandEvent &event);
    void OnBaseMaintSel(wxCommandEvent &event);
    void OnSelectReport(wxCommandEvent &event);
    void OnReportAdd(wxCommandEvent &event);
    void OnReportEdit(wxCommandEvent &event);
    void OnReportDel(wxCommandEvent &event);
    void OnSelectBaseReport(wxCommandEvent &event);
    void OnOperSelectEdit(wxCommandEvent &event);
    void OnOperAdd(wxCommandEvent &event);
    void OnOperEdit(wxCommandEvent &event);
    void OnOperDel(wxCommandEvent &event);
    void OnBaseOperatSel(wxCommandEvent &event);

    MainFrameBaseClass &w;
    ModelDocument &doc;
    ElementPage &elements;
    EditorWindow &window;
};
