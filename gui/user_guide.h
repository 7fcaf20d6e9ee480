#pragma once
// The user guide shipped with the program (Help → User guide, F1): where it
// is, installed or beside the sources of this build, and opened in the browser.
#include <wx/string.h>

/// The user guide's file: the installed copy in the documentation folder
/// beside the program's prefix, else the one of the sources the program was
/// built from; empty when neither exists.
wxString user_guide_file();

/// Opens the user guide in the browser; false when it cannot be found or opened.
bool open_user_guide();
