/*
 * Holds the search step limit and tests whether every element under a node has failed at a time.
 */
#include "rel_search.h"

#include "rel_exception.h"
#include "rel_failure_probability.h"

namespace rel {

long long max_search_steps = 100000000LL;

// Only an unfolded probability of exactly 1 counts as failed, and a calculation error gives false.
// A non-element node without children gives true.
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
