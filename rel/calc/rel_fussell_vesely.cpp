/*
 * Precomputes, for each node of the tree (references resolved to the node they stand for), which
 * cut-set events lie in its subtree. at_e then divides the probability of the sets holding such an
 * event by that of all sets, recomputing the set probabilities only when t changes.
 */
#include "rel_fussell_vesely.h"

#include "rel_references.h"

namespace rel {

relFussellVesely::relFussellVesely(const relCutSets &sets, const relBaseLight &root) : sets(sets)
{
    // Filling every node's flags here is what lets at_e report a node outside the tree as none.
    events_under(root);
}

const std::vector<char> &relFussellVesely::events_under(const relBaseLight &node)
{
    const relBaseLight &n = standing_for(node);
    if (auto it = under.find(&n); it != under.end()) return it->second;
    std::vector<char> held(sets.events.size(), 0);
    for (std::size_t i = 0; i < sets.events.size(); ++i)
        if (sets.events[i].node == &n) held[i] = 1;
    for (const relBaseLight *child : n.children) {
        const std::vector<char> &c = events_under(*child);
        // The node holds event i if it owns it or any child's subtree does.
        for (std::size_t i = 0; i < held.size(); ++i) held[i] |= c[i];
    }
    return under.emplace(&n, std::move(held)).first->second;
}

std::optional<double> relFussellVesely::at_e(const relBaseLight &node, double t)
{
    const auto it = under.find(&standing_for(node));
    if (it == under.end()) return std::nullopt;
    if (t != time) {
        const std::vector<double> q = event_probabilities_e(sets, t);
        set_probability.clear();
        sum = 0;
        for (const relCutSet &s : sets.sets) {
            double p = 1;
            for (const int e : s.events) p *= q[static_cast<std::size_t>(e)];
            set_probability.push_back(p);
            sum += p;
        }
        time = t;
    }
    // The negated test also turns a NaN sum into none.
    if (!(sum > 0)) return std::nullopt;
    const std::vector<char> &held = it->second;
    double part = 0;
    for (std::size_t i = 0; i < sets.sets.size(); ++i)
        for (const int e : sets.sets[i].events)
            if (held[static_cast<std::size_t>(e)]) {
                part += set_probability[i];
                // A set with several held events counts once.
                break;
            }
    return part / sum;
}

}  // namespace rel
