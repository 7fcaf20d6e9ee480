// Importance measures of the library: closed forms on small trees, identities,
// two published peer examples, and brute force on generated models.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_generator.h"
#include "rel_importance.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using namespace rel;

namespace {

// Every element's failure probability is set for this time.
constexpr double at = 1.0;

// An exponential element whose failure probability at `at` is q (before counts).
relBaseLight *elem(const std::string &label, double q, int count = 1, bool count_and = false)
{
    auto *e = new relBaseLight(label, relDistrElement(rel_distr_exp, -at / std::log(1 - q), 0));
    e->count = count;
    e->count_and = count_and;
    return e;
}

relBaseLight *group(const std::string &label, rel_type type, std::vector<relBaseLight *> children, int count = 1,
                    bool count_and = false)
{
    auto *g = new relBaseLight(label, type);
    g->count = count;
    g->count_and = count_and;
    for (relBaseLight *c : children) g->add(c);
    return g;
}

std::map<std::string, relImportance> by_label(const std::vector<relImportance> &all)
{
    std::map<std::string, relImportance> m;
    for (const relImportance &r : all) m[r.node->label] = r;
    return m;
}

struct NodeExpectation {
    std::string label;
    double q, q1, q0, birnbaum;
};

struct ClosedForm {
    const char *name;
    std::function<relBaseLight *()> build;
    double system_q;
    std::vector<NodeExpectation> nodes;
};

// Half a unit in the last of the 6 significant digits a value was printed with.
double printed_tolerance(double printed)
{
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(printed))) - 5);
}

// The factors a peer program printed for one basic event.
struct PrintedFactors {
    const char *label;
    double mif, cif, dif, raw, rrw;
};

void expect_printed_factors(const std::map<std::string, relImportance> &m, const PrintedFactors &p)
{
    const relImportance &r = m.at(p.label);
    EXPECT_NEAR(r.birnbaum, p.mif, printed_tolerance(p.mif)) << p.label;
    EXPECT_NEAR(*r.criticality(), p.cif, printed_tolerance(p.cif)) << p.label;
    EXPECT_NEAR(*r.diagnostic(), p.dif, printed_tolerance(p.dif)) << p.label;
    EXPECT_NEAR(*r.raw(), p.raw, printed_tolerance(p.raw)) << p.label;
    if (std::isinf(p.rrw))
        EXPECT_EQ(*r.rrw(), p.rrw) << p.label;
    else
        EXPECT_NEAR(*r.rrw(), p.rrw, printed_tolerance(p.rrw)) << p.label;
}

}  // namespace

