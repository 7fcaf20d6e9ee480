#pragma once
// The element tree unfolded for the Monte Carlo experiments: every physical
// unit on its own, every copy of a counted node on its own, and every group
// as a gate that fails once enough of its inputs have failed (a "not" group:
// while its input works). A shared component (a node that references stand
// for) is unfolded once, where it stands in the tree, as a gate that is also
// an input of the gate of every reference to it: one state, one failure.
// Built once per run from the model as calculated (after its simplifications)
// and only read by the experiments.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rel_base_light.h"
#include "rel_life_sampling.h"

namespace rel {

/// An element of the model, as the experiments need it. Times in hours.
struct relMcElement {
    int index = 0;       ///< the model node's number
    std::string label;
    relLifeLaw law;
    bool maintained = false;  ///< has a maintenance system; without one a failed unit stays failed
    double period = 0;        ///< inspection period; 0 finds a failure at once
    double detect = 0;        ///< fixed
    double coming = 0;        ///< mean of the exponential crew arrival time
    double supply = 0;        ///< fixed delivery time of a re-ordered part
    double repair = 0;        ///< mean of the exponential repair time
    int spare_parts = 0;      ///< stock at the start; 0: repairs need no part
};

/// fails while at least `threshold` of its inputs have failed; a negated
/// gate fails while fewer have.
struct relMcGate {
    int parent = -1;  ///< -1 for the system gate
    int threshold = 1;
    bool negated = false;
};

struct relMcUnit {
    int gate = 0;      ///< the gate the unit is an input of
    int element = 0;   ///< into elements
    int stock = -1;    ///< into stocks; -1 when its repairs need no part
};

/// The common cause of one copy of an element with a beta: shocks at the
/// rate beta / mean, each failing every working unit of the copy at once.
struct relMcShock {
    int element = 0;
    int first_unit = 0;  ///< into units; the copy's units follow each other
    int units = 0;
    double mean = 0;     ///< mean time between shocks
};

/// The spare parts of one copy of an element, shared by its units.
struct relMcStock {
    int element = 0;
    int initial = 0;
};

class relMcStructure {
public:
    /// Largest number of units plus gates a model may unfold into.
    static constexpr double max_parts = 1e7;

    /// Unfolds the tree below root (its references resolved); throws
    /// relException for a node of unknown kind (32), a bad failure law (33), a
    /// bad maintenance time (1), a model that unfolds into more than max_parts
    /// units and gates (1), a common cause (beta) on an element whose law is
    /// not exponential (1), maintenance of an element of fixed law (1) or a
    /// reference that stands for no node of the tree (51).
    explicit relMcStructure(const relBaseLight &root);

    std::vector<relMcElement> elements;
    std::vector<relMcGate> gates;  ///< gates[0] is the system; parents come before their inputs
    /// The further gates a shared gate is an input of (the gates of the
    /// references to it): those of gate g are shared_parents[shared_first[g]
    /// ... shared_first[g + 1]). Empty for a model without references.
    std::vector<int> shared_first;
    std::vector<int> shared_parents;
    std::vector<relMcUnit> units;
    std::vector<relMcStock> stocks;
    std::vector<relMcShock> shocks;
    /// Failed inputs of every gate at time 0, when every unit works: the
    /// inputs that are failed for good (count 0 by "and", an empty "and"
    /// group) and the "not" groups over working parts.
    std::vector<int> initial_failed;

    bool failed_at_start() const { return is_failed(0, initial_failed[0]); }
    bool is_failed(int gate, int failed_inputs) const
    {
        const relMcGate &g = gates[static_cast<std::size_t>(gate)];
        return (failed_inputs >= g.threshold) != g.negated;
    }
    bool has_shared_parents(int gate) const
    {
        return !shared_first.empty() &&
               shared_first[static_cast<std::size_t>(gate)] != shared_first[static_cast<std::size_t>(gate) + 1];
    }

private:
    void add_copies(const relBaseLight &node, int gate);
    void add_body(const relBaseLight &node, int gate, int element, int stock);
    int new_gate(int parent, int threshold);
    int element_of(const relBaseLight &node);
    void check_size(const relBaseLight &root);
    void link_references();
    void settle_initial_states();

    std::map<const relBaseLight *, int> element_numbers;
    std::set<const relBaseLight *> shared_nodes;         ///< the nodes references stand for
    std::map<const relBaseLight *, int> shared_gates;    ///< ... and the gate each is unfolded as
    std::vector<std::pair<const relBaseLight *, int>> references;  ///< a reference and its gate
};

}  // namespace rel
