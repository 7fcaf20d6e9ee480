// Failure-time distributions: the five CDFs against textbook values, their
// argument checks, the guarded exponential, the combinatorial helpers and the
// spare-parts probabilities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "rel_distribution.h"
#include "rel_exception.h"

using namespace rel;

namespace {
// Absolute tolerance for probabilities in [0, 1]. The expected constants carry about sixteen
// digits, so only rounding in the last few places is allowed.
constexpr double tol = 1e-12;

// Runs f, expecting relException with the given code and detail text.
void expect_rel_error(const std::function<void()> &f, int code, const std::string &detail)
{
    // Exceptions other than relException are not caught here. They leave the helper, and the test
    // framework reports them as failures.
    try {
        f();
    } catch (const relException &e) {
        // The fixed text of the code is compared with what() of a freshly built relException of
        // the same code, so the test never spells that text out. The detail is checked separately
        // through getmessage().
        EXPECT_STREQ(e.what(), relException(static_cast<rel::relError>(code)).what());
        EXPECT_EQ(e.getmessage(), detail);
        // Returning here skips the failure below, which is reached only when f finishes without
        // throwing.
        return;
    }
    ADD_FAILURE() << "no relException, expected \"" << detail << '"';
}
}  // namespace

// Worked cases: Weibull at x = 500, scale 1000, shape 2 gives 1 - e^-(0.5^2) = 1 - e^-0.25.
// Weibull at its scale gives 1 - e^-1 for any shape. Rayleigh at x equal to its scale gives 1 -
// e^-(1/2), so its law is 1 - e^(-x^2 / (2 s^2)). The normal law divides x - mean by its third
// argument: (110 - 100) / 10 = 1.
TEST(CdfReference, TextbookValues)
{
    // 1 - e^-1, 1 - e^-0.25, Phi(1), Phi(-1), 1 - 3e^-2 (Erlang k=2), 1 - 5e^-2 (Erlang k=3), 1 - e^-0.5.
    const struct {
        const char *what;
        std::function<void(double &)> f;
        double expected;
    } cases[] = {
        {"exp at its mean", [](double &o) { rel_cdf_exp_e(o, 100, 100); }, 0.6321205588285577},
        {"exp at 0", [](double &o) { rel_cdf_exp_e(o, 0, 100); }, 0.0},
        {"weibull x = scale / 2, shape 2", [](double &o) { rel_cdf_weib_e(o, 500, 1000, 2); }, 0.22119921692859512},
        {"weibull at its scale, shape 3.5", [](double &o) { rel_cdf_weib_e(o, 1000, 1000, 3.5); }, 0.6321205588285577},
        {"weibull at 0", [](double &o) { rel_cdf_weib_e(o, 0, 1000, 0.7); }, 0.0},
        {"normal one sigma above", [](double &o) { rel_cdf_normal_e(o, 110, 100, 10); }, 0.8413447460685429},
        {"normal one sigma below", [](double &o) { rel_cdf_normal_e(o, 90, 100, 10); }, 0.15865525393145707},
        {"normal at its mean", [](double &o) { rel_cdf_normal_e(o, 100, 100, 10); }, 0.5},
        {"normal with negative x", [](double &o) { rel_cdf_normal_e(o, -1, 0, 1); }, 0.15865525393145707},
        {"gamma Erlang shape 2", [](double &o) { rel_cdf_gamma_e(o, 20, 10, 2); }, 0.5939941502901619},
        {"gamma Erlang shape 3", [](double &o) { rel_cdf_gamma_e(o, 20, 10, 3); }, 0.3233235838169365},
        {"gamma at 0", [](double &o) { rel_cdf_gamma_e(o, 0, 10, 3); }, 0.0},
        {"rayleigh at its scale", [](double &o) { rel_cdf_rayleigh_e(o, 10, 10); }, 0.3934693402873666},
        {"rayleigh at 0", [](double &o) { rel_cdf_rayleigh_e(o, 0, 10); }, 0.0},
    };
    for (const auto &c : cases) {
        // -1 lies outside [0, 1], so a call that never writes its result cannot pass by accident.
        double out = -1;
        c.f(out);
        EXPECT_NEAR(out, c.expected, tol) << c.what;
    }
}

// Shape 2.7 must give exactly the shape-2 double and shape 0.5 exactly the shape-1 double. So
// fractional shapes act as whole phase counts, and a shape below 1 acts as 1.
TEST(CdfReference, GammaShapeIsRoundedDown)
{
    double shape1 = 0, exponential = 0, shape2 = 0, shape27 = 0, shape05 = 0;
    rel_cdf_gamma_e(shape1, 37, 80, 1);
    rel_cdf_exp_e(exponential, 37, 80);
    // Shape 1 is the exponential law; the 1e-15 slack lets the two calls round differently.
    EXPECT_NEAR(shape1, exponential, 1e-15);
    rel_cdf_gamma_e(shape2, 37, 80, 2);
    rel_cdf_gamma_e(shape27, 37, 80, 2.7);
    EXPECT_EQ(shape27, shape2);
    rel_cdf_gamma_e(shape05, 37, 80, 0.5);
    EXPECT_EQ(shape05, shape1);
}

