#pragma once
// File > Import MEF... and Export MEF...: the model exchanged with other
// fault-tree tools as an Open-PSA MEF file.
#include <wx/event.h>

#include "catalogue_pages.h"
#include "editor_window.h"
#include "element_page.h"
#include "file_commands.h"
#include "main_frame_base.h"
#include "model_document.h"
#include "results_pages.h"
#include "run_controller.h"

class MefCommands : public wxEvtHandler {
public:
    MefCommands(MainFrameBaseClass &widgets, ModelDocument &doc, RunController &run, EditorWindow &window,
                ElementPage &elements, CataloguePages &catalogues, ResultsPages &results, FileCommands &files);

private:
    void OnImportMef(wxCommandEvent &event);
    void OnExportMef(wxCommandEvent &event);

    MainFrameBaseClass &w;
    ModelDocument &doc;
    RunController &run;
    EditorWindow &window;
    ElementPage &elements;
    CataloguePages &catalogues;
    ResultsPages &results;
    FileCommands &files;
};
