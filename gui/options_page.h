#pragma once
// The Options page: the settings of a calculation, read and checked into the
// engine's options, and the precision and report separator of the last run.
#include <string>

#include <wx/event.h>

#include "engine_command.h"
#include "main_frame_base.h"
#include "model_document.h"

class OptionsPage : public wxEvtHandler {
public:
    OptionsPage(MainFrameBaseClass &widgets, ModelDocument &doc);

    /// Reads the page into options; false after a message when a field is
    /// refused (options then hold what was read before it). Remembers the
    /// page's precision and separator.
    bool read_options(EngineOptions &options);
    /// The column separator of the reports of the last run.
    std::string report_separator() const;
    /// Back to the settings of a new model.
    void reset();

    int calc_precision = 1;
    std::string calc_separator;

private:
    void OnAutoSizerClick(wxCommandEvent &event);

    MainFrameBaseClass &w;
    ModelDocument &doc;
};
