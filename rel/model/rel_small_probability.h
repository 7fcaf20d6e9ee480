#pragma once
// Small probabilities kept to their last digit.
//
// A failure probability written as 1 - (a value near 1) (1 - e^-x, 1 - the
// product of the 1 - q, 1 - (1 - q)^n, 1 - the head of a series) carries the
// rounding of the value near 1, about 1.1e-16, as an absolute error: below
// about 1e-16 nothing of it is left. Each such form is computed as it always
// was, and only where its result lies below small_probability_limit (where
// its relative error could exceed about 1e-13) it is computed again in an
// algebraically equal form that keeps relative precision. Every result above
// the limit is the very double it always was.
#include <cmath>

namespace rel {

/// Results of the forms 1 - (near 1) below this (in magnitude: rounding may
/// leave them just below 0) are recomputed in their precise form.
inline constexpr double small_probability_limit = 0x1p-10;

/// True when a result of a form 1 - (near 1) has to be computed again.
inline bool needs_precise_form(double result)
{
    return result < small_probability_limit && result > -small_probability_limit;
}

/// "Either has failed": the probability that an event of probability either
/// or an independent one of probability q occurs, 1 - (1 - either)(1 - q),
/// written so that small values keep their relative precision.
inline double either_failed(double either, double q) { return either + q * (1 - either); }

/// 1 - (1 - q)^n for n >= 1, with relative precision for small results.
inline double any_of_n_failed(double q, int n)
{
    if (n == 1) return q;
    return -std::expm1(static_cast<double>(n) * std::log1p(-q));
}

/// P(N >= m) for N Poisson with mean a >= 0: the tail of the series from its
/// own first term e^-a a^m / m!, for tails that are small (m well above a).
double poisson_at_least(double a, long long m);

/// P(X >= m) for X binomial with n trials of probability q, from the tail's
/// own first term, for tails that are small (m well above n q).
double binomial_at_least(long long n, double q, long long m);

}  // namespace rel
