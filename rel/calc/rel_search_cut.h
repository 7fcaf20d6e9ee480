#pragma once
// Searches cut short: a Tlim search that ended by a stop rule other than
// settling (work or step limit, time not advancing, a failure probability
// that is not a number) has not reached its figures. Its Tlim is a lower
// bound, and so is its MTTF unless the element's law gives the mean in
// closed form; the reports mark such figures and the engine says so.
#include <string>
#include <string_view>
#include <vector>

#include "rel_base_light.h"

namespace rel {

/// Records how node's Tlim search ended (reason: the stop rule's note, null
/// on saturation) and, when it was cut short from t0 = 0, replaces the
/// summed MTTF by the law's mean where one is known (closed_form_mttf).
void finish_tlim_search(relBaseLight &node, const char *reason, double t0);

/// The mean life of an element from 0, in closed form, or NaN where none is
/// used: an exponential-like law with s spare parts for n units is the
/// s-th event of a Poisson stream of rate n / m, mean s m / n; without spare
/// parts n "or" units of it live m / n; a single unit of the other laws:
/// Weibull eta Gamma(1 + 1/beta), Rayleigh sigma sqrt(pi / 2), gamma (the
/// Erlang form) its whole shape (at least 1) times its scale.
double closed_form_mttf(const relBaseLight &node);

/// The two ends of the mark a figure the search did not reach carries.
inline constexpr std::string_view not_reached_open = " (not reached: ";
inline constexpr std::string_view not_reached_close = "; a lower bound)";

/// The mark after the infinite Tlim and MTTF of a node that never surely fails.
inline constexpr std::string_view never_fails_mark = " (infinite: the failure probability stays below 1)";

/// The mark after a figure the search did not reach, " (not reached: <why>;
/// a lower bound)", or "" for a figure that is a result. The Tlim mark:
std::string tlim_mark(const relBaseLight &node);
/// The MTTF mark (and that of the MTBF built on it).
std::string mttf_mark(const relBaseLight &node);

/// One line per node of the tree whose figures are lower bounds, for
/// standard error: "[index] label: search stopped at t=... (<why>): ...".
std::vector<std::string> cut_search_notes(const relBaseLight &root);

}  // namespace rel
