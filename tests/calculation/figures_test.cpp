// To pass figures (Tlim, MTTF, Tolim, spare-parts need), MTTR and Kaf(spta).
#include <cmath>

#include <gtest/gtest.h>

#include "rel_base_light.h"
#include "rel_search.h"
#include "test_support.h"

using namespace rel;
using kestor_test::StdoutCapture;

namespace {

double exp_cdf(double t, double mean)
{
    double q = 0;
    rel_cdf_exp_e(q, t, mean);
    return q;
}

// Left rectangle rule of e^(-t/mean) from t0 with step dt, to infinity.
double rectangle_mttf(double mean, double t0, double dt) { return std::exp(-t0 / mean) * dt / (1 - std::exp(-dt / mean)); }

struct SearchLimit {
    explicit SearchLimit(long long n) : saved(max_search_steps) { max_search_steps = n; }
    ~SearchLimit() { max_search_steps = saved; }
    long long saved;
};

}  // namespace

TEST(FiguresTest, ExponentialElementSearch)
{
    for (double t0 : {0.0, 10.0}) {
        relBaseLight e("e", relDistrElement(rel_distr_exp, 100, 0));
        StdoutCapture out;
        e.calc_Tost_To(t0, 1);
        const std::string text = out.take();
        // Tlim: the first grid point where Q stopped changing, above 0.9.
        const double t = e.tlim;
        EXPECT_GT(exp_cdf(t, 100), 0.9);
        EXPECT_EQ(exp_cdf(t, 100), exp_cdf(t - 1, 100));
        EXPECT_NE(exp_cdf(t - 1, 100), exp_cdf(t - 2, 100));
        EXPECT_NEAR(e.mttf, rectangle_mttf(100, t0, 1), 1e-6);
        EXPECT_EQ(e.tolim, e.tlim);
        EXPECT_EQ(e.calc_min_spta, 0);
        char expected[64];
        std::snprintf(expected, sizeof expected, "Calc. %d To t:\rCalc. %d To t:%06.0f\n", e.index, e.index, t);
        EXPECT_EQ(text, expected);
    }
}

TEST(FiguresTest, CallbackAfterFiguresParentsFirst)
{
    static std::string order;
    order.clear();
    relBaseLight root("r", rel_type_and);
    root.OnCalcTo = [](relBaseLight *n) {
        EXPECT_GT(n->tlim, 0);
        order += n->label;
    };
    root.add(new relBaseLight("a", relDistrElement(rel_distr_exp, 10, 0)));
    root.add(new relBaseLight("b", relDistrElement(rel_distr_rayleigh, 10, 0)));
    StdoutCapture out;
    root.calc_Tost_To(0, 0.5);
    EXPECT_EQ(order, "rab");
    // Tolim of an element ignores its count; Tlim does not.
    EXPECT_EQ(root.children[0]->tolim, root.children[0]->tlim);
}

TEST(FiguresTest, SparePartsNeed)
{
    relMaintenance m;
    m.interval = 720;
    m.supply = 48;
    relBaseLight group("g", rel_type_or);
    group.count = 2;
    auto *e = new relBaseLight("e", relDistrElement(rel_distr_exp, 1000, 0));
    e->maint = &m;
    group.add(e);
    StdoutCapture out;
    group.calc_Tost_To(0, 1);
    // n = 2 units in all; k = 1 - e^(-interval / supply).
    EXPECT_NEAR(e->calc_min_spta, (720 / (e->tlim / 2)) / (1 - std::exp(-15.0)), 1e-12);
    m.supply = 0;  // no supply delay: k = 1
    group.calc_Tost_To(0, 1);
    EXPECT_NEAR(e->calc_min_spta, 720 / (e->tlim / 2), 1e-12);
}

TEST(FiguresTest, RepairTime)
{
    relBaseLight group("g", rel_type_or);
    group.count = 2;
    auto *e = new relBaseLight("e", relDistrElement(rel_distr_exp, 1000, 0));
    e->repair_time = 2;
    e->count = 3;
    group.add(e);
    EXPECT_DOUBLE_EQ(e->get_repair_To(), 12);
    group.repair_time = 1.5;
    EXPECT_DOUBLE_EQ(group.get_repair_To(), 1.5 * 2 + 12);

    relMaintenance m;
    m.interval = 100;
    m.detect = 3;
    m.coming = 4;
    e->maint = &m;
    e->exp_or_spta = 5;  // ignored: Q at the period is taken without spare parts
    const double qm = 1 - std::exp(-3 * 100 / 1000.0);
    EXPECT_NEAR(e->get_repair_To(), (2 * 6 + 4 + 3) * qm, 1e-12);
}

TEST(FiguresTest, MaintenanceIntervalIsTheNearestUpTheTree)
{
    relMaintenance m1, m2;
    m1.interval = 720;
    m2.interval = 100;
    relBaseLight root("r", rel_type_or);
    auto *g = new relBaseLight("g", rel_type_and);
    auto *e = new relBaseLight("e", relDistrElement(rel_distr_exp, 10, 0));
    root.add(g);
    g->add(e);
    EXPECT_EQ(e->get_maint_interval(), 0);
    root.maint = &m1;
    EXPECT_EQ(e->get_maint_interval(), 720);
    g->maint = &m2;
    EXPECT_EQ(e->get_maint_interval(), 100);
}