TEST(ImportanceMeasures, ClosedFormsOnSmallTrees)
{
    // a = 0.1, b = 0.2, c = 0.3, d = 0.4; Q1 and Q0 worked out by hand.
    const ClosedForm cases[] = {
        {"series of two: Q = 1 - (1 - a)(1 - b)",
         [] { return group("S", rel_type_or, {elem("A", .1), elem("B", .2)}); },
         .28,
         {{"A", .1, 1, .2, .8}, {"B", .2, 1, .1, .9}, {"S", .28, 1, 0, 1}}},
        {"parallel of two: Q = ab",
         [] { return group("P", rel_type_and, {elem("A", .1), elem("B", .2)}); },
         .02,
         {{"A", .1, .2, 0, .2}, {"B", .2, .1, 0, .1}}},
        {"redundant pair in series with C: Q = 1 - (1 - ab)(1 - c)",
         [] { return group("R", rel_type_or, {group("G", rel_type_and, {elem("A", .1), elem("B", .2)}), elem("C", .3)}); },
         .314,
         {{"A", .1, .44, .3, .14}, {"B", .2, .37, .3, .07}, {"G", .02, 1, .3, .7}, {"C", .3, 1, .02, .98}}},
        {"three units of A by or: q = 1 - 0.9^3, all units together",
         [] { return group("R", rel_type_or, {elem("A", .1, 3), elem("B", .2)}); },
         1 - .729 * .8,
         {{"A", .271, 1, .2, .8}, {"B", .2, 1, .271, .729}}},
        {"two units of A by and: q = 0.01",
         [] { return group("R", rel_type_and, {elem("A", .1, 2, true), elem("B", .2)}); },
         .002,
         {{"A", .01, .2, 0, .2}, {"B", .2, .01, 0, .01}}},
        {"a group of two copies by and above a series: Q = 1 - (1 - ((1 - (1-a)(1-b)) d)^2)(1 - c)",
         [] {
             return group("R", rel_type_or,
                          {group("G", rel_type_and, {group("H", rel_type_or, {elem("A", .1), elem("B", .2)}), elem("D", .4)},
                                 2, true),
                           elem("C", .3)});
         },
         1 - (1 - .112 * .112) * .7,
         {{"A", .1, .412, .30448, .10752},
          {"B", .2, .412, 1 - (1 - .04 * .04) * .7, .412 - (1 - (1 - .04 * .04) * .7)},
          {"H", .28, .412, .3, .112},
          {"D", .4, 1 - (1 - .28 * .28) * .7, .3, (.28 * .28) * .7},
          {"G", .112 * .112, 1, .3, .7},
          {"C", .3, 1, .112 * .112, 1 - .112 * .112}}},
        {"a group of two copies by or: Q = (1 - ((1-a)(1-b))^2) c",
         [] {
             return group("R", rel_type_and,
                          {group("G", rel_type_or, {elem("A", .1), elem("B", .2)}, 2), elem("C", .3)});
         },
         .4816 * .3,
         {{"A", .1, .3, .36 * .3, .3 - .108}, {"G", .4816, .3, 0, .3}, {"C", .3, .4816, 0, .4816}}},
        {"a group of no copies never fails: its children do not matter",
         [] { return group("R", rel_type_or, {group("G", rel_type_or, {elem("A", .1)}, 0), elem("B", .2)}); },
         .2,
         {{"A", .1, .2, .2, 0}, {"G", 0, 1, .2, .8}, {"B", .2, 1, 0, 1}}},
        {"an empty or group never fails",
         [] { return group("R", rel_type_or, {group("E", rel_type_or, {}), elem("A", .1)}); },
         .1,
         {{"E", 0, 1, .1, .9}, {"A", .1, 1, 0, 1}}},
        {"the root counted twice by and: Q = (1 - (1-a)(1-b))^2",
         [] { return group("R", rel_type_or, {elem("A", .1), elem("B", .2)}, 2, true); },
         .28 * .28,
         {{"R", .28 * .28, 1, 0, 1}, {"A", .1, 1, .04, .96}, {"B", .2, 1, .01, .99}}},
    };
    for (const ClosedForm &c : cases) {
        std::unique_ptr<relBaseLight> root(c.build());
        const auto all = importance_e(*root, at);
        const auto m = by_label(all);
        ASSERT_EQ(all.front().node, root.get()) << c.name;
        for (const NodeExpectation &x : c.nodes) {
            ASSERT_TRUE(m.count(x.label)) << c.name << ": " << x.label;
            const relImportance &r = m.at(x.label);
            EXPECT_NEAR(r.system_q, c.system_q, 1e-12) << c.name << ": " << x.label;
            EXPECT_NEAR(r.q, x.q, 1e-12) << c.name << ": " << x.label;
            EXPECT_NEAR(r.q1, x.q1, 1e-12) << c.name << ": " << x.label;
            EXPECT_NEAR(r.q0, x.q0, 1e-12) << c.name << ": " << x.label;
            EXPECT_NEAR(r.birnbaum, x.birnbaum, 1e-12) << c.name << ": " << x.label;
        }
    }
}

TEST(ImportanceMeasures, DerivedMeasuresAndTheirUndefinedCases)
{
    // Series of two (a = 0.1, b = 0.2): Q = 0.28; for A Birnbaum 0.8, Q1 1, Q0 0.2.
    std::unique_ptr<relBaseLight> series(group("S", rel_type_or, {elem("A", .1), elem("B", .2)}));
    const relImportance a = by_label(importance_e(*series, at)).at("A");
    EXPECT_NEAR(*a.criticality(), .8 * .1 / .28, 1e-12);
    EXPECT_NEAR(*a.diagnostic(), .1 / .28, 1e-12);
    EXPECT_NEAR(*a.raw(), 1 / .28, 1e-12);
    EXPECT_NEAR(*a.rrw(), 1.4, 1e-12);

    // Parallel of two: nothing is left of the risk without A, so its RRW is infinite.
    std::unique_ptr<relBaseLight> parallel(group("P", rel_type_and, {elem("A", .1), elem("B", .2)}));
    const auto p = by_label(importance_e(*parallel, at));
    EXPECT_EQ(*p.at("A").rrw(), std::numeric_limits<double>::infinity());
    EXPECT_NEAR(*p.at("A").criticality(), 1, 1e-12);
    EXPECT_NEAR(*p.at("A").diagnostic(), 1, 1e-12);
    EXPECT_EQ(*p.at("P").rrw(), std::numeric_limits<double>::infinity());  // the root itself

    // At t = 0 nothing has failed: Q = 0 and every measure that divides by it is undefined.
    for (const relImportance &r : importance_e(*series, 0)) {
        EXPECT_EQ(r.system_q, 0);
        EXPECT_FALSE(r.criticality().has_value());
        EXPECT_FALSE(r.diagnostic().has_value());
        EXPECT_FALSE(r.raw().has_value());
        EXPECT_FALSE(r.rrw().has_value());
    }
}

