#pragma once
// Names of the report files written next to the model file.
#include <string>
#include <vector>

#include "rel_output_file.h"

namespace rel {

/// The main report: "<model file>.txt".
std::string main_report_name(const std::string &model_file);
/// The element file of the node with that index: "<model file>.<index>.txt".
std::string element_report_name(const std::string &model_file, int index);
/// The importance report: "<model file>.importance.txt".
std::string importance_report_name(const std::string &model_file);
/// The cut-set report: "<model file>.cutsets.txt".
std::string cut_set_report_name(const std::string &model_file);
/// The Monte Carlo report: "<model file>.mc.txt".
std::string monte_carlo_report_name(const std::string &model_file);
/// The HTML report of the engine's --html: "<model file>.report.html".
std::string html_report_name(const std::string &model_file);
/// The plot of the node's P(t) written by the engine's --plot: "<model file>.<index>.svg".
std::string element_plot_name(const std::string &model_file, int index);

/// The column separator chosen by the report option's text after its 's':
/// none when that text is empty, a tab for 't', otherwise its first character.
std::string separator_from_option(const std::string &after_s);

class relBaseLight;
class relCurvePoints;
/// Writes the plot of P(t) of every node of the subtree from the curves the
/// run kept of its rows (rel_curve_points.h); relException when a file cannot
/// be written.
void write_element_plots(const relBaseLight &root, const std::string &model_file, const relCurvePoints &curves);

class relModelingLight;

/// Every report file a run of this model may write: the main report, the XML
/// report, the Monte Carlo report, the HTML report, then the element file and
/// the plot of each node in tree order.
std::vector<std::string> report_file_names(const relModelingLight &model);
/// Removes the files named (a name that is not there is no error; a directory stays).
void remove_report_files(const std::vector<std::string> &names);
/// What the report files are, for the messages of their creation.
inline constexpr relOutputKind report_file_kind{relError::report_not_written, "report file"};
/// Opens out on a new plain file of that name in place of whatever had it (a
/// symbolic link is replaced, never followed), with the mode (see
/// output_mode_for); throws relException 52 naming the file and the reason.
/// A file whose writing fails is removed again (see open_output_file_e).
void open_report_stream_e(relOutputStream &out, const std::string &name, mode_t mode);
/// Closes the main report and every element file; throws relException 52
/// naming the first file whose writing failed and the reason (that file is
/// removed, see open_output_file_e).
void close_report_files_e(relModelingLight &model);

}  // namespace rel
