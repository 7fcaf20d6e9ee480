#include "main_app.h"

#include <wx/image.h>

#include "main_frame.h"

bool MainApp::OnInit()
{
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    auto *frame = new MainFrame(nullptr);
    SetTopWindow(frame);
    const bool shown = GetTopWindow()->Show();
    // kestorgui MODEL.xml: that model instead of the default one (file managers
    // open model files this way through the desktop entry).
    if (argc > 1) frame->files->open_model(argv[1]);
    return shown;
}
