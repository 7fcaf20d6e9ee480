#pragma once
// Layout of the editor's main window: every window, sizer, menu, toolbar and
// the status bar, and the restoring of the saved geometry. The parts of the
// editor (pages and commands) bind the handlers of the controls they serve.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

/// Set once the embedded bitmaps are registered in this process.
extern bool bBitmapLoaded;
/// Puts the embedded PNG files and their XRC document into the in-memory file
/// system and loads the document into the global XML resource object.
void register_kestorgui_bitmaps();

class MainFrameBaseClass : public wxFrame {
public:
    MainFrameBaseClass(wxWindow *parent, wxWindowID id = wxID_ANY, const wxString &title = _("Kestor"),
                       const wxPoint &pos = wxDefaultPosition, const wxSize &size = wxSize(800, 800),
                       long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX |
                                    wxRESIZE_BORDER);
    ~MainFrameBaseClass() override;

    wxPanel *main_panel;
    wxSplitterWindow *main_splitter;
    wxPanel *tree_panel;
    wxTreeCtrl *model_tree;
    wxPanel *notebook_panel;
    wxNotebook *m_notebook87;
    wxPanel *element_page;
    wxSplitterWindow *element_splitter;
    wxPanel *element_panel;
    wxStaticText *name_label;
    wxTextCtrl *name_text;
    wxStaticText *shared_name_label;
    wxTextCtrl *shared_name_text;   ///< the name references use; empty: none
    wxStaticText *ref_label;
    wxComboBox *ref_combo;          ///< a reference: the named node it stands for
    wxStaticText *ref_source_text;  ///< a reference: its source's label and number
    wxButton *open_source_button;   ///< selects a reference's source in the tree
    wxStaticText *count_label;
    wxTextCtrl *count_text;
    wxComboBox *count_mode_combo;
    wxStaticText *count_k_label;
    wxTextCtrl *count_k_text;  ///< k of voted units
    wxStaticText *ccf_beta_label;
    wxTextCtrl *ccf_beta_text;  ///< common-cause share of the units
    wxStaticText *vote_k_label;
    wxTextCtrl *vote_k_text;   ///< k of a vote group
    wxStaticText *type_label;
    wxComboBox *type_combo;
    wxComboBox *distr_combo;
    wxStaticText *param1_label;
    wxTextCtrl *param1_text;
    wxStaticText *param2_label;
    wxTextCtrl *param2_text;
    wxStaticText *maint_label;
    wxComboBox *maint_combo;
    wxCheckBox *analogy_check;
    wxStaticText *mttr_label;
    wxTextCtrl *mttr_text;
    wxStaticText *spta_label;
    wxTextCtrl *spta_text;
    wxStaticText *spta_limit_label;
    wxTextCtrl *spta_limit_text;
    wxStaticText *operation_label;
    wxCheckListBox *operations_checklist;
    wxStaticText *buttons_gap_label;
    wxButton *element_add_button;
    wxButton *element_edit_button;
    wxButton *element_del_button;
    wxPanel *base_tree_panel;
    wxTreeCtrl *base_tree;
    wxPanel *main_report_page;
    wxTextCtrl *main_report_text;
    wxPanel *report_page;
    wxTextCtrl *report_text;
    wxPanel *maint_page;
    wxListBox *maint_list;
    wxTextCtrl *maint_label_text;
    wxTextCtrl *maint_interval_text;
    wxTextCtrl *maint_detect_text;
    wxTextCtrl *maint_coming_text;
    wxTextCtrl *maint_supply_text;
    wxButton *maint_add_button;
    wxButton *maint_edit_button;
    wxButton *maint_del_button;
    wxListBox *base_maint_listbox;
    wxPanel *report_param_page;
    wxListBox *report_listbox;
    wxComboBox *report_type_combo;
    wxTextCtrl *report_time_text;
    wxTextCtrl *report_label_text;
    wxButton *report_add_button;
    wxButton *report_edit_button;
    wxButton *report_del_button;
    wxListBox *base_report_listbox;
    wxPanel *oper_page;
    wxListBox *oper_listbox;
    wxTextCtrl *oper_index_text;
    wxTextCtrl *oper_label_text;
    wxButton *oper_add_button;
    wxButton *oper_edit_button;
    wxButton *oper_del_button;
    wxListBox *base_oper_listbox;
    wxScrolledWindow *options_page;
    wxSlider *precision_slider;
    wxTextCtrl *separator_text;
    wxCheckBox *autosizer_check;
    wxTextCtrl *start_time_text;
    wxTextCtrl *end_time_text;
    wxTextCtrl *incr_time_text;
    wxCheckBox *auto_change_check;
    wxCheckBox *no_maint_check;
    wxCheckBox *no_spta_check;
    wxCheckBox *no_restore_check;
    wxComboBox *operation_combo;
    wxStaticText *ratio_label;
    wxTextCtrl *ratio_text;
    wxStaticText *alpha_label;
    wxTextCtrl *alpha_text;
    wxStaticText *beta_label;
    wxTextCtrl *beta_text;
    wxCheckBox *monte_carlo_check;
    wxTextCtrl *mc_runs_text;
    wxTextCtrl *mc_seed_text;
    wxMenuBar *menu_bar;
    wxMenu *file_menu;
    wxMenuItem *new_item;
    wxMenuItem *load_item;
    wxMenuItem *load_node_item;
    wxMenuItem *load_base_item;
    wxMenuItem *load_base_maint_item;
    wxMenuItem *load_base_rep_item;
    wxMenuItem *load_base_oper_item;
    wxMenuItem *save_item;
    wxMenuItem *save_as_item;
    wxMenuItem *save_as_node_item;
    wxMenuItem *import_mef_item;
    wxMenuItem *export_mef_item;
    wxMenuItem *export_html_item;
    wxMenu *recent_menu;  ///< the recently used model files
    wxMenuItem *calc_item;
    wxMenuItem *exit_item;
    wxMenu *edit_menu;
    wxMenuItem *undo_item;
    wxMenuItem *redo_item;
    wxMenu *help_menu;
    wxMenuItem *about_item;
    wxToolBar *tool_bar;
    wxButton *load_button;
    wxButton *save_button;
    wxButton *calc_button;
    wxTextCtrl *tool_text;
    wxGauge *run_gauge;     ///< progress of a calculation run
    wxButton *cancel_button; ///< ends a calculation run
    wxStatusBar *status_bar;

private:
    void build_element_page();
    void build_maint_page();
    void build_report_param_page();
    void build_oper_page();
    void build_options_page();
    void build_menus_and_bars();
};
