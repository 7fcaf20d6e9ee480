#pragma once
// The rules of a node's failure probability shared by the node operations
// (rel_structure.cpp) and the flattened evaluation (rel_fast_tree.cpp), so that
// both perform the same floating-point operations in the same order:
// count folding, the combination of a group's children, and an element's
// probability before folding (spare parts or the bare distribution).
#include <cmath>

#include "rel_base_light.h"
#include "rel_small_probability.h"
#include "rel_vote_probability.h"

namespace rel {

/// A node standing for n copies of itself: "and" copies must all fail (Q^n),
/// "or" copies fail with the first (1 - (1 - Q)^n). The factors are multiplied
/// one by one; the loop ends early once the product can no longer change.
/// Small "or" results are taken from the form that keeps their digits.
inline double fold_count(double q, int n, bool count_and)
{
    if (n > 1024) {  // a loop this long could take hours
        if (count_and) return std::pow(q, n);
        const double r = 1 - std::pow(1 - q, n);
        return needs_precise_form(r) ? any_of_n_failed(q, n) : r;
    }
    if (count_and) {
        if (n <= 0) return 1;
        double r = q;
        for (int i = 1; i < n; ++i) {
            const double next = r * q;
            if (next == r) break;
            r = next;
        }
        return r;
    }
    if (n <= 0) return 0;
    const double p = 1 - q;
    double r = p;
    for (int i = 1; i < n; ++i) {
        const double next = r * p;
        if (next == r) break;
        r = next;
    }
    return needs_precise_form(1 - r) ? any_of_n_failed(q, n) : 1 - r;
}

/// How a node's copies combine, as the node holds them: their count, "and"
/// or "or", voted (fails with count_k failed, when count_k > 0), and the
/// common-cause share beta.
struct relUnits {
    int count = 1;
    bool count_and = false;
    int count_k = 0;
    double beta = 0;
};

inline relUnits units_of(const relBaseLight &e) { return relUnits{e.count, e.count_and, e.count_k, e.beta}; }

/// n copies of Q voted k: failed when at least k have failed. k = 1 is the
/// "or" count and k = n the "and" count, to the bit; k <= 0 is not voted.
inline double fold_voted(double q, int n, bool count_and, int k)
{
    if (k <= 0) return fold_count(q, n, count_and);
    if (k == 1) return fold_count(q, n, false);
    if (k == n) return fold_count(q, n, true);
    return at_least_k_of_n(q, n, k);
}

/// A node's Q from the Q of one of its copies: count folding, voted or not,
/// with the common-cause form when beta > 0 (beta 0 is the plain count).
inline double fold_units(double q, const relUnits &u)
{
    if (u.beta > 0)
        return common_cause(q, u.beta, [&u](double own) { return fold_voted(own, u.count, u.count_and, u.count_k); });
    return fold_voted(q, u.count, u.count_and, u.count_k);
}

/// Q of an "and" group (is_and) or an "or" group before count folding, from
/// its children's Q in child order: "and" the product of the Q (1 without
/// children), "or" 1 - the product of the 1 - Q (0 without children).
/// child_q(child) gives a child's Q; it is called once per child, in order.
/// A small "or" result is the one kept alongside with relative precision.
template <typename Children, typename ChildQ>
double combine_group(bool is_and, const Children &children, ChildQ child_q)
{
    if (children.empty()) return is_and ? 1 : 0;
    double product = 1;
    if (is_and) {
        for (const auto &child : children) product *= child_q(child);
        return product;
    }
    double either = 0;
    for (const auto &child : children) {
        const double q = child_q(child);
        product *= 1 - q;
        either = either_failed(either, q);
    }
    return needs_precise_form(1 - product) ? either : 1 - product;
}

/// Q of a "vote" group that fails with at least k failed children, before
/// count folding; child_q as for combine_group. k = 1 is the "or" group and
/// k = the number of children the "and" group, to the bit.
template <typename Children, typename ChildQ>
double combine_vote(int k, const Children &children, ChildQ child_q)
{
    const int n = static_cast<int>(children.size());
    if (k == 1) return combine_group(false, children, child_q);
    if (k == n) return combine_group(true, children, child_q);
    relFailedCount failed(k);
    for (const auto &child : children) failed.add(child_q(child));
    return k <= 0 ? 1 : failed.tail();
}

/// Q of a "not" group before count folding: its child works (1 - Q of its
/// one child; no child counts as a child that never fails).
template <typename Children, typename ChildQ>
double combine_not(const Children &children, ChildQ child_q)
{
    return children.empty() ? 1 : 1 - child_q(*children.begin());
}

/// Q of a group of the given type before count folding.
template <typename Children, typename ChildQ>
double combine_children(rel_type type, int vote_k, const Children &children, ChildQ child_q)
{
    if (type == rel_type_vote) return combine_vote(vote_k, children, child_q);
    if (type == rel_type_not) return combine_not(children, child_q);
    return combine_group(type == rel_type_and, children, child_q);
}

/// The element's failure probability before count folding: the spare-parts
/// form when it has spare parts, the bare distribution otherwise (out is
/// left as it was for an unknown distribution).
inline void element_unfolded_e(const relBaseLight &e, double &out, double t)
{
    if (uses_spare_parts(e)) {
        if (e.distr.is_exponential_like()) {
            e.distr.cdf_exp_spta_e(out, e.count, e.exp_or_spta, t);
        } else {
            e.distr.cdf_spta_e(out, e.count, e.exp_or_spta, t);
        }
    } else {
        e.distr.cdf_e(out, t);
    }
}

}  // namespace rel
