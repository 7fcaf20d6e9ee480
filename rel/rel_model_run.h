#pragma once
// One calculation of a loaded model, in the order the engine makes it: the
// simplifications of the settings, the check of every figure, the grid (found
// by the automatic search when asked), then either the reports written next
// to the model file or, for a caller that keeps the results in memory, no
// file at all. Both give every row to an optional row listener
// (rel_element_rows.h), which sees the very values the element files print.
#include <ostream>
#include <string>
#include <vector>

#include "rel_element_rows.h"
#include "rel_modeling_light.h"
#include "rel_run_settings.h"

namespace rel {

/// The times of the importance measures: those of the settings, or, when they
/// give none, the end of the grid the model last stepped and the model's "pt"
/// times; sorted, each once.
std::vector<double> importance_times(const relModelingLight &model, const relRunSettings &settings);

/// Applies the settings' simplifications (no repairs, no maintenance, no spare
/// parts, no counts, one operation) to the model. An operation in which no
/// element of a model that has some takes part is refused (run_refused).
void simplify_model_e(relModelingLight &model, const relRunSettings &settings);

/// The engine's run of a loaded model whose model_file names it, before the
/// write-back: the old reports of the file's nodes removed once the run is
/// known to be able to run, the model simplified and checked, the grid found,
/// the main report, the element files and whatever the settings add (XML
/// report, importance report, Monte Carlo report, plots, the HTML report
/// naming program as its author) written. The model keeps the calculated tree
/// and grid. rows (may be null) is told of every row as well.
void run_loaded_model_e(relModelingLight &model, const relRunSettings &settings, relRowListener *rows = nullptr,
                        const std::string &program = "kestor");

/// The same calculation in memory: no report, no element file, nothing
/// removed; the settings' report options (XML report, importance, plots) are
/// not looked at, and of the Monte Carlo experiments only the check of the
/// model before the calculation is made (the caller runs them:
/// simulate_monte_carlo_e). Every row goes to rows. The model keeps the
/// calculated tree and grid.
void calculate_in_memory_e(relModelingLight &model, const relRunSettings &settings, relRowListener &rows);

/// The HTML report of a loaded model calculated in memory (calculate_in_memory_e,
/// then the importance measures and the Monte Carlo experiments the settings
/// ask for), written to out: every figure is this calculation's own, and no
/// file is read or written. For a caller that did not make the run whose
/// reports lie beside the model file (the editor).
void html_report_in_memory_e(relModelingLight &model, const relRunSettings &settings, const std::string &program,
                             std::ostream &out);

}  // namespace rel
