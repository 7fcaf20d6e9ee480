#pragma once
// Names of the report files written next to the model file.
#include <string>

namespace rel {

/// The main report: "<model file>.txt".
std::string main_report_name(const std::string &model_file);
/// The element file of the node with that index: "<model file>.<index>.txt".
std::string element_report_name(const std::string &model_file, int index);
/// The importance report: "<model file>.importance.txt".
std::string importance_report_name(const std::string &model_file);

}  // namespace rel
