// Failure probability of any node of the tree at a time t, and the grid-point
// walk that stores every node's point and hands it to the report callback.
#include "rel_base_light.h"
#include "rel_failure_probability.h"
#include "rel_shared_structure.h"

namespace rel {

void relBaseLight::cdf_fail_e(double &out, double t, bool without_spta)
{
    if (pinned_q) {
        out = *pinned_q;
        return;
    }
    if (is_reference()) {
        if (source) source->cdf_fail_e(out, t, without_spta);
        return;
    }
    if (exact) {
        out = exact->probability_e(exact_function, t);
        return;
    }
    switch (type) {
    case rel_type_element:
        if (!without_spta && uses_spare_parts(*this)) {
            // count already enters the spare-parts formula as the number of working units
            element_unfolded_e(*this, out, t);
            return;
        }
        distr.cdf_e(out, t);
        break;
    case rel_type_and:
    case rel_type_or:
    case rel_type_vote:
    case rel_type_not:
        out = combine_children(type, vote_k, children, [t](relBaseLight *child) {
            double q = 0;
            child->cdf_fail_e(q, t, false);
            return q;
        });
        break;
    default:
        break;
    }
    out = fold_units(out, units_of(*this));
}

void relBaseLight::calc_fail_e(double t, bool only_children)
{
    if (!only_children || is_element()) {
        double q = 0;
        cdf_fail_e(q, t, false);
        value.store(t, q);
        if (OnCalcFail) OnCalcFail(this, value);
    }
    for (relBaseLight *child : children) child->calc_fail_e(t, false);
}

}  // namespace rel
