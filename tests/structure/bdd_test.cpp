// The diagram store: equal functions get the same node, probabilities agree
// with hand calculation and with enumerating every state, small probabilities
// keep their digits, and a store past its node limit refuses the run.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_bdd.h"
#include "rel_exception.h"

using rel::relBdd;
using Ref = relBdd::Ref;

namespace {

// The limit is 1,048,576 nodes, far above anything built here except in the limit test, which
// makes its own stores with small limits.
constexpr std::size_t roomy = 1u << 20;

// The store is canonical: a function reached by any route is the same Ref, so each identity is
// checked with plain equality of Refs, including asking again for variable 1.
TEST(Bdd, EqualFunctionsShareOneNode)
{
    relBdd d(roomy);
    const Ref a = d.variable(0), b = d.variable(1), c = d.variable(2);
    EXPECT_EQ(d.var(a), 0);
    EXPECT_EQ(d.low(a), relBdd::zero);
    EXPECT_EQ(d.high(a), relBdd::one);
    EXPECT_EQ(d.variable(1), b);
    EXPECT_EQ(d.apply_and(a, b), d.apply_and(b, a));
    EXPECT_EQ(d.apply_or(a, b), d.apply_or(b, a));
    EXPECT_EQ(d.apply_and(d.apply_or(a, b), a), a);
    EXPECT_EQ(d.apply_or(d.apply_and(a, b), a), a);
    EXPECT_EQ(d.negate(d.negate(a)), a);
    EXPECT_EQ(d.apply_and(a, d.negate(a)), relBdd::zero);
    EXPECT_EQ(d.apply_or(a, d.negate(a)), relBdd::one);
    EXPECT_EQ(d.negate(relBdd::zero), relBdd::one);
    // De Morgan.
    EXPECT_EQ(d.negate(d.apply_and(a, b)), d.apply_or(d.negate(a), d.negate(b)));
    // Built by hand as ab ∨ ac ∨ bc; at_least must land on this very node whatever the order of
    // its inputs.
    const Ref two_of_three = d.apply_or(d.apply_or(d.apply_and(a, b), d.apply_and(a, c)), d.apply_and(b, c));
    EXPECT_EQ(d.at_least(2, {a, b, c}), two_of_three);
    EXPECT_EQ(d.at_least(2, {c, a, b}), two_of_three);
    EXPECT_EQ(d.at_least(1, {a, b, c}), d.apply_or(d.apply_or(a, b), c));
    EXPECT_EQ(d.at_least(3, {a, b, c}), d.apply_and(d.apply_and(a, b), c));
    // Edge cases of the threshold: k of 0 or below is constant true even with no inputs, and k
    // above the number of inputs, here 3 of 2, is constant false.
    EXPECT_EQ(d.at_least(0, {a, b}), relBdd::one);
    EXPECT_EQ(d.at_least(-1, {}), relBdd::one);
    EXPECT_EQ(d.at_least(3, {a, b}), relBdd::zero);
}

// The build function gets the store and the Refs of variables 0..q.size()-1 in order, so x[i] is
// true with probability q[i].
struct ProbabilityCase {
    const char *name;
    std::function<Ref(relBdd &, const std::vector<Ref> &)> build;  // over one variable per entry of q
    std::vector<double> q;
    double expected;
    double relative;  // 0: exact
};

TEST(Bdd, ProbabilitiesByHand)
{
    const std::vector<ProbabilityCase> cases = {
        // Two trains sharing a supply: s + (1 - s)·p1·p2.
        {"shared supply",
         [](relBdd &d, const std::vector<Ref> &x) {
             // (x0 ∨ x2) ∧ (x1 ∨ x2) is x2 ∨ (x0 ∧ x1): with s = 0.01 and p = 0.1 that is 0.01 +
             // 0.99 × 0.01 = 0.0199.
             return d.apply_and(d.apply_or(x[0], x[2]), d.apply_or(x[1], x[2]));
         },
         {0.1, 0.1, 0.01}, 0.0199, 1e-15},
        // 0.1·0.2·0.7 + 0.1·0.8·0.3 + 0.9·0.2·0.3 + 0.1·0.2·0.3.
        {"2 of 3", [](relBdd &d, const std::vector<Ref> &x) { return d.at_least(2, x); }, {0.1, 0.2, 0.3}, 0.098,
         1e-15},
        {"not", [](relBdd &d, const std::vector<Ref> &x) { return d.negate(x[0]); }, {0.3}, 0.7, 1e-15},
        {"true", [](relBdd &, const std::vector<Ref> &) { return relBdd::one; }, {}, 1, 0},
        // 1e-400 is below the smallest double.
        {"tiny and", [](relBdd &d, const std::vector<Ref> &x) { return d.apply_and(x[0], x[1]); }, {1e-200, 1e-200}, 0,
         0},
        {"tiny or", [](relBdd &d, const std::vector<Ref> &x) { return d.apply_or(x[0], x[1]); }, {1e-300, 1e-300},
         2e-300, 1e-15},
        {"tiny and of or",
         [](relBdd &d, const std::vector<Ref> &x) { return d.apply_and(x[0], d.apply_or(x[1], x[2])); },
         {1e-150, 1e-150, 1e-150}, 2e-300, 1e-15},
    };
    // Each case gets a fresh store, so nodes left by one case cannot change the next.
    for (const ProbabilityCase &c : cases) {
        SCOPED_TRACE(c.name);
        relBdd d(roomy);
        std::vector<Ref> x;
        for (std::size_t v = 0; v < c.q.size(); ++v) x.push_back(d.variable(static_cast<int>(v)));
        const Ref f = c.build(d, x);
        std::vector<double> scratch;
        // For "tiny and of or": 1e-150 × (2e-150 − 1e-300) rounds to 2e-300 in double, which is
        // why the expected value drops the cross term.
        const double p = d.probability(f, c.q, scratch);
        if (c.relative == 0)
            EXPECT_EQ(p, c.expected);
        else
            EXPECT_NEAR(p, c.expected, c.expected * c.relative);
    }
}

// A structure with shared variables against the sum over all 2^5 states.
TEST(Bdd, ProbabilityMatchesEnumeratingEveryState)
{
    const std::vector<double> q = {0.1, 0.25, 0.5, 0.03, 0.6};
    const auto structure = [](const bool *x) {
        const int count = (x[0] && x[1]) + (x[1] || x[2]) + x[3] + (!x[4] && x[0]);
        return count >= 2 || (x[3] && x[4]);
    };
    double expected = 0;
    // Bit v of s is the state of x[v]; s = 5, for example, is x0 and x2 true, weighing 0.1 × 0.75
    // × 0.5 × 0.97 × 0.4 = 0.01455.
    for (unsigned s = 0; s < 32; ++s) {
        bool x[5];
        double p = 1;
        for (int v = 0; v < 5; ++v) {
            x[v] = (s >> v & 1) != 0;
            p *= x[v] ? q[v] : 1 - q[v];
        }
        if (structure(x)) expected += p;
    }
    relBdd d(roomy);
    // Variables created out of order: the order is the index, not the creation.
    const Ref x4 = d.variable(4), x2 = d.variable(2), x0 = d.variable(0), x3 = d.variable(3), x1 = d.variable(1);
    // The same votes as the lambda's count, but the inputs of at_least are composite functions
    // sharing x0 and x1, not single variables.
    const Ref votes = d.at_least(2, {d.apply_and(x0, x1), d.apply_or(x1, x2), x3, d.apply_and(d.negate(x4), x0)});
    const Ref f = d.apply_or(votes, d.apply_and(x3, x4));
    std::vector<double> scratch;
    EXPECT_NEAR(d.probability(f, q, scratch), expected, 1e-15);
}

// One scratch for every node in both directions: each call starts afresh.
TEST(Bdd, OneFunctionAgreesWithTheWholeStore)
{
    relBdd d(roomy);
    std::vector<Ref> x;
    for (int v = 0; v < 8; ++v) x.push_back(d.variable(v));
    d.at_least(3, x);
    d.apply_and(d.apply_or(x[0], x[5]), d.negate(d.apply_and(x[2], x[7])));
    const std::vector<double> q = {0.1, 0.9, 0.3, 0.5, 1e-5, 0.7, 0.01, 0.2};
    std::vector<double> all;
    // probabilities gives one value per node, indexed by Ref; the loops below rely on Refs running
    // densely from 0 to size() − 1.
    d.probabilities(q, all);
    ASSERT_EQ(all.size(), d.size());
    std::vector<double> scratch;
    // The same scratch is reused across calls in rising and then falling order; exact equality
    // shows that what one call leaves in it never changes the next result.
    for (Ref r = 0; r < d.size(); ++r) EXPECT_EQ(d.probability(r, q, scratch), all[r]) << "node " << r;
    for (Ref r = static_cast<Ref>(d.size()); r-- > 0;)
        EXPECT_EQ(d.probability(r, q, scratch), all[r]) << "node " << r;
}

TEST(Bdd, MissingProbabilityIsRefused)
{
    relBdd d(roomy);
    // The function uses variable 3 while q has entries only for variables 0 and 1, so probability
    // must throw out_of_range naming that variable.
    const Ref f = d.apply_and(d.variable(0), d.variable(3));
    std::vector<double> scratch;
    try {
        d.probability(f, {0.1, 0.2}, scratch);
        FAIL() << "no exception";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.error(), rel::relError::out_of_range);
        EXPECT_NE(e.getmessage().find("variable 3"), std::string::npos) << e.getmessage();
    }
    EXPECT_THROW(d.variable(-1), rel::relException);
}

