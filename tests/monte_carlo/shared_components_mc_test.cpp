// Monte Carlo experiments of shared components, fixed laws and "not" groups
// against hand formulas: two pump trains that share one supply (repaired or
// not), failures on demand, and trees that need a part to work.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mc_test_support.h"
#include "rel_shared_structure.h"
#include "test_support.h"

using kestor_test::McReport;
using kestor_test::McRun;
using kestor_test::simulate;

namespace {

std::string model(const std::string &maint_items, const std::string &tree)
{
    return "<?xml version=\"1.0\"?>\n<maint>" + maint_items + "</maint><print/><operation/>\n" + tree + "\n";
}

std::string unit(const std::string &label, const std::string &fail, const std::string &extra = "")
{
    return "<element type=\"element\" label=\"" + label + "\" count_or=\"1\"><fail " + fail + "/>" + extra +
           "</element>";
}

std::string group(const std::string &type, const std::string &label, const std::string &children)
{
    return "<element type=\"" + type + "\" label=\"" + label + "\" count_or=\"1\">" + children + "</element>";
}

std::string exp_law(double mean) { return "distr=\"exp\" med=\"" + std::to_string(mean) + "\" dev=\"0\""; }
std::string fixed_law(double p) { return "distr=\"fixed\" p=\"" + std::to_string(p) + "\""; }

// The supply, named where it stands, and a reference to it.
std::string supply(const std::string &extra = "")
{
    return "<element type=\"element\" name=\"supply\" label=\"Supply\" count_or=\"1\"><fail " + exp_law(1000) +
           "/>" + extra + "</element>";
}
const char *const supply_ref = "<element type=\"ref\" ref=\"supply\" label=\"Supply\"/>";

// Both trains lost: each train is lost with its pump or the supply (all of mean 1000 h).
std::string two_trains(bool reference_first, const std::string &supply_extra = "")
{
    const std::string a = reference_first ? std::string(supply_ref) : supply(supply_extra);
    const std::string b = reference_first ? supply(supply_extra) : std::string(supply_ref);
    return group("and", "Both trains lost",
                 group("or", "Train A", unit("Pump A", exp_law(1000)) + a) +
                     group("or", "Train B", unit("Pump B", exp_law(1000)) + b));
}

// Half-width that holds at every one of `points` grid points at once with
// probability 1 - 1e-4 (Hoeffding's bound for each, split over the points);
// for R(t), a distribution function in t, the Dvoretzky-Kiefer-Wolfowitz band.
double point_band(long long experiments, std::size_t points)
{
    return std::sqrt(std::log(2.0 * static_cast<double>(points) / 1e-4) / (2.0 * static_cast<double>(experiments)));
}
double curve_band(long long experiments) { return std::sqrt(std::log(2 / 1e-4) / (2.0 * static_cast<double>(experiments))); }

}  // namespace

// Without repair: the trains are lost once the supply has failed or both
// pumps have, Q(t) = qS + (1 - qS) qA qB, whichever of the two places the
// supply is written first in. Two supplies of their own would give
// (1 - (1 - qA)(1 - qS))^2: with every survival x = e^(-t/1000) a survival
// higher by x^3 (1 - x), up to 0.105, far outside the band.
TEST(MonteCarloShared, TwoTrainsSharingASupplyFollowTheHandFormula)
{
    McRun run;
    run.end = 2000;
    run.step = 100;
    run.experiments = 20000;
    const double band = curve_band(run.experiments);
    for (const bool reference_first : {false, true}) {
        const McReport r = simulate(model("", two_trains(reference_first)), run);
        ASSERT_EQ(r.table.size(), 20u);
        double farthest_from_apart = 0;
        for (const std::vector<double> &row : r.table) {
            const double x = std::exp(-row[0] / 1000), q = 1 - x;
            EXPECT_NEAR(row[1], 1 - (q + x * q * q), band) << reference_first << " t=" << row[0];
            EXPECT_EQ(row[1], row[4]) << "nothing is repaired";
            farthest_from_apart = std::max(farthest_from_apart, std::abs(row[1] - (1 - (1 - x * x) * (1 - x * x))));
        }
        EXPECT_GT(farthest_from_apart, 3 * band) << reference_first;
    }
}

// The supply found at once and repaired in an exponential time of mean 50 h:
// a two-state Markov process, down at t with probability
// U(t) = l / (l + m) (1 - e^(-(l + m) t)), l = 1/1000, m = 1/50. The pumps are
// not repaired, so A(t) = 1 - (U + (1 - U) qA qB). The supply's repairs are
// counted once, not once per place: m times the integral of U over the window.
TEST(MonteCarloShared, RepairedSharedSupplyFollowsTheMarkovAvailability)
{
    const std::string item = "<item id=\"1\" label=\"m\" interval=\"0\" detect=\"0\" coming=\"0\" supply=\"0\"/>";
    const std::string repaired = "<maint id=\"1\" repair_time=\"50\"/>";
    McRun run;
    run.end = 4000;
    run.step = 200;
    run.experiments = 20000;
    const double l = 1.0 / 1000, m = 1.0 / 50;
    const auto down = [&](double t) { return l / (l + m) * (1 - std::exp(-(l + m) * t)); };
    for (const bool reference_first : {false, true}) {
        const McReport r = simulate(model(item, two_trains(reference_first, repaired)), run);
        ASSERT_EQ(r.table.size(), 20u);
        const double band = point_band(run.experiments, r.table.size());
        for (const std::vector<double> &row : r.table) {
            const double t = row[0], u = down(t), qp = 1 - std::exp(-t / 1000);
            EXPECT_NEAR(row[4], 1 - (u + (1 - u) * qp * qp), band) << reference_first << " t=" << t;
        }
        const double repairs = m * l / (l + m) * (run.end - (1 - std::exp(-(l + m) * run.end)) / (l + m));
        const int supply_number = reference_first ? 6 : 3;  // the numbers of the nodes in reading order
        ASSERT_EQ(r.elements.size(), 1u);
        ASSERT_EQ(r.elements.count(supply_number), 1u);
        EXPECT_NEAR(r.elements.at(supply_number)[1], repairs, 0.1) << reference_first;
    }
}

