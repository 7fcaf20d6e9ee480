// The diagram store: building the diagram of a chain of trains that share
// their neighbours' supplies, (x0 ∧ x1) ∨ (x1 ∧ x2) ∨ ..., and evaluating it
// at one point, for one function and for the whole store.
#include <benchmark/benchmark.h>

#include <vector>

#include "rel_bdd.h"

namespace {

constexpr std::size_t node_limit = std::size_t{1} << 26;

// Built from the last pair up, so each new term sits above the diagram so far.
rel::relBdd::Ref build_chain(rel::relBdd &d, int pairs)
{
    rel::relBdd::Ref f = rel::relBdd::zero;
    for (int v = pairs - 1; v >= 0; --v) f = d.apply_or(d.apply_and(d.variable(v), d.variable(v + 1)), f);
    return f;
}

void BM_BddBuildChain(benchmark::State &state)
{
    const int pairs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        rel::relBdd d(node_limit);
        benchmark::DoNotOptimize(build_chain(d, pairs));
    }
    state.SetItemsProcessed(state.iterations() * pairs);
}

void BM_BddProbabilityChain(benchmark::State &state)
{
    const int pairs = static_cast<int>(state.range(0));
    rel::relBdd d(node_limit);
    const rel::relBdd::Ref f = build_chain(d, pairs);
    const std::vector<double> q(static_cast<std::size_t>(pairs) + 1, 1e-3);
    std::vector<double> scratch;
    for (auto _ : state) benchmark::DoNotOptimize(d.probability(f, q, scratch));
    state.counters["nodes"] = static_cast<double>(d.size());
}

void BM_BddProbabilitiesChain(benchmark::State &state)
{
    const int pairs = static_cast<int>(state.range(0));
    rel::relBdd d(node_limit);
    build_chain(d, pairs);
    const std::vector<double> q(static_cast<std::size_t>(pairs) + 1, 1e-3);
    std::vector<double> out;
    for (auto _ : state) {
        d.probabilities(q, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["nodes"] = static_cast<double>(d.size());
}

BENCHMARK(BM_BddBuildChain)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BddProbabilityChain)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BddProbabilitiesChain)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
