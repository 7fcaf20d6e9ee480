#pragma once
// Names of the report files written next to the model file.
#include <string>

namespace rel {

/// The main report: "<model file>.txt".
std::string main_report_name(const std::string &model_file);
/// The element file of the node with that index: "<model file>.<index>.txt".
std::string element_report_name(const std::string &model_file, int index);
/// The plot of the node's P(t) written by the engine's --plot: "<model file>.<index>.svg".
std::string element_plot_name(const std::string &model_file, int index);

/// The column separator chosen by the report option's text after its 's':
/// none when that text is empty, a tab for 't', otherwise its first character.
std::string separator_from_option(const std::string &after_s);

class relBaseLight;
/// Writes the plot of P(t) of every node of the subtree from its element file
/// (written with this column separator); relException when a file cannot be
/// read or written.
void write_element_plots(const relBaseLight &root, const std::string &model_file, const std::string &separator);

}  // namespace rel
