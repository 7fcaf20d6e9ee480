#pragma once
// A window that draws a curve plot (axes, ticks and layout shared with the
// engine's SVG files), reads the point under the mouse, zooms to a time range
// dragged with the mouse and exports the picture as PNG or SVG.
#include <functional>

#include <wx/graphics.h>
#include <wx/window.h>

#include "rel_plot.h"

class PlotWindow : public wxWindow {
public:
    explicit PlotWindow(wxWindow *parent);

    /// Shows another picture; the time range chosen by zooming is kept.
    void set_picture(const rel::PlotPicture &picture);
    const rel::PlotPicture &picture() const { return shown; }

    /// Shows the time range [from, to] only; zoom_out shows all of it again.
    void zoom(double from, double to);
    void zoom_out();
    bool zoomed() const;

    /// The reading at a point of the window: the time there and, for the curve
    /// point nearest to it, the node and its value; empty outside the plot area.
    wxString reading_at(const wxPoint &p) const;

    /// Draws the picture into a context of the given size.
    void render(wxGraphicsContext &gc, const wxSize &size) const;
    /// Saves the picture at the window's size (at least 400 × 300); false when
    /// the file could not be written.
    bool save_png(const wxString &file_name) const;
    /// Saves the picture as SVG; throws relException when the file cannot be written.
    void save_svg(const wxString &file_name) const;
    /// Asks for a file name and saves as PNG or SVG; errors in a message box.
    void export_png();
    /// The file name the export dialogs offer, without its extension.
    wxString export_name = "plot";
    void export_svg();

    /// Called with the reading whenever the mouse moves over the plot.
    std::function<void(const wxString &)> on_reading;
    /// Called after a zoom or a zoom out.
    std::function<void()> on_zoom;

private:
    wxSize picture_size() const;
    void OnPaint(wxPaintEvent &);
    void OnLeftDown(wxMouseEvent &e);
    void OnLeftUp(wxMouseEvent &e);
    void OnMotion(wxMouseEvent &e);
    void OnContextMenu(wxContextMenuEvent &e);

    rel::PlotPicture shown;
    int drag_from = -1;  ///< x of the press that started a zoom drag, -1 when none
    int drag_to = -1;
};
