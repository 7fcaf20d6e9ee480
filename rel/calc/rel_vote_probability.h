#pragma once
// Voting: the probability that at least k of n independent units have failed,
// for units of their own probabilities (a "vote" group's children) or n
// identical ones (a voted count), and the common-cause (beta-factor) form of
// an element's parallel or voted units.
//
// The distribution of the number of failed units is built unit by unit (the
// usual polynomial recursion): every term is a sum of products of the units'
// q and 1 - q, never a difference, so a tail of 1e-30 keeps its digits.
#include <span>
#include <vector>

#include "rel_small_probability.h"

namespace rel {

/// The number of failed units among those added so far, exactly 0 .. k - 1,
/// and the tail "k or more" in one sum.
class relFailedCount {
public:
    explicit relFailedCount(int k) : exactly(static_cast<std::size_t>(k > 0 ? k : 1), 0.0) { exactly[0] = 1; }

    /// One more independent unit, failed with probability q.
    void add(double q)
    {
        const double p = 1 - q;
        const std::size_t k = exactly.size();
        at_least += exactly[k - 1] * q;
        for (std::size_t j = k - 1; j > 0; --j) exactly[j] = exactly[j] * p + exactly[j - 1] * q;
        exactly[0] *= p;
    }
    /// P(exactly j failed), j < k.
    double exact(int j) const { return exactly[static_cast<std::size_t>(j)]; }
    /// P(at least k failed).
    double tail() const { return at_least; }

private:
    std::vector<double> exactly;
    double at_least = 0;
};

/// P(at least k of the given units failed), k >= 1.
inline double at_least_k_failed(std::span<const double> q, int k)
{
    relFailedCount count(k);
    for (double u : q) count.add(u);
    return count.tail();
}

/// P(at least k of n identical units of probability q failed), 1 <= k <= n.
/// Up to 1024 units by the recursion, above that from the smaller of the
/// two binomial tails.
inline double at_least_k_of_n(double q, int n, int k)
{
    if (k <= 0) return 1;
    if (k > n) return 0;
    if (n <= 1024) {
        relFailedCount count(k);
        for (int i = 0; i < n; ++i) count.add(q);
        return count.tail();
    }
    if (static_cast<double>(k) > static_cast<double>(n) * q) return binomial_at_least(n, q, k);
    return 1 - binomial_at_least(n, 1 - q, n - k + 1);
}

/// For every unit i of a group voted k: the probability that exactly k - 1
/// of the other units have failed (the slope of the group's Q in unit i's q)
/// and that at least k of them have (the group's Q with unit i working), from
/// the counts of the units before i and after it; every term a sum of products.
inline void others_failed(std::span<const double> q, int k, std::vector<double> &exactly_k_less_one,
                          std::vector<double> &at_least_k)
{
    const std::size_t n = q.size();
    exactly_k_less_one.assign(n, 0);
    at_least_k.assign(n, 0);
    if (k <= 0) {
        at_least_k.assign(n, 1);
        return;
    }
    std::vector<relFailedCount> before(n, relFailedCount(k));
    for (std::size_t i = 1; i < n; ++i) {
        before[i] = before[i - 1];
        before[i].add(q[i - 1]);
    }
    relFailedCount after(k);
    std::vector<double> after_at_least(static_cast<std::size_t>(k) + 1, 0);
    for (std::size_t i = n; i-- > 0;) {
        // after_at_least[m]: at least m of the units after i failed, m = 1 .. k.
        after_at_least[static_cast<std::size_t>(k)] = after.tail();
        for (int m = k - 1; m >= 1; --m)
            after_at_least[static_cast<std::size_t>(m)] = after_at_least[static_cast<std::size_t>(m) + 1] + after.exact(m);
        double slope = 0;
        double tail = before[i].tail();
        for (int j = 0; j < k; ++j) {
            slope += before[i].exact(j) * after.exact(k - 1 - j);
            tail += before[i].exact(j) * after_at_least[static_cast<std::size_t>(k - j)];
        }
        exactly_k_less_one[i] = slope;
        at_least_k[i] = tail;
        after.add(q[i]);
    }
}

/// What a common cause of share beta leaves of a unit: the probability that
/// the cause shared by all units has struck, and that the unit has failed
/// by its own.
struct relCommonCauseParts {
    double common = 0;
    double own = 0;
};

/// A law of time splits its hazard: the shared cause takes beta of it and
/// each unit keeps 1 - beta, so with the unit's survival S = 1 - q the two
/// survive S^beta and S^(1 - beta) (an exponential law of rate lambda: rates
/// beta lambda and (1 - beta) lambda). Taken through log1p and expm1 so that a
/// small q keeps every digit; beta 1 leaves the unit nothing of its own, and
/// a unit surely failed has failed both ways.
inline relCommonCauseParts split_hazard(double q, double beta)
{
    if (beta >= 1) return {q, 0};
    if (q >= 1) return {1, 1};  // a law's last rounding must not make the logarithm NaN
    const double log_survival = std::log1p(-q);
    return {-std::expm1(beta * log_survival), -std::expm1((1 - beta) * log_survival)};
}

/// The beta-factor form: the element fails when the shared cause strikes or
/// when the units' own failures, each of probability parts.own, fail it by
/// its structure; units(q) gives the latter. Q = common + (1 - common) units(own).
template <typename Units>
double common_cause(const relCommonCauseParts &parts, Units units)
{
    return parts.common + (1 - parts.common) * units(parts.own);
}

/// The beta-factor form of units whose probability q comes from a law of time.
template <typename Units>
double common_cause(double q, double beta, Units units)
{
    return common_cause(split_hazard(q, beta), units);
}

}  // namespace rel
