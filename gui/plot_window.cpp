// The curve plot window: drawing, reading under the mouse, zoom and export.
#include "plot_window.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "rel_exception.h"
#include "rel_svg_plot.h"
#include "text_values.h"
#include "user_dialogs.h"

namespace {

// Series n takes the colour rel::plot_colour gives n; a band uses the colour of its mean series,
// so a band and its curve match.
wxColour colour_of(std::size_t n)
{
    const rel::PlotColour c = rel::plot_colour(n);
    return wxColour(c.r, c.g, c.b);
}

// A drag narrower than this many pixels is a click, not a zoom.
constexpr int min_drag = 5;

// Adds a run of points to a path, at most four points per pixel column
// (first, lowest, highest, last): the picture is the same as with every
// point, and the path stays short whatever the number of rows.
void add_run(wxGraphicsPath &path, std::size_t first, std::size_t last, const std::function<wxPoint2DDouble(std::size_t)> &at)
{
    bool started = false;
    auto add = [&](wxPoint2DDouble p) {
        if (started) {
            path.AddLineToPoint(p);
        } else {
            path.MoveToPoint(p);
            started = true;
        }
    };
    // Groups consecutive points whose x falls in the same pixel column (the floor of x). Example:
    // x values 10.2, 10.5 and 10.9 form one group, and 11.1 starts the next; a group of one adds a
    // single point.
    std::size_t i = first;
    while (i < last) {
        const wxPoint2DDouble p0 = at(i);
        const double column = std::floor(p0.m_x);
        wxPoint2DDouble low = p0, high = p0, end = p0;
        std::size_t j = i + 1;
        for (; j < last; ++j) {
            const wxPoint2DDouble p = at(j);
            if (std::floor(p.m_x) != column) break;
            if (p.m_y < low.m_y) low = p;
            if (p.m_y > high.m_y) high = p;
            end = p;
        }
        add(p0);
        // The first point comes first, so the path joins on from the previous column; low, high
        // and end follow only when the column holds more than one point, and they may repeat each
        // other.
        if (j > i + 1) {
            add(low);
            add(high);
            add(end);
        }
        i = j;
    }
}

}  // namespace

PlotWindow::PlotWindow(wxWindow *parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 300))
{
    // wxAutoBufferedPaintDC in OnPaint needs this style: the paint handler draws every pixel
    // itself, the white fill included.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PlotWindow::OnPaint, this);
    // The layout follows the client size, so every resize repaints in full.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &PlotWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &PlotWindow::OnLeftUp, this);
    Bind(wxEVT_MOTION, &PlotWindow::OnMotion, this);
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) { zoom_out(); });
    Bind(wxEVT_CONTEXT_MENU, &PlotWindow::OnContextMenu, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent &e) {
        if (on_reading) on_reading(wxEmptyString);
        e.Skip();
    });
}

void PlotWindow::set_picture(const rel::PlotPicture &picture)
{
    // The zoom range lives in shown.x_from and x_to, so it is saved across the copy of the new
    // picture.
    const double from = shown.x_from, to = shown.x_to;
    shown = picture;
    shown.x_from = from;
    shown.x_to = to;
    Refresh();
}

void PlotWindow::zoom(double from, double to)
{
    // The negated test also refuses NaN bounds and an empty or reversed range.
    if (!(from < to)) return;
    shown.x_from = from;
    shown.x_to = to;
    Refresh();
    if (on_zoom) on_zoom();
}

void PlotWindow::zoom_out()
{
    // NaN in both bounds is the unzoomed state that zoomed tests for.
    shown.x_from = shown.x_to = std::nan("");
    Refresh();
    if (on_zoom) on_zoom();
}

bool PlotWindow::zoomed() const
{
    return !std::isnan(shown.x_from);
}

wxSize PlotWindow::picture_size() const
{
    const wxSize s = GetClientSize();
    // Exports use the window's size but never less than 400x300, so a small window still gives a
    // readable picture.
    return wxSize(std::max(s.x, 400), std::max(s.y, 300));
}

