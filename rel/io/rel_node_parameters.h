#pragma once
// A node's parameters read and set by name, as a script or another front end
// edits a model in memory: a value set is taken as the model file's reader
// would take its text and checked as a calculation checks it, and a value
// refused leaves the node as it was.
#include <string>
#include <vector>

#include "rel_base_light.h"

namespace rel {

/// The names of the node's parameters: an element's law parameters ("scale",
/// and "shape" for the Weibull and gamma laws; "mean" and "dev" for the
/// normal law; "p" for the fixed law, its probability 0 to 1), then "count", "k" for a vote group, "count_k" for voted
/// units, "repair_time" and, for an element, "beta", "exp_or_spta" and
/// "min_spta". A reference has none: its figures are those of the node it
/// stands for.
std::vector<std::string> node_parameter_names(const relBaseLight &node);

/// The value of the parameter; relException invalid_parameter for a name the
/// node does not have (naming the node and its parameters).
double node_parameter_e(const relBaseLight &node, const std::string &name);

/// Sets the parameter to value as the reader takes it (a real to single
/// precision, the fixed law's p as the full double, a count to an integer),
/// then checks the node as a calculation would and the references of the
/// whole tree (check_subtree_parameters, rel_parameter_check.h). Throws relException invalid_parameter for
/// an unknown name, a count that is not a whole number in the range of the
/// file's integers, a finite real that the file would read back as 0 or inf
/// (named as given), or a value the check refuses; the node is then unchanged.
void set_node_parameter_e(relBaseLight &node, const std::string &name, double value);

}  // namespace rel
