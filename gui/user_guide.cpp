#include "user_guide.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

wxString user_guide_file()
{
    // An installation keeps the guide under <prefix>/share/doc/kestor, the
    // program under <prefix>/bin; the build tree has it in the sources.
    wxFileName installed(wxStandardPaths::Get().GetExecutablePath());
    installed.RemoveLastDir();
    installed.AppendDir("share");
    installed.AppendDir("doc");
    installed.AppendDir("kestor");
    installed.SetFullName("user-guide.md");
    for (const wxString &name : {installed.GetFullPath(), wxString(KESTOR_GUIDE_INSTALLED), wxString(KESTOR_GUIDE_SOURCE)})
        if (wxFileName::FileExists(name)) return name;
    return wxEmptyString;
}

bool open_user_guide()
{
    const wxString file = user_guide_file();
    return !file.empty() && wxLaunchDefaultBrowser(wxFileName::FileNameToURL(wxFileName(file)));
}