wxString PlotWindow::reading_at(const wxPoint &p) const
{
    const wxSize size = GetClientSize();
    const rel::PlotArea a = rel::plot_area(size.x, size.y);
    // The mouse x is mapped to a time through the same area and axes that render uses.
    if (p.x < a.left || p.x > a.left + a.width || p.y < a.top || p.y > a.top + a.height) return wxEmptyString;
    const rel::PlotAxes axes = rel::plot_axes(shown);
    const double t = axes.x.value_at((p.x - a.left) / a.width);
    wxString text = wxString::Format("t = %g h", t);

    // The point nearest in time on every curve; of those, the one nearest to the mouse.
    double best_distance = HUGE_VAL;
    wxString best;
    for (std::size_t n = 0; n < shown.series.size(); ++n) {
        const rel::PlotSeries &s = shown.series[n];
        if (s.x.empty()) continue;
        // The sample nearest in time: lower_bound gives the first x not below t, and the one
        // before it wins when t is closer to it. Example: x = {0, 10, 20} and t = 12 give i = 2;
        // then 12 - 10 < 20 - 12, so i = 1. A t of 25 gives i = 3, which moves back to 2.
        const auto it = std::lower_bound(s.x.begin(), s.x.end(), t);
        std::size_t i = static_cast<std::size_t>(it - s.x.begin());
        if (i == s.x.size() || (i > 0 && t - s.x[i - 1] < s.x[i] - t)) i = i == 0 ? 0 : i - 1;
        const double f = axes.y.fraction(s.y[i]);
        // The curve whose value lies nearest the mouse vertically wins. A value the axis cannot
        // place (NaN fraction) counts as far, but below HUGE_VAL, so such a curve still beats
        // having none.
        const double distance = std::isnan(f) ? HUGE_VAL / 2 : std::fabs(a.top + a.height * (1 - f) - p.y);
        if (distance < best_distance) {
            best_distance = distance;
            // The y title is cut at its first '(' so that only the quantity's name stands before
            // the time in parentheses.
            best = wxString::Format("%s: %s(%g) = %g", from_utf8(s.name), from_utf8(shown.y_title).BeforeFirst('('),
                                    s.x[i], s.y[i]);
            // A curve of a band reads as its estimate with both bounds.
            for (const rel::PlotBoundedCurve &b : shown.bounded) {
                if (n != b.mean && n != b.low && n != b.high) continue;
                // A band whose indexes reach past the series is skipped, here and in render.
                if (std::max({b.mean, b.low, b.high}) >= shown.series.size()) continue;
                const rel::PlotSeries &m = shown.series[b.mean], &lo = shown.series[b.low], &hi = shown.series[b.high];
                if (i < m.y.size() && i < lo.y.size() && i < hi.y.size())
                    best = wxString::Format("%s: %s(%g) = %g [%g, %g]", from_utf8(m.name),
                                            from_utf8(shown.y_title).BeforeFirst('('), m.x[i], m.y[i], lo.y[i],
                                            hi.y[i]);
            }
        }
    }
    if (!best.empty()) text += "   " + best;
    return text;
}