TEST(CdfReference, GammaErlangMatchesPoissonTail)
{
    // An Erlang(k, theta) CDF equals P(N >= k) for N ~ Poisson(x / theta).
    const double x = 35, theta = 7;  // mean 5
    // The mean of the Poisson count is x / theta = 35 / 7 = 5, so shapes 1 to 12 run from below
    // the mean to well past it.
    for (int k = 1; k <= 12; ++k) {
        // term starts at P(N = 0) = e^-5, and each step multiplies it by 5 / (j + 1) to reach P(N
        // = j + 1). After k steps, below is P(N < k); for example, k = 2 gives e^-5 + 5e^-5 =
        // 6e^-5.
        double below = 0, term = std::exp(-5.0);
        for (int j = 0; j < k; ++j) {
            below += term;
            term *= 5.0 / (j + 1);
        }
        double out = 0;
        rel_cdf_gamma_e(out, x, theta, k);
        EXPECT_NEAR(out, 1 - below, 1e-12) << "shape " << k;
    }
}

TEST(CdfChecks, FailedChecksThrowCodeOneWithTheirMessageAndLeaveTheResult)
{
    // Checks run in the order x, scale, shape, so (-1, -1) is refused for x. The gamma CDF's
    // messages name rel_pdf_gamma_e. The normal law has no x check, since a negative x is valid
    // there.
    const struct {
        std::function<void(double &)> f;
        const char *message;
    } cases[] = {
        {[](double &o) { rel_cdf_exp_e(o, -1, 100); }, "rel_cdf_exp_e: x < 0"},
        {[](double &o) { rel_cdf_exp_e(o, 1, 0); }, "rel_cdf_exp_e: scale <= 0"},
        {[](double &o) { rel_cdf_exp_e(o, -1, -1); }, "rel_cdf_exp_e: x < 0"},
        {[](double &o) { rel_cdf_weib_e(o, -1, 10, 2); }, "rel_cdf_weib_e: x < 0"},
        {[](double &o) { rel_cdf_weib_e(o, 1, -10, 2); }, "rel_cdf_weib_e: scale <= 0"},
        {[](double &o) { rel_cdf_weib_e(o, 1, 10, 0); }, "rel_cdf_weib_e: shape <= 0"},
        {[](double &o) { rel_cdf_normal_e(o, 1, 10, 0); }, "rel_cdf_normal_e: variance <= 0"},
        {[](double &o) { rel_cdf_normal_e(o, -5, 10, -1); }, "rel_cdf_normal_e: variance <= 0"},
        {[](double &o) { rel_cdf_gamma_e(o, -1, 10, 2); }, "rel_pdf_gamma_e: x < 0"},
        {[](double &o) { rel_cdf_gamma_e(o, 1, 0, 2); }, "rel_pdf_gamma_e: scale <= 0"},
        {[](double &o) { rel_cdf_gamma_e(o, 1, 10, -2); }, "rel_pdf_gamma_e: shape <= 0"},
        {[](double &o) { rel_cdf_rayleigh_e(o, -0.5, 10); }, "rel_cdf_rayleigh_e: x < 0"},
        {[](double &o) { rel_cdf_rayleigh_e(o, 1, 0); }, "rel_cdf_rayleigh_e: scale <= 0"},
    };
    for (const auto &c : cases) {
        // 0.42 must survive, so each check has to throw before the result is written.
        double out = 0.42;
        expect_rel_error([&] { c.f(out); }, 1, c.message);
        EXPECT_EQ(out, 0.42) << c.message;
    }
}

TEST(CdfChecks, NotANumberPassesTheChecks)
{
    // NaN makes every comparison false, so x < 0 and scale <= 0 do not hold. The call goes through
    // and carries NaN into the result.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double out = 0;
    EXPECT_NO_THROW(rel_cdf_exp_e(out, nan, 100));
    EXPECT_TRUE(std::isnan(out));
    EXPECT_NO_THROW(rel_cdf_weib_e(out, 1, nan, 2));
    EXPECT_TRUE(std::isnan(out));
}

TEST(GuardedExponential, PlainValue)
{
    double out = 0;
    // e^1 to within a few units in the last place; e^0 must be exactly 1.
    rel_f_exp_e(out, 1);
    EXPECT_DOUBLE_EQ(out, 2.718281828459045);
    rel_f_exp_e(out, 0);
    EXPECT_EQ(out, 1);
}

