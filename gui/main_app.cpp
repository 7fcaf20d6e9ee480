#include "main_app.h"

#include <wx/image.h>

#include "main_frame.h"

bool MainApp::OnInit()
{
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    auto *frame = new MainFrame(nullptr);
    SetTopWindow(frame);
    return GetTopWindow()->Show();
}
