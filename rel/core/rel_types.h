#pragma once
// Kinds of model elements, failure distributions and extra report parameters,
// with the text forms used in model files and shown by the editor.
#include <string>

namespace rel {

enum rel_type : int {
    rel_type_unknown = 0,
    rel_type_element = 1,
    rel_type_and = 2,
    rel_type_or = 3,
    rel_type_vote = 4,  ///< fails when at least vote_k of its children have failed
    rel_type_ref = 5,   ///< stands for the node named by its ref: the same component, not a copy
    rel_type_not = 6,   ///< one child; failed exactly when the child works
};

enum rel_type_probability : int {
    rel_distr_unknown = 0,
    rel_distr_exp = 1,
    rel_distr_weibull = 2,
    rel_distr_normal = 3,
    rel_distr_gamma = 4,
    rel_distr_rayleigh = 5,
    rel_distr_fixed = 6,  ///< q(t) = p at every t (demand failures, house events); p is held in med
};

enum rel_type_print : int {
    rel_print_unknown = 0,
    rel_print_pt = 1,
    rel_print_kogt = 2,
};

/// Text form of an element kind; "unknown" for anything but 1..6.
std::string rel_type_to_string(rel_type t);
/// Exact, case-sensitive parse; any other text gives 0.
rel_type string_to_rel_type(const std::string &s);

std::string rel_type_probability_to_string(rel_type_probability t);
rel_type_probability string_to_rel_type_probability(const std::string &s);
/// Display captions of the two distribution parameters (both empty for unknown kinds).
void rel_type_probability_to_string_params(rel_type_probability t, std::string &first, std::string &second);

std::string rel_type_print_to_string(rel_type_print t);
rel_type_print string_to_rel_type_print(const std::string &s);

}  // namespace rel
