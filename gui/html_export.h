#pragma once
// File > Export report (HTML)...: the document to hand on for the last
// calculation of the model on screen, made by calculating the saved model
// again in memory with that calculation's settings (no report file is read),
// and offered to the browser.
#include <string>
#include <vector>

#include <wx/event.h>

#include "main_frame_base.h"
#include "model_document.h"
#include "options_page.h"
#include "rel_run_settings.h"
#include "run_controller.h"

class HtmlExportCommand : public wxEvtHandler {
public:
    HtmlExportCommand(MainFrameBaseClass &widgets, ModelDocument &doc, RunController &run, OptionsPage &options);

    /// The settings of the last run as the document names them, when the
    /// Options page still gives the arguments that run had (an importance
    /// run's own times aside); false when the page changed since.
    bool last_run_settings(rel::relRunSettings &settings);

private:
    void OnExportHtml(wxCommandEvent &event);

    MainFrameBaseClass &w;
    ModelDocument &doc;
    RunController &run;
    OptionsPage &options;
};
