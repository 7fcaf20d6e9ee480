#include "rel_search.h"

#include <cmath>
#include <cstdio>

namespace rel {

long long max_search_steps = 1000000000LL;

bool all_elements_failed(relBaseLight &node, double t)
{
    if (node.is_element()) {
        double q = 0;
        try {
            if (!node.count_and && node.exp_or_spta > 0 && node.maint) {
                if (node.distr.is_exponential_like()) {
                    node.distr.cdf_exp_spta_e(q, node.count, node.exp_or_spta, t);
                } else {
                    node.distr.cdf_spta_e(q, node.count, node.exp_or_spta, t);
                }
            } else {
                node.distr.cdf_e(q, t);
            }
        } catch (...) {
            return false;
        }
        return q == 1;
    }
    for (relBaseLight *child : node.children)
        if (!all_elements_failed(*child, t)) return false;
    return true;
}

const char *search_must_stop(relBaseLight &node, const relValue &v, double t, double dt, long long steps)
{
    if (std::isnan(v.fail_probability)) return "failure probability is not a number";
    if (v.fail_probability == v.prev_fail_probability && all_elements_failed(node, t))
        return "failure probability can no longer change";
    if (!(dt > 0) || t + dt == t) return "time does not advance";
    if (steps >= max_search_steps) return "step limit reached";
    return nullptr;
}

void print_search_stop(int index, double t, const char *reason)
{
    std::printf("Search of [%d] stopped at t:%06.0f: %s\n", index, t, reason);
}

}  // namespace rel
