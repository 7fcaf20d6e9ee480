// Voting groups, voted counts and common-cause (beta-factor) elements: closed
// forms, the two evaluations bit for bit, and the "or" / "and" limits of a vote.
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_failure_probability.h"
#include "rel_fast_tree.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using namespace rel;

namespace {

// C(n, j) q^j (1 - q)^(n - j) summed for j >= k, term by term as a textbook does.
// Terms above last are left out (they vanish for the large counts tested).
double binomial_tail(int n, int k, double q, int last = 0)
{
    double sum = 0;
    for (int j = k; j <= (last ? last : n); ++j) {
        double c = 1;
        for (int i = 1; i <= j; ++i) c = c * (n - j + i) / i;
        sum += c * std::pow(q, j) * std::pow(1 - q, n - j);
    }
    return sum;
}

void expect_relative(double got, double expected, double tolerance, const std::string &what)
{
    EXPECT_LE(std::fabs(got - expected), tolerance * std::fabs(expected)) << what << ": got " << got << ", expected "
                                                                         << expected;
}

// A model loaded from its tree text, every node numbered as after a load.
struct Loaded {
    kestor_test::ScratchDir dir;
    relModelingLight model;
    explicit Loaded(const std::string &tree)
    {
        kestor_test::write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n" + tree);
        model.model_file = dir.file("m.xml");
        model.load_model_e();
    }
};

// The root's Q at t by the node operations and by the flattened evaluation, which must agree to the bit.
double root_q(relModelingLight &m, double t)
{
    double reference = -1;
    m.root.cdf_fail_e(reference, t, false);
    relFastTree fast(m.root);
    EXPECT_TRUE(fast.usable());
    fast.calc_point_e(t);
    const double flattened = m.root.value.fail_probability;
    EXPECT_EQ(std::memcmp(&reference, &flattened, sizeof reference), 0) << reference << " " << flattened;
    return reference;
}

std::string exp_leaf(const std::string &label, double mean, const std::string &count = "count_or=\"1\"")
{
    char med[64];
    std::snprintf(med, sizeof med, "%.17g", mean);
    return "<element type=\"element\" label=\"" + label + "\" " + count + "><fail distr=\"exp\" med=\"" + med +
           "\" dev=\"0\"/></element>";
}

// The exponential unit's Q at t, its mean read in single precision as a model file reads it.
double exp_q(double mean, double t) { return -std::expm1(-t / static_cast<double>(static_cast<float>(mean))); }

}  // namespace

TEST(Voting, TailsOfIndependentUnits)
{
    const double q3[] = {0.2, 0.2, 0.2};
    EXPECT_NEAR(at_least_k_failed(q3, 2), 0.104, 1e-16);
    const double mixed[] = {0.1, 0.2, 0.3};
    // 2 of 3: q1 q2 (1 - q3) + q1 (1 - q2) q3 + (1 - q1) q2 q3 + q1 q2 q3
    EXPECT_NEAR(at_least_k_failed(mixed, 2), 0.1 * 0.2 * 0.7 + 0.1 * 0.8 * 0.3 + 0.9 * 0.2 * 0.3 + 0.1 * 0.2 * 0.3,
                1e-16);
    const struct {
        int n, k;
        double q;
    } identical[] = {{3, 2, 0.2}, {5, 3, 0.01}, {10, 4, 0.5}, {4, 2, 0.999}, {7, 1, 0.05}, {7, 7, 0.6}, {3, 2, 1e-30},
                     {20, 10, 1e-8}};
    for (const auto &c : identical) {
        const std::string what = std::to_string(c.k) + " of " + std::to_string(c.n);
        expect_relative(at_least_k_of_n(c.q, c.n, c.k), binomial_tail(c.n, c.k, c.q), 1e-13, what);
        expect_relative(fold_voted(c.q, c.n, false, c.k), binomial_tail(c.n, c.k, c.q), 1e-13, what);
    }
    // Tiny probabilities keep their digits: 2 of 3 at 1e-30 is 3e-60 - 2e-90.
    expect_relative(at_least_k_of_n(1e-30, 3, 2), 3e-60, 1e-15, "2 of 3 at 1e-30");
    const double tiny[] = {1e-30, 2e-30, 3e-30};
    expect_relative(at_least_k_failed(tiny, 2), 1e-30 * 2e-30 + 1e-30 * 3e-30 + 2e-30 * 3e-30, 1e-15, "tiny mixed");
    // Large counts from the binomial tails, on both sides of the mean.
    expect_relative(at_least_k_of_n(1e-6, 2000, 3), binomial_tail(2000, 3, 1e-6, 12), 1e-9, "3 of 2000");
    const auto log_space_tail = [](int n, int k, double q) {
        double sum = 0;
        for (int j = k; j <= n; ++j)
            sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) + j * std::log(q) +
                            (n - j) * std::log1p(-q));
        return sum;
    };
    expect_relative(at_least_k_of_n(0.3, 1500, 400), log_space_tail(1500, 400, 0.3), 1e-9, "400 of 1500, below the mean");
    expect_relative(at_least_k_of_n(0.3, 1500, 480), log_space_tail(1500, 480, 0.3), 1e-9, "480 of 1500, above the mean");
}

