#pragma once
// Every setting of one calculation run, whoever gives them (the engine's
// command line, the editor's options), with the rules that follow from them
// applied in one place: validate_run_settings refuses what cannot run, and
// the accessors below give what a run does with each setting.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rel_evaluation.h"
#include "rel_grid_limit.h"
#include "rel_monte_carlo.h"

namespace rel {

struct relRunSettings {
    std::string model_file = "model.xml";
    bool write_model = false;
    double start_time = 0;  ///< hours
    double end_time = 100;  ///< hours
    double delta_time = 1;  ///< hours
    bool no_restore = false;
    bool no_maint = false;
    bool no_spta = false;
    bool no_count = false;
    int auto_level = -1;   ///< -1: fixed grid, otherwise the automatic search's precision (see precision())
    int operation = -1;    ///< -1: no operation filter
    double seq_ratio = 0;  ///< 0 or below: no acceptance-test plan
    double seq_alpha = 0;  ///< 0: not given (see resolved_risks())
    double seq_beta = 0;   ///< 0: not given
    bool report_xml = false;
    std::string separator = "\t";
    // Model exchange (no calculation): the files named by --export-mef and --import-mef.
    std::string export_mef;
    std::string import_mef;
    /// The further files of a model given in several MEF files (the option repeated).
    std::vector<std::string> import_mef_more;
    bool model_given = false;     ///< the model file was named
    bool end_time_given = false;  ///< the end time was given
    // Monte Carlo experiments after the calculation.
    bool monte_carlo = false;
    long long mc_runs = relMonteCarloSettings::default_experiments;
    std::uint64_t mc_seed = relMonteCarloSettings::default_seed;
    int threads = 0;  ///< threads of every pass of the calculation; 0: one per core (see used_threads())
    relEvaluation evaluation = relEvaluation::fast;
    bool plot = false;                     ///< also an SVG plot of P(t) per element file
    bool importance = false;               ///< the importance report
    std::vector<double> importance_times;  ///< its times; empty: the run's end time and the model's "pt" times
    bool html = false;                     ///< also the HTML report "<model file>.report.html"
    bool cut_sets = false;                 ///< also the cut-set report "<model file>.cutsets.txt"
    int cut_sets_order = 0;                ///< its order limit; 0: none
    double cut_off = 0;                    ///< its probability cut-off; 0: none

    bool operator==(const relRunSettings &) const = default;
};

/// A setting that cannot run; its text names the option and what is wrong.
class relSettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The finest precision of the automatic grid search; a higher level asks for this one.
inline constexpr int max_auto_precision = 7;
/// The most threads a run may be given.
inline constexpr int max_threads = 1024;

/// The rules validate_run_settings applies, each on its own for a parser that
/// checks what it can as soon as the options are read. A start, end or step
/// time, or an importance time, that is not a finite number (relException
/// bad_time_interval naming the option and the value; checked for every run).
void check_finite_times(const relRunSettings &settings);
/// A time interval with
/// the start or the step not before the end (relException bad_time_interval;
/// not checked for a model exchange, which calculates nothing).
void check_time_interval(const relRunSettings &settings);
/// A column separator the plots or the HTML report cannot read back from the
/// element files (relSettingError naming --plot, else --html).
void check_plot_separator(const relRunSettings &settings);
/// An acceptance-test plan of an automatic run without a risk, or with risks
/// adding up to 1 or more (relSettingError).
void check_inspection_risks(const relRunSettings &settings);

/// Refuses settings a run cannot use, in this order: a time that is not a
/// finite number (bad_time_interval), a time interval with the
/// start or the step not before the end (relException bad_time_interval), a
/// column separator the plots cannot read back, an acceptance-test plan
/// without a risk or with risks adding up to 1 or more (relSettingError), a
/// step not above 0 or a grid of more than max_grid_points points
/// (bad_time_interval), and a write-back after a simplification (run_refused).
/// A model exchange calculates nothing: the time grid is not checked for it.
void validate_run_settings(const relRunSettings &settings);

/// Takes the simplifications and the Monte Carlo experiments from the text of
/// --calc: "nr" no repairs, "nm" no maintenance, "ns" no spare parts, "nc" no
/// counts, "mc" the experiments, written together ("nmns") or apart with
/// blanks, commas or semicolons; what it does not name is off. Anything else
/// is refused (relSettingError, its text led by option) and changes nothing.
void apply_calc_text(const std::string &text, relRunSettings &settings, const std::string &option = "Option --calc");

/// The times of a comma-separated list as --importance takes it: every item a
/// finite number, at least 0, as a whole (blanks around it allowed); -0 is 0.
/// Nothing, and the reason in error, when an item is not.
std::optional<std::vector<double>> importance_times_from_text(const std::string &list, std::string &error);

/// True when the settings exchange a model (import or export) instead of calculating.
bool is_exchange(const relRunSettings &settings);
/// True when the run finds its grid by the automatic search.
bool is_automatic(const relRunSettings &settings);
/// The precision of the automatic search (auto_level, at most max_auto_precision).
int precision(const relRunSettings &settings);
/// True when the settings simplify the model (--calc nr, nm, ns, nc or an operation).
bool simplifies_model(const relRunSettings &settings);
/// The simplifying options as given, "--calc nr nm, --operation=2"; empty when none.
std::string simplifications(const relRunSettings &settings);
/// True when the calculated figures may be written back into the model file:
/// asked for, and calculated on the model as it is.
bool write_back_allowed(const relRunSettings &settings);
/// The threads every pass uses: one per core for 0, never more than the cores.
int used_threads(const relRunSettings &settings);
/// True when more threads were asked for than the cores can run.
bool threads_capped(const relRunSettings &settings);
/// The supplier (alpha) and consumer (beta) risks of the acceptance-test plan:
/// a risk not given takes the value of the other one.
std::pair<double, double> resolved_risks(const relRunSettings &settings);
/// The Monte Carlo experiments' settings: experiments, seed and threads.
relMonteCarloSettings monte_carlo_settings(const relRunSettings &settings);

/// The name of an evaluation as the engine's hidden option --evaluation takes it.
const char *evaluation_name(relEvaluation evaluation);

/// The engine's command-line arguments (without the program name) that give
/// these settings: parsing them yields the same settings.
std::vector<std::string> engine_arguments(const relRunSettings &settings);

}  // namespace rel