TEST(FiguresTest, SparePartsAvailability)
{
    relMaintenance m;
    m.supply = 48.7;
    struct Restore {
        ~Restore() { enable_change_model = false; }
    } restore;

    relBaseLight weibull("w", relDistrElement(rel_distr_weibull, 1000, 2));
    weibull.maint = &m;
    weibull.exp_or_spta = 3;
    EXPECT_EQ(weibull.get_kaf_spta_e(), 1);
    relBaseLight unmaintained("u", relDistrElement(rel_distr_exp, 1000, 0));
    unmaintained.exp_or_spta = 3;
    EXPECT_EQ(unmaintained.get_kaf_spta_e(), 1);

    // Filling missing counts: 7.9 spare parts needed gives 7 and a limit of 7/2 - 1.
    enable_change_model = true;
    relBaseLight e("e", relDistrElement(rel_distr_exp, 1000, 0));
    e.maint = &m;
    e.calc_min_spta = 7.9;
    const double kaf = e.get_kaf_spta_e();
    EXPECT_EQ(e.exp_or_spta, 7);
    EXPECT_EQ(e.min_spta, 2);
    EXPECT_TRUE(e.auto_change);
    const double rho = 1 * 0.001 * 48;  // supply truncated to whole hours
    EXPECT_NEAR(kaf, 1 - std::pow(rho, 4) / (std::pow(rho + 1, 3) * 5 + std::pow(rho, 4)), 1e-15);

    relBaseLight small("s", relDistrElement(rel_distr_exp, 1000, 0));
    small.maint = &m;
    small.calc_min_spta = 0.5;
    EXPECT_EQ(small.get_kaf_spta_e(), 1);
    EXPECT_EQ(small.exp_or_spta, 0);
    EXPECT_FALSE(small.auto_change);

    // Changes forbidden: the limit stays 0 and the factor uses it.
    enable_change_model = false;
    relBaseLight fixed("f", relDistrElement(rel_distr_weibull, 1000, 1.0));
    fixed.maint = &m;
    fixed.exp_or_spta = 6;
    const double k6 = fixed.get_kaf_spta_e();
    EXPECT_EQ(fixed.min_spta, 0);
    EXPECT_FALSE(fixed.auto_change);
    EXPECT_NEAR(k6, 1 - std::pow(rho, 2) / ((rho + 1) * 6 + std::pow(rho, 2)), 1e-15);

    // A group multiplies its children's factors.
    relBaseLight group("g", rel_type_and);
    EXPECT_EQ(group.get_kaf_spta_e(), 1);
}

TEST(FiguresTest, SearchesThatNeverSaturateStillEnd)
{
    // A count of 0 "or" copies never fails; the search ends once the element
    // itself has certainly failed, and says so.
    relBaseLight zero("z", relDistrElement(rel_distr_exp, 10, 0));
    zero.count = 0;
    StdoutCapture out;
    zero.calc_Tost_To(0, 1);
    EXPECT_GT(zero.tlim, 0);
    EXPECT_EQ(exp_cdf(zero.tlim, 10), 1.0);
    EXPECT_NEAR(zero.mttf, zero.tlim, 1e-9);  // P = 1 throughout

    relBaseLight empty_or("o", rel_type_or);
    empty_or.calc_Tost_To(5, 1);
    EXPECT_EQ(empty_or.tlim, 5);

    relBaseLight zero_step("e", relDistrElement(rel_distr_exp, 10, 0));
    zero_step.calc_Tost_To(3, 0);
    EXPECT_EQ(zero_step.tlim, 3);

    SearchLimit limit(1000);
    relBaseLight slow("s", relDistrElement(rel_distr_exp, 1e12, 0));
    slow.calc_Tost_To(0, 1);
    EXPECT_EQ(slow.tlim, 1000);

    relBaseLight nan_param("n", relDistrElement(rel_distr_normal, std::nan(""), 1));
    nan_param.calc_Tost_To(0, 1);
    EXPECT_EQ(nan_param.tlim, 0);

    const std::string text = out.take();
    for (int index : {zero.index, empty_or.index, zero_step.index, slow.index, nan_param.index})
        EXPECT_NE(text.find("Search of [" + std::to_string(index) + "] stopped"), std::string::npos) << index;
}

// Every point of a vote group of n children voted k adds each child to k
// running counts: n k terms, however cheap its children. A search over it
// takes no more points than keep its work within max_search_work.
TEST(FiguresTest, VoteGroupsAndVotedCountsBoundTheirSearches)
{
    const auto vote = [](int n, int k) {
        auto *g = new relBaseLight("v", rel_type_vote);
        g->vote_k = k;
        for (int i = 0; i < n; ++i) g->add(new relBaseLight("u", relDistrElement(rel_distr_exp, 1000, 0)));
        return g;
    };
    const auto voted_count = [](int n, int k) {
        auto *e = new relBaseLight("c", relDistrElement(rel_distr_exp, 1000, 0));
        e->count = n;
        e->count_k = k;
        return e;
    };
    const struct {
        const char *name;
        relBaseLight *node;
        bool bare;
        long long steps;
    } cases[] = {
        {"1000 children voted 500: 5e5 terms a point", vote(1000, 500), false, 2000},
        {"15000 children voted 7500", vote(15000, 7500), false, 8},
        {"2 of 3 costs less than the step limit", vote(3, 2), false, max_search_steps},
        {"a vote of 1 is an \"or\"", vote(1000, 1), false, max_search_steps},
        {"a vote of all is an \"and\"", vote(1000, 1000), false, max_search_steps},
        {"a count of 1000 voted 500", voted_count(1000, 500), false, 2000},
        {"the element's own law alone", voted_count(1000, 500), true, max_search_steps},
        {"a count above 1024 sums a binomial tail", voted_count(2000, 1000), false, max_search_steps},
    };
    for (const auto &c : cases) {
        relBaseLight root("root", rel_type_or);
        root.add(c.node);
        EXPECT_EQ(search_step_limit(*c.node, c.bare), c.steps) << c.name;
        // A group above it searches over it as well.
        if (!c.bare) {
            EXPECT_EQ(search_step_limit(root, false), c.steps) << c.name << ", from its parent";
        }
    }
}
