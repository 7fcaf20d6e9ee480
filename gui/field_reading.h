#pragma once
// Reading a numeric field of a page: the text checked against the field's
// rules, a refused text reported in a message box and the field focused.
#include <wx/textctrl.h>

#include "text_values.h"

/// Reads the field; false (after a message naming the field, the text and the
/// allowed values) when the text is refused.
bool read_field(wxWindow *parent, wxTextCtrl *text, const NumberField &field, double &value, const wxString &caption);
bool read_field(wxWindow *parent, wxTextCtrl *text, const NumberField &field, int &value, const wxString &caption);
