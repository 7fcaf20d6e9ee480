#pragma once
// The importance report of a finished run (--importance).
#include <string>
#include <vector>

#include "rel_modeling_light.h"
#include "run_settings.h"

namespace kestor {

/// The report's times: those given, or else the run's end time and every "pt"
/// time of the model's report parameters; ascending, each once.
std::vector<double> importance_times(const rel::relModelingLight &model, const RunSettings &settings);

/// Writes "<model file>.importance.txt" for the calculated model; a time at
/// which the tree cannot be evaluated is named on standard output. Returns
/// those lines, without their line ends.
std::vector<std::string> write_importance(rel::relModelingLight &model, const RunSettings &settings);

}  // namespace kestor
