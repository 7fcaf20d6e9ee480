#pragma once
// One engine run: load the model, prepare the reports, simplify, calculate,
// write back. Returns the process exit status.
#include "run_settings.h"

namespace kestor {

/// Exit statuses: 0 normal end, 1 model file rewritten, 2 the run failed.
constexpr int exit_ok = 0;
constexpr int exit_model_written = 1;
constexpr int exit_failure = 2;

/// Runs a whole engine invocation on argv; library errors are reported on
/// standard error and turned into exit_failure.
int run_engine(int argc, char **argv);

/// The Monte Carlo experiments' settings of a run: its --mc-runs, --mc-seed
/// and --threads.
using rel::monte_carlo_settings;

/// The run flow for parsed settings; library errors propagate.
int run_model(const RunSettings &settings);

}  // namespace kestor
