#pragma once
// Stop rules shared by the time searches (Tlim, Tolim, the grid end).
#include "rel_base_light.h"

namespace rel {

/// Upper bound on the points of one search: a node whose failure probability
/// creeps so slowly that it would take longer is cut there (and says so).
extern long long max_search_steps;

/// Upper bound on the work of one search, in terms of the sums that one
/// point of the node's elements may take (see search_step_limit).
constexpr double max_search_work = 4e9;

/// The points one search of node may take: max_search_steps, or fewer when a
/// point of some element below the node may cost many terms (spare-part sums
/// of s parts and gamma sums of shape k cost up to s^2 and k^2 terms), so
/// that no search works longer than max_search_work terms. It is decided
/// from the figures alone, before searching, so both evaluations cut a
/// search at the same point. bare: the element's own law without its spare parts.
long long search_step_limit(const relBaseLight &node, bool bare);

/// Saturation: Q stopped changing exactly, above 0.9.
inline bool is_saturated(const relValue &v)
{
    return v.fail_probability - v.prev_fail_probability == 0 && v.fail_probability > 0.9;
}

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
    if (v.fail_probability == v.prev_fail_probability && all_failed()) return "failure probability can no longer change";
    if (!(dt > 0) || t + dt == t) return "time does not advance";
    if (steps >= limit) return limit < max_search_steps ? "work limit reached" : "step limit reached";
    return nullptr;
}

/// Spare parts needed per maintenance period by a node whose search ended at t
/// (0 without a maintenance system).
double spare_parts_need(const relBaseLight &node, double t);

/// Prints the note of a search that ended without saturating.
void print_search_stop(int index, double t, const char *reason);

/// True when every element in the subtree has certainly failed at t (its
/// failure probability before count folding is exactly 1); groups without
/// elements count as failed.
bool all_elements_failed(relBaseLight &node, double t);

}  // namespace rel