TEST(GuardedExponential, UnderflowIsZeroOverflowIsARangeError)
{
    double out = 0.42;
    // -10000 underflows to exactly 0 without throwing. The 0.42 written beforehand shows that the
    // result was overwritten.
    EXPECT_NO_THROW(rel_f_exp_e(out, -10000));
    EXPECT_EQ(out, 0);
    // e^-740 is about 4.2e-322, so the bounds 0 and 1e-300 place it among the subnormal doubles.
    EXPECT_NO_THROW(rel_f_exp_e(out, -740));  // subnormal: kept as it is
    EXPECT_GT(out, 0);
    EXPECT_LT(out, 1e-300);
    // Overflow throws code 1 with an empty detail. Unlike the argument checks, the result is
    // written first and holds infinity afterwards.
    expect_rel_error([&] { rel_f_exp_e(out, 10000); }, 1, "");
    EXPECT_TRUE(std::isinf(out));
}

TEST(GuardedExponential, FarOutCdfReachesOne)
{
    double out = 0.42;
    // At x = 1e6 the exponents (-10000 for the exponential, -1e8 for Weibull shape 2) underflow to
    // 0 in the guarded exponential. Each CDF then gives exactly 1 instead of throwing.
    rel_cdf_exp_e(out, 1000000, 100);
    EXPECT_EQ(out, 1);
    rel_cdf_weib_e(out, 1000000, 100, 2);
    EXPECT_EQ(out, 1);
    rel_cdf_gamma_e(out, 1000000, 100, 3);
    EXPECT_EQ(out, 1);
    rel_cdf_rayleigh_e(out, 1000000, 10);
    EXPECT_EQ(out, 1);
}

TEST(Combinatorics, Factorial)
{
    const struct {
        int n;
        long double expected;
    } cases[] = {{-1, 0}, {-7, 0}, {0, 1}, {1, 1}, {5, 120}, {10, 3628800}, {20, 2432902008176640000.0L}};
    // Negative n gives 0 rather than an error. 20! = 2432902008176640000 must come back exactly,
    // so no rounding is allowed in the product.
    for (const auto &c : cases) EXPECT_EQ(factorial(c.n), c.expected) << c.n;
}

TEST(Combinatorics, BinomialCoefficient)
{
    const struct {
        int n, k;
        long double expected;
    } cases[] = {
        {5, 2, 10},  {5, 5, 1},     {5, 4, 5},    {7, 0, 1},     {5, 1, 5},         {10, 3, 120},
        {10, 7, 120}, {20, 10, 184756}, {30, 15, 155117520}, {52, 5, 2598960}, {1, 1, 1}, {0, 0, 1},
    };
    // Exact equality requires every coefficient to be integer-valued. (10, 3) and (10, 7) check
    // symmetry; (0, 0) and (7, 0) check the empty choice.
    for (const auto &c : cases) EXPECT_EQ(bcd(c.n, c.k), c.expected) << c.n << " over " << c.k;
}

TEST(SparePartsStock, AvailabilityFactor)
{
    double out = -1;
    // rho = 2 * 0.01 * 10 = 0.2; 1 - 0.2^3 / (1.2^2 * (3 - 1) + 0.2^3)
    calc_kaf_spta(out, 0.01, 2, 3, 1, 10);
    // 0.2^3 = 0.008, and 1.2^2 * 2 + 0.008 = 2.888.
    EXPECT_NEAR(out, 1 - 0.008 / 2.888, tol);
    // With the third and fourth numbers equal, the factor (spta - m) is 0. The fraction becomes
    // rho^6 / rho^6, and the factor is exactly 0.
    calc_kaf_spta(out, 0.01, 2, 4, 4, 10);
    EXPECT_EQ(out, 0);
    // rho = 1, min_spta 0: 1 - 1 / (2 * 1 + 1)
    calc_kaf_spta(out, 0.1, 1, 1, 0, 10);
    EXPECT_NEAR(out, 2.0 / 3.0, tol);
}

TEST(DistrElement, DefaultsAndExponentialLikeTest)
{
    // A default element has type 0 and zero parameters.
    relDistrElement d;
    EXPECT_EQ(d.type, 0);
    EXPECT_EQ(d.med, 0);
    EXPECT_EQ(d.dev, 0);
    EXPECT_TRUE(relDistrElement(rel_distr_exp, 100, 7).is_exponential_like());
    // A Weibull law counts only with shape exactly 1, where it is the exponential law; 1.0000001
    // already fails. Gamma with shape 1 is not counted, and an exponential counts whatever its
    // second number.
    EXPECT_TRUE(relDistrElement(rel_distr_weibull, 100, 1.0).is_exponential_like());
    EXPECT_FALSE(relDistrElement(rel_distr_weibull, 100, 1.0000001).is_exponential_like());
    EXPECT_FALSE(relDistrElement(rel_distr_gamma, 100, 1.0).is_exponential_like());
    EXPECT_FALSE(relDistrElement(rel_distr_unknown, 100, 1.0).is_exponential_like());
}

