// Entry of the model editor kestorgui.
#include <wx/debug.h>
#include <wx/log.h>

#include "main_app.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);

int main(int argc, char **argv)
{
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
