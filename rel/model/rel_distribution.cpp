#include "rel_distribution.h"

#include <cerrno>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "rel_exception.h"
#include "rel_small_probability.h"

namespace rel {

void rel_f_exp_e(double &out, double x)
{
    // e^x is below a ten-thousandth of the smallest double here: exp gives 0,
    // by way of its slow underflow handling.
    if (x < -1024.0) {
        out = 0;
        return;
    }
    // Below this argument exp cannot overflow, and an underflow is no error:
    // skip the costly clearing and testing of the error state.
    if (x <= 709.0 || x != x) {
        out = std::exp(x);
        return;
    }
    errno = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    // volatile keeps the call (and its errno / flag side effects) where it stands.
    volatile double arg = x;
    out = std::exp(arg);
    // An underflow is no error: the exponential is (next to) zero, which is
    // exactly what a long-expired survival probability is. Only an overflow
    // is a range error.
    if (errno == ERANGE && !(out < 1)) throw relException(relError::out_of_range);
    if (std::fetestexcept(FE_OVERFLOW)) throw relException(relError::fp_overflow);
}

namespace {
// Largest n whose factorial is finite in extended precision. The Erlang sum
// stops one term past it: later terms cannot bring the sum back, and a huge or
// infinite shape would otherwise never end it.
constexpr int max_factorial_arg = 1754;

// P(N < spta) for N Poisson with mean a: the terms e^-a a^j / j! summed from
// the largest one in range outward, until they no longer add anything.
double poisson_below(double a, long long spta)
{
    if (std::isnan(a) || a <= 0) return std::numeric_limits<double>::quiet_NaN();
    if (std::isinf(a)) return 0;
    const long long top = static_cast<long long>(spta) - 1;
    const long long peak = a < static_cast<double>(top) ? static_cast<long long>(std::floor(a)) : top;
    const double log_a = std::log(a);
    // lgamma_r: the same value as lgamma without its global sign variable (threads evaluate at once).
    int sign = 0;
    const double first = std::exp(static_cast<double>(peak) * log_a - ::lgamma_r(static_cast<double>(peak) + 1, &sign) - a);
    const double negligible = 0x1p-60;
    double sum = first;
    double t = first;
    for (long long j = peak; j > 0; --j) {
        t = t * static_cast<double>(j) / a;
        if (t <= sum * negligible) break;
        sum += t;
    }
    t = first;
    for (long long j = peak + 1; j <= top; ++j) {
        t = t * a / static_cast<double>(j);
        if (t <= sum * negligible) break;
        sum += t;
    }
    return sum;
}

// out = 1 - e^arg; when the exponential throws, out keeps its raw value.
void one_minus_exp(double &out, double arg)
{
    rel_f_exp_e(out, arg);
    out = 1 - out;
    if (needs_precise_form(out)) out = -std::expm1(arg);
}
}  // namespace

void rel_cdf_exp_e(double &out, double x, double scale)
{
    if (x < 0) throw relException(relError::out_of_range, "rel_cdf_exp_e: x < 0");
    if (scale <= 0) throw relException(relError::out_of_range, "rel_cdf_exp_e: scale <= 0");
    one_minus_exp(out, -(1 / scale) * x);
}

void rel_cdf_weib_e(double &out, double x, double scale, double shape)
{
    if (x < 0) throw relException(relError::out_of_range, "rel_cdf_weib_e: x < 0");
    if (scale <= 0) throw relException(relError::out_of_range, "rel_cdf_weib_e: scale <= 0");
    if (shape <= 0) throw relException(relError::out_of_range, "rel_cdf_weib_e: shape <= 0");
    one_minus_exp(out, -std::pow(x / scale, shape));
}

void rel_cdf_normal_e(double &out, double x, double mean, double sigma)
{
    if (sigma <= 0) throw relException(relError::out_of_range, "rel_cdf_normal_e: variance <= 0");
    const double z = (x - mean) / (sigma * 1.4142135623730951);
    out = (std::erf(z) + 1) * 0.5;
    // The lower tail from its own function: erf(z) + 1 keeps nothing of it below about 1e-16.
    if (needs_precise_form(out)) out = 0.5 * std::erfc(-z);
}

namespace {

// The Erlang sum of the gamma law; denominator(k) gives factorial(k) * pow(scale, k).
template <typename Denominator, typename Power>
void gamma_cdf_e(double &out, double x, double scale, double shape, Denominator denominator, Power power)
{
    if (x < 0) throw relException(relError::out_of_range, "rel_pdf_gamma_e: x < 0");
    if (scale <= 0) throw relException(relError::out_of_range, "rel_pdf_gamma_e: scale <= 0");
    if (shape <= 0) throw relException(relError::out_of_range, "rel_pdf_gamma_e: shape <= 0");
    out = 0;
    double e = 0;
    rel_f_exp_e(e, -x / scale);
    double s = 0;
    int k = 0;
    const double ratio = x / scale;
    do {
        const double dk = static_cast<double>(k);
        const double before = s;
        s = static_cast<double>(s + power(k) / denominator(k));
        out = s;
        // Past the largest term (k above x / scale) a term that changed
        // nothing is followed only by smaller ones; a sum that is no longer a
        // number stays so.
        if ((dk > ratio && s == before) || !std::isfinite(s)) break;
        ++k;
    } while (static_cast<double>(k) <= shape - 1 && k <= max_factorial_arg + 1);
    if (!std::isfinite(s)) {
        // The powers (x / scale)^k overflowed before the terms became small:
        // the same law as the m-th event of a Poisson stream of rate 1 /
        // scale, its terms with e^(-x / scale) folded in, in logarithms; m
        // the whole part of the shape (at least 1), however large.
        const double whole = shape >= 1 ? std::floor(shape) : 1;
        const long long m = whole < 1e18 ? static_cast<long long>(whole) : 1'000'000'000'000'000'000LL;
        out = 1 - poisson_below(ratio, m);
        if (needs_precise_form(out)) out = poisson_at_least(ratio, m);
        return;
    }
    out = 1 - s * e;
    // The law is that of the m-th event of a Poisson stream of rate 1 / scale,
    // m the number of terms of the whole sum: its small values are the
    // stream's tail P(N >= m) from the tail's own series.
    if (needs_precise_form(out) && std::isfinite(s)) {
        const long long last = shape >= 1 ? static_cast<long long>(std::fmin(std::floor(shape - 1), max_factorial_arg + 1)) : 0;
        out = poisson_at_least(ratio, last + 1);
    }
}

}  // namespace

void rel_cdf_gamma_e(double &out, double x, double scale, double shape)
{
    gamma_cdf_e(
        out, x, scale, shape, [scale](int k) { return factorial(k) * std::pow(scale, static_cast<double>(k)); },
        [x](int k) { return std::pow(x, static_cast<double>(k)); });
}

long double relGammaTerms::extend(double scale, int k)
{
    while (kept.size() <= static_cast<std::size_t>(k)) {
        const int j = static_cast<int>(kept.size());
        kept.push_back(factorial(j) * std::pow(scale, static_cast<double>(j)));
    }
    return kept[static_cast<std::size_t>(k)];
}

namespace {

// The powers x^k of the Erlang sum at the last x this thread met: every gamma
// law evaluated at one time point shares them (the same pow of the same
// arguments, so the same double).
struct TimePowers {
    std::uint64_t x_bits = 0;  // the x of the kept powers (none kept yet: any)
    std::vector<double> kept;

