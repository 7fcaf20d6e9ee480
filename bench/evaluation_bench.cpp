// Library benchmarks: one grid point and the To pass on generated models,
// through the flattened tree and through the node operations; and the grid
// pass of a whole run with its element files, with and without the XML
// report's rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "model_generator.h"
#include "rel_fast_tree.h"
#include "rel_modeling_light.h"
#include "rel_report_files.h"
#include "rel_report_room.h"
#include "rel_xml_report.h"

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

// The calculation of a whole run on the one-year grid (step 1 h, end 8760),
// every core, the element files written: the model the whole-run script
// generates at 1,000 nodes. Argument 1: the XML report's rows are kept too,
// as the engine keeps them with --report=xl (the report itself is written
// after the calculation and is not timed). The files go to TMPDIR.
void BM_RunYear(benchmark::State &state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kestor_bench_run_year";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "m.xml").string();
    kestor_bench::ModelShape shape;
    shape.nodes = 1000;
    shape.max_depth = 8;
    shape.part_kinds = 40;
    shape.time_scale = 0.05;
    std::ofstream(file) << kestor_bench::generate_model(2026, shape);
    std::FILE *saved = stdout;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<rel::relModelingLight>();
        m->model_file = file;
        m->load_model_e();
        m->start_time = 0;
        m->end_time = 8760;
        m->delta_time = 1;
        m->threads = 0;
        std::optional<rel::relXmlReportRows> rows;
        if (state.range(0) != 0) rows.emplace(m->root, rel::report_directory(file));
        stdout = std::fopen("/dev/null", "w");
        state.ResumeTiming();
        m->modeling_e(false);
        rel::close_report_files_e(*m);
        state.PauseTiming();
        std::fclose(stdout);
        stdout = saved;
        rows.reset();
        m.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_GridPointFast)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_GridPointLiteral)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_ToPassFast)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToPassLiteral)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunYear)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