TEST(ImportanceMeasures, IdentitiesUnderAnOrRoot)
{
    const std::vector<double> qs = {.05, .3, .01, .5, .2};
    std::vector<relBaseLight *> children;
    for (std::size_t i = 0; i < qs.size(); ++i) children.push_back(elem("E" + std::to_string(i), qs[i]));
    children.push_back(group("G", rel_type_and, {elem("X", .4), elem("Y", .6)}));
    std::unique_ptr<relBaseLight> root(group("R", rel_type_or, children));
    const auto all = importance_e(*root, at);
    const auto m = by_label(all);
    for (std::size_t i = 0; i < qs.size(); ++i) {
        // An element directly under an "or" root: Birnbaum = product of the others' 1 - q.
        double others = 1 - .4 * .6;
        for (std::size_t j = 0; j < qs.size(); ++j)
            if (j != i) others *= 1 - qs[j];
        EXPECT_NEAR(m.at("E" + std::to_string(i)).birnbaum, others, 1e-14) << i;
    }
    for (const relImportance &r : all) {
        EXPECT_NEAR(*r.raw() * r.system_q, r.q1, 1e-14) << r.node->label;
        EXPECT_NEAR(r.q0 + r.q * r.birnbaum, r.system_q, 1e-14) << r.node->label;  // Q is linear in q here
        EXPECT_NEAR(*r.criticality(), r.birnbaum * r.q / r.system_q, 1e-14) << r.node->label;
    }
}

// The two-train system (two trains of a valve and a pump in series, either
// train suffices) as shipped with the fault-tree analyser SCRAM 0.16.2
// (input/TwoTrain/two_train.xml: valves 0.5, pumps 0.7) and the values its
// importance analysis prints for it (MIF, CIF, DIF, RAW, RRW).
TEST(ImportanceMeasures, PublishedTwoTrainSystem)
{
    std::unique_ptr<relBaseLight> root(group(
        "TopEvent", rel_type_and,
        {group("TrainOne", rel_type_or, {elem("ValveOne", .5), elem("PumpOne", .7)}),
         group("TrainTwo", rel_type_or, {elem("ValveTwo", .5), elem("PumpTwo", .7)})}));
    const auto m = by_label(importance_e(*root, at));
    EXPECT_NEAR(m.at("TopEvent").q, 0.7225, printed_tolerance(0.7225));
    const PrintedFactors printed[] = {
        {"ValveOne", 0.255, 0.176471, 0.588235, 1.17647, 1.21429},
        {"PumpOne", 0.425, 0.411765, 0.823529, 1.17647, 1.7},
        {"ValveTwo", 0.255, 0.176471, 0.588235, 1.17647, 1.21429},
        {"PumpTwo", 0.425, 0.411765, 0.823529, 1.17647, 1.7},
    };
    for (const PrintedFactors &p : printed) expect_printed_factors(m, p);
}

// The operating-theatre power supply of the OpenFTA examples (mains and a
// generator, the generator failing by itself or by its relay), as shipped
// with SCRAM 0.16.2 (input/Theatre/theatre.xml); its top-event probability
// 0.00207 and the importance factors SCRAM prints. SCRAM writes an RRW of 0
// where removing the event removes all risk; that RRW is infinite here.
TEST(ImportanceMeasures, PublishedTheatrePowerSupply)
{
    std::unique_ptr<relBaseLight> root(group(
        "Theatre", rel_type_and,
        {elem("Mains_Fail", .03), group("Generator", rel_type_or, {elem("Gen_Fail", .02), elem("Relay_Fail", .05)})}));
    const auto m = by_label(importance_e(*root, at));
    EXPECT_NEAR(m.at("Theatre").q, 0.00207, printed_tolerance(0.00207));
    const PrintedFactors printed[] = {
        {"Mains_Fail", 0.069, 1, 1, 33.3333, std::numeric_limits<double>::infinity()},
        {"Gen_Fail", 0.0285, 0.275362, 0.289855, 14.4928, 1.38},
        {"Relay_Fail", 0.0294, 0.710145, 0.724638, 14.4928, 3.45},
    };
    for (const PrintedFactors &p : printed) expect_printed_factors(m, p);
}

