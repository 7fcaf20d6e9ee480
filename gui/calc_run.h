#pragma once
// The calculation command: the engine kestor run on the saved model with the
// settings of the Options page, a model the engine rewrote reloaded and
// calculated once more, and the reports it wrote handed to the results pages.
#include <wx/event.h>

#include "catalogue_pages.h"
#include "editor_window.h"
#include "element_page.h"
#include "file_commands.h"
#include "main_frame_base.h"
#include "model_document.h"
#include "options_page.h"
#include "results_pages.h"
#include "run_controller.h"

class CalcCommand : public wxEvtHandler {
public:
    CalcCommand(MainFrameBaseClass &widgets, ModelDocument &doc, RunController &run, EditorWindow &window,
                ElementPage &elements, CataloguePages &catalogues, ResultsPages &results, OptionsPage &options,
                FileCommands &files);

private:
    /// Checks the options and the model and starts the engine; false when nothing runs.
    bool start_run();
    void finish_run();
    void run_cancelled();
    void run_failed(const wxString &message, const wxString &problem);

    void OnCalc(wxCommandEvent &event);
    void OnCancelRun(wxCommandEvent &event);

    MainFrameBaseClass &w;
    ModelDocument &doc;
    RunController &run;
    EditorWindow &window;
    ElementPage &elements;
    CataloguePages &catalogues;
    ResultsPages &results;
    OptionsPage &options;
    FileCommands &files;
    /// Runs of this calculation so far: a model the engine rewrote is calculated once more.
    int run_count = 0;
};
