#pragma once
// The Fussell-Vesely importance of the nodes of a tree from its minimal cut
// sets: for a node, the part of the rare-event sum of all sets taken by the
// sets that hold an event of the node or of its subtree (references looked
// through), every probability at one time.
#include <optional>
#include <unordered_map>
#include <vector>

#include "rel_cut_sets.h"

namespace rel {

class relFussellVesely {
public:
    /// The measure of the tree's nodes from the sets (made from that root).
    relFussellVesely(const relCutSets &sets, const relBaseLight &root);

    /// The node's measure at t; none when the sets' sum is 0 at t (no sets,
    /// or none that can fail) or the node is not in the tree.
    std::optional<double> at_e(const relBaseLight &node, double t);

private:
    const std::vector<char> &events_under(const relBaseLight &node);

    const relCutSets &sets;
    std::unordered_map<const relBaseLight *, std::vector<char>> under;  // per node: holds event i
    double time = -1;
    std::vector<double> set_probability;  // at time
    double sum = 0;
};

}  // namespace rel
