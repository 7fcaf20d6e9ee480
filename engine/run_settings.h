#pragma once
// The engine's command line: options parsed into the settings of one run.
#include "rel_evaluation.h"
#include "rel_run_settings.h"

namespace kestor {

/// The settings of one run: the library's value, which also holds their rules.
using RunSettings = rel::relRunSettings;

/// A value that is not a number of its option's type, or settings that cannot
/// run together; the run stops before anything is touched.
using BadOptionValue = rel::relSettingError;

enum class ParseOutcome { run, help, version };

/// Parses argv into settings (getopt_long rules). Prints the help text and
/// returns help when asked (the version text and version for --version);
/// throws BadOptionValue for a value that is not a number, and relException
/// bad_time_interval for a bad time interval. The hidden option
/// --evaluation=fast|reference (not in the help text, for the benchmark
/// script and the differential test) chooses the evaluation; without it the
/// settings keep the evaluation they had (see evaluation_from_environment).
ParseOutcome parse_command_line(int argc, char **argv, RunSettings &settings);

/// The evaluation KESTOR_EVALUATION asks for: "reference" or "literal" the
/// reference evaluation, anything else (or nothing) the fast one.
rel::relEvaluation evaluation_from_environment();

/// The help text, as printed.
void print_help();

}  // namespace kestor
