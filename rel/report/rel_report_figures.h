#pragma once
// Figures shared by the element files and the main report's tables.
#include "rel_base_light.h"

namespace rel {

/// Availability factor Kaf of a node with its own maintenance system: MTTF
/// over MTBF plus the detection and arrival times once more.
double availability_factor(relBaseLight &node);

}  // namespace rel