// Fixed laws are decided once at time 0; a "not" group fails while its part
// works. R(t): no system failure up to t; A(t): the system works at t.
TEST(MonteCarloShared, FixedLawsAndNotGroupsByHand)
{
    const auto lives = [](double t) { return std::exp(-t / 1000); };
    const struct {
        const char *what;
        std::string tree;
        std::function<double(double)> r, a;
    } cases[] = {
        {"failure on demand", group("or", "S", unit("D", fixed_law(0.3))), [](double) { return 0.7; },
         [](double) { return 0.7; }},
        {"not over a life: failed from the start, working once the part fails",
         group("not", "S", unit("E", exp_law(1000))), [](double) { return 0.0; },
         [&](double t) { return 1 - lives(t); }},
        {"a demand failure and a part that must still work",
         group("and", "S", unit("D", fixed_law(0.5)) + group("not", "N", unit("E", exp_law(1000)))),
         [](double) { return 0.5; }, [&](double t) { return 1 - 0.5 * lives(t); }},
        {"house events true and false",
         group("or", "S", group("and", "G", unit("H", fixed_law(1)) + unit("E", exp_law(1000))) +
                              unit("F", fixed_law(0))),
         lives, lives},
        {"a part and its own negation never fail together: no failure and repair at once",
         group("and", "S",
               "<element type=\"element\" name=\"e\" label=\"E\" count_or=\"1\"><fail " + exp_law(1000) +
                   "/></element>" + group("not", "N", "<element type=\"ref\" ref=\"e\" label=\"E\"/>")),
         [](double) { return 1.0; }, [](double) { return 1.0; }},
    };
    McRun run;
    run.end = 2000;
    run.step = 100;
    run.experiments = 20000;
    for (const auto &c : cases) {
        const McReport r = simulate(model("", c.tree), run);
        ASSERT_EQ(r.table.size(), 20u) << c.what;
        const double band = point_band(run.experiments, r.table.size());
        for (const std::vector<double> &row : r.table) {
            EXPECT_NEAR(row[1], c.r(row[0]), curve_band(run.experiments)) << c.what << " t=" << row[0];
            EXPECT_NEAR(row[4], c.a(row[0]), band) << c.what << " t=" << row[0];
        }
    }
}

// A failure on demand has no life to repair: maintenance on it is refused by name.
TEST(MonteCarloShared, MaintenanceOfAFixedLawIsRefusedByName)
{
    const std::string xml = model("<item id=\"1\" label=\"m\" interval=\"0\" detect=\"0\" coming=\"0\" supply=\"0\"/>",
                                  group("or", "S", unit("Operator", fixed_law(0.01), "<maint id=\"1\" repair_time=\"1\"/>")));
    McRun run;
    run.experiments = 10;
    const kestor_test::McRefusal refused = kestor_test::refusal(xml, run);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.message.find("Monte Carlo: element [1] Operator: a fixed law"), std::string::npos)
        << refused.message;
    run.no_maint = true;
    const McReport r = simulate(xml, run);
    EXPECT_EQ(r.table.size(), 100u);
}

// The calculation and the experiments of one model with its shared supply
// under maintenance: the calculated P(t) of the root, exact over the shared
// supply, is the experiments' R(t) (no failure of the system up to t; the
// supply's repair comes after the failure it causes), within the band.
TEST(MonteCarloShared, CalculatedCurveOfAMaintainedSharedSupplyAgreesWithTheExperiments)
{
    const std::string xml = model("<item id=\"1\" label=\"m\" interval=\"0\" detect=\"0\" coming=\"0\" supply=\"0\"/>",
                                  two_trains(false, "<maint id=\"1\" repair_time=\"50\"/>"));
    McRun run;
    run.end = 3000;
    run.step = 150;
    run.experiments = 20000;
    const McReport r = simulate(xml, run);
    ASSERT_EQ(r.table.size(), 20u);
    kestor_test::ScratchDir dir;
    rel::relModelingLight calculated;
    kestor_test::load_model(calculated, dir.path().string(), xml, false);
    rel::relSharedStructure::attach_e(calculated.root);
    for (const std::vector<double> &row : r.table) {
        double q = 0;
        calculated.root.cdf_fail_e(q, row[0], false);
        EXPECT_NEAR(row[1], 1 - q, curve_band(run.experiments)) << "t=" << row[0];
    }
}
