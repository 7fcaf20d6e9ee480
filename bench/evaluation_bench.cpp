// Library benchmarks: one grid point and the To pass on generated models,
// through the flattened tree and through the node operations.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model_generator.h"
#include "rel_fast_tree.h"
#include "rel_modeling_light.h"

namespace {

// Loads a generated model of the given size into m.
void load(rel::relModelingLight &m, int nodes)
{
    kestor_bench::ModelShape shape;
    shape.nodes = nodes;
    shape.time_scale = 0.01;
    const std::string file = (std::filesystem::temp_directory_path() / ("kestor_bench_" + std::to_string(nodes) + ".xml")).string();
    std::ofstream(file) << kestor_bench::generate_model(7, shape);
    m.model_file = file;
    m.load_model_e();
    std::filesystem::remove(file);
}

void BM_GridPointFast(benchmark::State &state)
{
    rel::relModelingLight m;
    load(m, static_cast<int>(state.range(0)));
    rel::relFastTree fast(m.root);
    double t = 0;
    for (auto _ : state) fast.calc_point_e(t += 1);
}

void BM_GridPointLiteral(benchmark::State &state)
{
    rel::relModelingLight m;
    load(m, static_cast<int>(state.range(0)));
    double t = 0;
    for (auto _ : state) m.root.calc_fail_e(t += 1, false);
}

void BM_ToPassFast(benchmark::State &state)
{
    rel::relModelingLight m;
    load(m, static_cast<int>(state.range(0)));
    std::FILE *saved = stdout;
    for (auto _ : state) {
        rel::relFastTree fast(m.root);
        stdout = std::fopen("/dev/null", "w");
        fast.calc_To(0, 5);
        std::fclose(stdout);
        stdout = saved;
    }
}

void BM_ToPassLiteral(benchmark::State &state)
{
    rel::relModelingLight m;
    load(m, static_cast<int>(state.range(0)));
    std::FILE *saved = stdout;
    for (auto _ : state) {
        stdout = std::fopen("/dev/null", "w");
        m.root.calc_Tost_To(0, 5);
        std::fclose(stdout);
        stdout = saved;
    }
}

}  // namespace

BENCHMARK(BM_GridPointFast)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_GridPointLiteral)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_ToPassFast)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToPassLiteral)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