TEST(Voting, VotedCountsAndGroupsInTheTree)
{
    const double t = 1000;
    const double a = exp_q(4000, t), b = exp_q(9000, t), c = exp_q(2500, t);
    Loaded group("<element type=\"vote\" k=\"2\" label=\"2oo3\" count_or=\"1\">" + exp_leaf("A", 4000) +
                 exp_leaf("B", 9000) + exp_leaf("C", 2500) + "</element>");
    expect_relative(root_q(group.model, t), a * b * (1 - c) + a * (1 - b) * c + (1 - a) * b * c + a * b * c, 1e-14,
                    "2 of 3 distinct");
    Loaded counted("<element type=\"or\" label=\"R\" count_or=\"1\">" +
                   exp_leaf("P", 4000, "count_vote=\"5\" count_k=\"3\"") + "</element>");
    expect_relative(root_q(counted.model, t), binomial_tail(5, 3, a), 1e-14, "3 of 5 identical");
    // At 1e-24 h each unit's q is 1e-30 and the 2-of-3 is 3e-60 to its last digits.
    const double tiny = exp_q(1000000, 1e-24);
    Loaded small("<element type=\"vote\" k=\"2\" label=\"2oo3\" count_or=\"1\">" + exp_leaf("A", 1000000) +
                 exp_leaf("B", 1000000) + exp_leaf("C", 1000000) + "</element>");
    expect_relative(root_q(small.model, 1e-24), 3 * tiny * tiny * (1 - tiny) + tiny * tiny * tiny, 1e-14, "2 of 3 at 1e-30");
    Loaded small_beta("<element type=\"or\" label=\"R\" count_or=\"1\">" +
                      exp_leaf("P", 1000000, "count_vote=\"3\" count_k=\"2\" beta=\"0.5\"") + "</element>");
    // Half the rate each: the shared cause and every unit's own failures at 5e-31.
    const double half = exp_q(2000000, 1e-24);
    expect_relative(root_q(small_beta.model, 1e-24), half + (1 - half) * (3 * half * half * (1 - half) + half * half * half),
                    1e-14, "beta 2 of 3 at 1e-30");
    // A voted group counted twice in series, a vote of votes.
    Loaded nested("<element type=\"vote\" k=\"2\" label=\"R\" count_or=\"1\">"
                  "<element type=\"vote\" k=\"2\" label=\"V\" count_or=\"2\">" +
                  exp_leaf("A", 4000) + exp_leaf("B", 9000) + exp_leaf("C", 2500) + "</element>" +
                  exp_leaf("D", 4000) + exp_leaf("E", 9000, "count_vote=\"3\" count_k=\"3\"") + "</element>");
    const double v = a * b * (1 - c) + a * (1 - b) * c + (1 - a) * b * c + a * b * c;
    const double v2 = 1 - (1 - v) * (1 - v), d = a, e = b * b * b;
    expect_relative(root_q(nested.model, t), v2 * d * (1 - e) + v2 * (1 - d) * e + (1 - v2) * d * e + v2 * d * e, 1e-13,
                    "nested votes");
}

