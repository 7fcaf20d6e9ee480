// Experiments whose histories barely advance: refused before any is run,
// with the element named, and a running experiment that sees far more events
// than its model makes is stopped; a long experiment tells of its progress.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mc_test_support.h"
#include "rel_exception.h"
#include "rel_monte_carlo_grid.h"
#include "rel_monte_carlo_history.h"
#include "rel_monte_carlo_structure.h"
#include "rel_monte_carlo_workload.h"
#include "test_support.h"

using kestor_test::McRun;
using kestor_test::simulate;

namespace {

// One maintained element: the crew item's times and the repair time given.
std::string maintained_unit(const std::string &fail, const std::string &item_times, const std::string &repair_time)
{
    return "<?xml version=\"1.0\"?>\n<maint><item id=\"1\" label=\"crew\" " + item_times +
           "/></maint><print/><operation/>\n<element type=\"or\" label=\"System\">"
           "<element type=\"element\" label=\"Unit\"><fail " +
           fail + "/><maint id=\"1\" repair_time=\"" + repair_time + "\"/></element></element>\n";
}

const char *const no_delays = "interval=\"0\" detect=\"0\" coming=\"0\" supply=\"0\"";

}  // namespace

// Each of these would run for minutes or for ever, one experiment on one
// thread: the expected events of one unit in one experiment are far above
// the bound, and the run ends at once with the element and its figures named.
TEST(MonteCarloBounds, HistoriesThatBarelyAdvanceAreRefusedUpFront)
{
    const struct {
        const char *what;
        std::string xml;
        const char *detail;
    } cases[] = {
        {"normal life of mean -1e30, repairs of 1e-30 h",
         maintained_unit("distr=\"normal\" med=\"-1e30\" dev=\"1\"", no_delays, "1e-30"),
         "element [1] Unit would fail and be repaired about 8.76e+33 times per unit in one experiment"},
        {"exponential life of mean 1e-6 h, repairs of 1e-6 h",
         maintained_unit("distr=\"exp\" med=\"1e-6\" dev=\"0\"", no_delays, "1e-6"),
         // 8760 h / (1e-6 + 1e-6) h = 4.38e9 cycles
         "element [1] Unit would fail and be repaired about 4.38e+09 times per unit in one experiment (mean life 1e-06 h, "
         "mean time down 1e-06 h, window 8.76e+03 h)"},
    };
    for (const auto &c : cases) {
        McRun run;
        run.end = 8760;
        run.step = 876;
        run.experiments = 1;
        run.threads = 1;
        try {
            simulate(c.xml, run);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const rel::relException &e) {
            EXPECT_EQ(e.getcode(), 1) << c.what;
            EXPECT_NE(e.getmessage().find(c.detail), std::string::npos) << c.what << ": " << e.getmessage();
        }
    }
}

// Expected events by hand: a unit cycles through a life and a time down,
// two events a cycle without spare parts (failure, repair), four with them
// (failure, crew, delivery, repair), and a stock lets at most stock / supply
// repairs an hour go ahead. Window 1000 h.
TEST(MonteCarloBounds, ExpectedEventsOfAnExperimentByHand)
{
    const struct {
        const char *what;
        std::string xml;
        int spare_parts;
        double events;
    } cases[] = {
        // 1 + 4 * 1000 / (10 + 0.5 * 4 + 1 + 2 + 5): life 10, half a period of 4, detect 1, crew 2, repair 5
        {"exponential, every delay", maintained_unit("distr=\"exp\" med=\"10\" dev=\"0\"",
                                                     "interval=\"4\" detect=\"1\" coming=\"2\" supply=\"0\"", "5"),
         0, 1 + 4 * 1000.0 / 20},
        // Weibull mean 100 * Gamma(1 + 1/2) = 88.6227
        {"Weibull, repairs only", maintained_unit("distr=\"weibull\" med=\"100\" dev=\"2\"", no_delays, "11.3773"), 0,
         1 + 4 * 1000.0 / (88.62269 + 11.3773)},
        // 3 spares delivered 300 h after use: 0.01 repairs an hour at most
        {"spare parts slower than the failures", maintained_unit("distr=\"exp\" med=\"1\" dev=\"0\"",
                                                                  "interval=\"0\" detect=\"0\" coming=\"0\" supply=\"300\"", "0"),
         3, 1 + 4 * 1000.0 * 3 / 300},
    };
    for (const auto &c : cases) {
        kestor_test::ScratchDir dir;
        rel::relModelingLight model;
        kestor_test::load_model(model, dir.path().string(), c.xml, false);
        model.root.children[0]->exp_or_spta = c.spare_parts;
        const rel::relMcStructure structure(model.root);
        const rel::relMcWorkload load = rel::mc_workload(structure, 1000);
        EXPECT_NEAR(load.events, c.events, 1e-5 * c.events) << c.what;
        EXPECT_EQ(load.busiest, 0) << c.what;
    }
}

