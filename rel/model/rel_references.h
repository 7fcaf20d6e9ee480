#pragma once
// Shared components: a node of type "ref" stands for the node of the model
// that carries its name (the same component, with one set of parameters, one
// state and one failure), so a tree can hold a component in several places.
#include "rel_base_light.h"

namespace rel {

/// The deepest the tree may nest looking through references, as deep as the
/// readers let a file nest its nodes: every step of the calculation and the
/// reports goes one call deeper per level.
constexpr int max_shared_depth = 1000;

/// Checks the names and references of the tree and throws relException 51
/// naming the node at the first fault: a name given to two nodes, a reference
/// to no node, a reference that holds itself (to itself, to a group above it,
/// or around a longer loop of references), a tree that nests deeper than
/// max_shared_depth through references, and a group that stands for more
/// than one unit (counts, votes) while it holds a reference or a node that
/// is referred to: its copies could not tell which parts they share.
void check_references_e(const relBaseLight &root);

/// check_references_e, then points every reference's source at its node.
void resolve_references_e(relBaseLight &root);

/// True when the subtree holds a reference (not looking through references).
bool holds_reference(const relBaseLight &node);

/// The node that gives the failure of node: its source for a resolved
/// reference, the node itself otherwise.
inline const relBaseLight &standing_for(const relBaseLight &node)
{
    return node.is_reference() && node.source ? *node.source : node;
}

}  // namespace rel
