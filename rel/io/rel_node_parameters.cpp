/*
 * Maps a parameter name to the field of a node that holds it, by the node's kind and law, then
 * reads or sets that field. field_of is the one lookup shared by node_parameter_e and
 * set_node_parameter_e, and node_parameter_names lists the names field_of accepts, under the same
 * conditions. Setting first checks that the value can be held: a whole number in int range for a
 * count, or a value that survives the model file's text form for a real. It then stores the value
 * and checks the node's subtree, putting the old value back if that check throws.
 */
#include "rel_node_parameters.h"

#include <climits>
#include <cmath>

#include "rel_exception.h"
#include "rel_parameter_check.h"
#include "rel_xml_number.h"

namespace rel {

namespace {

// Where a named parameter lives in the node, and whether it is a count.
struct Field {
    // field_of sets real for a real parameter and count for a whole-number one; the other pointer
    // stays null.
    double *real = nullptr;
    int *count = nullptr;
    bool full = false;  ///< a real kept as a full double (the fixed law's p), not to single precision
};

// Only the Weibull and gamma laws have a shape, which is kept in distr.dev.
bool has_shape(const relBaseLight &e) { return e.distr.type == rel_distr_weibull || e.distr.type == rel_distr_gamma; }

// A name the node has no parameter of.
[[noreturn]] void refuse_name(const relBaseLight &node, const std::string &name)
{
    // A reference gets its own message, since node_parameter_names gives it no parameters to list.
    if (node.is_reference())
        throw relException(relError::invalid_parameter, "Element [" + std::to_string(node.index) + "] " + node.label +
                                                            " has no parameter \"" + name +
                                                            "\": a reference takes its figures from the node it "
                                                            "stands for (ref=\"" + node.ref + "\")");
    std::string names;
    // Joins the node's valid names with commas, so the message shows what the node does take.
    for (const std::string &n : node_parameter_names(node)) names += (names.empty() ? "" : ", ") + n;
    throw relException(relError::invalid_parameter, "Element [" + std::to_string(node.index) + "] " + node.label +
                                                        " has no parameter \"" + name + "\" (its parameters: " +
                                                        names + ")");
}

Field field_of(relBaseLight &node, const std::string &name)
{
    const bool element = node.is_element();
    const bool normal = element && node.distr.type == rel_distr_normal;
    const bool fixed = element && node.distr.type == rel_distr_fixed;
    // A reference takes every figure from the node it stands for.
    if (node.is_reference()) refuse_name(node, name);
    // The same med and dev fields serve different names by law: p for fixed, mean for normal and
    // scale for the rest; dev is dev for normal and shape for Weibull or gamma.
    if (fixed && name == "p") return {&node.distr.med, nullptr, true};
    if (element && !normal && !fixed && name == "scale") return {&node.distr.med, nullptr};
    if (element && has_shape(node) && name == "shape") return {&node.distr.dev, nullptr};
    if (normal && name == "mean") return {&node.distr.med, nullptr};
    if (normal && name == "dev") return {&node.distr.dev, nullptr};
    // count and repair_time apply to every node that is not a reference, whether or not it is an
    // element.
    if (name == "count") return {nullptr, &node.count};
    if (node.type == rel_type_vote && name == "k") return {nullptr, &node.vote_k};
    if (node.count_voted() && name == "count_k") return {nullptr, &node.count_k};
    if (element && name == "beta") return {&node.beta, nullptr};
    if (name == "repair_time") return {&node.repair_time, nullptr};
    if (element && name == "exp_or_spta") return {nullptr, &node.exp_or_spta};
    if (element && name == "min_spta") return {nullptr, &node.min_spta};
    // refuse_name never returns, so nothing follows it.
    refuse_name(node, name);
}

}  // namespace

std::vector<std::string> node_parameter_names(const relBaseLight &node)
{
    std::vector<std::string> names;
    // A reference lists nothing.
    if (node.is_reference()) return names;
    if (node.is_element()) {
        if (node.distr.type == rel_distr_fixed) {
            names = {"p"};
        } else if (node.distr.type == rel_distr_normal) {
            names = {"mean", "dev"};
        } else {
            names = {"scale"};
            if (has_shape(node)) names.push_back("shape");
        }
    }
    names.push_back("count");
    if (node.type == rel_type_vote) names.push_back("k");
    if (node.count_voted()) names.push_back("count_k");
    names.push_back("repair_time");
    if (node.is_element()) {
        names.push_back("beta");
        names.push_back("exp_or_spta");
        names.push_back("min_spta");
    }
    return names;
}

double node_parameter_e(const relBaseLight &node, const std::string &name)
{
    // The const_cast only lets this share field_of; the field is read here and never written.
    const Field f = field_of(const_cast<relBaseLight &>(node), name);
    return f.real ? *f.real : *f.count;
}

void set_node_parameter_e(relBaseLight &node, const std::string &name, double value)
{
    const Field f = field_of(node, name);
    if (f.count) {
        // NaN fails the equality test and infinities fail the range test; for example 2.5 and 3e10
        // are refused, while 7.0 is stored as 7.
        if (!(value == std::floor(value)) || value < INT_MIN || value > INT_MAX)
            throw relException(relError::invalid_parameter,
                               "Element [" + std::to_string(node.index) + "] " + node.label + ": " + name +
                                   " must be a whole number (found " + shortest_number_text(value) + ")");
        // The old count is kept so that a failing subtree check leaves the node as it was before
        // the error goes on.
        const int old = *f.count;
        *f.count = static_cast<int>(value);
        try {
            check_subtree_parameters(node);
        } catch (...) {
            *f.count = old;
            throw;
        }
        return;
    }
    // The value as the model file's reader would read it back from the file;
    // one that a file cannot hold is refused as the user gave it, not as the
    // 0 or inf it would become.
    const double as_read = f.full ? value : xml_text_to_real(real_to_xml_text(value).c_str());
    // Non-finite input and an exact 0 pass this test, and a full double such as p is never checked
    // here.
    if (!f.full && std::isfinite(value) && ((value != 0 && as_read == 0) || !std::isfinite(as_read)))
        throw relException(relError::invalid_parameter,
                           "Element [" + std::to_string(node.index) + "] " + node.label + ": " + name + " " +
                               shortest_number_text(value) +
                               " is beyond what a model file holds (numbers of magnitude 1.4e-45 to 3.4028235e+38, or 0)");
    // The old value is restored if the subtree check throws, so a refused value leaves the node
    // unchanged.
    const double old = *f.real;
    *f.real = as_read;
    try {
        check_subtree_parameters(node);
    } catch (...) {
        *f.real = old;
        throw;
    }
}

}  // namespace rel