    double of(double x, int k)
    {
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        if (b != x_bits) {
            kept.clear();
            x_bits = b;
        }
        while (kept.size() <= static_cast<std::size_t>(k))
            kept.push_back(std::pow(x, static_cast<double>(kept.size())));
        return kept[static_cast<std::size_t>(k)];
    }
};

thread_local TimePowers time_powers;

}  // namespace

void rel_cdf_gamma_e(double &out, double x, double scale, double shape, relGammaTerms &terms)
{
    gamma_cdf_e(
        out, x, scale, shape, [scale, &terms](int k) { return terms.denominator(scale, k); },
        [x](int k) { return time_powers.of(x, k); });
}

void rel_cdf_rayleigh_e(double &out, double x, double scale)
{
    if (x < 0) throw relException(relError::out_of_range, "rel_cdf_rayleigh_e: x < 0");
    if (scale <= 0) throw relException(relError::out_of_range, "rel_cdf_rayleigh_e: scale <= 0");
    one_minus_exp(out, -(x * x) / (scale * scale + scale * scale));
}

long double factorial(int n)
{
    if (n < 0) return 0;
    // Beyond this the product has overflowed to infinity and stays there.
    if (n > max_factorial_arg) return HUGE_VALL;
    // Every finite factorial, built once by the iterative product (the same
    // multiplications as the recursive definition n * (n-1)!): the sums that
    // take one factorial per term cost one step a term, not one per factor.
    static const std::vector<long double> table = [] {
        std::vector<long double> t(max_factorial_arg + 1);
        long double r = 1;
        t[0] = t[1] = 1;
        for (int i = 2; i <= max_factorial_arg; ++i) t[static_cast<std::size_t>(i)] = r = r * i;
        return t;
    }();
    return table[static_cast<std::size_t>(n)];
}

long double bcd(int n, int k_in)
{
    // In a wider type: n - k leaves the int range for extreme arguments.
    long long k = k_in;
    if (n / 2 < k) k = static_cast<long long>(n) - k;
    if (k == 1) return n;
    if (k <= 0) return 1;
    long double b = 1;
    for (long long i = 1; i <= k; ++i) {
        b = b * (static_cast<long double>(n) - k + i);
        b = b / i;
        if (std::isinf(b)) break;  // stays infinite, however long the loop went on
    }
    return std::ceil(b - 0.2L);
}

void calc_kaf_spta(double &out, double rate, int count, int spta, int min_spta, int supply)
{
    out = 0;
    const double rho = count * rate * supply;
    // The integer sums in floating point: they may leave the int range.
    const double m = static_cast<double>(min_spta);
    const double a = std::pow(rho, m + 2);
    const double b = std::pow(rho + 1, m + 1);
    if (std::isfinite(a) && std::isfinite(b)) {
        out = 1 - a / (b * (static_cast<double>(spta) - m) + a);
        if (needs_precise_form(out)) out = b * (static_cast<double>(spta) - m) / (b * (static_cast<double>(spta) - m) + a);
        return;
    }
    // The powers overflow for large stocks: the same fraction divided through
    // by a, 1 / ((b / a) (spta - m) + 1) with b / a = ((rho + 1) / rho)^(m+1) / rho.
    const double ratio = std::pow((rho + 1) / rho, m + 1) / rho;
    out = 1 - 1 / (ratio * (static_cast<double>(spta) - m) + 1);
    if (needs_precise_form(out)) out = ratio * (static_cast<double>(spta) - m) / (ratio * (static_cast<double>(spta) - m) + 1);
}

void relDistrElement::cdf_e(double &out, double x) const
{
    switch (type) {
    case rel_distr_exp: rel_cdf_exp_e(out, x, med); break;
    case rel_distr_weibull: rel_cdf_weib_e(out, x, med, dev); break;
    case rel_distr_normal: rel_cdf_normal_e(out, x, med, dev); break;
    case rel_distr_gamma: rel_cdf_gamma_e(out, x, med, dev); break;
    case rel_distr_rayleigh: rel_cdf_rayleigh_e(out, x, med); break;
    case rel_distr_fixed: out = med; break;
    default: break;
    }
}

void relDistrElement::cdf_e(double &out, double x, relGammaTerms &terms) const
{
    if (type == rel_distr_gamma) {
        rel_cdf_gamma_e(out, x, med, dev, terms);
    } else {
        cdf_e(out, x);
    }
}

void relDistrElement::cdf_spta_e(double &out, int count, int spta, double x) const
{
    cdf_e(out, x);
    const double q = out;
    if (spta <= 0) {
        out = 1;
        return;
    }
    // All n units age together; n saturates at the int limit instead of overflowing.
    const long long wide_n = static_cast<long long>(count) + spta;
    const int n = wide_n > INT_MAX ? INT_MAX : static_cast<int>(wide_n);
    double s = 0;
    for (int j = 0; j < spta; ++j) {
        const double before = s;
        s = static_cast<double>(s + bcd(n, j) * std::pow(q, static_cast<double>(j)) *
                                        std::pow(1 - q, static_cast<double>(n - j)));
        // A sum that is no longer a number stays so; past the largest term
        // (j above n q) a term that changed nothing is followed only by smaller ones.
        if (!std::isfinite(s) || (j > n * q && s == before)) break;
    }
    out = 1 - s;
    // Fewer than spta of the n units left: the binomial tail from its own series.
    if (needs_precise_form(out) && std::isfinite(s)) out = binomial_at_least(n, q, spta);
}

void relDistrElement::cdf_exp_spta_e(double &out, int count, int spta, double x) const
{
    double e = 0;
    rel_f_exp_e(e, (-static_cast<double>(count) * (1 / med)) * x);
    if (spta < 0) {
        out = 1;
        return;
    }
    if (spta == 0) {
        out = 1 - e;
        if (needs_precise_form(out)) out = -std::expm1((-static_cast<double>(count) * (1 / med)) * x);
        return;
    }
    const double a = count * (1 / med) * x;
    double s = 0;
    for (int j = 0; j < spta; ++j) {
        const double before = s;
        s = static_cast<double>(s + std::pow(a, static_cast<double>(j)) / factorial(j));
        if (!std::isfinite(s)) {
            // The powers overflowed before the terms became small: the same
            // sum with e folded into every term, in logarithms.
            out = 1 - poisson_below(a, spta);
            return;
        }
        // Past the largest term (j above a) the terms only shrink: once one
        // changes nothing, none of the rest will.
        if (j > a && s == before) break;
    }
    out = 1 - s * e;
    // At least spta failures of the Poisson stream: its tail from its own series.
    if (needs_precise_form(out)) out = poisson_at_least(a, spta);
}

}  // namespace rel