namespace {

// P(at least k of the units failed) by every state of the units.
double at_least_by_states(const std::vector<double> &q, int k)
{
    double sum = 0;
    for (unsigned mask = 0; mask < (1u << q.size()); ++mask) {
        if (std::popcount(mask) < k) continue;
        double p = 1;
        for (std::size_t i = 0; i < q.size(); ++i) p *= (mask >> i & 1) ? q[i] : 1 - q[i];
        sum += p;
    }
    return sum;
}

// Q of the tree with one node's failure probability replaced by x, by the
// definition: the whole tree evaluated again, counts folded with pow, votes
// summed over every state of their inputs.
double q_with(relBaseLight &n, const relBaseLight *changed, double x, double t)
{
    if (&n == changed) return x;
    double out = 0;
    if (n.is_element()) {
        n.cdf_fail_e(out, t, false);
        return out;
    }
    if (n.type == rel_type_and) {
        out = 1;
        for (relBaseLight *c : n.children) out *= q_with(*c, changed, x, t);
    } else if (n.type == rel_type_or) {
        double product = 1;
        for (relBaseLight *c : n.children) product *= 1 - q_with(*c, changed, x, t);
        out = 1 - product;
    } else if (n.type == rel_type_vote) {
        std::vector<double> q;
        for (relBaseLight *c : n.children) q.push_back(q_with(*c, changed, x, t));
        out = at_least_by_states(q, n.vote_k);
    }
    if (n.count_voted()) return at_least_by_states(std::vector<double>(static_cast<std::size_t>(n.count), out), n.count_k);
    if (n.count <= 0) return n.count_and ? 1 : 0;
    return n.count_and ? std::pow(out, n.count) : 1 - std::pow(1 - out, n.count);
}

}  // namespace

TEST(ImportanceMeasures, EveryNodeOfGeneratedModelsMatchesBruteForce)
{
    kestor_test::ScratchDir dir;
    for (bool oddities : {false, true}) {
        kestor_bench::ModelShape shape;
        shape.nodes = 1000;
        // empty groups, counts of 0, units combined by "and"; most such models fail for
        // sure (an empty "and" group in series with the rest), seed 5 does not
        shape.oddities = oddities;
        relModelingLight model;
        model.model_file = dir.file(oddities ? "odd.xml" : "plain.xml");
        kestor_test::write_file(model.model_file, kestor_bench::generate_model(oddities ? 5 : 2026, shape));
        model.load_model_e();
        for (double t : {20.0, 200.0}) {
            const auto all = importance_e(model.root, t);
            ASSERT_GT(all.size(), 900u);
            int informative = 0;  // nodes whose Birnbaum is neither 0 nor 1
            for (const relImportance &r : all) {
                const double q1 = q_with(model.root, r.node, 1, t);
                const double q0 = q_with(model.root, r.node, 0, t);
                const std::string where = "node " + std::to_string(r.node->index) + " at " + std::to_string(t);
                EXPECT_NEAR(r.q1, q1, 1e-12) << where;
                EXPECT_NEAR(r.q0, q0, 1e-12) << where;
                EXPECT_NEAR(r.birnbaum, q1 - q0, 1e-12) << where;
                double q = 0;
                const_cast<relBaseLight *>(r.node)->cdf_fail_e(q, t, false);
                EXPECT_EQ(r.q, q) << where;  // the node's own q, bit for bit
                if (r.birnbaum > 1e-9 && r.birnbaum < 1 - 1e-9) ++informative;
            }
            EXPECT_GT(informative, 100) << "the model tests little at " << t;
        }
    }
}

