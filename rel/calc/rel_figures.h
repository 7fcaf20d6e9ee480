#pragma once
// Figures of the To pass computed outside the node (the rest are members of
// relBaseLight in rel_figures.cpp: calc_Tost_To, calc_Tostone, get_repair_To,
// get_kaf_spta_e, get_maint_interval).
#include "rel_base_light.h"

namespace rel {

/// Spare parts needed per maintenance period by a node whose search ended at t
/// (0 without a maintenance system).
double spare_parts_need(const relBaseLight &node, double t);

}  // namespace rel
