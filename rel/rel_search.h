#pragma once
// Stop rules shared by the time searches (Tlim, Tolim, the grid end).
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

/// Why a search that has not saturated must still end at this point, or null to go on.
/// The rules never fire before saturation could: Q is not a number, Q can
/// never change again because every element below node has certainly failed,
/// time no longer advances, or the step bound is reached.
const char *search_must_stop(relBaseLight &node, const relValue &v, double t, double dt, long long steps);

/// Prints the note of a search that ended without saturating.
void print_search_stop(int index, double t, const char *reason);

/// True when every element in the subtree has certainly failed at t (its
/// failure probability before count folding is exactly 1); groups without
/// elements count as failed.
bool all_elements_failed(relBaseLight &node, double t);

}  // namespace rel
