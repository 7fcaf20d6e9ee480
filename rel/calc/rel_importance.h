#pragma once
// Importance measures of every node of the element tree at a time point: how
// much the system's failure probability Q depends on the node. Q1 and Q0 are
// the system's failure probability with the node's own failure probability q
// (after count folding: a group as a whole, an element with all its units)
// set to 1 and to 0, everything else unchanged.
#include <optional>
#include <vector>

#include "rel_base_light.h"

namespace rel {

struct relImportance {
    const relBaseLight *node = nullptr;
    double q = 0;         ///< the node's failure probability, as in its element file
    double system_q = 0;  ///< Q, the root's failure probability
    double q1 = 0;        ///< Q with q = 1
    double q0 = 0;        ///< Q with q = 0
    double birnbaum = 0;  ///< Q1 - Q0; NaN (with Q1 and Q0) where no measure is defined

    /// False for a node that is no single component: a group of shared
    /// components inside the exact structure (its failure cannot be pinned
    /// without conditioning the parts it shares with the rest).
    bool measured() const { return birnbaum == birnbaum; }
    /// Birnbaum, or none where it is not defined.
    std::optional<double> birnbaum_measure() const
    {
        if (!measured()) return std::nullopt;
        return birnbaum;
    }

    /// Birnbaum · q / Q; none when Q is 0.
    std::optional<double> criticality() const;
    /// q · Q1 / Q, the probability that the node has failed given that the system has; none when Q is 0.
    std::optional<double> diagnostic() const;
    /// Risk achievement worth Q1 / Q; none when Q is 0.
    std::optional<double> raw() const;
    /// Risk reduction worth Q / Q0: infinity when only Q0 is 0, none when Q is 0 as well.
    std::optional<double> rrw() const;
};

/// The measures of every node at time t, in pre-order (the root first), from
/// one upward pass (every node's q) and one downward pass (Q1 and Q0). Throws
/// what the evaluation of the tree at t throws, and relException stopped when
/// the stop check (rel_output_sink.h) asks, node by node and, in a vote
/// group, unit by unit.
std::vector<relImportance> importance_e(relBaseLight &root, double t);

}  // namespace rel