// The shared cause takes beta of each unit's rate and the units keep 1 - beta
// of it: an exponential unit of rate l gives the element the survival
// e^(-beta l t) R_units(e^(-(1 - beta) l t)), R_units that of independent units.
TEST(Voting, BetaFactorSplitsTheUnitsRate)
{
    const double mean = 20000;
    const auto rate_part = [mean](double share, double t) { return std::exp(-share * t / static_cast<float>(mean)); };
    const auto one_of_two = [](double s) { return 1 - (1 - s) * (1 - s); };
    const auto two_of_three = [](double s) { return s * s * s + 3 * s * s * (1 - s); };
    const struct {
        const char *units;
        const char *beta_text;
        std::function<double(double)> survives;  // R_units of one unit's survival
    } cases[] = {
        {"count_and=\"2\"", "0.1", one_of_two},
        {"count_vote=\"3\" count_k=\"2\"", "0.05", two_of_three},
        {"count_vote=\"3\" count_k=\"2\"", "0.5", two_of_three},
        {"count_vote=\"4\" count_k=\"3\"", "0.2", [](double s) { return s * s * s * s + 4 * s * s * s * (1 - s) + 6 * s * s * (1 - s) * (1 - s); }},
    };
    for (const auto &c : cases) {
        // beta as a model file reads it: in single precision.
        const double beta = static_cast<float>(std::stod(c.beta_text));
        Loaded m("<element type=\"or\" label=\"R\" count_or=\"1\">" +
                 exp_leaf("Units", mean, std::string(c.units) + " beta=\"" + c.beta_text + "\"") + "</element>");
        for (double t : {3000.0, 20000.0, 100000.0}) {
            const double survival = rate_part(beta, t) * c.survives(rate_part(1 - beta, t));
            expect_relative(root_q(m.model, t), 1 - survival, 1e-13,
                            std::string(c.units) + " beta " + c.beta_text + " at " + std::to_string(t));
        }
    }
    // Both parts of a small q to their last digits, and their limits.
    for (const auto &[q, beta] : {std::pair{1e-20, 0.3}, std::pair{1e-300, 0.01}}) {
        const relCommonCauseParts parts = split_hazard(q, beta);
        expect_relative(parts.common, beta * q, 1e-15, "shared part of a small q");
        expect_relative(parts.own, (1 - beta) * q, 1e-15, "own part of a small q");
    }
    EXPECT_EQ(split_hazard(1, 0.3).common, 1);
    EXPECT_EQ(split_hazard(1, 0.3).own, 1);
    EXPECT_EQ(split_hazard(std::nextafter(1.0, 2.0), 0.3).common, 1);  // a law's rounding past 1
    EXPECT_EQ(split_hazard(0, 0.3).common, 0);
    EXPECT_EQ(split_hazard(0.25, 1).common, 0.25);
    EXPECT_EQ(split_hazard(0.25, 1).own, 0);
}

// Like any unit, an element with a common cause surely fails in the end.
TEST(Voting, BetaFactorElementSurelyFails)
{
    for (const char *units : {"count_vote=\"3\" count_k=\"2\" beta=\"0.1\"", "count_and=\"2\" beta=\"0.1\"",
                              "count_and=\"5\" beta=\"0.01\""}) {
        Loaded m("<element type=\"or\" label=\"R\" count_or=\"1\">" + exp_leaf("Units", 1000, units) + "</element>");
        EXPECT_EQ(root_q(m.model, 1e6), 1) << units;
        EXPECT_GT(root_q(m.model, 20000), 0.999) << units;
    }
}

