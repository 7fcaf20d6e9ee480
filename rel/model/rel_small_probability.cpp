#include "rel_small_probability.h"

#include <cfloat>
#include <cmath>

#include "rel_distribution.h"

namespace rel {

namespace {

// A term this far below the sum adds nothing to it.
constexpr double negligible = 0x1p-60;
// The series below are asked only for small tails, whose terms fall off
// quickly; this bounds a loop that a value beyond their use could prolong.
constexpr long long most_terms = 10'000'000;

// ln Γ(x), without lgamma's global sign variable (threads evaluate at once).
double log_gamma(double x)
{
    int sign = 0;
    return ::lgamma_r(x, &sign);
}

// ln C(n, k): a sum of k logarithms where that is short (exact to a few units
// in the last place), the log-gamma form beyond.
double log_binomial(long long n, long long k)
{
    if (k > n - k) k = n - k;
    if (k > 100'000) {
        return log_gamma(static_cast<double>(n) + 1) - log_gamma(static_cast<double>(k) + 1) -
               log_gamma(static_cast<double>(n - k) + 1);
    }
    double s = 0;
    for (long long i = 1; i <= k; ++i) s += std::log(static_cast<double>(n - k + i) / static_cast<double>(i));
    return s;
}

}  // namespace

double poisson_at_least(double a, long long m)
{
    if (m <= 0) return 1;
    if (std::isnan(a)) return a;
    if (a <= 0) return 0;
    if (std::isinf(a)) return 1;
    // The first term e^-a a^m / m!: as a product where that is exact to a few
    // units in the last place, in logarithms where the power leaves the range.
    double first = 0;
    const double power = m <= 170 ? std::pow(a, static_cast<double>(m)) : 0;
    if (power >= DBL_MIN && power <= DBL_MAX) {
        first = std::exp(-a) * static_cast<double>(power / factorial(static_cast<int>(m)));
    } else {
        first = std::exp(static_cast<double>(m) * std::log(a) - log_gamma(static_cast<double>(m) + 1) - a);
    }
    double sum = first;
    double term = first;
    for (long long j = m + 1; j < m + most_terms; ++j) {
        term = term * (a / static_cast<double>(j));
        sum += term;
        if (static_cast<double>(j) > a && term <= sum * negligible) break;
    }
    return sum;
}

double binomial_at_least(long long n, double q, long long m)
{
    if (m <= 0) return 1;
    if (std::isnan(q)) return q;
    if (m > n || q <= 0) return 0;
    if (q >= 1) return 1;
    const double first =
        std::exp(log_binomial(n, m) + static_cast<double>(m) * std::log(q) + static_cast<double>(n - m) * std::log1p(-q));
    const double odds = q / (1 - q);
    double sum = first;
    double term = first;
    const double mean = static_cast<double>(n) * q;
    for (long long j = m; j < n && j < m + most_terms; ++j) {
        term = term * (static_cast<double>(n - j) / static_cast<double>(j + 1)) * odds;
        sum += term;
        if (static_cast<double>(j) > mean && term <= sum * negligible) break;
    }
    return sum;
}

}  // namespace rel
