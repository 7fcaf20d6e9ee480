#include "rel_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rel_exception.h"
#include "rel_failure_probability.h"
#include "rel_shared_structure.h"

namespace rel {

long long max_search_steps = 100000000LL;

namespace {

// Terms of "at least k of n failed" by the polynomial recursion: n units
// added, each to k running counts (rel_vote_probability.h). A vote of 1 or of
// all n is an "or" or an "and", and a voted count above 1024 units sums a
// binomial tail of bounded length: like every "and" and "or", they count as one.
double voted_terms(double n, int k, bool recursion)
{
    if (!recursion || k <= 1 || k >= n) return 1;
    return n * k;
}

// The terms of a node's own count folding, when it is voted.
double voted_count_terms(const relBaseLight &node)
{
    if (!node.count_voted()) return 1;
    return voted_terms(node.count, node.count_k, node.count <= 1024);
}

// Terms one point of the subtree's costliest element, vote group or voted
// count may take: a vote group of n children voted k costs n k terms every
// point, however cheap its children are.
double point_cost(const relBaseLight &node, bool bare)
{
    if (node.is_reference()) return node.source ? point_cost(*node.source, bare) : 1;
    if (node.exact) return static_cast<double>(node.exact->live_size() + node.exact->variable_count());
    if (!node.is_element()) {
        double cost = voted_count_terms(node);
        if (node.is_group() && node.type == rel_type_vote)
            cost = std::max(cost, voted_terms(static_cast<double>(node.children.size()), node.vote_k, true));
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
    if (!bare) cost = std::max(cost, voted_count_terms(node));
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
    if (node.is_reference()) return node.source && all_elements_failed(*node.source, t);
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
