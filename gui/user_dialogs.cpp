/*
 * Default dialogs call straight into wxWidgets' message box, file dialog and About box. A
 * file-scope pointer selects the UserDialogs object that answers; it starts at a static plain
 * instance, and set_user_dialogs falls back to that instance when given null.
 */
#include "user_dialogs.h"

#include <wx/aboutdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {
UserDialogs plain_dialogs;
UserDialogs *current_dialogs = &plain_dialogs;
}  // namespace

int UserDialogs::message(const wxString &text, const wxString &caption, long style, wxWindow *parent)
{
    return wxMessageBox(text, caption, style, parent);
}

wxString UserDialogs::choose_file(wxWindow *parent, const wxString &title, const wxString &wildcard, long style,
                                  const wxString &default_name)
{
    wxFileDialog dialog(parent, title, wxEmptyString, default_name, wildcard, style);
    if (dialog.ShowModal() != wxID_OK) return wxEmptyString;
    return dialog.GetPath();
}

void UserDialogs::about(const wxAboutDialogInfo &info, wxWindow *parent)
{
    wxAboutBox(info, parent);
}

wxString with_extension(const wxString &path, const wxString &extension)
{
    // A path that already has any extension is kept as is, so "a.txt" asked for "csv" stays
    // "a.txt"; an empty path, as a cancelled dialog returns, stays empty.
    if (path.empty() || wxFileName(path).HasExt()) return path;
    return path + "." + extension;
}

UserDialogs &user_dialogs()
{
    return *current_dialogs;
}

void set_user_dialogs(UserDialogs *dialogs)
{
    current_dialogs = dialogs ? dialogs : &plain_dialogs;
}