// beta 0 is the element without common cause, to the last bit of every
// report file; beta 1 makes the units one unit, to the last bit of Q.
TEST(Voting, BetaFactorLimitsAreNoCauseAndOneUnit)
{
    for (const char *units : {"count_vote=\"3\" count_k=\"2\"", "count_and=\"2\""}) {
        const auto tree = [&](const std::string &extra) {
            return "<element type=\"or\" label=\"R\" count_or=\"1\">" + exp_leaf("Units", 1000, std::string(units) + extra) +
                   exp_leaf("Other", 5000) + "</element>";
        };
        kestor_test::ScratchDir plain, zero;
        for (const auto &[dir, extra] : {std::pair{&plain, ""}, std::pair{&zero, " beta=\"0\""}}) {
            kestor_test::write_file(dir->file("m.xml"), "<?xml version=\"1.0\"?>\n" + tree(extra));
            const auto r = kestor_test::run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=3000", "--dt=50", "--report=xl"},
                                                    dir->path().string());
            ASSERT_EQ(r.status, 0) << r.err;
        }
        for (const char *report : {"m.xml.txt", "m.xml.0.txt", "m.xml.1.txt", "m.xml.2.txt", "m.xml.report.xml"})
            EXPECT_EQ(kestor_test::read_file(zero.file(report)), kestor_test::read_file(plain.file(report)))
                << units << " " << report;
        Loaded one(tree(" beta=\"1\""));
        Loaded single("<element type=\"or\" label=\"R\" count_or=\"1\">" + exp_leaf("Units", 1000) +
                      exp_leaf("Other", 5000) + "</element>");
        for (double t : {1e-9, 10.0, 700.0, 5000.0}) {
            const double a = root_q(one.model, t), b = root_q(single.model, t);
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << units << " at " << t << ": " << a << " " << b;
        }
    }
}

// A vote of k = 1 is an "or" and one of k = n an "and", to the bit: the
// engine's element files of the two forms hold the same figures and rows.
TEST(Voting, VoteLimitsAreOrAndAndByteForByte)
{
    const std::string three = exp_leaf("A", 400) + exp_leaf("B", 900) + exp_leaf("C", 250);
    const std::string units = "<fail distr=\"weibull\" med=\"700\" dev=\"1.7\"/></element>";
    const struct {
        std::string vote, plain;
    } pairs[] = {
        {"<element type=\"vote\" k=\"1\" label=\"R\" count_or=\"1\">" + three + "</element>",
         "<element type=\"or\" label=\"R\" count_or=\"1\">" + three + "</element>"},
        {"<element type=\"vote\" k=\"3\" label=\"R\" count_or=\"1\">" + three + "</element>",
         "<element type=\"and\" label=\"R\" count_or=\"1\">" + three + "</element>"},
        {"<element type=\"or\" label=\"R\" count_or=\"1\"><element type=\"element\" label=\"U\" count_vote=\"4\" "
         "count_k=\"1\">" + units + "</element>",
         "<element type=\"or\" label=\"R\" count_or=\"1\"><element type=\"element\" label=\"U\" count_or=\"4\">" + units +
             "</element>"},
        {"<element type=\"or\" label=\"R\" count_or=\"1\"><element type=\"element\" label=\"U\" count_vote=\"4\" "
         "count_k=\"4\">" + units + "</element>",
         "<element type=\"or\" label=\"R\" count_or=\"1\"><element type=\"element\" label=\"U\" count_and=\"4\">" + units +
             "</element>"},
    };
    // The lines that name the node's form, not its figures.
    const auto figures = [](const std::string &text) {
        std::string out, line;
        std::istringstream in(text);
        while (std::getline(in, line))
            if (line.rfind("Type", 0) != 0 && line.rfind("PID", 0) != 0 && line.rfind("Count", 0) != 0 &&
                line.rfind("Vote k", 0) != 0)
                out += line + "\n";
        return out;
    };
    for (const auto &p : pairs) {
        for (const char *evaluation : {"literal", "fast"}) {
            std::vector<std::string> files[2];
            for (int form = 0; form < 2; ++form) {
                kestor_test::ScratchDir dir;
                kestor_test::write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n" + (form ? p.plain : p.vote));
                setenv("KESTOR_EVALUATION", evaluation, 1);
                const auto r = kestor_test::run_program(KESTOR_ENGINE, {"--model=m.xml", "--auto=1"}, dir.path().string());
                unsetenv("KESTOR_EVALUATION");
                ASSERT_EQ(r.status, 0) << r.err;
                for (int node = 0; node < 5; ++node) {
                    const std::string f = dir.file("m.xml." + std::to_string(node) + ".txt");
                    if (kestor_test::file_exists(f)) files[form].push_back(figures(kestor_test::read_file(f)));
                }
            }
            ASSERT_FALSE(files[0].empty());
            EXPECT_EQ(files[0], files[1]) << p.vote;
        }
    }
}