// Children of vote groups and of voted counts, common-cause elements as a
// whole: Q1, Q0 and Birnbaum of every node against every state of the votes.
TEST(ImportanceMeasures, VotesOfGeneratedModelsMatchBruteForce)
{
    kestor_test::ScratchDir dir;
    int vote_children = 0;
    for (std::uint32_t seed : {7u, 31u, 404u}) {
        kestor_bench::ModelShape shape;
        shape.nodes = 250;
        shape.max_depth = 5;
        shape.voting = true;
        relModelingLight model;
        model.model_file = dir.file("vote" + std::to_string(seed) + ".xml");
        kestor_test::write_file(model.model_file, kestor_bench::generate_model(seed, shape));
        model.load_model_e();
        for (double t : {20.0, 400.0}) {
            for (const relImportance &r : importance_e(model.root, t)) {
                const std::string where = "seed " + std::to_string(seed) + " node " + std::to_string(r.node->index) +
                                          " at " + std::to_string(t);
                const double q1 = q_with(model.root, r.node, 1, t);
                const double q0 = q_with(model.root, r.node, 0, t);
                EXPECT_NEAR(r.q1, q1, 1e-12) << where;
                EXPECT_NEAR(r.q0, q0, 1e-12) << where;
                EXPECT_NEAR(r.birnbaum, q1 - q0, 1e-12) << where;
                if (r.node->parent && r.node->parent->type == rel_type_vote && r.birnbaum > 1e-9) ++vote_children;
            }
        }
    }
    EXPECT_GT(vote_children, 20);
}

// A child of a 2-out-of-3 group: its Birnbaum measure is the chance that
// exactly one of the two others has failed.
TEST(ImportanceMeasures, ChildOfTwoOutOfThree)
{
    auto *v = group("V", rel_type_vote, {elem("A", 0.1), elem("B", 0.2), elem("C", 0.3)});
    v->vote_k = 2;
    relBaseLight root("R", rel_type_or);
    root.add(v);
    const auto m = by_label(importance_e(root, at));
    EXPECT_NEAR(m.at("A").birnbaum, 0.2 * 0.7 + 0.8 * 0.3, 1e-15);
    EXPECT_NEAR(m.at("A").q0, 0.2 * 0.3, 1e-15);
    EXPECT_NEAR(m.at("A").q1, 0.2 * 0.3 + 0.2 * 0.7 + 0.8 * 0.3, 1e-15);
    EXPECT_NEAR(m.at("C").birnbaum, 0.1 * 0.8 + 0.9 * 0.2, 1e-15);
}

// An element with a common cause enters the measures with its own Q: units of
// q = 0.3 whose shared cause takes beta of the rate fail together with
// qc = 1 - 0.7^beta and each on its own with qi = 1 - 0.7^(1 - beta). Under an
// "or" root with B its Birnbaum measure is 1 - b; under a pair counted twice
// by "and", Q = (Q_E c)^2 is a polynomial in Q_E.
TEST(ImportanceMeasures, CommonCauseElementHasTheHazardSplitQ)
{
    const double qc = 1 - std::pow(0.7, 0.1), qi = 1 - std::pow(0.7, 0.9);
    const double two_of_three = qc + (1 - qc) * (3 * qi * qi * (1 - qi) + qi * qi * qi);
    const auto voted = [] {
        relBaseLight *e = elem("E", 0.3, 3);
        e->count_k = 2;
        e->beta = 0.1;
        return e;
    };
    relBaseLight series("R", rel_type_or);
    series.add(voted());
    series.add(elem("B", 0.2));
    auto m = by_label(importance_e(series, at));
    EXPECT_NEAR(m.at("E").q, two_of_three, 1e-15);
    EXPECT_NEAR(m.at("R").q, 1 - (1 - two_of_three) * 0.8, 1e-15);
    EXPECT_NEAR(m.at("E").birnbaum, 0.8, 1e-15);
    EXPECT_NEAR(m.at("B").q0, two_of_three, 1e-15);
    EXPECT_NEAR(*m.at("E").criticality(), 0.8 * two_of_three / (1 - (1 - two_of_three) * 0.8), 1e-14);

    std::unique_ptr<relBaseLight> pair(group("R", rel_type_and, {voted(), elem("C", 0.4)}, 2, true));
    m = by_label(importance_e(*pair, at));
    const auto system = [](double e) { return (e * 0.4) * (e * 0.4); };
    EXPECT_NEAR(m.at("E").q, two_of_three, 1e-15);
    EXPECT_NEAR(m.at("R").q, system(two_of_three), 1e-15);
    EXPECT_NEAR(m.at("E").q1, system(1), 1e-15);
    EXPECT_NEAR(m.at("E").q0, 0, 1e-15);
    EXPECT_NEAR(m.at("E").birnbaum, system(1) - system(0), 1e-15);
}
