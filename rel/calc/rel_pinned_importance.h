#pragma once
// Importance measures of a tree whose nodes are not all independent (shared
// components) or whose structure is not monotone ("not" groups): Q1 and Q0 of
// a node are the system's Q recomputed, exactly, with the node's failure
// probability pinned at 1 and at 0. A reference's measures are those of the
// component it stands for; a group of shared components inside the exact
// structure has none (relImportance::measured). In a tree with a "not" group a failure may make the
// system better: Birnbaum Q1 - Q0 is then negative, and so are the measures
// built on it, as their definitions give them.
#include <vector>

#include "rel_base_light.h"
#include "rel_importance.h"

namespace rel {

/// True for a tree the two-pass measures cannot take: it holds a reference or a "not" group.
bool needs_pinned_importance(const relBaseLight &root);

/// The measures of every node at t in pre-order, from two evaluations of
/// the system per component. Throws what the evaluation throws, and
/// relException stopped when the stop check asks, node by node.
std::vector<relImportance> pinned_importance_e(relBaseLight &root, double t);

}  // namespace rel
