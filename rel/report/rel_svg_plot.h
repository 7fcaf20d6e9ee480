#pragma once
// A curve plot written as an SVG document.
#include <string>

#include <sys/types.h>

#include "rel_plot.h"

namespace rel {

/// A coordinate or length of an SVG picture: two decimals.
std::string svg_number(double v);
/// A colour as SVG writes it: "rgb(r,g,b)".
std::string svg_colour(PlotColour c);

/// The picture as an SVG document of width × height pixels: the axes of
/// plot_axes, one polyline per run of drawable points of each curve (one
/// vertex per point), the legend and the note.
std::string svg_plot(const PlotPicture &picture, int width = 800, int height = 500);

/// Writes svg_plot to a new file of that name with the mode (see
/// output_mode_for), never through a symbolic link; relException 52 when the
/// file cannot be created or written.
void write_svg_plot(const std::string &file_name, const PlotPicture &picture, int width = 800, int height = 500,
                    mode_t mode = 0666);

}  // namespace rel
