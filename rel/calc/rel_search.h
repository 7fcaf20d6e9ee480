#pragma once
// The stop rules of the time searches (Tlim, Tolim, the end of the automatic
// grid), each in one function that both evaluations call: the node
// operations (rel_figures.cpp, rel_modeling_driver.cpp) and the flattened
// tree (rel_fast_tree.cpp).
#include "rel_base_light.h"

namespace rel {

/// Upper bound on the points of one search: a node whose failure probability
/// creeps so slowly that it would take longer is cut there (and says so).
extern long long max_search_steps;

/// Upper bound on the work of one search, in terms of the sums that one
/// point of the node's elements may take (see search_step_limit).
constexpr double max_search_work = 1e9;

/// The points one search of node may take: max_search_steps, or fewer when a
/// point of some element below the node may cost many terms (spare-part sums
/// of s parts and gamma sums of shape k cost up to s and k terms; a vote
/// group of n children voted k, or a count of n voted k, n k terms), so
/// that no search works longer than max_search_work terms. It is decided
/// from the figures alone, before searching, so both evaluations cut a
/// search at the same point. bare: the element's own law without its spare parts.
long long search_step_limit(const relBaseLight &node, bool bare);

/// Saturation: Q stopped changing exactly, above 0.9.
inline bool is_saturated(const relValue &v)
{
    return v.fail_probability - v.prev_fail_probability == 0 && v.fail_probability > 0.9;
}

/// Q has settled for good: it did not change, and it never can again because
/// every element below the node has certainly failed (all_failed() tells,
/// asked only when Q is unchanged).
template <typename AllFailed>
bool cannot_change_again(const relValue &v, AllFailed all_failed)
{
    return v.fail_probability == v.prev_fail_probability && all_failed();
}

/// The stop rule of a search whose figures are complete: every element below
/// the node has certainly failed. Every other rule cuts the search short.
inline constexpr const char *search_settled = "failure probability can no longer change";

/// Why a search that has not saturated must still end at this point, or null
/// to go on. The rules never fire before saturation could: Q is not a number,
/// Q can never change again because every element below the node has
/// certainly failed (all_failed() tells, asked only when Q is unchanged), time
/// no longer advances, or the step limit of the search (search_step_limit) is reached.
template <typename AllFailed>
const char *search_must_stop(const relValue &v, double t, double dt, long long steps, long long limit,
                             AllFailed all_failed)
{
    if (v.fail_probability != v.fail_probability) return "failure probability is not a number";
    if (cannot_change_again(v, all_failed)) return search_settled;
    if (!(dt > 0) || t + dt == t) return "time does not advance";
    if (steps >= limit) return limit < max_search_steps ? "work limit reached" : "step limit reached";
    return nullptr;
}

/// One point of a search: stores (t, q) in v and tells whether the search
/// ends here, by saturation or by a stop rule; reason is set to the stop
/// rule's note (and left alone on saturation or when the search goes on).
template <typename AllFailed>
bool search_ends_at(relValue &v, double t, double q, double dt, long long steps, long long limit, AllFailed all_failed,
                    const char *&reason)
{
    v.store(t, q);
    if (is_saturated(v)) return true;
    if (const char *why = search_must_stop(v, t, dt, steps, limit, all_failed)) {
        reason = why;
        return true;
    }
    return false;
}

/// The MTTF of the Tlim search: the survival probability summed over its points.
inline void add_to_mttf(double &mttf, double q, double dt) { mttf = mttf + (1 - q) * dt; }

/// True when every element in the subtree has certainly failed at t (its
/// failure probability before count folding is exactly 1); groups without
/// elements count as failed.
bool all_elements_failed(relBaseLight &node, double t);

}  // namespace rel
