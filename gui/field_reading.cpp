/*
 * Reads the int and double fields of a page through read_number; an empty refusal means the value
 * was read, anything else is shown as an error message under caption before the field gets the
 * focus again.
 */
#include "field_reading.h"

#include "user_dialogs.h"

namespace {

template <typename T>
bool read_field_or_tell(wxWindow *parent, wxTextCtrl *text, const NumberField &field, T &value,
                        const wxString &caption)
{
    const wxString refused = read_number(field, text->GetValue(), value);
    if (refused.empty()) return true;
    user_dialogs().message(refused, caption, wxOK | wxICON_ERROR, parent);
    // The focus returns to the refused field, so the user can correct the text in place.
    text->SetFocus();
    return false;
}

}  // namespace

bool read_field(wxWindow *parent, wxTextCtrl *text, const NumberField &field, double &value, const wxString &caption)
{
    return read_field_or_tell(parent, text, field, value, caption);
}

bool read_field(wxWindow *parent, wxTextCtrl *text, const NumberField &field, int &value, const wxString &caption)
{
    return read_field_or_tell(parent, text, field, value, caption);
}
