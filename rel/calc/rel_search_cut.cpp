/*
 * Records how a node's Tlim search ended and turns that into the marks and notes of the reports.
 * finish_tlim_search runs once a search has ended. It sets search_cut when a stop rule other than
 * settling fired, and for a search cut short from t0 = 0 it may put the law's mean in place of the
 * summed MTTF and set mttf_closed_form. tlim_mark and mttf_mark read these fields with
 * surely_fails. cut_search_notes walks the tree depth-first, each parent before its children, and
 * gives one note per cut node.
 */
#include "rel_search_cut.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string_view>

#include "rel_failure_probability.h"
#include "rel_search.h"

namespace rel {

// Returns NaN where no formula applies, so finish_tlim_search keeps the summed MTTF; for example
// spare parts exp_or_spta 3, med 100, count 2 give 3 * 100 / 2 = 150.
double closed_form_mttf(const relBaseLight &node)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (!node.is_element()) return none;
    const relDistrElement &d = node.distr;
    if (uses_spare_parts(node)) {
        if (!d.is_exponential_like() || node.count < 1) return none;
        return static_cast<double>(node.exp_or_spta) * d.med / node.count;
    }
    // Only plain "or" units get med / count; an "and" count or a voted count falls through and,
    // with count 1, reaches the laws below.
    if (d.is_exponential_like() && !node.count_and && !node.count_voted() && node.count >= 1) return d.med / node.count;
    if (node.count != 1) return none;
    switch (d.type) {
    case rel_distr_weibull: return d.med * std::tgamma(1 + 1 / d.dev);
    case rel_distr_rayleigh: return d.med * std::sqrt(std::numbers::pi / 2);
    case rel_distr_gamma: return std::fmax(1, std::floor(d.dev)) * d.med;
    default: return none;
    }
}

void finish_tlim_search(relBaseLight &node, const char *reason, double t0)
{
    // Compared by text: a literal's address may differ from one unit to another.
    node.search_cut = reason && std::string_view(reason) != search_settled ? reason : nullptr;
    node.mttf_closed_form = false;
    // The closed form is a mean from 0, so a search starting later, or one that settled, keeps its
    // summed MTTF.
    if (!node.search_cut || t0 != 0) return;
    const double mean = closed_form_mttf(node);
    if (!std::isfinite(mean)) return;
    node.mttf = mean;
    node.mttf_closed_form = true;
}

std::string tlim_mark(const relBaseLight &node)
{
    if (!node.surely_fails) return std::string(never_fails_mark);
    if (!node.search_cut) return "";
    return std::string(not_reached_open) + node.search_cut + std::string(not_reached_close);
}

std::string mttf_mark(const relBaseLight &node)
{
    // An MTTF from the closed form is a result even when Tlim was cut, so it gets no mark, unless
    // the node never surely fails, which keeps the infinite mark.
    return node.mttf_closed_form && node.surely_fails ? "" : tlim_mark(node);
}

namespace {

void collect_notes(const relBaseLight &node, std::vector<std::string> &notes)
{
    if (node.search_cut) {
        char t[64];
        // %.0f prints the stopping time rounded to a whole number.
        std::snprintf(t, sizeof t, "%.0f", node.tlim);
        notes.push_back("[" + std::to_string(node.index) + "] " + node.label + ": search stopped at t=" + t + " (" +
                        node.search_cut + "): " +
                        (node.mttf_closed_form ? "Tlim in the reports is a lower bound"
                                               : "Tlim and MTTF in the reports are lower bounds") +
                        ", marked \"not reached\"" +
                        (node.mttf_closed_form ? "; MTTF is the mean of the element's law" : ""));
    }
    for (const relBaseLight *child : node.children) collect_notes(*child, notes);
}

}  // namespace

std::vector<std::string> cut_search_notes(const relBaseLight &root)
{
    std::vector<std::string> notes;
    collect_notes(root, notes);
    return notes;
}

}  // namespace rel
