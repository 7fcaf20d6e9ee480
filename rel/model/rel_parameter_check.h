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

/// The shortest text that reads back as the same double ("-5000", "0.1", "nan").
std::string shortest_number_text(double v);

}  // namespace rel
