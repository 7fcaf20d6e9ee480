#pragma once
// The editor's main window: the widgets of its base class, the document and
// the run controller, and the parts that work on them (the pages and the
// commands). The window itself keeps the bookkeeping that follows every
// change of the model: the title, the history of changes, the commands
// allowed while a run goes on and the status bar.
#include <memory>
#include <vector>

#include <wx/imaglist.h>

#include "calc_run.h"
#include "catalogue_pages.h"
#include "cut_sets_page.h"
#include "editor_window.h"
#include "element_page.h"
#include "file_commands.h"
#include "html_export.h"
#include "importance_page.h"
#include "main_frame_base.h"
#include "mef_commands.h"
#include "model_document.h"
#include "my_images.h"
#include "options_page.h"
#include "results_pages.h"
#include "run_controller.h"

class MainFrame : public MainFrameBaseClass, public EditorWindow {
public:
    explicit MainFrame(wxWindow *parent);
    ~MainFrame() override;

    void model_edit(bool edited) override;
    void reset_history() override;
    void update_title() override;
    void show_run_state() override;

    /// Reads what a running engine wrote and handles its end; true while a run goes on.
    bool poll_run() { return run.poll(); }
    bool run_active() const { return run.running(); }

    /// The key bindings the window adds to its menus' own (Ctrl+O, Ctrl+S, ...).
    static std::vector<wxAcceleratorEntry> extra_accelerators(const MainFrameBaseClass &frame);

    ModelDocument doc;
    RunController run;
    std::unique_ptr<OptionsPage> options;
    std::unique_ptr<ResultsPages> results;
    std::unique_ptr<ElementPage> elements;
    std::unique_ptr<CataloguePages> catalogues;
    std::unique_ptr<FileCommands> files;
    std::unique_ptr<MefCommands> mef;
    std::unique_ptr<CalcCommand> calc;
    std::unique_ptr<HtmlExportCommand> html_export;
    ImportancePage *importance_page = nullptr;
    CutSetsPage *cut_sets_page = nullptr;

    // The document's model and element base under the names the window has always offered.
    rel::relModelingLight &model = doc.model;
    rel::relModelingLight &base_model = doc.base_model;

private:
    /// Puts the text of one step of the history into the window.
    void restore(bool redo);
    void update_undo_items();
    /// Disables every command that would change the model or start a run while one goes on.
    void set_running(bool running);
    void show_every_tab();

    void OnUndo(wxCommandEvent &event);
    void OnRedo(wxCommandEvent &event);
    void OnExit(wxCommandEvent &event);
    void OnAbout(wxCommandEvent &event);
    void OnUserGuide(wxCommandEvent &event);
    void OnCloseWindow(wxCloseEvent &event);

    wxMenuItem *guide_item = nullptr;  ///< Help → User guide (F1)
    MyImages *images;
    wxImageList *tree_images = nullptr;  ///< the pictures of MyImages at tree size
    std::vector<std::pair<wxMenuItem *, bool>> commands_before_run;  ///< states restored after a run
};
