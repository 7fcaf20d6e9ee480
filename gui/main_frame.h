#pragma once
// The editor's main window: the edited model, the element base, the three
// record bases and the handlers of every control.
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <wx/filehistory.h>
#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include "curves_page.h"
#include "edit_rules.h"
#include "engine_command.h"
#include "engine_process.h"
#include "engine_progress.h"

#include "importance_page.h"
#include "main_frame_base.h"
#include "my_images.h"
#include "rel_base_light.h"
#include "rel_maintenance.h"
#include "rel_modeling_light.h"
#include "rel_operation.h"
#include "rel_print.h"
#include "report_table_page.h"
#include "results_state.h"
#include "text_values.h"
#include "model_history.h"

/// Payload of every item of the model tree and the base tree.
class KestorTreeItemData : public wxTreeItemData {
public:
    explicit KestorTreeItemData(rel::relBaseLight *e) : element(e) {}
    ~KestorTreeItemData() override {}

    rel::relBaseLight *element;  ///< not owned: points into a model's tree
};

class MainFrame : public MainFrameBaseClass {
public:
    explicit MainFrame(wxWindow *parent);
    ~MainFrame() override;

    /// Records whether the model in memory differs from its file.
    void model_edit(bool edited);

    // Model tree and element page.
    void show_model(wxTreeCtrl *tree);
    void show_base(wxTreeCtrl *tree);
    void insert_item_ctrl(rel::relBaseLight *e, const wxTreeItemId &parent, wxTreeCtrl *tree);
    wxTreeItemId find_item(wxTreeCtrl *tree, const wxTreeItemId &start, rel::relBaseLight *e);
    void show_element(rel::relBaseLight *e);
    void show_base_element(rel::relBaseLight *e);
    void set_operations(rel::relBaseLight *e);
    void show_actual_operations();

    // Catalogue pages.
    void show_maint(rel::relMaintenance *m);
    void show_operations(rel::relOperation *o);
    void show_report(rel::relPrint *p);

    // Files and bases.
    bool load_default();
    /// Opens a model file as the edited model (File > Load, or the file named on the
    /// command line); a file that cannot be read is reported and changes nothing.
    bool open_model(const wxString &path);
    void set_model_filename(const wxString &name);
    void load_basemaint(const wxString &file_name);
    void load_baseoperation(const wxString &file_name);
    void load_basereport(const wxString &file_name);

    // Results pages (gui/results_pages.cpp).
    CurvesPage *curves_page = nullptr;
    ReportTablePage *main_report_table = nullptr;
    ReportTablePage *report_table = nullptr;
    wxMenuItem *export_png_item = nullptr;
    wxMenuItem *export_svg_item = nullptr;
    /// Adds the Curves page and the report tables to the notebook, the plot export to the File menu.
    void build_results_pages();
    /// Hands the reports of the run that just ended to the results pages.
    void show_run_results(bool succeeded);
    /// The state of the results shown (see results_state.h).
    void set_results_state(ResultsState state);
    /// Shows the curve of the node selected in the model tree (Ctrl held: beside the others).
    void show_selected_curve(rel::relBaseLight *e);
    /// The column separator of the reports of the last run.
    std::string report_separator() const;
    // Calculation run (the engine runs as a child process; the window stays live).
    /// Reads what the engine wrote and handles its end; true while a run goes on.
    /// A timer calls it; tests may call it directly.
    bool poll_run();
    bool run_active() const { return engine.running(); }
    /// Ends a running calculation; the model file stays as it was.
    void cancel_run();

    /// What the report pages show, compared with the model.
    enum class ReportState { none, current, stale, failed };
    ReportState report_state = ReportState::none;
    wxString report_problem;  ///< why the last calculation failed
    /// Shows a report file on a report page as its state allows.
    void show_report_file(wxTextCtrl *text, const wxString &file_name);

    /// Reads a numeric field; false (after a message naming the field, the text
    /// and the allowed values) when the text is refused.
    bool read_field(wxTextCtrl *text, const NumberField &field, double &value, const wxString &caption);
    bool read_field(wxTextCtrl *text, const NumberField &field, int &value, const wxString &caption);

    /// The key bindings the window adds to its menus' own (Ctrl+O, Ctrl+S, ...).
    static std::vector<wxAcceleratorEntry> extra_accelerators(const MainFrameBaseClass &frame);

    /// True while the Element page holds values not yet applied to its element.
    bool page_has_unapplied_values() const;

    /// The engine's options from the model's file name and the Options page
    /// (remembers the page's precision and separator).
    EngineOptions engine_options();
    /// Shows the command line and runs the engine with the options; its exit status, -1 when it did not run.
    int start_engine(const EngineOptions &options);