void PlotWindow::render(wxGraphicsContext &gc, const wxSize &size) const
{
    const rel::PlotAxes axes = rel::plot_axes(shown);
    const rel::PlotArea a = rel::plot_area(size.x, size.y);
    const double right = a.left + a.width, bottom = a.top + a.height;
    // y grows downward in pixels, so a value is placed up from the bottom of the plot area.
    auto px = [&](double x) { return a.left + axes.x.fraction(x) * a.width; };
    auto py = [&](double y) { return bottom - axes.y.fraction(y) * a.height; };

    // A white fill comes first: the paint style leaves the background to this code, and a new
    // bitmap for PNG export has no content set.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(0, 0, size.x, size.y);

    const wxFont font(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
    gc.SetFont(font, *wxBLACK);
    double w = 0, h = 0;
    // Centred on x, but never past either edge of the picture (the last time tick sits near the right one).
    auto centred = [&](const wxString &s, double x, double y) {
        gc.GetTextExtent(s, &w, &h);
        // Example: a 40-pixel label at x = 395 in a picture 400 wide starts at min(375, 358) = 358
        // and so ends 2 pixels from the edge.
        gc.DrawText(s, std::max(1.0, std::min(x - w / 2, size.x - w - 2)), y);
    };

    const wxPen grid_pen(wxColour(221, 221, 221));
    const wxPen black_pen(*wxBLACK);
    for (std::size_t i = 0; i < axes.x.ticks.size(); ++i) {
        const double x = px(axes.x.ticks[i]);
        gc.SetPen(grid_pen);
        gc.StrokeLine(x, a.top, x, bottom);
        gc.SetPen(black_pen);
        gc.StrokeLine(x, bottom, x, bottom + 5);
        centred(from_utf8(axes.x.labels[i]), x, bottom + 7);
    }
    for (std::size_t i = 0; i < axes.y.ticks.size(); ++i) {
        const double y = py(axes.y.ticks[i]);
        gc.SetPen(grid_pen);
        gc.StrokeLine(a.left, y, right, y);
        gc.SetPen(black_pen);
        gc.StrokeLine(a.left - 5, y, a.left, y);
        const wxString label = from_utf8(axes.y.labels[i]);
        gc.GetTextExtent(label, &w, &h);
        gc.DrawText(label, a.left - 8 - w, y - h / 2);
    }
    gc.SetPen(black_pen);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(a.left, a.top, a.width, a.height);
    centred(from_utf8(shown.x_title), a.left + a.width / 2, size.y - 22);
    gc.GetTextExtent(from_utf8(shown.y_title), &w, &h);
    // The y title is drawn a quarter turn round, so its measured width runs up the axis; the
    // half-width offset centres it on the middle of the plot area.
    gc.DrawText(from_utf8(shown.y_title), 14 - h / 2, a.top + a.height / 2 + w / 2, M_PI / 2);
    gc.SetFont(wxFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS)), *wxBLACK);
    centred(from_utf8(shown.title), size.x / 2.0, 8);

    // Bands and curves are clipped to the plot area, so points outside a zoomed time range stay
    // out of the margins.
    gc.Clip(a.left, a.top, a.width, a.height);
    // A band: the area between the bounds, shaded in the colour of its curve,
    // wherever both bounds can be drawn.
    for (const rel::PlotBoundedCurve &b : shown.bounded) {
        if (std::max({b.mean, b.low, b.high}) >= shown.series.size()) continue;
        const rel::PlotSeries &low = shown.series[b.low], &high = shown.series[b.high];
        const std::size_t n = std::min(low.x.size(), high.x.size());
        std::vector<std::size_t> points;
        for (std::size_t i = 0; i < n; ++i)
            if (!std::isnan(axes.y.fraction(low.y[i])) && !std::isnan(axes.y.fraction(high.y[i]))) points.push_back(i);
        if (points.size() < 2) continue;
        wxGraphicsPath band = gc.CreatePath();
        band.MoveToPoint(px(low.x[points.front()]), py(low.y[points.front()]));
        for (std::size_t i : points) band.AddLineToPoint(px(low.x[i]), py(low.y[i]));
        for (auto i = points.rbegin(); i != points.rend(); ++i) band.AddLineToPoint(px(high.x[*i]), py(high.y[*i]));
        band.CloseSubpath();
        const wxColour c = colour_of(b.mean);
        gc.SetPen(*wxTRANSPARENT_PEN);
        // Alpha 60 of 255 keeps the curve drawn over the band visible.
        gc.SetBrush(wxBrush(wxColour(c.Red(), c.Green(), c.Blue(), 60)));
        gc.FillPath(band);
    }
    for (std::size_t n = 0; n < shown.series.size(); ++n) {
        const rel::PlotSeries &s = shown.series[n];
        wxGraphicsPath path = gc.CreatePath();
        // Each range drawable_runs gives becomes its own subpath, since every add_run call starts
        // with MoveToPoint, so a gap between ranges is not joined by a line.
        for (const auto &[first, last] : rel::drawable_runs(s, axes))
            add_run(path, first, last, [&](std::size_t i) { return wxPoint2DDouble(px(s.x[i]), py(s.y[i])); });
        gc.SetPen(wxPen(colour_of(n), 2));
        gc.StrokePath(path);
    }
    gc.ResetClip();

    // Legend in the top right corner of the plot area, as in the SVG files.
    gc.SetFont(font, *wxBLACK);
    // Legend rows are 16 pixels apart, one per series in series order, drawn after the clip is
    // reset so that they show in full.
    double y = a.top + 8;
    for (std::size_t n = 0; n < shown.series.size(); ++n, y += 16) {
        gc.SetPen(wxPen(colour_of(n), 2));
        gc.StrokeLine(right - 150, y + 6, right - 130, y + 6);
        gc.DrawText(from_utf8(shown.series[n].name), right - 125, y);
    }
    if (!shown.note.empty()) {
        gc.SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).Bold()), *wxRED);
        centred(from_utf8(shown.note), a.left + a.width / 2, a.top + 6);
    }
}

