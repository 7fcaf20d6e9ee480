#pragma once
// A curve plot written as an SVG document.
#include <string>

#include "rel_plot.h"

namespace rel {

/// The picture as an SVG document of width × height pixels: the axes of
/// plot_axes, one polyline per run of drawable points of each curve (one
/// vertex per point), the legend and the note.
std::string svg_plot(const PlotPicture &picture, int width = 800, int height = 500);

/// Writes svg_plot to a file; relException 36 when the file cannot be written.
void write_svg_plot(const std::string &file_name, const PlotPicture &picture, int width = 800, int height = 500);

}  // namespace rel
