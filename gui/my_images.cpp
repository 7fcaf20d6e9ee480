/*
 * Fills a 32x32 image list with those of five embedded bitmaps that are 32 pixels wide, and keeps
 * every bitmap that loads, whatever its width, by name for Bitmap.
 */
#include "my_images.h"

#include <wx/icon.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

#include "main_frame_base.h"

MyImages::MyImages() : wxImageList(32, 32, true, 1)
{
    // The handler and the embedded bitmaps are registered once, however many image lists are made.
    if (!bBitmapLoaded) {
        wxXmlResource::Get()->AddHandler(new wxBitmapXmlHandler);
        register_kestorgui_bitmaps();
        bBitmapLoaded = true;
    }
    for (const char *name : {"m_bmp71", "m_bmp73", "m_bmp75", "m_bmp77", "m_bmp190"}) {
        wxBitmap bmp = wxXmlResource::Get()->LoadBitmap(name);
        if (!bmp.IsOk()) continue;
        if (bmp.GetWidth() == 32) {
            wxIcon icon;
            icon.CopyFromBitmap(bmp);
            Add(icon);
        }
        m_bitmaps[name] = bmp;
    }
}

MyImages::~MyImages()
{
    m_bitmaps.clear();
    RemoveAll();
}

wxBitmap MyImages::Bitmap(const wxString &name) const
{
    auto it = m_bitmaps.find(name);
    return it == m_bitmaps.end() ? wxNullBitmap : it->second;
}
