// The example models under examples/, each run by the real engine and one of
// its figures compared with the closed form or hand calculation stated in the
// model's comment.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;

namespace {

// The MTTF of the engine is the left rectangle sum of P(t) with the grid step:
// for a step of 1 hour it lies about P(0)/2 = 0.5 hour above the integral.
constexpr double rectangle_rule_excess = 0.5;

struct ExampleRun {
    ScratchDir dir;
    std::string model;
    kestor_test::ProgramResult result;
};

// Copies examples/<name> into a scratch directory and runs the engine on it.
void run_example(ExampleRun &run, const std::string &name, std::vector<std::string> options)
{
    namespace fs = std::filesystem;
    run.model = run.dir.file(name);
    fs::copy_file(fs::path(KESTOR_SOURCE_DIR) / "examples" / name, run.model);
    options.insert(options.begin(), "--model=" + run.model);
    run.result = run_program(KESTOR_ENGINE, options, run.dir.path().string());
    ASSERT_EQ(run.result.status, 0) << run.result.err;
}

// The number after "<label>\t" in the element file of node index.
double element_figure(const ExampleRun &run, int index, const std::string &label)
{
    std::istringstream in(read_file(run.model + "." + std::to_string(index) + ".txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(label + "\t", 0) == 0) return std::stod(line.substr(label.size() + 1));
    }
    ADD_FAILURE() << "no line " << label << " in the element file of node " << index;
    return NAN;
}

}  // namespace

TEST(ExampleModels, SeriesParallelMttfIsTheClosedForm)
{
    ExampleRun run;
    run_example(run, "series_parallel.xml", {"--et=2000", "--dt=1"});
    const double a = 1.0 / 1000, b = 1.0 / 2000;
    const double mttf = 2 / (a + b) - 1 / (2 * a + b);  // 933.33 h
    EXPECT_NEAR(element_figure(run, 0, "MTTF"), mttf + rectangle_rule_excess, 0.05);
    const double t = 100;
    EXPECT_NEAR(element_figure(run, 0, "P(100)"), (2 * std::exp(-a * t) - std::exp(-2 * a * t)) * std::exp(-b * t),
                5e-6);
}

TEST(ExampleModels, SparePartsGiveTheErlangMttfAndTheStockAvailability)
{
    ExampleRun run;
    run_example(run, "spare_parts.xml", {"--et=8760", "--dt=1"});
    // Four sensors of mean 10000 h, two spare parts: the time to the second
    // failure of a Poisson stream of rate 4/10000 has the mean 2 x 10000 / 4.
    EXPECT_NEAR(element_figure(run, 1, "MTTF"), 5000 + rectangle_rule_excess, 0.05);
    const double rho = 4 * 336 / 10000.0;  // failures of the four sensors during one supply time
    EXPECT_NEAR(element_figure(run, 1, "Kspta"), 1 - rho * rho / ((rho + 1) * 2 + rho * rho), 5e-6);
    EXPECT_NEAR(element_figure(run, 1, "MTTR"), (8 * 4 + 2 + 4) * (1 - std::exp(-4 * 720 / 10000.0)), 5e-5);
}

TEST(ExampleModels, OperationsKeepOnlyTheirElements)
{
    const struct {
        const char *option;
        double rate;  // per hour, sum over the parts that work in the operation
        const char *removed;
    } cases[] = {
        {"--operation=1", 1.0 / 5000 + 1.0 / 20000, "Remove not selected operation 1 element [2]\n"},
        {"--operation=2", 1.0 / 5000 + 1.0 / 8000 + 1.0 / 20000, ""},
    };
    for (const auto &c : cases) {
        ExampleRun run;
        run_example(run, "operations.xml", {c.option, "--et=2000", "--dt=1"});
        EXPECT_NEAR(element_figure(run, 0, "P(1000)"), std::exp(-1000 * c.rate), 5e-6) << c.option;
        if (*c.removed) {
            EXPECT_NE(run.result.out.find(c.removed), std::string::npos) << run.result.out;
        } else {
            EXPECT_EQ(run.result.out.find("Remove not selected operation"), std::string::npos) << run.result.out;
        }
    }
}

// The safety function of voted transmitters and redundant valves with common
// causes: P(year) of the function and of each part, the hand values of the
// example's comment (the shared cause at beta times the unit's rate, the
// units' own failures at 1 - beta times it).
TEST(ExampleModels, SafetyFunctionWithCommonCausesIsTheClosedForm)
{
    ExampleRun run;
    run_example(run, "sis_2oo3.xml", {"--et=8760", "--dt=24"});
    const struct {
        int node;
        double p;
    } expected[] = {{0, 0.979324593}, {1, 1 - 0.00366027060}, {2, 1 - 0.00872174299}, {3, 1 - 0.00842942132}};
    for (const auto &e : expected) EXPECT_NEAR(element_figure(run, e.node, "P(year)"), e.p, 1e-6) << "node " << e.node;
}

TEST(ExampleModels, SharedSupplyIsOneComponentOfBothTrains)
{
    ExampleRun run;
    run_example(run, "shared_supply.xml", {"--et=1000", "--dt=1"});
    const double p = 1.0 / 5000, s = 1.0 / 50000, t = 1000;
    EXPECT_NEAR(element_figure(run, 0, "MTTF"), 2 / (s + p) - 1 / (s + 2 * p) + rectangle_rule_excess, 0.05);
    EXPECT_NEAR(element_figure(run, 0, "P(1000)"), std::exp(-s * t) * (2 * std::exp(-p * t) - std::exp(-2 * p * t)),
                5e-6);
    // The reference shows the supply's own figures.
    EXPECT_EQ(element_figure(run, 6, "P(1000)"), element_figure(run, 3, "P(1000)"));
}
