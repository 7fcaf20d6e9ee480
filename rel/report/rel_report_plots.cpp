// The plots the engine writes beside the element files: P(t) of every node.
#include "rel_base_light.h"
#include "rel_output_file.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"
#include "rel_svg_plot.h"

namespace rel {

void write_element_plots(const relBaseLight &node, const std::string &model_file, const std::string &separator)
{
    const ElementReport report = read_element_report(element_report_name(model_file, node.index), separator);
    PlotPicture picture;
    const std::string name = node_curve_name(node.index, node.label);
    picture.title = name + ": " + quantity_name(ReportQuantity::p);
    picture.y_title = quantity_name(ReportQuantity::p);
    picture.series.push_back(report_curve(report.rows, ReportQuantity::p, name));
    write_svg_plot(element_plot_name(model_file, node.index), picture, 800, 500, output_mode_for(model_file));
    for (const relBaseLight *child : node.children) write_element_plots(*child, model_file, separator);
}

}  // namespace rel
