/*
 * Measures importance by pinning. Each distinct component (references resolved through
 * standing_for) gets its own q at t, then Q evaluated afresh with its probability pinned at 1 and
 * at 0. Results are memoized per component, so references share one entry. They are copied out in
 * pre-order with node set to each visited node.
 */
#include "rel_pinned_importance.h"

#include <limits>
#include <map>

#include "rel_output_sink.h"
#include "rel_references.h"
#include "rel_shared_structure.h"

namespace rel {

namespace {

void pre_order(relBaseLight &node, std::vector<relBaseLight *> &out)
{
    out.push_back(&node);
    for (relBaseLight *child : node.children) pre_order(*child, out);
}

// The system's Q at t, the kept point of the shared structure forgotten
// (a pinned probability changes it without changing t).
double system_q(relBaseLight &root, double t)
{
    // The shared structure keeps a point between calls; without forgetting it, an evaluation at
    // the same t would not see a new pin.
    if (root.exact) root.exact->forget_point();
    double q = 0;
    root.cdf_fail_e(q, t, false);
    return q;
}

// Holds a node's probability at a value and lets it go on leaving.
class Pin {
public:
    Pin(relBaseLight &node, double q) : node(node) { node.pinned_q = q; }
    ~Pin() { node.pinned_q.reset(); }
    Pin(const Pin &) = delete;
    Pin &operator=(const Pin &) = delete;

private:
    relBaseLight &node;
};

}  // namespace

bool needs_pinned_importance(const relBaseLight &root)
{
    if (root.is_reference() || root.type == rel_type_not) return true;
    for (const relBaseLight *child : root.children)
        if (needs_pinned_importance(*child)) return true;
    return false;
}

std::vector<relImportance> pinned_importance_e(relBaseLight &root, double t)
{
    std::vector<relBaseLight *> nodes;
    pre_order(root, nodes);
    const double q_system = system_q(root, t);
    std::map<const relBaseLight *, relImportance> of_component;
    std::vector<relImportance> result;
    result.reserve(nodes.size());
    for (relBaseLight *n : nodes) {
        check_stop_e();
        // standing_for yields a const reference, but the Pin writes pinned_q on the component.
        relBaseLight &component = const_cast<relBaseLight &>(standing_for(*n));
        auto known = of_component.find(&component);
        if (known == of_component.end()) {
            relImportance r;
            r.system_q = q_system;
            component.cdf_fail_e(r.q, t, false);
            // Q is the root's own q, so pinning it at 1 and 0 gives 1 and 0 without evaluating.
            if (n == &root) {
                r.q1 = 1;
                r.q0 = 0;
            } else if (component.exact) {
                // NaN makes birnbaum NaN, which measured() reads as no measure.
                r.q1 = r.q0 = std::numeric_limits<double>::quiet_NaN();
            } else {
                {
                    // The inner scope releases this pin before the component is pinned at 0.
                    const Pin failed(component, 1);
                    r.q1 = system_q(root, t);
                }
                const Pin working(component, 0);
                r.q0 = system_q(root, t);
            }
            r.birnbaum = r.q1 - r.q0;
            known = of_component.emplace(&component, r).first;
        }
        result.push_back(known->second);
        result.back().node = n;
    }
    // The last evaluation ran with a pin, so its kept point is dropped.
    if (root.exact) root.exact->forget_point();
    return result;
}

}  // namespace rel
