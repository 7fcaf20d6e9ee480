#pragma once
// Pieces of an element's failure probability shared by the node operations
// and the flattened evaluation, so that both perform the same operations.
#include "rel_base_light.h"

namespace rel {

/// A node standing for n copies of itself: "and" copies must all fail (Q^n),
/// "or" copies fail with the first (1 - (1 - Q)^n). The factors are multiplied
/// one by one; the loop ends early once the product can no longer change.
double fold_count(double q, int n, bool count_and);

/// Spare parts count only for "or" units of an element served by a maintenance system.
inline bool uses_spare_parts(const relBaseLight &e) { return !e.count_and && e.exp_or_spta > 0 && e.maint; }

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
