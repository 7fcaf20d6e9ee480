#pragma once
// Every message box and file dialog of the editor goes through one object of
// this class, so that a different implementation can answer them (the tests
// install one that records the messages and returns prepared answers).
#include <wx/string.h>

class wxWindow;
class wxAboutDialogInfo;

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    /// Shows a message box; style as for wxMessageBox; returns the button chosen
    /// (wxOK, wxYES, wxNO or wxCANCEL).
    virtual int message(const wxString &text, const wxString &caption, long style, wxWindow *parent);
    /// Asks for a file name with a file dialog, offering default_name; returns
    /// the path, empty when cancelled.
    virtual wxString choose_file(wxWindow *parent, const wxString &title, const wxString &wildcard, long style,
                                 const wxString &default_name = wxEmptyString);
    /// Shows the standard About box.
    virtual void about(const wxAboutDialogInfo &info, wxWindow *parent);
};

/// A file name chosen for writing, with ".extension" added when it has no extension.
wxString with_extension(const wxString &path, const wxString &extension);

/// The object in use; a plain UserDialogs unless another was installed.
UserDialogs &user_dialogs();
/// Installs another object (not owned); nullptr returns to the plain one.
void set_user_dialogs(UserDialogs *dialogs);
