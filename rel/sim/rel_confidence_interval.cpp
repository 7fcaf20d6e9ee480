/*
 * Gives the 95 % bounds the Monte Carlo report prints: a Student t quantile from a table or from
 * an expansion in 1/df, a Wilson score interval for a proportion, and a t interval for a mean
 * built on that quantile.
 */
#include "rel_confidence_interval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rel {

namespace {
constexpr double z975 = 1.959963984540054;
}

double student_t_975(long long df)
{
    static const double table[] = {12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060, 2.2622, 2.2281,
                                   2.2010,  2.1788, 2.1604, 2.1448, 2.1314, 2.1199, 2.1098, 2.1009, 2.0930, 2.0860,
                                   2.0796,  2.0739, 2.0687, 2.0639, 2.0595, 2.0555, 2.0518, 2.0484, 2.0452, 2.0423};
    if (df < 1) return std::numeric_limits<double>::quiet_NaN();
    // df 1 reads table[0] and df 30 reads table[29]. From df 31 on, the series below takes over.
    if (df <= 30) return table[df - 1];
    const double v = static_cast<double>(df);
    const double z = z975;
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z;
    return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v);
}

void proportion_interval(long long k, long long n, double &low, double &high)
{
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(k) / nn;
    const double z2 = z975 * z975;
    const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
    const double half = z975 / (1 + z2 / nn) * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
    // The ends are pinned when none or all succeed. For k = 0 of n = 10, centre and half are both
    // about 0.1388, so low is exactly 0 and high is about 0.2775.
    low = k == 0 ? 0.0 : std::max(0.0, centre - half);
    high = k == n ? 1.0 : std::min(1.0, centre + half);
}

void mean_interval(double mean, double variance, long long n, double &low, double &high)
{
    if (n < 2) {
        low = high = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // A negative variance counts as 0, so the square root stays defined.
    const double half = student_t_975(n - 1) * std::sqrt(std::max(variance, 0.0) / static_cast<double>(n));
    low = mean - half;
    high = mean + half;
}

}  // namespace rel
