/*
 * Checks every figure that a calculation of an element tree will use, and throws relException
 * invalid_parameter at the first one that fails, naming the element, the field and the value
 * found. check_node walks the tree in pre-order. It applies check_voting to every node, the law
 * and spare-part checks only to elements, and the repair-time and maintenance checks to every
 * node. The tree checks then pass the whole tree to check_references_e for its names and
 * references. check_model_parameters adds the model's maintenance catalogue and report times, and
 * the number-text helpers print the found value as the model file holds it.
 */
#include "rel_parameter_check.h"

#include <charconv>
#include <cmath>
#include <string>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_references.h"

namespace rel {

// std::to_chars with no format gives the shortest text that reads back as the same double. NaN and
// the infinities get fixed spellings before it is called, and 64 bytes hold any double's text.
std::string shortest_number_text(double v)
{
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

std::string model_number_text(double v)
{
    const auto f = static_cast<float>(v);
    // A value read from a file as a float survives the round trip through float unchanged, so it
    // is printed as the float: a stored 0.1f prints "0.1". A double such as 0.1, which no float
    // equals, and any non-finite value go to shortest_number_text.
    if (!std::isfinite(v) || static_cast<double>(f) != v) return shortest_number_text(v);
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, f);
    return std::string(text, r.ptr);
}

namespace {

// Builds "Element [3] Motor: what (found -5000)". Being noreturn lets each check be a bare if with
// no else.
[[noreturn]] void refuse(const relBaseLight &e, const std::string &what, double value)
{
    throw relException(relError::invalid_parameter, "Element [" + std::to_string(e.index) + "] " + e.label + ": " +
                                                        what + " (found " + model_number_text(value) + ")");
}

void positive(const relBaseLight &e, const char *field, double v)
{
    if (!std::isfinite(v)) refuse(e, std::string(field) + " is not a finite number", v);
    // The finite test runs first, so NaN and infinity get their own message; the negated
    // comparison then refuses 0 and every negative value.
    if (!(v > 0)) refuse(e, std::string(field) + " must be greater than 0", v);
}

void finite(const relBaseLight &e, const char *field, double v)
{
    if (!std::isfinite(v)) refuse(e, std::string(field) + " is not a finite number", v);
}

// Unlike positive, this accepts 0. The field is a std::string because callers build names such as
// "maintenance system 2 interval".
void duration(const relBaseLight &e, const std::string &field, double v)
{
    if (!std::isfinite(v)) refuse(e, field + " is not a finite number", v);
    if (v < 0) refuse(e, field + " must not be negative", v);
}

void check_law(const relBaseLight &e)
{
    const relDistrElement &d = e.distr;
    // med is the scale for the exponential, Rayleigh, Weibull and gamma laws, the mean for the
    // normal law and p for the fixed law. dev is the shape or the deviation. A normal mean may be
    // any finite value, negative included.
    switch (d.type) {
    case rel_distr_exp:
    case rel_distr_rayleigh:
        positive(e, "scale", d.med);
        break;
    case rel_distr_weibull:
    case rel_distr_gamma:
        positive(e, "scale", d.med);
        positive(e, "shape", d.dev);
        break;
    case rel_distr_normal:
        finite(e, "mean", d.med);
        positive(e, "deviation", d.dev);
        break;
    case rel_distr_fixed:
        // The negated range also refuses NaN: med 1.5 or NaN is refused, 0 and 1 pass.
        if (!(d.med >= 0 && d.med <= 1)) refuse(e, "p of a fixed law must be between 0 and 1", d.med);
        break;
    default:
        break;  // an unknown law fails nowhere: its probability stays 0
    }
}

void check_maintenance(const relBaseLight &e)
{
    // A maintenance record is reached through each element that points at it, so a shared record
    // is checked once per user, and each message names that element.
    const relMaintenance &m = *e.maint;
    const std::string system = "maintenance system " + std::to_string(m.id) + " ";
    duration(e, system + "interval", m.interval);
    duration(e, system + "detect", m.detect);
    duration(e, system + "coming", m.coming);
    duration(e, system + "supply", m.supply);
    // The spare-parts need divides by the chance that a supply arrives within
    // one period: 0 when the period is 0 and parts take time to come.
    if (e.is_element() && m.supply > 0 && m.interval == 0)
        refuse(e, system + "interval must be greater than 0 when parts take time to be supplied", m.interval);
}

// The spare-part figures of an element: a stock and its replenishment
// threshold are counts of parts, the threshold below the stock; the units that
// draw on the stock are the element's copies, at least one of them.
void check_spare_parts(const relBaseLight &e)
{
    // Both counts must be non-negative on every element, whether or not it uses spare parts. The
    // ordering and count rules below apply only to an "or" element that has a stock and a
    // maintenance system. Example: a stock of 2 with a threshold of 2 is refused, and a threshold
    // of 1 passes.
    if (e.exp_or_spta < 0) refuse(e, "exp_or_spta (spare parts held) must not be negative", e.exp_or_spta);
    if (e.min_spta < 0) refuse(e, "min_spta (replenishment threshold) must not be negative", e.min_spta);
    if (!uses_spare_parts(e)) return;
    if (e.min_spta >= e.exp_or_spta)
        refuse(e, "min_spta (replenishment threshold) must be smaller than exp_or_spta (spare parts held) " +
                      std::to_string(e.exp_or_spta),
               e.min_spta);
    if (e.count < 1) refuse(e, "count_or must be at least 1 when the element holds spare parts", e.count);
}

void check_node(const relBaseLight &e)
{
    // Children are checked after their parent, so the fault reported is the first one in
    // pre-order.
    check_voting(e);
    if (e.is_element()) {
        check_law(e);
        check_spare_parts(e);
    }
    duration(e, "repair time", e.repair_time);
    if (e.maint) check_maintenance(e);
    for (const relBaseLight *child : e.children) check_node(*child);
}

}  // namespace

void check_voting(const relBaseLight &e)
{
    if (e.type == rel_type_vote) {
        const int n = static_cast<int>(e.children.size());
        // A vote group of 3 children accepts k from 1 to 3. With no children every k fails, since
        // the bound n is 0.
        if (e.vote_k < 1 || e.vote_k > n)
            refuse(e, "k of a vote group must be between 1 and its " + std::to_string(n) + " children", e.vote_k);
    }
    if (e.type == rel_type_not && e.children.size() != 1)
        refuse(e, "a \"not\" group needs exactly one child", static_cast<double>(e.children.size()));
    // Only the upper bound of count_k is tested here: count_k 3 on a count of 2 is refused.
    if (e.count_voted() && e.count_k > e.count)
        refuse(e, "count_k must be between 1 and count_vote " + std::to_string(e.count), e.count_k);
    // The negated range refuses NaN as well as values outside [0, 1].
    if (!(e.beta >= 0 && e.beta <= 1)) refuse(e, "beta must be between 0 and 1", e.beta);
    // A beta of 0 means no common cause, so the placement rules below bind only a beta above 0.
    if (e.beta == 0) return;
    if (!e.is_element()) refuse(e, "beta (common cause) applies only to an element's units, not to a group", e.beta);
    if (e.count < 2) refuse(e, "beta (common cause) needs two or more units (count_and or count_vote)", e.beta);
    // For example, beta 0.1 on an element of count 3 with count_and passes. The same element with
    // count 1, or with its units in series, is refused.
    if (!e.count_and && !e.count_voted())
        refuse(e, "beta (common cause) does not apply to units in series (count_or); use count_and or count_vote",
               e.beta);
}

void check_tree_parameters(const relBaseLight &root)
{
    // Figures are checked before references, so a bad figure is reported ahead of any fault in
    // names or references.
    check_node(root);
    check_references_e(root);
}

void check_subtree_parameters(const relBaseLight &node)
{
    check_node(node);
    // The climb follows parent pointers to the top, because names must be unique across the whole
    // tree, and references may cross the subtree's border in either direction.
    const relBaseLight *root = &node;
    while (root->parent) root = root->parent;
    check_references_e(*root);
}

void check_model_parameters(const relModelingLight &model)
{
    check_tree_parameters(model.root);
    // Catalogue records are written back and shown in the reports whether or not an element uses them.
    for (const relMaintenance *m : model.maintenances) {
        // A braced list of (name, value) pairs lets the four fields share one test and one
        // message.
        for (const auto &[field, v] : {std::pair{"interval", m->interval}, std::pair{"detect", m->detect},
                                       std::pair{"coming", m->coming}, std::pair{"supply", m->supply}}) {
            if (!std::isfinite(v) || v < 0)
                throw relException(relError::invalid_parameter,
                                   "Maintenance system " + std::to_string(m->id) + " " + m->label + ": " + field +
                                       (std::isfinite(v) ? " must not be negative" : " is not a finite number") +
                                       " (found " + model_number_text(v) + ")");
        }
    }
    // A report time is a time of the calculation like any grid point: finite and not before 0.
    for (const relPrint *p : model.prints) {
        // nullptr means the time passed both tests.
        const char *fault = !std::isfinite(p->time) ? "is not a finite number" : p->time < 0 ? "must not be negative" : nullptr;
        if (fault)
            throw relException(relError::invalid_parameter, "Report parameter " + p->label + ": time " + fault +
                                                                " (found " + model_number_text(p->time) + ")");
    }
}

}  // namespace rel
