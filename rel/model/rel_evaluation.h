#pragma once
// How the calculation drivers evaluate the tree: a setting of the model
// (relModelingLight::evaluation), chosen by whoever runs the calculation.
// Both evaluations give the same results, bit for bit, and the same reports
// and standard output; the reference exists to show that (the differential
// test) and to measure the difference (the benchmark).

namespace rel {

enum class relEvaluation {
    /// The flattened tree (rel_fast_tree.h): each element kind once per point,
    /// element-file rows written in batches (rel_element_rows.h).
    fast,
    /// The node operations as the calculation is defined: at every point every
    /// node re-walks its subtree (relBaseLight::calc_fail_e, calc_Tost_To).
    reference,
};

}  // namespace rel
