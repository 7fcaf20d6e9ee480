// Counts and spare parts at the ends of the int range, and parameters that are
// not numbers: the figures stay defined and every loop ends.
#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "rel_base_light.h"
#include "rel_distribution.h"
#include "rel_exception.h"

using rel::relBaseLight;
using rel::relDistrElement;

TEST(ExtremeCounts, UnitsOfANodeSaturateAtTheEndsOfInt)
{
    const struct {
        std::vector<int> counts;  // from the root down to the node
        int expected;
    } cases[] = {
        {{3, 2}, 6},
        {{INT_MAX, INT_MAX}, INT_MAX},
        {{INT_MAX, INT_MAX, -2}, INT_MIN},
        {{INT_MIN, INT_MIN}, INT_MAX},
        {{0, INT_MAX}, 0},
    };
    for (const auto &c : cases) {
        relBaseLight root("root", rel::rel_type_or);
        relBaseLight *node = &root;
        node->count = c.counts[0];
        for (std::size_t i = 1; i < c.counts.size(); ++i) {
            auto *child = new relBaseLight("n", rel::rel_type_or);
            child->count = c.counts[i];
            node->add(child);
            node = child;
        }
        EXPECT_EQ(node->get_count_all(), c.expected) << c.counts.back();
    }
}

TEST(ExtremeCounts, FoldingTheLargestCountEnds)
{
    // Q of one unit at t = med is 1 - 1/e; 2147483647 copies: "and" needs all
    // of them failed (0 in double), "or" any of them (1 in double).
    const struct {
        bool count_and;
        double expected;
    } cases[] = {{true, 0.0}, {false, 1.0}};
    for (const auto &c : cases) {
        relBaseLight e("e", relDistrElement(rel::rel_distr_exp, 1000, 0));
        e.count = INT_MAX;
        e.count_and = c.count_and;
        double q = -1;
        e.cdf_fail_e(q, 1000, false);
        EXPECT_EQ(q, c.expected);
    }
}

TEST(ExtremeCounts, IntegerHelpersAtTheEndsOfInt)
{
    EXPECT_EQ(rel::bcd(INT_MAX, INT_MAX), 1.0L);
    EXPECT_EQ(rel::bcd(INT_MAX, INT_MAX - 1), static_cast<long double>(INT_MAX));
    EXPECT_EQ(rel::bcd(INT_MAX, 1), static_cast<long double>(INT_MAX));
    EXPECT_EQ(rel::bcd(-5, INT_MAX), 1.0L);

    // rho = 1 * 0.01 * 48 = 0.48; with min_spta -1: 1 - 0.48 / (1 * (INT_MAX + 1) + 0.48).
    double kaf = 0;
    rel::calc_kaf_spta(kaf, 0.01, 1, INT_MAX, -1, 48);
    EXPECT_DOUBLE_EQ(kaf, 1 - 0.48 / (2147483648.0 + 0.48));
    // min_spta at the limit: rho^(min+2) vanishes, the factor is 1.
    rel::calc_kaf_spta(kaf, 0.01, 1, 5, INT_MAX, 48);
    EXPECT_EQ(kaf, 1.0);
}

TEST(ExtremeCounts, SparePartsSumsOfAnySize)
{
    // Poisson form: 1 - P(N < spta) with N of mean a = count * x / med.
    auto poisson_below = [](double a, int spta) {
        double s = 0;
        for (int j = 0; j < spta; ++j) s += std::exp(j * std::log(a) - std::lgamma(j + 1.0) - a);
        return s;
    };
    const struct {
        int count;
        int spta;
        double x;
        double expected;
    } cases[] = {
        {1, 3, 2, 1 - 5 * std::exp(-2.0)},        // 1 - e^-2 (1 + 2 + 2)
        {1, INT_MAX, 1, 0},                       // never runs out
        {1, 200, 200, 1 - poisson_below(200, 200)},  // the powers overflow on the way
        {INT_MAX, 1000, 1000, 1},                 // a far beyond the stock
    };
    const relDistrElement d(rel::rel_distr_exp, 1, 0);
    for (const auto &c : cases) {
        double q = -1;
        d.cdf_exp_spta_e(q, c.count, c.spta, c.x);
        EXPECT_NEAR(q, c.expected, 1e-12) << c.count << " " << c.spta << " " << c.x;
    }
    // The most negative count: the exponential overflows, a range error.
    double q = 0;
    try {
        d.cdf_exp_spta_e(q, INT_MIN, 1, 1);
        ADD_FAILURE() << "no range error";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 1);
    }
    // Binomial form with the largest stock.
    const relDistrElement w(rel::rel_distr_weibull, 1000, 2);
    EXPECT_NO_THROW(w.cdf_spta_e(q, INT_MAX, INT_MAX, 500));
}

TEST(NotANumber, GammaShapesThatAreNotNumbersEndTheSum)
{
    // A NaN shape takes the first term only (the exponential CDF); an infinite
    // one sums until the terms vanish, which gives e^(x/scale) e^(-x/scale).
    const struct {
        double shape;
        double expected;
    } cases[] = {{NAN, 1 - std::exp(-0.1)}, {INFINITY, 0}, {1e300, 0}};
    for (const auto &c : cases) {
        double q = -1;
        rel::rel_cdf_gamma_e(q, 10, 100, c.shape);
        EXPECT_NEAR(q, c.expected, 1e-12) << c.shape;
    }
}
