#pragma once
// The element tree in an HTML document: one table row per node in pre-order,
// indented by its depth, with its number, kind, failure law and parameters,
// counts, spare parts, maintenance and operations.
#include <string>

#include "rel_base_light.h"

namespace rel {

/// The table of the subtree; each row has the id "node-<number>".
std::string html_model_tree(const relBaseLight &root);

}  // namespace rel
