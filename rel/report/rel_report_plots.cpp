// The plots the engine writes beside the element files: P(t) of every node,
// from the rows the run kept as it wrote them.
#include "rel_base_light.h"
#include "rel_curve_points.h"
#include "rel_output_file.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"
#include "rel_svg_plot.h"

namespace rel {

void write_element_plots(const relBaseLight &node, const std::string &model_file, const relCurvePoints &curves)
{
    PlotPicture picture;
    const std::string name = node_curve_name(node.index, node.label);
    picture.title = name + ": " + quantity_name(ReportQuantity::p);
    picture.y_title = quantity_name(ReportQuantity::p);
    picture.series.push_back(curves.curve(node, name));
    write_svg_plot(element_plot_name(model_file, node.index), picture, 800, 500, output_mode_for(model_file));
    for (const relBaseLight *child : node.children) write_element_plots(*child, model_file, curves);
}

}  // namespace rel
