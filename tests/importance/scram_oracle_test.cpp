// The importance measures against an independent program: the fault-tree
// analyser SCRAM (Debian package scram, a test tool only) computes the
// Birnbaum (MIF), criticality (CIF), diagnostic (DIF), RAW and RRW factors of
// every basic event of random trees, exactly (BDD), from the elements' q.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "rel_importance.h"
#include "test_support.h"

using namespace rel;

namespace {

constexpr const char *scram = "/usr/bin/scram";
constexpr double at = 1000;

struct Builder {
    std::mt19937 rng;
    int nodes = 0;
    bool voting = false;  ///< also vote groups of 3 to 5 children, k between 2 and n - 1

    relBaseLight *build(int depth)
    {
        ++nodes;
        const bool leaf = depth >= 4 || (depth > 0 && std::uniform_real_distribution<>(0, 1)(rng) < 0.45);
        if (leaf) {
            const double mean = std::uniform_real_distribution<>(500, 5000)(rng);
            return new relBaseLight("e", relDistrElement(rel_distr_exp, mean, 0));
        }
        if (voting && depth > 0 && std::bernoulli_distribution(0.4)(rng)) {
            auto *v = new relBaseLight("v", rel_type_vote);
            const int children = std::uniform_int_distribution<>(3, 5)(rng);
            v->vote_k = std::uniform_int_distribution<>(2, children - 1)(rng);
            for (int i = 0; i < children; ++i) v->add(build(depth + 1));
            return v;
        }
        const bool is_and = depth > 0 && std::bernoulli_distribution(0.5)(rng);
        auto *g = new relBaseLight("g", is_and ? rel_type_and : rel_type_or);
        const int children = std::uniform_int_distribution<>(2, 4)(rng);
        for (int i = 0; i < children; ++i) g->add(build(depth + 1));
        return g;
    }
};

// The tree in the Open-PSA model exchange format, every element a basic event
// with its q at `at` as a constant probability.
void write_mef(relBaseLight &n, std::string &gates, std::string &events)
{
    char buf[128];
    if (n.is_element()) {
        double q = 0;
        n.cdf_fail_e(q, at, false);
        std::snprintf(buf, sizeof buf, "<define-basic-event name=\"E%d\"><float value=\"%.17g\"/></define-basic-event>\n",
                      n.index, q);
        events += buf;
        return;
    }
    const std::string kind = n.type == rel_type_vote ? "atleast" : n.type == rel_type_and ? "and" : "or";
    gates += "<define-gate name=\"G" + std::to_string(n.index) + "\"><" + kind;
    if (n.type == rel_type_vote) gates += " min=\"" + std::to_string(n.vote_k) + "\"";
    gates += ">";
    for (relBaseLight *c : n.children)
        gates += (c->is_element() ? "<basic-event name=\"E" : "<gate name=\"G") + std::to_string(c->index) + "\"/>";
    gates += "</" + kind + "></define-gate>\n";
    for (relBaseLight *c : n.children) write_mef(*c, gates, events);
}

// Within what SCRAM prints: 6 significant digits.
void expect_printed(double ours, const pugi::xml_attribute &printed, const std::string &what)
{
    ASSERT_TRUE(printed) << what;
    const double p = printed.as_double();
    const double tolerance = p == 0 ? 1e-15 : 0.5e-5 * std::fabs(p) * 1.0001;
    EXPECT_NEAR(ours, p, tolerance) << what;
}

}  // namespace

namespace {

// Every element's factors of random trees (with vote groups when voting)
// against those SCRAM prints; returns how many elements were compared.
int compare_random_trees(bool voting)
{
    kestor_test::ScratchDir dir;
    int compared = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        relBaseLight::clear_global_count_elements();
        Builder b{std::mt19937(seed)};
        b.voting = voting;
        std::unique_ptr<relBaseLight> root(b.build(0));
        std::string gates, events;
        write_mef(*root, gates, events);
        const std::string in = dir.file("tree" + std::to_string(seed) + ".xml");
        const std::string out = dir.file("out" + std::to_string(seed) + ".xml");
        kestor_test::write_file(in, "<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"T\">\n" + gates +
                                        events + "</define-fault-tree>\n</opsa-mef>\n");
        const auto run = kestor_test::run_program(scram, {"--probability", "1", "--importance", "1", "-o", out, in},
                                                  dir.path().string());
        EXPECT_EQ(run.status, 0) << run.err;
        pugi::xml_document doc;
        if (!doc.load_file(out.c_str())) {
            ADD_FAILURE() << out;
            return compared;
        }
        const pugi::xml_node results = doc.child("report").child("results");

        const auto all = importance_e(*root, at);
        const std::string tree = "seed " + std::to_string(seed);
        // SCRAM's factors lose digits where Q is within rounding of 0 or 1.
        EXPECT_GT(all.front().q, 1e-4) << tree;
        EXPECT_LT(all.front().q, 1 - 1e-4) << tree;
        expect_printed(all.front().q, results.child("sum-of-products").attribute("probability"), tree + " Q");
        for (const relImportance &m : all) {
            if (!m.node->is_element()) continue;
            const std::string name = "E" + std::to_string(m.node->index);
            const pugi::xml_node e = results.child("importance").find_child_by_attribute("basic-event", "name", name.c_str());
            EXPECT_TRUE(e) << tree << " " << name;
            expect_printed(m.birnbaum, e.attribute("MIF"), tree + " " + name + " Birnbaum");
            expect_printed(*m.criticality(), e.attribute("CIF"), tree + " " + name + " criticality");
            expect_printed(*m.diagnostic(), e.attribute("DIF"), tree + " " + name + " diagnostic");
            expect_printed(*m.raw(), e.attribute("RAW"), tree + " " + name + " RAW");
            // SCRAM writes 0 where Q0 is 0; that RRW is infinite here.
            if (std::isinf(*m.rrw()))
                EXPECT_EQ(e.attribute("RRW").as_double(), 0) << tree << " " << name;
            else
                expect_printed(*m.rrw(), e.attribute("RRW"), tree + " " + name + " RRW");
            ++compared;
        }
    }
    return compared;
}

}  // namespace

TEST(ImportanceAgainstScram, RandomTreesMatchTheFactorsScramPrints)
{
    if (!std::filesystem::exists(scram)) GTEST_SKIP() << "scram is not installed (scripts/install-deps.sh)";
    EXPECT_GT(compare_random_trees(false), 60);
}

// Children of vote groups ("atleast" gates for SCRAM), whose Birnbaum factor is
// the chance that exactly k - 1 of their siblings have failed.
TEST(ImportanceAgainstScram, RandomTreesWithVoteGroupsMatchTheFactorsScramPrints)
{
    ASSERT_TRUE(std::filesystem::exists(scram)) << "scram is installed by scripts/install-deps.sh";
    EXPECT_GT(compare_random_trees(true), 60);
}