void PlotWindow::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc) return;
    const wxSize size = GetClientSize();
    render(*gc, size);
    // The drag rectangle is drawn on the screen only, not in exports, and only once the drag is
    // wide enough to zoom.
    if (drag_from >= 0 && std::abs(drag_to - drag_from) >= min_drag) {
        const rel::PlotArea a = rel::plot_area(size.x, size.y);
        gc->SetPen(wxPen(wxColour(0, 90, 200)));
        gc->SetBrush(wxBrush(wxColour(0, 90, 200, 50)));
        gc->DrawRectangle(std::min(drag_from, drag_to), a.top, std::abs(drag_to - drag_from), a.height);
    }
}

void PlotWindow::OnLeftDown(wxMouseEvent &e)
{
    drag_from = drag_to = e.GetX();
    // Capture makes the release arrive here even when the button is let go outside the window.
    if (!HasCapture()) CaptureMouse();
}

void PlotWindow::OnLeftUp(wxMouseEvent &e)
{
    if (HasCapture()) ReleaseMouse();
    // A release with no press recorded (drag_from of -1) does nothing.
    if (drag_from < 0) return;
    const int from = std::min(drag_from, e.GetX()), to = std::max(drag_from, e.GetX());
    // The drag is cleared before the narrow-click test, so the rectangle goes away on the refresh
    // either way.
    drag_from = drag_to = -1;
    Refresh();
    if (to - from < min_drag) return;
    const wxSize size = GetClientSize();
    const rel::PlotArea a = rel::plot_area(size.x, size.y);
    const rel::PlotAxes axes = rel::plot_axes(shown);
    // Pixel ends are clamped to the plot area first, so a drag past its edge zooms to the time at
    // that edge.
    auto time = [&](int x) { return axes.x.value_at(std::clamp((x - a.left) / a.width, 0.0, 1.0)); };
    zoom(time(from), time(to));
}

void PlotWindow::OnMotion(wxMouseEvent &e)
{
    if (drag_from >= 0 && e.LeftIsDown()) {
        drag_to = e.GetX();
        Refresh();
    }
    if (on_reading) on_reading(reading_at(e.GetPosition()));
}

void PlotWindow::OnContextMenu(wxContextMenuEvent &)
{
    wxMenu menu;
    // New ids each time the menu opens, matched against the choice the blocking popup returns.
    const int png = wxWindow::NewControlId(), svg = wxWindow::NewControlId(), out = wxWindow::NewControlId();
    menu.Append(png, _("Export as PNG..."));
    menu.Append(svg, _("Export as SVG..."));
    menu.AppendSeparator();
    menu.Append(out, _("Show all times"))->Enable(zoomed());
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen == png) export_png();
    if (chosen == svg) export_svg();
    if (chosen == out) zoom_out();
}

bool PlotWindow::save_png(const wxString &file_name) const
{
    const wxSize size = picture_size();
    wxBitmap bitmap(size, 24);
    {
        // The DC and context close at the end of this block, before the bitmap is converted, so
        // that the drawing is complete in it.
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (!gc) return false;
        render(*gc, size);
    }
    // The PNG handler is added on first use if no PNG handler is registered yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    return bitmap.ConvertToImage().SaveFile(file_name, wxBITMAP_TYPE_PNG);
}

void PlotWindow::save_svg(const wxString &file_name) const
{
    const wxSize size = picture_size();
    rel::write_svg_plot(std::string(file_name.utf8_str()), shown, size.x, size.y);
}

void PlotWindow::export_png()
{
    // An empty name is taken as a cancelled dialog.
    const wxString name =
        with_extension(user_dialogs().choose_file(this, _("Export plot as PNG"), _("PNG files (*.png)|*.png"),
                                                  wxFD_SAVE | wxFD_OVERWRITE_PROMPT, export_name + ".png"),
                       "png");
    if (name.empty()) return;
    if (!save_png(name))
        user_dialogs().message(wxString::Format(_("Cannot write the PNG file %s"), name), _("Export plot"), wxOK,
                               this);
}

void PlotWindow::export_svg()
{
    const wxString name =
        with_extension(user_dialogs().choose_file(this, _("Export plot as SVG"), _("SVG files (*.svg)|*.svg"),
                                                  wxFD_SAVE | wxFD_OVERWRITE_PROMPT, export_name + ".svg"),
                       "svg");
    if (name.empty()) return;
    // Unlike save_png, writing SVG reports failure by a relException, shown here as a message.
    try {
        save_svg(name);
    } catch (const rel::relException &e) {
        user_dialogs().message(from_utf8(rel::error_text(e)), _("Export plot"), wxOK, this);
    }
}
