// kestor_bench_importance: the cost of the importance measures at 10 time
// points against the one-year grid pass (8760 points, step 1 h) of the same
// generated model. Both are timed as evaluation alone, without report files,
// so the grid pass is the lower bound of what a real run spends on it.
//   kestor_bench_importance [nodes] [time scale] [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "model_generator.h"
#include "rel_exception.h"
#include "rel_fast_tree.h"
#include "rel_importance.h"
#include "rel_modeling_light.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv)
{
    kestor_bench::ModelShape shape;
    shape.nodes = argc > 1 ? std::atoi(argv[1]) : 5000;
    shape.time_scale = argc > 2 ? std::atof(argv[2]) : 0.05;
    const auto seed = static_cast<std::uint32_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 2026);

    const std::string file =
        (std::filesystem::temp_directory_path() / ("kestor_importance_bench_" + std::to_string(getpid()) + ".xml")).string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << kestor_bench::generate_model(seed, shape);
    }
    rel::relModelingLight model;
    model.model_file = file;
    model.load_model_e();
    std::filesystem::remove(file);
    int nodes = 0;
    for (auto n : rel::importance_e(model.root, 0)) nodes += n.node != nullptr;

    // The grid pass: every node's point at 0, 1, ..., 8759 h.
    auto start = std::chrono::steady_clock::now();
    {
        rel::relFastTree tree(model.root);
        for (double t = 0; t < 8760; t = t + 1) {
            try {
                if (tree.usable())
                    tree.calc_point_e(t);
                else
                    model.root.calc_fail_e(t, false);
            } catch (const rel::relException &) {
                // a point that cannot be evaluated is left out, as in a run
            }
        }
    }
    const double grid = seconds_since(start);

    // Ten time points spread over the year, every measure of every node.
    start = std::chrono::steady_clock::now();
    double sink = 0;
    for (int i = 1; i <= 10; ++i)
        for (const rel::relImportance &m : rel::importance_e(model.root, 876.0 * i)) sink += m.birnbaum;
    const double importance = seconds_since(start);

    std::printf("%-7s %14s %14s %10s\n", "nodes", "year_grid_s", "importance_s", "ratio");
    std::printf("%-7d %14.4f %14.4f %10.4f\n", nodes, grid, importance, importance / grid);
    return sink < 0 ? 1 : 0;  // keeps the measures from being optimised away
}
