// Small failure probabilities to their last digit: every law, the spare-parts
// forms, count folding and the "or" combination against closed forms in long
// double (expm1l, log1pl, erfcl, the tails summed term by term) from 1e-3
// down to about 1e-300; and above 2^-10 the very doubles of the plain forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rel_distribution.h"
#include "rel_failure_probability.h"

using namespace rel;

namespace {

// A double result against a long-double reference: a few units in the last place.
void expect_relative(double got, long double exact, const std::string &what)
{
    ASSERT_GT(exact, 0.0L) << what;
    const long double error = std::fabs(static_cast<long double>(got) - exact) / exact;
    EXPECT_LT(error, 1e-13L) << what << ": " << got << " against " << static_cast<double>(exact);
}

// P(N >= m), N Poisson with mean a: the terms e^-a a^k / k! from k = m on, each from scratch.
long double poisson_tail(long double a, int m)
{
    long double sum = 0;
    for (int k = m; k < m + 400; ++k) sum += std::exp(k * std::log(a) - a - std::lgamma(k + 1.0L));
    return sum;
}

// P(X >= m), X binomial with n trials of probability q, each term from scratch.
long double binomial_tail(int n, long double q, int m)
{
    long double sum = 0;
    for (int j = m; j <= n && j < m + 400; ++j) {
        const long double log_c = std::lgamma(n + 1.0L) - std::lgamma(j + 1.0L) - std::lgamma(n - j + 1.0L);
        sum += std::exp(log_c + j * std::log(q) + (n - j) * std::log1p(-q));
    }
    return sum;
}

long double erlang_tail(long double x, long double scale, int phases) { return poisson_tail(x / scale, phases); }

struct Case {
    const char *what;
    std::function<double()> got;
    long double exact;
};

}  // namespace

TEST(SmallProbabilities, LawsKeepTheirDigitsDownToTheSmallestValues)
{
    const auto law = [](rel_type_probability type, double first, double second, double x) {
        return [=] {
            double out = 0;
            relDistrElement(type, first, second).cdf_e(out, x);
            return out;
        };
    };
    const Case cases[] = {
        {"exp 1e-4", law(rel_distr_exp, 1e4, 0, 1), -std::expm1(-1e-4L)},
        {"exp 1e-18", law(rel_distr_exp, 1e6, 0, 1e-12), -std::expm1(-1e-18L)},
        {"exp 1e-300", law(rel_distr_exp, 1e300, 0, 1), -std::expm1(-1e-300L)},
        {"weibull 3e-12", law(rel_distr_weibull, 1000, 2, 0.002), -std::expm1(-std::pow(0.002L / 1000, 2.0L))},
        {"weibull 1e-300", law(rel_distr_weibull, 1e100, 3, 1), -std::expm1(-std::pow(1e-100L, 3.0L))},
        {"rayleigh 5e-21", law(rel_distr_rayleigh, 1e10, 0, 1), -std::expm1(-1.0L / (2 * 1e20L))},
        {"normal far below its mean", law(rel_distr_normal, 1000, 100, 0),
         0.5L * std::erfc(1000 / (100 * std::sqrt(2.0L)))},
        {"normal near 1e-300", law(rel_distr_normal, 3700, 100, 0), 0.5L * std::erfc(3700 / (100 * std::sqrt(2.0L)))},
        {"gamma 2 phases", law(rel_distr_gamma, 1000, 2, 1), erlang_tail(1, 1000, 2)},
        {"gamma 3 phases early", law(rel_distr_gamma, 257, 3, 1), erlang_tail(1, 257, 3)},
        {"gamma 5 phases near 1e-300", law(rel_distr_gamma, 1e60, 5, 1), erlang_tail(1, 1e60L, 5)},
        {"gamma 40 phases", law(rel_distr_gamma, 10, 40, 50), erlang_tail(50, 10, 40)},
    };
    for (const Case &c : cases) expect_relative(c.got(), c.exact, c.what);
}