// An experiment past its event limit stops with the element named, after
// telling of its progress every so many events.
TEST(MonteCarloBounds, AnExperimentPastItsLimitStopsAndToldOfItsProgress)
{
    // Lives of 1e-3 h repaired at once: two events every 1e-3 h.
    kestor_test::ScratchDir dir;
    rel::relModelingLight model;
    kestor_test::load_model(model, dir.path().string(),
                            maintained_unit("distr=\"exp\" med=\"1e-3\" dev=\"0\"", no_delays, "0"), false);
    const rel::relMcStructure structure(model.root);
    const rel::relMcGrid grid(0, 1e6, 1e5, 10);
    std::vector<double> seen;
    constexpr long long every = 1 << 16;
    rel::relMcHistory history(
        structure, grid, 1, 1.5 * every,
        [&](long long experiment, double t) {
            EXPECT_EQ(experiment, 4);
            seen.push_back(t);
        },
        every);
    rel::relMcTally tally(grid.points.size(), structure.elements.size());
    try {
        history.run(4, tally);
        ADD_FAILURE() << "no error";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 1);
        EXPECT_NE(e.getmessage().find("experiment 5 saw more than 98304 events"), std::string::npos) << e.getmessage();
        EXPECT_NE(e.getmessage().find("element [1] Unit"), std::string::npos) << e.getmessage();
    }
    // One line at 2^16 events, about 2^15 cycles of 1e-3 h in: t near 32.8 h.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 32.768, 2);
}

// An experiment of many events shows where its history is on standard
// output: 40 units of mean life 0.02 h repaired in 0.02 h make some 17.5
// million events over a year, one line past 2^24 of them.
TEST(MonteCarloBounds, ALongExperimentShowsItsProgress)
{
    kestor_test::ScratchDir dir;
    kestor_test::write_file(dir.file("m.xml"),
                            "<maint><item id=\"1\" label=\"crew\" interval=\"0\" detect=\"0\" coming=\"0\" supply=\"0\"/>"
                            "</maint><element type=\"or\" label=\"Root\"><element type=\"element\" label=\"Unit\" "
                            "count_or=\"40\"><fail distr=\"exp\" med=\"0.02\"/><maint id=\"1\" repair_time=\"0.02\"/>"
                            "</element></element>");
    const auto r = kestor_test::run_program(
        KESTOR_ENGINE, {"--model=m.xml", "--et=8760", "--dt=876", "--calc=mc", "--mc-runs=1", "--threads=1"},
        dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t line = r.out.find("Monte Carlo experiment 1 t:");
    ASSERT_NE(line, std::string::npos) << r.out;
    // 2^24 events of 40 units at two a cycle of 0.04 h: about t = 8389 h.
    const double t = std::stod(r.out.substr(line + 27, 6));
    EXPECT_NEAR(t, 8389, 100);
    EXPECT_EQ(r.out.find("Monte Carlo experiment 1 t:", line + 1), std::string::npos);
    EXPECT_NE(r.out.find("Monte Carlo experiments:1 of 1\r\n"), std::string::npos) << r.out;
}
