#pragma once
// The command that starts the calculation engine kestor: its options, the
// argument vector, the same command as the user sees it in one line, and the
// search for the program. The engine is started directly with the argument
// vector, never through a shell, so no file name or option text can change
// what runs.
#include <string>
#include <vector>

#include "rel_run_settings.h"

struct EngineOptions {
    std::string model_file;
    bool write_model = false;       ///< -w
    bool auto_grid = true;          ///< --auto instead of --st/--et/--dt
    int precision = 0;              ///< --auto value
    double start_time = 0;          ///< --st
    double end_time = 0;            ///< --et
    double delta_time = 0;          ///< --dt
    std::string separator;          ///< --report=s<separator> when not empty
    bool no_maint = false;          ///< calc code nm
    bool no_spta = false;           ///< calc code ns
    bool no_restore = false;        ///< calc code nr
    double ratio = 0;               ///< --inspectk, passed only when > 0
    double alpha = 0;               ///< --inspectl
    double beta = 0;                ///< --inspectb
    bool use_operation = false;
    int operation = 0;              ///< --operation
    bool monte_carlo = false;       ///< calc code mc
    std::string mc_runs;            ///< --mc-runs, as typed (the engine checks it)
    std::string mc_seed;            ///< --mc-seed, as typed
    std::string importance_times;   ///< --importance=<times> when not empty
};

/// The options as the library's run settings, whose rules (risk completion,
/// simplification, write-back) the editor applies through the functions below.
rel::relRunSettings run_settings(const EngineOptions &options);

/// Supplier and consumer risk as passed: a missing one takes the other's value
/// (rel::resolved_risks).
void complete_risks(EngineOptions &options);

/// True when the options simplify the model before calculating it (removed
/// maintenance, spare parts or restorable elements, one operation only). A
/// simplified model must never be written back over the user's file, so -w
/// is withheld then (rel::write_back_allowed).
bool simplifies_model(const EngineOptions &options);

/// The arguments after the program name, one option each.
std::vector<std::string> engine_arguments(const EngineOptions &options);

/// The command as shown to the user, beginning with the program name kestor,
/// made from the argument vector.
std::string engine_command_line(const std::vector<std::string> &arguments);

/// The engine program: the environment variable KESTOR_ENGINE when set, then
/// kestor in exe_dir, then ../engine/kestor from exe_dir (the build tree),
/// then kestor on the PATH. Empty when none is found.
std::string find_engine(const std::string &exe_dir);
