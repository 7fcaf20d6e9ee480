/*
 * Binds Model.simulate. It builds run settings from the Python arguments and turns on Monte Carlo
 * with the given run count and seed. Under LibraryCall it calculates a copy of the model in memory
 * and then simulates that copy. The outcome's summary, per-element figures and curve points are
 * then copied into a SimulationResult, whose tuples, list of dicts and NumPy arrays Python reads
 * as read-only attributes. Only the copy is calculated and simulated, so the model itself is left
 * unchanged.
 */
#include "py_simulation.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "py_arguments.h"
#include "py_arrays.h"
#include "py_calculation.h"
#include "py_library_call.h"
#include "py_text.h"
#include "rel_model_run.h"
#include "rel_monte_carlo.h"
#include "rel_monte_carlo_figures.h"
#include "rel_run_settings.h"

namespace py = pybind11;

namespace kestor_py {

namespace {

// Filled once by simulate; the seven arrays share one length, the curve's point count.
struct SimulationResult {
    long long experiments = 0;
    std::uint64_t seed = 0;
    double start = 0, end = 0;
    long long events = 0;
    py::tuple availability, failures;
    double first_failure = 0;
    long long experiments_with_failure = 0;
    py::list elements;
    py::array_t<double> t, r, r_low, r_high, a, a_low, a_high;
};

SimulationResult simulate(const ModelHandle &m, const py::object &runs, const py::object &seed_value, py::object threads,
                          py::object end, py::object step, py::object start, py::object calc, py::object operation,
                          py::object auto_level, py::object progress)
{
    // The last setting is the text "fast", fixed; the other seven come from the caller.
    rel::relRunSettings s = run_settings(*m, {std::move(end), std::move(step), std::move(start), std::move(calc),
                                              std::move(operation), std::move(threads), std::move(auto_level),
                                              py::str("fast")});
    // Arguments are converted before run(), with the GIL held, since they touch Python objects.
    const std::uint64_t seed = unsigned_argument(seed_value, "seed");
    s.monte_carlo = true;
    // whole_argument gets the full long long range, so no narrower bound is applied at this point.
    s.mc_runs = whole_argument(runs, "runs", LLONG_MIN, LLONG_MAX);
    s.mc_seed = seed;
    // optional because the outcome can only be built inside the run; once run() returns without
    // throwing it is set.
    std::optional<rel::relMonteCarloOutcome> outcome;
    LibraryCall(std::move(progress)).run([&] {
        rel::validate_run_settings(s);
        auto copy = m->copy_e();
        copy->set_enable_write_change_model(false);
        // As the engine: the model is judged before the calculation, simulated after it.
        DiscardedRows none;
        // none receives the calculation's rows, which the result does not use; only copy's
        // calculated state is carried on to the simulation.
        rel::calculate_in_memory_e(*copy, s, none);
        rel::relMonteCarloSettings mc = rel::monte_carlo_settings(s);
        outcome.emplace(rel::simulate_monte_carlo_e(*copy, mc));
    });
    SimulationResult r;
    // Built after the lock is released: the figures come from outcome alone, and making Python
    // objects needs the GIL, which run() has taken back.
    const rel::relMcSummary sum = rel::monte_carlo_summary(outcome->grid, outcome->tally);
    r.experiments = sum.experiments;
    r.seed = seed;
    r.start = outcome->grid.start;
    r.end = outcome->grid.end;
    r.events = sum.events;
    r.availability = py::make_tuple(sum.availability, sum.availability_low, sum.availability_high);
    r.failures = py::make_tuple(sum.failures, sum.failures_low, sum.failures_high);
    r.first_failure = sum.first_failure;
    r.experiments_with_failure = sum.experiments_with_failure;
    // One dict per element that the figures function returns, with id and label so Python can
    // match it to a Node.
    for (const rel::relMcElementFigures &e : rel::monte_carlo_elements(outcome->structure, outcome->grid, outcome->tally)) {
        py::dict d;
        d["id"] = e.index;
        d["label"] = shown_text(e.label);
        d["spare_parts"] = e.spare_parts;
        d["repairs"] = e.repairs;
        d["parts_used"] = e.parts_used;
        d["waited"] = e.waited;
        d["mean_wait"] = e.mean_wait;
        r.elements.append(d);
    }
    // Seven columns filled side by side, one value each per curve point, so they always have equal
    // length.
    std::vector<double> columns[7];
    rel::for_each_curve_point(outcome->grid, outcome->tally, [&](const rel::relMcCurvePoint &p) {
        const double v[7] = {p.t, p.r, p.r_low, p.r_high, p.a, p.a_low, p.a_high};
        for (int i = 0; i < 7; ++i) columns[i].push_back(v[i]);
    });
    const auto n = static_cast<py::ssize_t>(columns[0].size());
    py::array_t<double> *arrays[7] = {&r.t, &r.r, &r.r_low, &r.r_high, &r.a, &r.a_low, &r.a_high};
    // Each column is moved into a one-dimensional array of n doubles; index i pairs columns[i]
    // with the field in the same place in v.
    for (int i = 0; i < 7; ++i) *arrays[i] = to_array(std::move(columns[i]), {n});
    return r;
}

}  // namespace

void register_simulation(py::module_ &m, py::class_<ModelState, ModelHandle> &model)
{
    py::class_<SimulationResult> result(
        m, "SimulationResult",
        "The Monte Carlo experiments of Model.simulate, as the engine's report <model>.mc.txt holds them\n"
        "(NaN where the report shows \"-\").");
    result.def_readonly("experiments", &SimulationResult::experiments, "The number of experiments.")
        .def_readonly("seed", &SimulationResult::seed, "The seed.")
        .def_readonly("start", &SimulationResult::start, "The observation window's start (hours).")
        .def_readonly("end", &SimulationResult::end, "The observation window's end (hours).")
        .def_readonly("events", &SimulationResult::events, "The events simulated in all experiments.")
        .def_readonly("availability", &SimulationResult::availability,
                      "(mean, low 95 %, high 95 %) of the availability over the window.")
        .def_readonly("failures", &SimulationResult::failures,
                      "(mean, low 95 %, high 95 %) of the system failures in the window per experiment.")
        .def_readonly("first_failure", &SimulationResult::first_failure,
                      "The mean time of the first system failure (of the experiments that had one; NaN for none).")
        .def_readonly("experiments_with_failure", &SimulationResult::experiments_with_failure,
                      "The experiments whose system failed before the end.")
        .def_readonly("elements", &SimulationResult::elements,
                      "Per maintained element a dict: id, label, spare_parts, repairs, parts_used, waited\n"
                      "(share of the repairs that found no part), mean_wait.")
        .def_readonly("t", &SimulationResult::t, "The grid points.")
        .def_readonly("R", &SimulationResult::r, "R(t): the share of experiments whose system has not yet failed.")
        .def_readonly("R_low", &SimulationResult::r_low, "The low end of R(t)'s 95 % interval.")
        .def_readonly("R_high", &SimulationResult::r_high, "The high end of R(t)'s 95 % interval.")
        .def_readonly("A", &SimulationResult::a, "A(t): the share of experiments whose system is up at t.")
        .def_readonly("A_low", &SimulationResult::a_low, "The low end of A(t)'s 95 % interval.")
        .def_readonly("A_high", &SimulationResult::a_high, "The high end of A(t)'s 95 % interval.");

    // end 8760 with step 1 is a year of hours; "auto" is the Python keyword for auto_level, and
    // threads 0 and calc "" pass to run_settings as they are.
    model.def("simulate", &simulate, py::arg("runs") = rel::relMonteCarloSettings::default_experiments,
              py::arg("seed") = rel::relMonteCarloSettings::default_seed, py::arg("threads") = 0,
              py::arg("end") = 8760.0, py::arg("step") = 1.0, py::arg("start") = 0.0, py::arg("calc") = "",
              py::arg("operation") = py::none(), py::arg("auto") = py::none(), py::arg("progress") = py::none(),
              "Monte Carlo experiments on the calculated model (the engine's --calc=mc with --mc-runs=runs,\n"
              "--mc-seed=seed and --threads=threads on the grid end, step, start). The same seed gives the\n"
              "same figures whatever the threads. Returns a kestor.SimulationResult.");
}

}  // namespace kestor_py
