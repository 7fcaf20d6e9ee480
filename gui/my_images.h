#pragma once
// The program's 32x32 image list, filled from the embedded bitmaps, with a map
// from bitmap name to bitmap.
#include <map>

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/string.h>

class MyImages : public wxImageList {
public:
    MyImages();
    ~MyImages() override;

    /// The bitmap loaded under that name, or an invalid bitmap.
    wxBitmap Bitmap(const wxString &name) const;

private:
    std::map<wxString, wxBitmap> m_bitmaps;
};
