#pragma once
#include <wx/app.h>

/// The editor's application object: it opens the main window.
class MainApp : public wxApp {
public:
    bool OnInit() override;
};