TEST(DistrElement, CdfDispatchesOnKind)
{
    // Each kind reads med and dev as its own two parameters. Gamma takes med as scale and dev as
    // shape; the exponential and Rayleigh laws ignore dev (0 and 99 here).
    const struct {
        rel_type_probability kind;
        double med, dev, x, expected;
    } cases[] = {
        {rel_distr_exp, 100, 0, 100, 0.6321205588285577},
        {rel_distr_weibull, 1000, 2, 500, 0.22119921692859512},
        {rel_distr_normal, 100, 10, 110, 0.8413447460685429},
        {rel_distr_gamma, 10, 2, 20, 0.5939941502901619},
        {rel_distr_rayleigh, 10, 99, 10, 0.3934693402873666},
    };
    for (const auto &c : cases) {
        double out = -1;
        relDistrElement(c.kind, c.med, c.dev).cdf_e(out, c.x);
        EXPECT_NEAR(out, c.expected, tol) << c.kind;
    }
    double out = 0.42;
    // An unknown kind, and a value outside the enumeration, write nothing and throw nothing, so
    // 0.42 stays.
    relDistrElement(rel_distr_unknown, 100, 1).cdf_e(out, 10);
    EXPECT_EQ(out, 0.42);
    relDistrElement(static_cast<rel_type_probability>(9), 100, 1).cdf_e(out, 10);
    EXPECT_EQ(out, 0.42);
    // Argument errors of the dispatched law propagate with that law's own message.
    expect_rel_error([&] { relDistrElement(rel_distr_exp, 0, 0).cdf_e(out, 10); }, 1, "rel_cdf_exp_e: scale <= 0");
}

TEST(DistrElement, BinomialSparePartsForm)
{
    const relDistrElement d(rel_distr_exp, 100, 0);
    const double p = std::exp(-1.0);  // survival of one unit at x = 100
    double out = -1;
    // cdf_spta_e(out, count, spta, x) gives P(at least spta of count + spta units have failed),
    // each unit failing with the law's CDF. Here that is 2 units with at least 1 failed: 1 - p^2.
    d.cdf_spta_e(out, 1, 1, 100);  // two units, fails when both have failed
    EXPECT_NEAR(out, 1 - p * p, tol);
    d.cdf_spta_e(out, 2, 2, 100);  // four units, fails once two have failed
    EXPECT_NEAR(out, 1 - (std::pow(p, 4) + 4 * (1 - p) * std::pow(p, 3)), tol);
    for (double x : {0.0, 50.0, 1000.0}) {
        // With spta 0, a threshold of zero failures always holds, so the result is 1 even at x =
        // 0.
        d.cdf_spta_e(out, 3, 0, x);
        EXPECT_EQ(out, 1) << x;
    }
    const relDistrElement w(rel_distr_weibull, 1000, 2);
    // Survival at x = 500 for Weibull scale 1000, shape 2 is e^-(0.5^2) = e^-0.25.
    const double pw = std::exp(-0.25);
    w.cdf_spta_e(out, 1, 2, 500);  // three units, fails once two have failed
    EXPECT_NEAR(out, 1 - (std::pow(pw, 3) + 3 * (1 - pw) * pw * pw), tol);
}

TEST(DistrElement, PoissonSparePartsForm)
{
    const relDistrElement d(rel_distr_exp, 100, 0);
    double out = -1;
    // The failure count is Poisson with mean count * x / med, here 3 * 50 / 100 = 1.5. With spta 0
    // the result is P(N >= 1) = 1 - e^-1.5.
    d.cdf_exp_spta_e(out, 3, 0, 50);
    EXPECT_NEAR(out, 1 - std::exp(-1.5), tol);
    // A negative spta gives exactly 1.
    d.cdf_exp_spta_e(out, 3, -1, 50);
    EXPECT_EQ(out, 1);
    d.cdf_exp_spta_e(out, 1, 2, 100);  // P(N >= 2), N ~ Poisson(1)
    EXPECT_NEAR(out, 1 - 2 * std::exp(-1.0), tol);
    // The mean is 2 * 100 / 100 = 2, and P(N < 3) = (1 + 2 + 2) e^-2, hence the 5.
    d.cdf_exp_spta_e(out, 2, 3, 100);  // P(N >= 3), N ~ Poisson(2)
    EXPECT_NEAR(out, 1 - 5 * std::exp(-2.0), tol);
    // With mean 1e4, the Poisson head underflows and the result is exactly 1.
    d.cdf_exp_spta_e(out, 1, 1, 1000000);
    EXPECT_EQ(out, 1);
}
