#pragma once
// The size of a tree once every copy of a counted node stands on its own:
// a node of count n becomes n copies of itself and of everything below it,
// so counts nested in each other multiply. The Monte Carlo structure and the
// MEF export both unfold the tree this way and bound its size before they
// build anything.
#include <functional>
#include <string>

#include "rel_base_light.h"

namespace rel {

/// Whether a node is written as one part whatever its count (an element
/// whose units share one law, say); the rest are unfolded.
using relKeptWhole = std::function<bool(const relBaseLight &)>;

/// Parts (units and gates) the node unfolds into, per copy of its parent: a
/// node of count n >= 2 is one gate over n copies of its body, a body one
/// unit (an element) or one gate over its children's parts; a node of count
/// <= 0 none. Computed in doubles: a hostile tree can go far above any integer.
double unfolded_parts(const relBaseLight &node, const relKeptWhole &kept_whole);

/// The node with the most copies once unfolded (the product of its own count
/// and its ancestors'), the last in pre-order among equals (an element
/// rather than the groups above it), described for a message:
/// "[4] Pump: 1000000 copies (counts 100 x 100 x 100)".
std::string most_copied_node(const relBaseLight &root, const relKeptWhole &kept_whole);

}  // namespace rel