    ImportancePage *importance_page = nullptr;
    MyImages *images;
    wxImageList *tree_images = nullptr;  ///< the pictures of MyImages at tree size
    ModelHistory history;
    wxFileHistory recent_files;
    rel::relModelingLight model;
    rel::relModelingLight base_model;
    rel::relMaintenanceList base_maint_list;
    rel::relPrintList base_print_list;
    rel::relOperationList base_oper_list;
    pugi::xml_document xml_doc;
    pugi::xml_parse_result xml_result;
    int calc_precision = 1;
    std::string calc_separator;
    bool model_edited = false;

protected:
    void OnTreeSelChanged(wxTreeEvent &event) override;
    void OnChangeName(wxCommandEvent &event) override;
    void OnSelectType(wxCommandEvent &event) override;
    void OnSelectDistr(wxCommandEvent &event) override;
    void OnElementAdd(wxCommandEvent &event) override;
    void OnElementEdit(wxCommandEvent &event) override;
    void OnElementDel(wxCommandEvent &event) override;
    void OnBaseSelect(wxTreeEvent &event) override;
    void OnMaintSel(wxCommandEvent &event) override;
    void OnSelectMaint(wxCommandEvent &event);
    void OnMaintAdd(wxCommandEvent &event) override;
    void OnMaintEdit(wxCommandEvent &event) override;
    void OnMaintDel(wxCommandEvent &event) override;
    void OnBaseMaintSel(wxCommandEvent &event) override;
    void OnSelectReport(wxCommandEvent &event) override;
    void OnReportAdd(wxCommandEvent &event) override;
    void OnReportEdit(wxCommandEvent &event) override;
    void OnReportDel(wxCommandEvent &event) override;
    void OnSelectBaseReport(wxCommandEvent &event) override;
    void OnOperSelectEdit(wxCommandEvent &event) override;
    void OnOperAdd(wxCommandEvent &event) override;
    void OnOperEdit(wxCommandEvent &event) override;
    void OnOperDel(wxCommandEvent &event) override;
    void OnBaseOperatSel(wxCommandEvent &event) override;
    void OnAutoSizerClick(wxCommandEvent &event) override;
    void OnNew(wxCommandEvent &event) override;
    void OnOpen(wxCommandEvent &event) override;
    void OnLoadNode(wxCommandEvent &event) override;
    void OnLoadBase(wxCommandEvent &event) override;
    void OnLoadBaseMaint(wxCommandEvent &event) override;
    void OnLoadBaseRep(wxCommandEvent &event) override;
    void OnLoadBaseOper(wxCommandEvent &event) override;
    void OnSave(wxCommandEvent &event) override;
    void OnSaveAs(wxCommandEvent &event) override;
    void OnSaveAsNode(wxCommandEvent &event) override;
    void OnImportMef(wxCommandEvent &event) override;
    void OnExportMef(wxCommandEvent &event) override;
    void OnCalc(wxCommandEvent &event) override;
    void OnExit(wxCommandEvent &event) override;
    void OnAbout(wxCommandEvent &event) override;
    void OnUndo(wxCommandEvent &event) override;
    void OnRedo(wxCommandEvent &event) override;
    void OnCancelRun(wxCommandEvent &event) override;
    void OnTreeSelChanging(wxTreeEvent &event);
    void OnTreeKey(wxTreeEvent &event);
    void OnRecentFile(wxCommandEvent &event);
    void OnRunTimer(wxTimerEvent &event);

private:
    /// The values of the element fields, read and checked before anything changes.
    struct ElementFields;
    bool read_element_fields(ElementFields &f, const wxString &caption);
    static void apply_element_fields(const ElementFields &f, rel::relBaseLight *e);
    void show_tree(wxTreeCtrl *tree, rel::relBaseLight &root);
    void show_distribution_fields(rel::relBaseLight *e);
    void enable_distribution_fields(bool element);
    /// The model's maintenance system at the position selected in maint_combo, or none.
    rel::relMaintenance *selected_maint() const;
    void fill_maint_controls();
    void fill_report_controls();
    void fill_oper_controls();
    /// Refills maint_combo from the model's list, keeping the chosen system.
    void refill_maint_combo();
    void update_maint_buttons();
    void update_oper_buttons();
    void update_report_buttons();
    /// Rebuilds the model tree, shows the root and expands every item.
    void show_whole_model();
    /// Loads a model file into target, replacing its tree and lists; the file is
    /// read once on its own first, so that a file that cannot be read leaves
    /// target (and the tree showing it) untouched.
    void load_model_file(rel::relModelingLight &target, const std::string &file_name, wxTreeCtrl *tree);
    /// Gives the process-wide element counter a value past every number in the
    /// model, so that new elements never share a number with existing ones.
    void continue_numbering();
    /// Asks whether to save a changed model first; false when the command must
    /// not go on (Cancel, or the save did not succeed).
    bool keep_or_save_changes();
    /// Saves under the model's file name; false (after a message) when it failed.
    bool save_model(const wxString &caption);
    /// Save as... without the edited-state bookkeeping; false when cancelled or failed.
    bool save_model_as();
    void OnCloseWindow(wxCloseEvent &event);

    // Calculation run.
    /// Checks the options and the model and starts the engine; false when nothing runs.
    bool start_run();
    /// Reads the Options page; false after a message when a field is refused.
    bool read_options(EngineOptions &options);
    void finish_run();
    void run_failed(const wxString &message, const wxString &problem);
    /// Disables every command that would change the model or start a run while one goes on.
    void set_running(bool running);
    void show_run_state();
    /// The main report and the selected node's element file, as the run left them.
    void show_reports();

    // Undo and redo.
    /// The model's file text, written by the library's own model writer.
    std::string model_text();
    /// Puts a model text from the history into the window.
    void restore_model_text(const std::string &text);
    /// Starts the history anew from the model as it is now.
    void reset_history();
    void update_undo_items();
    void update_title();
    void show_every_tab();

    /// Asks whether to apply the values typed on the Element page; false when
    /// the user cancels or the values are refused.
    bool apply_or_drop_typed_values();
    std::vector<wxString> page_fields() const;
    bool refuse_operation(OperationConflict conflict, const wxString &caption);
    void add_recent_file(const wxString &path);

    EngineProcess engine;
    EngineProgress progress;
    std::vector<std::string> run_arguments;
    int run_count = 0;
    wxTimer run_timer;
    std::vector<std::pair<wxMenuItem *, bool>> commands_before_run;  ///< states restored after a run
    std::vector<wxString> shown_fields;  ///< the Element page as last shown
    wxString title_name;                 ///< the title without the modified marker
    bool restoring = false;              ///< an undo or redo is putting a text back
};
