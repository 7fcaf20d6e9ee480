#pragma once
// Voting: the probability that at least k of n independent units have failed,
// for units of their own probabilities (a "vote" group's children) or n
// identical ones (a voted count), and the common-cause (beta-factor) form of
// an element's parallel or voted units.
//
// The distribution of the number of failed units is built unit by unit (the
// usual polynomial recursion): every term is a sum of products of the units'
// q and 1 - q, never a difference, so a tail of 1e-30 keeps its digits.
#include <algorithm>
#include <cmath>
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
        // The counts above `top` are 0 and stay 0 (0 p + 0 q) for a finite q:
        // only those up to one above it can change. While few units have
        // failed, or the chances of many failed have run below the least
        // double, that is a small part of the k counts.
        const std::size_t last = std::isfinite(q) ? std::min(top + 1, k - 1) : k - 1;
        for (std::size_t j = last; j > 0; --j) exactly[j] = exactly[j] * p + exactly[j - 1] * q;
        exactly[0] *= p;
        top = last;
        while (top > 0 && exactly[top] == 0) --top;
    }
    /// P(exactly j failed), j < k.
    double exact(int j) const { return exactly[static_cast<std::size_t>(j)]; }
    /// P(at least k failed).
    double tail() const { return at_least; }

private:
    std::vector<double> exactly;
    double at_least = 0;
    std::size_t top = 0;  // no count above it is other than 0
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

/// How others_failed goes through n units voted k: the units of a block keep
/// the count before each of them, and the units are halved `levels` times
/// before a half fits in a block. A block of at least 64 units, and larger
/// for a small k: the counts it keeps (block k numbers) are then no more than
/// 4 n + 64 k.
struct relHalving {
    std::size_t block = 64;
    std::size_t levels = 0;
};

inline relHalving others_failed_halving(std::size_t n, int k)
{
    relHalving h;
    h.block = std::max<std::size_t>(64, 4 * n / static_cast<std::size_t>(k > 0 ? k : 1));
    for (std::size_t size = n; size > h.block; size -= size / 2) ++h.levels;
    return h;
}

/// The bytes others_failed holds at once for n units voted k: its counts of
/// k numbers and, per unit, its two results and the unit's q.
inline double others_failed_bytes(std::size_t n, int k)
{
    const relHalving h = others_failed_halving(n, k);
    const double counts = static_cast<double>(std::min(h.block, n) + h.levels + 2);
    return counts * static_cast<double>(k > 0 ? k : 1) * sizeof(double) + 3.0 * static_cast<double>(n) * sizeof(double);
}

/// For every unit i of a group voted k: the probability that exactly k - 1
/// of the other units have failed (the slope of the group's Q in unit i's q)
/// and that at least k of them have (the group's Q with unit i working), from
/// the counts of the units before i and after it; every term a sum of products.
///
/// The counts after i grow as i goes down, those before i as it goes up, and
/// a count cannot be taken back without a subtraction. Keeping the counts
/// before every unit would hold n k numbers (900 MB for 15,000 units voted
/// 7,500); instead the units are halved again and again: the count
/// before the upper half is made from the one before the lower half, the
/// upper half done first, then the lower half from the count it started with.
/// Only halves of at most a block of units keep the count before each of
/// their units. So at most (block + log2 n) counts of k numbers are held at
/// once, and every count is the same sum as when all were kept, to the bit.
/// tick() is called once per unit added to a count (a place to stop a long
/// calculation).
template <typename Tick>
void others_failed(std::span<const double> q, int k, std::vector<double> &exactly_k_less_one,
                   std::vector<double> &at_least_k, Tick tick)
{
    const std::size_t n = q.size();
    exactly_k_less_one.assign(n, 0);
    at_least_k.assign(n, 0);
    if (k <= 0) {
        at_least_k.assign(n, 1);
        return;
    }
    if (n == 0) return;
    const std::size_t width = static_cast<std::size_t>(k);
    const relHalving halving = others_failed_halving(n, k);
    const std::size_t block = halving.block;

    std::vector<relFailedCount> in_block(std::min(block, n), relFailedCount(k));
    std::vector<relFailedCount> at_half(halving.levels, relFailedCount(k));
    relFailedCount after(k);
    std::vector<double> after_at_least(width + 1, 0);

    // Unit i's figures from the count before it and the one after it (after), which then takes unit i.
    const auto finish = [&](std::size_t i, const relFailedCount &before) {
        // after_at_least[m]: at least m of the units after i failed, m = 1 .. k.
        after_at_least[width] = after.tail();
        for (int m = k - 1; m >= 1; --m)
            after_at_least[static_cast<std::size_t>(m)] = after_at_least[static_cast<std::size_t>(m) + 1] + after.exact(m);
        double slope = 0;
        double tail = before.tail();
        for (int j = 0; j < k; ++j) {
            slope += before.exact(j) * after.exact(k - 1 - j);
            tail += before.exact(j) * after_at_least[static_cast<std::size_t>(k - j)];
        }
        exactly_k_less_one[i] = slope;
        at_least_k[i] = tail;
        after.add(q[i]);
        tick();
    };
    // Units lo .. hi - 1, last first, from the count before unit lo.
    const auto sweep = [&](auto &self, std::size_t lo, std::size_t hi, const relFailedCount &before_lo,
                           std::size_t level) -> void {
        if (hi - lo <= block) {
            in_block[0] = before_lo;
            for (std::size_t i = lo + 1; i < hi; ++i) {
                in_block[i - lo] = in_block[i - lo - 1];
                in_block[i - lo].add(q[i - 1]);
                tick();
            }
            for (std::size_t i = hi; i-- > lo;) finish(i, in_block[i - lo]);
            return;
        }
        const std::size_t mid = hi - (hi - lo) / 2;
        relFailedCount &before_mid = at_half[level];
        before_mid = before_lo;
        for (std::size_t i = lo; i < mid; ++i) {
            before_mid.add(q[i]);
            tick();
        }
        self(self, mid, hi, before_mid, level + 1);
        self(self, lo, mid, before_lo, level + 1);
    };
    sweep(sweep, 0, n, relFailedCount(k), 0);
}

/// others_failed without a tick.
inline void others_failed(std::span<const double> q, int k, std::vector<double> &exactly_k_less_one,
                          std::vector<double> &at_least_k)
{
    others_failed(q, k, exactly_k_less_one, at_least_k, [] {});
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
