// Failure probability of elements and groups: counts, spare parts, grid points.
#include <cmath>

#include <gtest/gtest.h>

#include "rel_base_light.h"
#include "rel_exception.h"

using namespace rel;

namespace {

relBaseLight *exp_element(double mean, int count = 1, bool count_and = false)
{
    auto *e = new relBaseLight("e", relDistrElement(rel_distr_exp, mean, 0));
    e->count = count;
    e->count_and = count_and;
    return e;
}

// An exponential element whose failure probability at t is q.
relBaseLight *element_with_q(double q, double t) { return exp_element(-t / std::log(1 - q)); }

double q_of(relBaseLight &n, double t, bool without_spta = false)
{
    double q = -1;
    n.cdf_fail_e(q, t, without_spta);
    return q;
}

}  // namespace

TEST(StructureTest, ElementCountsFoldByOrAndByAnd)
{
    struct Case {
        int count;
        bool count_and;
        double expected;
    } cases[] = {
        {3, false, 1 - std::exp(-0.3)},
        {3, true, std::pow(1 - std::exp(-0.1), 3)},
        {1, false, 1 - std::exp(-0.1)},
        {0, false, 0.0},
        {0, true, 1.0},
        {-2, true, 1.0},
    };
    for (const Case &c : cases) {
        relBaseLight *e = exp_element(1000, c.count, c.count_and);
        EXPECT_NEAR(q_of(*e, 100), c.expected, 1e-15) << c.count << " " << c.count_and;
        delete e;
    }
}

TEST(StructureTest, GroupsCombineTheirChildren)
{
    relBaseLight and_group("a", rel_type_and);
    and_group.add(element_with_q(0.1, 10));
    and_group.add(element_with_q(0.2, 10));
    EXPECT_NEAR(q_of(and_group, 10), 0.02, 1e-15);

    relBaseLight or_group("o", rel_type_or);
    or_group.add(element_with_q(0.1, 10));
    or_group.add(element_with_q(0.2, 10));
    EXPECT_NEAR(q_of(or_group, 10), 0.28, 1e-15);

    // The group's own count folds on top: two "or" copies of the "and" pair.
    and_group.count = 2;
    EXPECT_NEAR(q_of(and_group, 10), 1 - 0.98 * 0.98, 1e-15);

    relBaseLight empty_and("a", rel_type_and), empty_or("o", rel_type_or);
    EXPECT_EQ(q_of(empty_and, 5), 1.0);
    EXPECT_EQ(q_of(empty_or, 5), 0.0);
    empty_and.count = 3;
    empty_and.count_and = true;
    EXPECT_EQ(q_of(empty_and, 5), 1.0);
}

TEST(StructureTest, SpareParts)
{
    relMaintenance m;
    m.id = 1;
    relBaseLight *e = exp_element(1000, 2);
    e->exp_or_spta = 2;
    // Without a maintenance system the spare parts are ignored.
    EXPECT_NEAR(q_of(*e, 100), 1 - std::exp(-0.2), 1e-15);
    e->maint = &m;
    // Poisson form with two terms: a = count * t / mean = 0.2.
    EXPECT_NEAR(q_of(*e, 100), 1 - std::exp(-0.2) * (1 + 0.2), 1e-15);
    // without_spta ignores the spare parts but still folds the count.
    EXPECT_NEAR(q_of(*e, 100, true), 1 - std::exp(-0.2), 1e-15);
    e->count_and = true;
    EXPECT_NEAR(q_of(*e, 100), std::pow(1 - std::exp(-0.1), 2), 1e-15);
    delete e;

    // Any other distribution uses the binomial form: 1 unit working, 1 spare,
    // both ageing: the pair fails when both have failed.
    relBaseLight w("w", relDistrElement(rel_distr_weibull, 1000, 2));
    w.exp_or_spta = 1;
    w.maint = &m;
    const double q = 1 - std::exp(-0.01);
    EXPECT_NEAR(q_of(w, 100), 1 - std::pow(1 - q, 2), 1e-15);
}

TEST(StructureTest, GridPointIsStoredAndReported)
{
    static int calls;
    static double seen_q;
    calls = 0;
    relBaseLight root("r", rel_type_or);
    root.OnCalcFail = [](relBaseLight *, relValue &v) {
        ++calls;
        seen_q = v.fail_probability;
    };
    root.add(exp_element(100));
    root.add(exp_element(200));
    root.calc_fail_e(10, false);
    EXPECT_EQ(calls, 3);  // the root and both elements
    root.calc_fail_e(20, false);
    const relValue &v = root.children[0]->value;
    EXPECT_EQ(v.time, 20);
    EXPECT_EQ(v.prev_time, 10);
    EXPECT_NEAR(v.prev_fail_probability, 1 - std::exp(-0.1), 1e-15);
    EXPECT_NEAR(v.fail_probability, 1 - std::exp(-0.2), 1e-15);
    EXPECT_NEAR(seen_q, 1 - std::exp(-0.1), 1e-15);  // the last callback was the second element

    root.calc_fail_e(0, false);
    for (relBaseLight *n : {&root, root.children[0], root.children[1]}) {
        EXPECT_EQ(n->value.time, 0);
        EXPECT_EQ(n->value.prev_time, 0);
        EXPECT_EQ(n->value.prev_fail_probability, 0);
    }

    // only_children leaves a group root itself alone.
    calls = 0;
    root.calc_fail_e(30, true);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(root.value.time, 0);
}

TEST(StructureTest, ErrorStopsTheWalkAtThatPoint)
{
    relBaseLight root("r", rel_type_or);
    root.add(exp_element(100));
    root.add(new relBaseLight("bad", relDistrElement(rel_distr_weibull, 100, -1)));
    EXPECT_THROW(root.calc_fail_e(5, false), relException);
    // The root's own evaluation already covers the bad element: nothing changed.
    EXPECT_EQ(root.value.time, 0);
    EXPECT_EQ(root.children[0]->value.time, 0);
}
