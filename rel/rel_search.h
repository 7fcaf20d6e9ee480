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

/// Why a search that has not saturated must still end at this point, or null
/// to go on. The rules never fire before saturation could: Q is not a number,
/// Q can never change again (cannot_change_again), time no longer advances,
/// or the step bound is reached.
template <typename AllFailed>
const char *search_must_stop(const relValue &v, double t, double dt, long long steps, AllFailed all_failed)
{
    if (v.fail_probability != v.fail_probability) return "failure probability is not a number";
    if (cannot_change_again(v, all_failed)) return "failure probability can no longer change";
    if (!(dt > 0) || t + dt == t) return "time does not advance";
    if (steps >= max_search_steps) return "step limit reached";
    return nullptr;
}

/// One point of a search: stores (t, q) in v and tells whether the search
/// ends here, by saturation or by a stop rule; reason is set to the stop
/// rule's note (and left alone on saturation or when the search goes on).
template <typename AllFailed>
bool search_ends_at(relValue &v, double t, double q, double dt, long long steps, AllFailed all_failed,
                    const char *&reason)
{
    v.store(t, q);
    if (is_saturated(v)) return true;
    if (const char *why = search_must_stop(v, t, dt, steps, all_failed)) {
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
