#pragma once
// The importance report "<model file>.importance.txt": the measures of every
// node at chosen time points, one tab-separated row per node and time.
#include <string>
#include <vector>

#include "rel_base_light.h"

namespace rel {

/// A time whose evaluation failed: its rows are missing from the report.
struct relSkippedTime {
    double time = 0;
    std::string reason;  ///< the evaluation error's text
};

/// The header line, without its line end.
extern const char *const importance_report_header;

/// Writes the report of the tree at the times, in the given order, nodes in
/// pre-order. Throws relException 36 when the file cannot be written; a time
/// at which the tree cannot be evaluated is left out and returned.
std::vector<relSkippedTime> write_importance_report_e(const std::string &file_name, relBaseLight &root,
                                                      const std::vector<double> &times);

}  // namespace rel
