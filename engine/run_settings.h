#pragma once
// The engine's command line: options parsed into the settings of one run.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "rel_monte_carlo.h"
#include "rel_evaluation.h"

namespace kestor {

struct RunSettings {
    std::string model_file = "model.xml";
    bool write_model = false;
    double start_time = 0;   ///< hours
    double end_time = 100;   ///< hours
    double delta_time = 1;   ///< hours
    bool no_restore = false;
    bool no_maint = false;
    bool no_spta = false;
    bool no_count = false;
    int auto_level = -1;     ///< -1: fixed grid, otherwise the automatic search's precision
    int operation = -1;      ///< -1: no operation filter
    double seq_ratio = 0;
    double seq_alpha = 0;
    double seq_beta = 0;
    bool report_xml = false;
    std::string separator = "\t";
    // Model exchange (no calculation): the files named by --export-mef and --import-mef.
    std::string export_mef;
    std::string import_mef;
    bool model_given = false;     ///< --model was on the command line
    bool end_time_given = false;  ///< --et was on the command line
    // Monte Carlo experiments after the calculation (--calc code "mc").
    bool monte_carlo = false;
    long long mc_runs = rel::relMonteCarloSettings::default_experiments;  ///< --mc-runs
    std::uint64_t mc_seed = rel::relMonteCarloSettings::default_seed;      ///< --mc-seed
    int threads = 0;  ///< threads of the calculation; 0: one per core
    /// Not an option: the environment variable KESTOR_EVALUATION=reference (or
    /// "literal") selects the reference evaluation, for the benchmark script
    /// and the differential test (evaluation_from_environment).
    rel::relEvaluation evaluation = rel::relEvaluation::fast;
    bool plot = false;       ///< also write an SVG plot of P(t) per element file
    bool importance = false;              ///< --importance: write the importance report
    std::vector<double> importance_times; ///< its times; empty: the run's end time and the model's "pt" times
};

/// A value that is not a number of its option's type; the run stops before anything is touched.
class BadOptionValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ParseOutcome { run, help, version };

/// Parses argv into settings (getopt_long rules). Prints the help text and
/// returns help when asked (the version text and version for --version);
/// throws BadOptionValue for a value that is not a number, and relException
/// 34 for a bad time interval.
ParseOutcome parse_command_line(int argc, char **argv, RunSettings &settings);

/// The evaluation KESTOR_EVALUATION asks for: "reference" or "literal" the
/// reference evaluation, anything else (or nothing) the fast one.
rel::relEvaluation evaluation_from_environment();

/// The help text, as printed.
void print_help();

}  // namespace kestor
