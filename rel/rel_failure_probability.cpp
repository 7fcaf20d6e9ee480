/*
 * Combines one unit's failure probability q over n units: with count_and all n must fail (q to the
 * n), otherwise any one fails (1 - (1 - q) to the n), and n ≤ 0 gives 1 or 0.
 */
#include "rel_failure_probability.h"

#include <cmath>

namespace rel {

double fold_count(double q, int n, bool count_and)
{
    if (n > 1024) return count_and ? std::pow(q, n) : 1 - std::pow(1 - q, n);  // a loop this long could take hours
    if (count_and) {
        if (n <= 0) return 1;
        double r = q;
        for (int i = 1; i < n; ++i) {
            const double next = r * q;
            // Stops early once multiplying no longer changes the product, as when it has reached
            // 0.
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

}  // namespace rel