TEST(SmallProbabilities, SparePartsFormsKeepTheirDigits)
{
    const auto poisson_form = [](int count, int spta, double mean, double x) {
        return [=] {
            double out = 0;
            relDistrElement(rel_distr_exp, mean, 1).cdf_exp_spta_e(out, count, spta, x);
            return out;
        };
    };
    const auto binomial_form = [](int count, int spta, double scale, double shape, double x) {
        return [=] {
            double out = 0;
            relDistrElement(rel_distr_weibull, scale, shape).cdf_spta_e(out, count, spta, x);
            return out;
        };
    };
    const long double q_weib = -std::expm1(-std::pow(10.0L / 1000, 2.0L));
    const long double q_weib_small = -std::expm1(-std::pow(1.0L / 1e6, 2.0L));
    const Case cases[] = {
        {"no spares: 3 units at 1e-7", poisson_form(3, 0, 1e7, 1), -std::expm1(-3 * 1e-7L)},
        {"2 units, 1 spare", poisson_form(2, 1, 1e5, 1), poisson_tail(2 / 1e5L, 1)},
        {"2 units, 3 spares", poisson_form(2, 3, 1e5, 1), poisson_tail(2 / 1e5L, 3)},
        {"4 units, 20 spares", poisson_form(4, 20, 1e4, 10), poisson_tail(4 * 10 / 1e4L, 20)},
        {"binomial 3 units, 2 spares", binomial_form(3, 2, 1000, 2, 10), binomial_tail(5, q_weib, 2)},
        {"binomial 10 units, 4 spares", binomial_form(10, 4, 1e6, 2, 1), binomial_tail(14, q_weib_small, 4)},
    };
    for (const Case &c : cases) expect_relative(c.got(), c.exact, c.what);

    // A stock that almost never runs dry: Kspta = b (spta - m) / (b (spta - m) + a)
    // with a = rho^(m+2), b = (rho + 1)^(m+1), a small availability factor kept.
    double kspta = 0;
    calc_kaf_spta(kspta, 1e3, 10, 2, 0, 100);  // rho = 1e6
    const long double rho = 1e6L;
    const long double b = std::pow(rho + 1, 1.0L), a = std::pow(rho, 2.0L);
    expect_relative(kspta, b * 2 / (b * 2 + a), "Kspta of a stock drawn dry");
}

TEST(SmallProbabilities, FoldingAndOrGroupsKeepTheirDigits)
{
    const auto any_failed = [](std::vector<long double> qs) {
        long double log_survival = 0;
        for (long double q : qs) log_survival += std::log1p(-q);
        return -std::expm1(log_survival);
    };
    const Case cases[] = {
        {"one unit is the unit", [] { return fold_count(1e-20, 1, false); }, 1e-20L},
        {"3 units in series", [] { return fold_count(1e-20, 3, false); }, -std::expm1(3 * std::log1p(-1e-20L))},
        {"2000 units in series", [] { return fold_count(1e-9, 2000, false); }, -std::expm1(2000 * std::log1p(-1e-9L))},
        {"3 units in parallel", [] { return fold_count(1e-100, 3, true); }, std::pow(1e-100L, 3.0L)},
        {"or of three", [] { return combine_group(false, std::vector<double>{1e-18, 2e-17, 3e-30}, [](double q) { return q; }); },
         any_failed({1e-18L, 2e-17L, 3e-30L})},
        {"or of two near 1e-300",
         [] { return combine_group(false, std::vector<double>{1e-300, 2e-300}, [](double q) { return q; }); }, 3e-300L},
        {"or at 1e-4", [] { return combine_group(false, std::vector<double>{5e-5, 5e-5}, [](double q) { return q; }); },
         any_failed({5e-5L, 5e-5L})},
    };
    for (const Case &c : cases) expect_relative(c.got(), c.exact, c.what);
}

TEST(SmallProbabilities, AboveTheLimitThePlainFormsStayBitForBit)
{
    // Results above 2^-10 are the doubles the forms 1 - (near 1) have always given.
    double out = 0;
    relDistrElement(rel_distr_exp, 100, 0).cdf_e(out, 1);
    EXPECT_EQ(out, 1 - std::exp(-(1 / 100.0) * 1));
    relDistrElement(rel_distr_weibull, 50, 1.5).cdf_e(out, 3);
    EXPECT_EQ(out, 1 - std::exp(-std::pow(3 / 50.0, 1.5)));
    relDistrElement(rel_distr_normal, 100, 30).cdf_e(out, 20);
    EXPECT_EQ(out, (std::erf((20 - 100) / (30 * 1.4142135623730951)) + 1) * 0.5);
    EXPECT_EQ(fold_count(0.01, 3, false), 1 - (0.99 * 0.99) * 0.99);
    EXPECT_EQ(fold_count(0.01, 1, false), 1 - (1 - 0.01));
    EXPECT_EQ(combine_group(false, std::vector<double>{0.01, 0.02}, [](double q) { return q; }), 1 - (1 - 0.01) * (1 - 0.02));
}
