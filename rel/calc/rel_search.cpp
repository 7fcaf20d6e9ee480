#include "rel_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rel_exception.h"
#include "rel_failure_probability.h"

namespace rel {

long long max_search_steps = 100000000LL;

namespace {

// Terms one point of the subtree's costliest element may take.
double point_cost(const relBaseLight &node, bool bare)
{
    if (!node.is_element()) {
        double cost = 1;
        for (const relBaseLight *child : node.children) cost = std::max(cost, point_cost(*child, false));
        return cost;
    }
    double cost = 1;
    if (node.distr.type == rel_distr_gamma) {
        // The Erlang sum: up to shape terms (factorials from a table, so one
        // step a term), or the Poisson form that replaces it past an overflow.
        cost = std::clamp(std::floor(node.distr.dev), 1.0, 1756.0);
    }
    if (!bare && uses_spare_parts(node)) {
        // The Poisson sum of the stock: up to one term per spare part; the
        // binomial sum of other laws computes a coefficient per term.
        const double s = node.exp_or_spta;
        cost += node.distr.is_exponential_like() ? s : s * s;
    }
    return cost;
}

}  // namespace

long long search_step_limit(const relBaseLight &node, bool bare)
{
    const double steps = std::floor(max_search_work / point_cost(node, bare));
    if (!(steps < static_cast<double>(max_search_steps))) return max_search_steps;
    return std::max(1LL, static_cast<long long>(steps));
}

bool all_elements_failed(relBaseLight &node, double t)
{
    if (node.is_element()) {
        double q = 0;
        try {
            element_unfolded_e(node, q, t);
        } catch (const relException &) {
            return false;
        }
        return q == 1;
    }
    for (relBaseLight *child : node.children)
        if (!all_elements_failed(*child, t)) return false;
    return true;
}

}  // namespace rel