TEST(Voting, ReaderRefusesWhatHasNoMeaningNamingTheElement)
{
    const std::string leaf_fail = "><fail distr=\"exp\" med=\"100\" dev=\"0\"/></element>";
    const struct {
        std::string tree, message;
    } cases[] = {
        {"<element type=\"vote\" k=\"4\" label=\"Trio\">" + exp_leaf("A", 1) + exp_leaf("B", 1) + exp_leaf("C", 1) +
             "</element>",
         "Trio: k of a vote group must be between 1 and its 3 children (found 4)"},
        {"<element type=\"vote\" k=\"0\" label=\"Trio\">" + exp_leaf("A", 1) + "</element>",
         "Trio: k of a vote group must be between 1 and its 1 children (found 0)"},
        {"<element type=\"vote\" label=\"NoK\">" + exp_leaf("A", 1) + "</element>", "NoK: a group of type=\"vote\" needs k"},
        {"<element type=\"or\" k=\"1\" label=\"Stray\">" + exp_leaf("A", 1) + "</element>",
         "Stray: k is read only on a group of type=\"vote\""},
        {"<element type=\"element\" label=\"Pumps\" count_vote=\"3\" count_k=\"5\"" + leaf_fail,
         "Pumps: count_k must be between 1 and count_vote 3 (found 5)"},
        {"<element type=\"element\" label=\"Pumps\" count_vote=\"3\" count_k=\"0\"" + leaf_fail,
         "Pumps: count_k must be between 1 and count_vote 3 (found 0)"},
        {"<element type=\"element\" label=\"Pumps\" count_vote=\"3\"" + leaf_fail, "Pumps: count_vote needs count_k"},
        {"<element type=\"element\" label=\"Pumps\" count_k=\"2\" count_and=\"3\"" + leaf_fail,
         "Pumps: count_k is read only beside count_vote"},
        {"<element type=\"element\" label=\"Pumps\" count_or=\"3\" count_vote=\"3\" count_k=\"2\"" + leaf_fail,
         "Pumps: count_vote cannot stand beside count_or or count_and"},
        {"<element type=\"element\" label=\"Valves\" count_and=\"2\" beta=\"1.5\"" + leaf_fail,
         "Valves: beta must be between 0 and 1 (found 1.5)"},
        {"<element type=\"element\" label=\"Valves\" count_and=\"2\" beta=\"-0.1\"" + leaf_fail,
         "Valves: beta must be between 0 and 1"},
        {"<element type=\"element\" label=\"Single\" count_or=\"1\" beta=\"0.1\"" + leaf_fail,
         "Single: beta (common cause) needs two or more units"},
        {"<element type=\"element\" label=\"Series\" count_or=\"3\" beta=\"0.1\"" + leaf_fail,
         "Series: beta (common cause) does not apply to units in series"},
        {"<element type=\"and\" label=\"Grp\" count_and=\"2\" beta=\"0.1\">" + exp_leaf("A", 1) + "</element>",
         "Grp: beta (common cause) applies only to an element's units, not to a group"},
    };
    for (const auto &c : cases) {
        kestor_test::ScratchDir dir;
        kestor_test::write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n<element type=\"or\" label=\"R\">" + c.tree +
                                                       "</element>");
        relModelingLight m;
        m.model_file = dir.file("m.xml");
        try {
            m.load_model_e();
            ADD_FAILURE() << "accepted: " << c.tree;
        } catch (const relException &e) {
            EXPECT_EQ(e.getcode(), 51) << c.tree;
            EXPECT_NE(e.getmessage().find(c.message), std::string::npos) << e.getmessage() << "\nexpected: " << c.message;
        }
    }
}

