#pragma once
// Names of the report files written next to the model file.
#include <string>
#include <vector>

namespace rel {

/// The main report: "<model file>.txt".
std::string main_report_name(const std::string &model_file);
/// The element file of the node with that index: "<model file>.<index>.txt".
std::string element_report_name(const std::string &model_file, int index);

class relModelingLight;

/// Every report file a run of this model writes: the main report, then the
/// element file of each node in tree order.
std::vector<std::string> report_file_names(const relModelingLight &model);
/// Removes the files named (a name that is not there is no error).
void remove_report_files(const std::vector<std::string> &names);

}  // namespace rel
