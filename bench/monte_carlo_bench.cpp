// kestor_bench_monte_carlo: speed of the Monte Carlo experiments on the example
// model and on a generated 1,000-node model, one year on a daily grid, with one
// thread and with two: experiments per second, simulated events per second per
// core, and the speed-up from one to two threads.
//   kestor_bench_monte_carlo <source dir> [experiments for the example] [experiments for 1,000 nodes]
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model_generator.h"
#include "rel_modeling_light.h"
#include "rel_monte_carlo.h"
#include "rel_monte_carlo_report.h"

namespace {

struct Timing {
    double seconds = 0;      // wall clock
    double cpu_seconds = 0;  // of the whole process, all threads
    long long events = 0;
};

double process_cpu_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long long events_in(const std::string &report)
{
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Events\t", 0) == 0) return std::atoll(line.c_str() + 7);
    }
    return 0;
}

Timing measure(const std::string &model_text, long long experiments, int threads)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kestor_bench_mc.xml";
    std::ofstream(file) << model_text;
    rel::relModelingLight model;
    model.model_file = file.string();
    model.load_model_e();
    model.start_time = 0;
    model.grid_end = 8760;
    model.grid_step = 24;
    model.grid_points = 365;
    rel::relMonteCarloSettings settings;
    settings.experiments = experiments;
    settings.threads = threads;
    settings.progress = false;
    const double cpu_start = process_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    rel::run_monte_carlo_e(model, settings);
    const auto stop = std::chrono::steady_clock::now();
    Timing t;
    t.seconds = std::chrono::duration<double>(stop - start).count();
    t.cpu_seconds = process_cpu_seconds() - cpu_start;
    t.events = events_in(rel::monte_carlo_report_name(model.model_file));
    std::filesystem::remove(file);
    std::filesystem::remove(rel::monte_carlo_report_name(model.model_file));
    return t;
}

// Events per second per core are taken on the processor time the run had,
// so that they stay meaningful on a busy machine; the speed-up is on the wall
// clock and needs two idle cores.
void row(const char *name, const std::string &model_text, long long experiments)
{
    // The better of three runs each: the machine is shared.
    Timing one, two;
    for (int i = 0; i < 3; ++i) {
        const Timing a = measure(model_text, experiments, 1);
        if (i == 0 || a.seconds < one.seconds) one = a;
        const Timing b = measure(model_text, experiments, 2);
        if (i == 0 || b.seconds < two.seconds) two = b;
    }
    std::printf("%-22s %11lld %12lld %9.3f %9.3f %11.0f %14.0f %14.0f %8.2f\n", name, experiments, one.events,
                one.seconds, two.seconds, experiments / one.seconds, one.events / one.cpu_seconds,
                two.events / two.cpu_seconds, one.seconds / two.seconds);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <source dir> [experiments example] [experiments 1000 nodes]\n", argv[0]);
        return 2;
    }
    const long long small = argc > 2 ? std::atoll(argv[2]) : 200000;
    const long long large = argc > 3 ? std::atoll(argv[3]) : 2000;
    std::ifstream example(std::string(argv[1]) + "/examples/pumping_station.xml");
    std::stringstream example_text;
    example_text << example.rdbuf();
    kestor_bench::ModelShape shape;
    shape.nodes = 1000;
    shape.time_scale = 0.05;

    std::printf("%-22s %11s %12s %9s %9s %11s %14s %14s %8s\n", "model", "experiments", "events", "1 thr s",
                "2 thr s", "exp/s 1 thr", "ev/s/core 1 thr", "ev/s/core 2 thr", "speed-up");
    row("example", example_text.str(), small);
    row("generated 1,000 nodes", kestor_bench::generate_model(2026, shape), large);
    return 0;
}
