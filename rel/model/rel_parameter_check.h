#pragma once
// The check of every figure a calculation will use, run before any report
// file is touched: a run that must fail fails before it destroys anything.
#include <string>

#include "rel_base_light.h"

namespace rel {

class relModelingLight;

/// Throws relException 51 on the first figure the calculation of this tree
/// cannot use, naming the element, the field and the value, e.g.
/// "Element [3] Motor: scale must be greater than 0 (found -5000)". Only what
/// the element's law and figures actually use is checked.
void check_model_parameters(const relModelingLight &model);
void check_tree_parameters(const relBaseLight &root);
/// The figures of the subtree of node as check_tree_parameters checks them,
/// and the names and references of the whole tree it belongs to (a reference
/// in the subtree may stand for a node outside it, and the other way round).
void check_subtree_parameters(const relBaseLight &node);

/// Throws relException 51 naming the node when its voting or common-cause
/// figures cannot be used: a "vote" group's k outside 1..children, a voted
/// count's k outside 1..count, a beta outside [0, 1], or a beta above 0
/// anywhere but on a leaf of two or more parallel ("and") or voted units.
/// Its children are not checked.
void check_voting(const relBaseLight &e);

/// The shortest text that reads back as the same double ("-5000", "0.1", "nan").
std::string shortest_number_text(double v);
/// A figure of a model as its file holds it: a value that is exactly a single
/// precision number (every real read from a file) in the shortest text that
/// reads back as that number ("0.1", not its double's "0.10000000149011612");
/// any other value as shortest_number_text.
std::string model_number_text(double v);

}  // namespace rel
