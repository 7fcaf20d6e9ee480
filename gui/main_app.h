#pragma once
#include <wx/app.h>

/// The editor's application object: it opens the main window, with the model
/// file named by the first argument when there is one.
class MainApp : public wxApp {
public:
    bool OnInit() override;
};
