#include "rel_monte_carlo_structure.h"

#include <cmath>

#include "rel_exception.h"
#include "rel_unfolding.h"

namespace rel {

namespace {

std::string element_name(const relBaseLight &node)
{
    return "Monte Carlo: element [" + std::to_string(node.index) + "] " + node.label;
}

void check_time(double value, const std::string &what, const char *name)
{
    if (!std::isfinite(value) || value < 0)
        throw relException(relError::out_of_range, what + ": " + name + " is not a finite number >= 0");
}

}  // namespace

relMcStructure::relMcStructure(const relBaseLight &root)
{
    check_size(root);
    new_gate(-1, 1);  // the system: fails when its one input does
    add_copies(root, 0);
    // Parents come before their inputs: the states at time 0 settle from the last gate up.
    for (std::size_t g = gates.size(); g-- > 1;) {
        if (initial_failed[g] >= gates[g].threshold) ++initial_failed[static_cast<std::size_t>(gates[g].parent)];
    }
}

void relMcStructure::check_size(const relBaseLight &root)
{
    const double parts = unfolded_parts(root, nullptr);
    if (!(parts <= max_parts))
        throw relException(relError::out_of_range,
                           "Monte Carlo: the model unfolds into more than 10000000 units and groups");
}

int relMcStructure::new_gate(int parent, int threshold)
{
    gates.push_back({parent, threshold});
    initial_failed.push_back(0);
    return static_cast<int>(gates.size()) - 1;
}

int relMcStructure::element_of(const relBaseLight &node)
{
    if (const auto known = element_numbers.find(&node); known != element_numbers.end()) return known->second;
    const std::string what = element_name(node);
    relMcElement e;
    e.index = node.index;
    e.label = node.label;
    e.law = life_law_of(node.distr, what);
    if (node.beta > 0) {
        // The common cause takes beta of the unit's rate; the rest is the unit's own.
        if (!node.distr.is_exponential_like())
            throw relException(relError::out_of_range,
                               what + ": a common cause (beta) is simulated only for an exponential law "
                                      "(exp, or weibull of shape 1)");
        e.law.kind = rel_distr_exp;
        e.law.first = node.distr.med / (1 - node.beta);
    }
    if (node.maint) {
        const relMaintenance &m = *node.maint;
        check_time(m.interval, what, "period");
        check_time(m.detect, what, "detect");
        check_time(m.coming, what, "MTTA");
        check_time(m.supply, what, "supply");
        check_time(node.repair_time, what, "repair time");
        e.maintained = true;
        e.period = m.interval;
        e.detect = m.detect;
        e.coming = m.coming;
        e.supply = m.supply;
        e.repair = node.repair_time;
        e.spare_parts = node.exp_or_spta > 0 ? node.exp_or_spta : 0;
    }
    elements.push_back(e);
    element_numbers[&node] = static_cast<int>(elements.size()) - 1;
    return static_cast<int>(elements.size()) - 1;
}

// The node's count copies as inputs of gate: combined by "and" (all must
// fail), by "or" (one failing fails them) or voted (count_k failing fail
// them), as the calculation folds counts.
void relMcStructure::add_copies(const relBaseLight &node, int gate)
{
    const int element = node.is_element() ? element_of(node) : -1;
    if (!node.is_element() && !node.is_group())
        throw relException(relError::unknown_element_type, "Monte Carlo: node [" + std::to_string(node.index) + "] " +
                                                               node.label + " is of unknown kind");
    if (node.count <= 0) {
        // No copy at all: failed for good by "and", never failing by "or".
        if (node.count_and) ++initial_failed[static_cast<std::size_t>(gate)];
        return;
    }
    // One stock per copy of the element, shared by its units; a copy of a
    // counted group holds a copy of each of its elements' stocks.
    int stock = -1;
    if (element >= 0 && elements[static_cast<std::size_t>(element)].maintained &&
        elements[static_cast<std::size_t>(element)].spare_parts > 0) {
        stocks.push_back({element, elements[static_cast<std::size_t>(element)].spare_parts});
        stock = static_cast<int>(stocks.size()) - 1;
    }
    const int threshold = node.count_voted() ? node.count_k : node.count_and ? node.count : 1;
    const int target = node.count == 1 ? gate : new_gate(gate, threshold);
    const int first_unit = static_cast<int>(units.size());
    for (int i = 0; i < node.count; ++i) add_body(node, target, element, stock);
    if (element >= 0 && node.beta > 0)
        shocks.push_back({element, first_unit, node.count, node.distr.med / node.beta});
}

void relMcStructure::add_body(const relBaseLight &node, int gate, int element, int stock)
{
    if (node.is_element()) {
        units.push_back({gate, element, stock});
        return;
    }
    // "and": fails when all children have failed (an empty one is failed);
    // "or": when one has (an empty one never fails); "vote": when k have.
    const int threshold = node.type == rel_type_and    ? static_cast<int>(node.children.size())
                          : node.type == rel_type_vote ? node.vote_k
                                                       : 1;
    const int body = new_gate(gate, threshold);
    for (const relBaseLight *child : node.children) add_copies(*child, body);
}

}  // namespace rel
