// The gamma law where the powers of its Erlang sum leave the range of a
// double (large shapes at times well past the scale): a probability in
// [0, 1] that matches the regularized gamma function, P(N >= m) for N
// Poisson with mean t / scale, computed here term by term in extended precision.
#include <gtest/gtest.h>

#include <cmath>

#include "rel_distribution.h"

using namespace rel;

namespace {

// P(N >= m), N Poisson with mean a: the head summed in long double where the
// tail is large, the tail itself where it is small.
long double poisson_tail(long double a, int m)
{
    const auto term = [a](int j) { return std::exp(j * std::log(a) - a - std::lgamma(j + 1.0L)); };
    if (m > a) {
        long double tail = 0;
        for (int j = m; j < m + 5000; ++j) tail += term(j);
        return tail;
    }
    long double head = 0;
    for (int j = 0; j < m; ++j) head += term(j);
    return 1 - head;
}

}  // namespace

TEST(GammaLargeShape, MatchesTheRegularizedGammaWherePowersOverflow)
{
    const struct {
        double t, scale, shape;
    } cases[] = {
        {7984, 100, 80},  {8000, 100, 80},  {12000, 100, 80},  {1300, 10, 100}, {1000, 10, 100},
        {2000, 10, 100},  {200000, 100, 2000}, {240000, 100, 2000}, {100000, 100, 2000},
    };
    for (const auto &c : cases) {
        double q = -1;
        rel_cdf_gamma_e(q, c.t, c.scale, c.shape);
        const long double expected = poisson_tail(c.t / c.scale, static_cast<int>(c.shape));
        EXPECT_GE(q, 0) << c.t << " " << c.shape;
        EXPECT_LE(q, 1) << c.t << " " << c.shape;
        EXPECT_NEAR(q / static_cast<double>(expected), 1, 1e-11) << c.t << " " << c.shape << " " << q;

        // The evaluation that keeps its denominators gives the same double.
        relGammaTerms terms;
        double kept = -1;
        rel_cdf_gamma_e(kept, c.t, c.scale, c.shape, terms);
        EXPECT_EQ(kept, q) << c.t << " " << c.shape;
    }
}

TEST(GammaLargeShape, FarPastTheMeanEveryUnitHasFailed)
{
    for (const double shape : {80.0, 2000.0, 1e9}) {
        double q = -1;
        rel_cdf_gamma_e(q, 1e12, 100, shape);
        EXPECT_EQ(q, 1.0) << shape;
    }
}
