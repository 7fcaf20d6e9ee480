#pragma once
// The minimal cut sets of a tree: the smallest sets of failed events that
// fail its root. An event is what the model shows: an element (with its
// spare parts, one event), one unit of an element or group that stands for
// several units, or the common cause that fails all units of a beta element
// at once. References stand for the node they name, so a shared component is
// one event wherever it is used.
//
// The sets are built bottom-up, each node's once: an "or" the union of its
// parts' sets, an "and" their products, a vote group (and voted units) the
// products of every way of choosing its parts; after each step the sets that
// hold another set are dropped. Sets above the order limit, and sets below
// the probability cut-off (adding events never raises a product's
// probability), are dropped as soon as they are made.
//
// Only coherent trees have cut sets of this kind: a "not" group is refused
// (a non-coherent tree's failure combinations are prime implicants).
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "rel_base_light.h"

namespace rel {

/// One event of the cut sets.
struct relCutSetEvent {
    static constexpr int whole = 0;          ///< the node as a whole
    static constexpr int common_cause = -1;  ///< the shared cause of the node's units
    const relBaseLight *node = nullptr;
    int unit = whole;  ///< whole, common_cause, or the unit 1 .. count
    double q = 0;      ///< the event's probability at the time of the sets
};

/// "label", "label #i" for unit i, "label common cause".
std::string event_label(const relCutSetEvent &event);

/// One minimal cut set: its events (indices into relCutSets::events, ascending)
/// and the product of their probabilities.
struct relCutSet {
    std::vector<int> events;
    double probability = 0;
};

struct relCutSetLimits {
    /// Most events of a set; 0: no limit.
    int order = 0;
    /// Sets of a lower probability are dropped; 0: none.
    double cut_off = 0;
    /// Most sets the construction may make (partial products included)
    /// before it is refused; it also looks at no more than 20 times as many
    /// combinations of two sets.
    std::size_t max_products = 5000000;
};

struct relCutSets {
    std::vector<relCutSetEvent> events;
    /// Largest probability first; equal ones by order, then by their events.
    std::vector<relCutSet> sets;
    std::size_t products_made = 0;
};

/// Refuses (relException run_refused, naming the group) a tree with a "not"
/// group; references need not be resolved, as every node they stand for is
/// in the tree.
void check_cut_set_tree_e(const relBaseLight &root);

/// The minimal cut sets of root at time t (references resolved when the tree
/// holds any). Throws relException run_refused for a tree with a "not" group
/// and when more than limits.max_products sets would be made (naming the
/// figures and the limits that would help).
relCutSets minimal_cut_sets_e(relBaseLight &root, double t, const relCutSetLimits &limits);

/// The number of sets of each order present.
std::map<std::size_t, std::size_t> counts_by_order(const relCutSets &sets);

/// The sum of the sets' probabilities (the rare-event approximation of the root's Q).
double rare_event_sum(const relCutSets &sets);

/// Each event's probability at time t, in the order of sets.events.
std::vector<double> event_probabilities_e(const relCutSets &sets, double t);

}  // namespace rel
