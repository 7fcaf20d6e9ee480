#pragma once
// Monte Carlo experiments on the calculated model: many independent histories
// of the whole system with inspections, crews, repairs and spare stock,
// simulated in parallel, written to "<model file>.mc.txt" (see
// docs/monte-carlo.md for what is simulated and what the report holds).
#include <cstdint>
#include <functional>

#include "rel_modeling_light.h"
#include "rel_monte_carlo_grid.h"
#include "rel_monte_carlo_structure.h"
#include "rel_monte_carlo_tally.h"

namespace rel {

struct relMonteCarloSettings {
    static constexpr long long default_experiments = 10000;
    static constexpr std::uint64_t default_seed = 1;

    long long experiments = default_experiments;  ///< 1 ... 2^31 - 1
    std::uint64_t seed = default_seed;
    int threads = 0;        ///< 0: one per core
    bool progress = true;   ///< progress lines on standard output
    /// Called once on every thread that takes part, before it simulates, with
    /// its number (0: the calling thread); may be empty. Lets a caller see
    /// which threads did the work.
    std::function<void(int)> thread_started;
};

/// Refuses, before the calculation, a model the simulation could not take:
/// throws the relException run_monte_carlo_e would throw for its structure
/// (rel_monte_carlo_structure.h) or for histories that would not end on a
/// window ending at `end` (rel_monte_carlo_workload.h). An element whose
/// repairs wait for deliveries is judged after the calculation, which may
/// give it spare parts.
void check_monte_carlo_model_e(const relModelingLight &model, double end);

/// What the experiments leave: the unfolded tree, the grid and the merged tally.
struct relMonteCarloOutcome {
    relMcStructure structure;
    relMcGrid grid;
    relMcTally tally;
};

/// The experiments run_monte_carlo_e makes, without the report (the figures:
/// rel_monte_carlo_figures.h). The stop check (rel_output_sink.h) is asked
/// between runs of experiments on the calling thread.
relMonteCarloOutcome simulate_monte_carlo_e(const relModelingLight &model, const relMonteCarloSettings &settings);

/// Simulates the model as the last calculation left it (its simplified tree,
/// on the grid that calculation stepped) and writes the report next to the
/// model file. The same settings give the same file, byte for byte, whatever
/// the number of threads. Throws relException for a model or a setting the
/// simulation cannot take (nothing is written then).
/// Returns what the experiments left, for the HTML report.
relMonteCarloOutcome run_monte_carlo_e(const relModelingLight &model, const relMonteCarloSettings &settings);

}  // namespace rel
