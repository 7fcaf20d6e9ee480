#pragma once
// Where a node's failure probability ends as time grows without end. Every
// law of time fails surely in the end (q -> 1); a fixed law stays at its p,
// and a "not" group turns a sure failure into a sure success. A node whose
// final probability is below 1 never surely fails: its MTTF and Tlim are
// infinite, and no search walks towards them.
#include "rel_base_light.h"

namespace rel {

/// Q of node as t grows without end, by the node rules (spare parts and
/// counts folded as at any time, the shared structure exact).
double final_failure_probability(const relBaseLight &node);

/// Sets surely_fails on every node of the tree: false exactly where the node
/// holds a fixed law or a "not" group and its final probability is below 1.
void mark_sure_failures(relBaseLight &root);

}  // namespace rel
