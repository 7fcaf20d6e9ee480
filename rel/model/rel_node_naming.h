#pragma once
// A node's name and a reference's target changed in memory, as a script or
// another front end edits a model: the change is checked as the model file's
// reader checks names and references, and one refused leaves the tree as it was.
#include <string>

#include "rel_base_light.h"

namespace rel {

/// Gives node the name other nodes refer to it by (empty: no name), then
/// checks and resolves the references of its whole tree. Throws relException
/// 51 naming the node, the tree unchanged, for a reference (it has no name of
/// its own), a name another node has, or a name taken from a node that
/// references still stand for.
void set_node_name_e(relBaseLight &node, const std::string &name);

/// Points the reference node at the node named target, then checks and
/// resolves the references of its whole tree. Throws relException 51 naming
/// the node, the tree unchanged, when node is no reference, when no node has
/// that name, or when the reference would hold itself (a loop) or make a
/// group of several units share a component.
void set_node_ref_e(relBaseLight &node, const std::string &target);

}  // namespace rel
