#include "rel_search.h"

#include <cmath>
#include <cstdio>

#include "rel_element_probability.h"

namespace rel {

long long max_search_steps = 100000000LL;

bool all_elements_failed(relBaseLight &node, double t)
{
    if (node.is_element()) {
        double q = 0;
        try {
            element_unfolded_e(node, q, t);
        } catch (...) {
            return false;
        }
        return q == 1;
    }
    for (relBaseLight *child : node.children)
        if (!all_elements_failed(*child, t)) return false;
    return true;
}

void print_search_stop(int index, double t, const char *reason)
{
    std::printf("Search of [%d] stopped at t:%06.0f: %s\n", index, t, reason);
}

}  // namespace rel
