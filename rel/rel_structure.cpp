// Failure probability of any node of the tree at a time t, and the grid-point
// walk that stores every node's point and hands it to the report callback.
#include <cmath>

#include "rel_base_light.h"
#include "rel_element_probability.h"

namespace rel {

double fold_count(double q, int n, bool count_and)
{
    if (n > 1024) return count_and ? std::pow(q, n) : 1 - std::pow(1 - q, n);  // a loop this long could take hours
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
    return 1 - r;
}

void relBaseLight::cdf_fail_e(double &out, double t, bool without_spta)
{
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
        if (children.empty()) {
            out = 1;
        } else {
            double product = 1;
            for (relBaseLight *child : children) {
                double q = 0;
                child->cdf_fail_e(q, t, false);
                product *= q;
            }
            out = product;
        }
        break;
    case rel_type_or:
        if (children.empty()) {
            out = 0;
        } else {
            double product = 1;
            for (relBaseLight *child : children) {
                double q = 0;
                child->cdf_fail_e(q, t, false);
                product *= 1 - q;
            }
            out = 1 - product;
        }
        break;
    default:
        break;
    }
    out = fold_count(out, count, count_and);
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
