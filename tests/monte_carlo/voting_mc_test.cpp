// Monte Carlo experiments of votes and common causes against closed forms:
// a 2-out-of-3 exponential group and voted units without repair, and the
// common shocks of beta elements at beta times the unit's rate.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "mc_test_support.h"
#include "test_support.h"

using kestor_test::McReport;
using kestor_test::McRun;
using kestor_test::simulate;

namespace {

std::string model(const std::string &tree)
{
    return "<?xml version=\"1.0\"?>\n<maint/><print/><operation/>\n<element type=\"or\" label=\"System\" count_or=\"1\">" +
           tree + "</element>\n";
}

std::string exp_unit(const std::string &label, const std::string &count)
{
    return "<element type=\"element\" label=\"" + label + "\" " + count +
           "><fail distr=\"exp\" med=\"1000\" dev=\"0\"/></element>";
}

// R(t) of the experiments within the Dvoretzky-Kiefer-Wolfowitz band of the
// exact survival at every grid point at once (probability 1 - 1e-4).
void expect_survival(const std::string &what, const std::string &xml, const std::function<double(double)> &exact)
{
    McRun run;
    run.end = 4000;
    run.step = 100;
    run.experiments = 20000;
    const double band = std::sqrt(std::log(2 / 1e-4) / (2.0 * static_cast<double>(run.experiments)));
    const McReport r = simulate(xml, run);
    ASSERT_EQ(r.table.size(), 40u) << what;
    for (const std::vector<double> &row : r.table) EXPECT_NEAR(row[1], exact(row[0]), band) << what << " t=" << row[0];
}

}  // namespace

TEST(MonteCarloVoting, TwoOutOfThreeWithoutRepairIsTheBinomialTail)
{
    const auto two_of_three = [](double t) {
        const double q = 1 - std::exp(-t / 1000);
        return 1 - (3 * q * q * (1 - q) + q * q * q);
    };
    expect_survival("vote group",
                    model("<element type=\"vote\" k=\"2\" label=\"2oo3\" count_or=\"1\">" + exp_unit("A", "count_or=\"1\"") +
                          exp_unit("B", "count_or=\"1\"") + exp_unit("C", "count_or=\"1\"") + "</element>"),
                    two_of_three);
    expect_survival("voted units", model(exp_unit("U", "count_vote=\"3\" count_k=\"2\"")), two_of_three);
}

// Shocks at beta / mean fail every working unit at once; the units' own
// failures come at (1 - beta) / mean. Three parallel units without repair
// survive while no shock has come and one of them has not failed on its own.
TEST(MonteCarloVoting, CommonShocksComeAtBetaTimesTheRate)
{
    for (double beta : {0.25, 1.0}) {
        const auto exact = [beta](double t) {
            const double own = 1 - std::exp(-(1 - beta) * t / 1000);
            return std::exp(-beta * t / 1000) * (1 - own * own * own);
        };
        char attributes[64];
        std::snprintf(attributes, sizeof attributes, "count_and=\"3\" beta=\"%g\"", beta);
        expect_survival("beta " + std::to_string(beta), model(exp_unit("U", attributes)), exact);
    }
}

// The calculation and the experiments take beta alike: the calculated P(t) of a
// 2-out-of-3 element and of a pair with common causes lies within the 95 %
// interval of the simulated R(t) wherever the two splits of beta (of the rate
// or of the probability) would be told apart, up to where R has nearly gone.
TEST(MonteCarloVoting, CalculationAgreesWithTheExperimentsOnCommonCauses)
{
    const std::string xml = model(exp_unit("PT", "count_vote=\"3\" count_k=\"2\" beta=\"0.1\"") +
                                  "<element type=\"element\" label=\"SDV\" count_and=\"2\" beta=\"0.2\">"
                                  "<fail distr=\"exp\" med=\"4000\" dev=\"0\"/></element>");
    McRun run;
    run.end = 2000;
    run.step = 500;
    run.experiments = 20000;
    const McReport r = simulate(xml, run);
    kestor_test::ScratchDir dir;
    rel::relModelingLight calculated;
    kestor_test::load_model(calculated, dir.path().string(), xml, false);
    ASSERT_EQ(r.table.size(), 4u);
    for (const std::vector<double> &row : r.table) {
        double q = 0;
        calculated.root.cdf_fail_e(q, row[0], false);
        EXPECT_GE(1 - q, row[2]) << "t=" << row[0];
        EXPECT_LE(1 - q, row[3]) << "t=" << row[0];
    }
}

// Refused by name, in the library and by the engine before any report is touched.
TEST(MonteCarloVoting, CommonCauseOfANonExponentialLawIsRefusedByName)
{
    const std::string xml = model("<element type=\"element\" label=\"Worn valve\" count_and=\"2\" beta=\"0.1\">"
                                  "<fail distr=\"weibull\" med=\"1000\" dev=\"2\"/></element>");
    const char *const message =
        "Monte Carlo: element [1] Worn valve: a common cause (beta) is simulated only for an exponential law";
    McRun run;
    run.experiments = 10;
    const kestor_test::McRefusal refused = kestor_test::refusal(xml, run);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.message.find(message), std::string::npos) << refused.message;
    kestor_test::ScratchDir dir;
    kestor_test::write_file(dir.file("m.xml"), xml);
    const auto r = kestor_test::run_program(KESTOR_ENGINE, {"--model=m.xml", "--calc=mc", "--et=100", "--dt=10"},
                                            dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_FALSE(kestor_test::file_exists(dir.file("m.xml.txt")));
    EXPECT_FALSE(kestor_test::file_exists(dir.file("m.xml.mc.txt")));
}
