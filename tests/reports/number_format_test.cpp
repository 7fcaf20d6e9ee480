// Report-row numbers against printf "%g" itself, over every order of magnitude.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "rel_number_format.h"

namespace {

// The reference is the C library's own "%g", which uses six significant digits. The longest
// output, such as "-1.79769e+308", fits easily in 64 bytes.
std::string printf_g(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Appends to an empty string, so the result holds the formatted number alone.
std::string general6(double v)
{
    std::string s;
    rel::append_general6(s, v);
    return s;
}

}  // namespace

TEST(NumberFormat, SpecialValues)
{
    // The values sit on rounding edges (999999.5 becomes "1e+06", and 1234565 lies halfway). They
    // also include a subnormal, signed zeros, NaNs of both signs and both infinities.
    for (double v : {0.0, -0.0, 1.0, -1.0, 0.5, 1234565.0, 1234575.0, 999999.5, 9999995.0, 0.0001, 0.00001, 100000.0,
                     1000000.0, 123456.0, 8760.0, 1e-300, 5e-324, 1.7976931348623157e308, 0.999001, 1e-05, 0.25,
                     0.0133333, std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL, 0.1, 1.0 / 3, 2.0 / 3})
        EXPECT_EQ(general6(v), printf_g(v)) << v;
}

TEST(NumberFormat, RandomValuesOfEveryMagnitude)
{
    // A fixed seed makes any failing value repeat on every run.
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::uniform_int_distribution<long long> integer(0, 20000000);
    for (int i = 0; i < 300000; ++i) {
        // Exponents from -320 reach subnormals. At the top, a mantissa above 1.8 times 1e308
        // overflows to infinity.
        double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (i % 3 == 1) v = static_cast<double>(integer(rng)) / 8;  // grid times and exact binary fractions
        if (i % 3 == 2) v = std::ldexp(mantissa(rng), -(i % 60));   // probabilities
        if (i % 2) v = -v;
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ(general6(v), printf_g(v)) << v;
    }
}