// The limit is given to the store's constructor, and build is meant to need more nodes than that.
struct LimitCase {
    const char *name;
    std::size_t limit;
    std::function<void(relBdd &)> build;
};

TEST(Bdd, BeyondTheNodeLimitTheRunIsRefused)
{
    const std::vector<LimitCase> cases = {
        {"10 of 40", 100,
         [](relBdd &d) {
             std::vector<Ref> x;
             for (int v = 0; v < 40; ++v) x.push_back(d.variable(v));
             d.at_least(10, x);
         }},
        // (x0 ∧ x20) ∨ (x1 ∧ x21) ∨ ... in this order needs 2^20 nodes.
        {"pairs far apart", 10000,
         [](relBdd &d) {
             Ref f = relBdd::zero;
             for (int v = 0; v < 20; ++v) f = d.apply_or(f, d.apply_and(d.variable(v), d.variable(v + 20)));
         }},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.name);
        relBdd d(c.limit);
        try {
            c.build(d);
            FAIL() << "no exception";
        } catch (const rel::relException &e) {
            EXPECT_EQ(e.error(), rel::relError::run_refused);
            // The message has to carry the limit between spaces, such as " 100 ", and an amount in
            // MB.
            EXPECT_NE(e.getmessage().find(" " + std::to_string(c.limit) + " "), std::string::npos) << e.getmessage();
            EXPECT_NE(e.getmessage().find(" MB"), std::string::npos) << e.getmessage();
        }
        // Refusal comes before the limit is passed, never after the store has grown past it.
        EXPECT_LE(d.size(), c.limit);
        // The store stays usable for what fits.
        const Ref a = d.variable(0);
        std::vector<double> scratch;
        // Variable 0 was made before the refusal in both cases, so this reuses its node; with q =
        // {0.25} the result is exactly 0.25.
        EXPECT_EQ(d.probability(a, {0.25}, scratch), 0.25);
    }
}

}  // namespace
