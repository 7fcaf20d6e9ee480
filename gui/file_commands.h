#pragma once
// The File commands: new model, open, save, nodes, the default files, the
// element and record bases and the recently used files.
#include <wx/event.h>
#include <wx/filehistory.h>

#include "catalogue_pages.h"
#include "editor_window.h"
#include "element_page.h"
#include "main_frame_base.h"
#include "model_document.h"
#include "options_page.h"
#include "results_pages.h"
#include "run_controller.h"

class FileCommands : public wxEvtHandler {
public:
    FileCommands(MainFrameBaseClass &widgets, ModelDocument &doc, RunController &run, EditorWindow &window,
                 ElementPage &elements, CataloguePages &catalogues, ResultsPages &results, OptionsPage &options);

    bool load_default();
    /// Opens a model file as the edited model (File > Load, or the file named on the
    /// command line); a file that cannot be read is reported and changes nothing.
    bool open_model(const wxString &path);
    void set_model_filename(const wxString &name);
    /// Asks whether to save a changed model first; false when the command must
    /// not go on (Cancel, or the save did not succeed).
    bool keep_or_save_changes();
    /// Saves the model under its file name, or asks for one when it has none
    /// (a new or imported model); false when cancelled or failed.
    bool save();

    wxFileHistory recent_files;

private:
    void load_basemaint(const wxString &file_name);
    void load_baseoperation(const wxString &file_name);
    void load_basereport(const wxString &file_name);
    /// Saves under the model's file name; false (after a message) when it failed.
    bool save_model(const wxString &caption);
    /// Save as... without the edited-state bookkeeping; false when cancelled or failed.
    bool save_model_as();
    void add_recent_file(const wxString &path);

    void OnNew(wxCommandEvent &event);
    void OnOpen(wxCommandEvent &event);
    void OnRecentFile(wxCommandEvent &event);
    void OnLoadNode(wxCommandEvent &event);
    void OnLoadBase(wxCommandEvent &event);
    void OnLoadBaseMaint(wxCommandEvent &event);
    void OnLoadBaseRep(wxCommandEvent &event);
    void OnLoadBaseOper(wxCommandEvent &event);
    void OnSave(wxCommandEvent &event);
    void OnSaveAs(wxCommandEvent &event);
    void OnSaveAsNode(wxCommandEvent &event);

    MainFrameBaseClass &w;
    ModelDocument &doc;
    RunController &run;
    EditorWindow &window;
    ElementPage &elements;
    CataloguePages &catalogues;
    ResultsPages &results;
    OptionsPage &options;
};