TEST(Voting, WriteBackKeepsTheVotingAttributes)
{
    const std::string tree = "<element type=\"vote\" k=\"2\" label=\"V\" count_or=\"1\">" +
                             exp_leaf("A", 1000, "count_vote=\"3\" count_k=\"2\" beta=\"0.05\"") +
                             exp_leaf("B", 1000, "count_and=\"2\" beta=\"0.1\"") + exp_leaf("C", 1000) + "</element>";
    Loaded first(tree);
    first.model.save_model_e(first.dir.file("m.xml"));
    const std::string saved = kestor_test::read_file(first.dir.file("m.xml"));
    for (const char *attribute : {"type=\"vote\"", " k=\"2\"", "count_vote=\"3\" count_k=\"2\" beta=\"0.05\"",
                                  "count_and=\"2\" beta=\"0.1\""})
        EXPECT_NE(saved.find(attribute), std::string::npos) << attribute << "\n" << saved;
    // Read again, saved again: the same bytes.
    Loaded second(saved.substr(saved.find("<element")));
    second.model.save_model_e(second.dir.file("m.xml"));
    EXPECT_EQ(kestor_test::read_file(second.dir.file("m.xml")), saved);
}

// The To pass works on a vote as on any node: the MTTF of a 2-out-of-3 group of
// exponential units of mean m is m / 3 + m / 2, and the engine's left rectangle
// sum with a step of 1 h lies half an hour above it.
TEST(Voting, MttfOfTwoOutOfThreeIsTheClosedForm)
{
    kestor_test::ScratchDir dir;
    kestor_test::write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n<element type=\"vote\" k=\"2\" label=\"2oo3\" count_or=\"1\">" +
                                                   exp_leaf("A", 1000) + exp_leaf("B", 1000) + exp_leaf("C", 1000) +
                                                   "</element>");
    const auto r = kestor_test::run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=2000", "--dt=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(kestor_test::read_file(dir.file("m.xml.0.txt")));
    double mttf = -1;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("MTTF\t", 0) == 0) mttf = std::stod(line.substr(5));
    EXPECT_NEAR(mttf, 1000.0 / 3 + 1000.0 / 2 + 0.5, 0.05);
}

// With a common cause the MTTF is an integral that ends, as for one unit: a
// 2-out-of-3 element of exponential units of mean m and beta has
// R = 3 e^(-(2 - beta) t/m) - 2 e^(-(3 - 2 beta) t/m), so the MTTF is
// 3m / (2 - beta) - 2m / (3 - 2 beta), and the 1 h left rectangles add 0.5 h.
TEST(Voting, MttfOfTwoOutOfThreeWithCommonCauseIsTheClosedForm)
{
    kestor_test::ScratchDir dir;
    kestor_test::write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n<element type=\"or\" label=\"R\" count_or=\"1\">" +
                                                   exp_leaf("2oo3", 1000, "count_vote=\"3\" count_k=\"2\" beta=\"0.25\"") +
                                                   "</element>");
    const auto r = kestor_test::run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=2000", "--dt=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(kestor_test::read_file(dir.file("m.xml.0.txt")));
    double mttf = -1;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("MTTF\t", 0) == 0) mttf = std::stod(line.substr(5));
    EXPECT_NEAR(mttf, 3000.0 / 1.75 - 2000.0 / 2.5 + 0.5, 0.05);
}
