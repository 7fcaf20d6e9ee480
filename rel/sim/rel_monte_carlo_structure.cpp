#include "rel_monte_carlo_structure.h"

#include <cmath>

#include "rel_exception.h"
#include "rel_references.h"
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

[[noreturn]] void unresolved(const relBaseLight &reference)
{
    throw relException(relError::invalid_parameter, "Monte Carlo: reference [" + std::to_string(reference.index) +
                                                        "] " + reference.label + ": ref=\"" + reference.ref +
                                                        "\" stands for no node of the model as calculated");
}

// The nodes the references of the tree stand for.
std::set<const relBaseLight *> referred_nodes(const relBaseLight &root)
{
    std::set<const relBaseLight *> referred;
    std::vector<const relBaseLight *> todo{&root};
    while (!todo.empty()) {
        const relBaseLight *n = todo.back();
        todo.pop_back();
        if (n->is_reference()) {
            if (!n->source) unresolved(*n);
            referred.insert(n->source);
        }
        for (const relBaseLight *c : n->children) todo.push_back(c);
    }
    return referred;
}

}  // namespace

relMcStructure::relMcStructure(const relBaseLight &root)
{
    check_size(root);
    shared_nodes = referred_nodes(root);
    new_gate(-1, 1);  // the system: fails when its one input does
    add_copies(root, 0);
    link_references();
    settle_initial_states();
}

void relMcStructure::link_references()
{
    if (references.empty()) return;
    std::vector<std::pair<int, int>> links;  // the shared gate, the reference's gate
    for (const auto &[reference, gate] : references) {
        const auto found = shared_gates.find(reference->source);
        if (found == shared_gates.end()) unresolved(*reference);
        links.emplace_back(found->second, gate);
    }
    shared_first.assign(gates.size() + 1, 0);
    for (const auto &link : links) ++shared_first[static_cast<std::size_t>(link.first) + 1];
    for (std::size_t g = 0; g < gates.size(); ++g) shared_first[g + 1] += shared_first[g];
    shared_parents.resize(links.size());
    std::vector<int> next(shared_first.begin(), shared_first.end() - 1);
    for (const auto &link : links)
        shared_parents[static_cast<std::size_t>(next[static_cast<std::size_t>(link.first)]++)] = link.second;
}

// The states at time 0, every unit working, from the inputs up to the system.
void relMcStructure::settle_initial_states()
{
    const auto settle = [this](std::size_t g) {
        if (g == 0 || !is_failed(static_cast<int>(g), initial_failed[g])) return;
        ++initial_failed[static_cast<std::size_t>(gates[g].parent)];
        if (!has_shared_parents(static_cast<int>(g))) return;
        for (int k = shared_first[g]; k < shared_first[g + 1]; ++k)
            ++initial_failed[static_cast<std::size_t>(shared_parents[static_cast<std::size_t>(k)])];
    };
    if (shared_parents.empty()) {
        // A tree: parents come before their inputs, so the states settle from the last gate up.
        for (std::size_t g = gates.size(); g-- > 1;) settle(g);
        return;
    }
    // A shared gate may come after the gate of a reference to it: every gate
    // settles after all its inputs (an order of the gates' inputs before them).
    std::vector<int> input_first(gates.size() + 1, 0), inputs;
    for (std::size_t g = 1; g < gates.size(); ++g) ++input_first[static_cast<std::size_t>(gates[g].parent) + 1];
    for (std::size_t k = 0; k < shared_parents.size(); ++k)
        ++input_first[static_cast<std::size_t>(shared_parents[k]) + 1];
    for (std::size_t g = 0; g < gates.size(); ++g) input_first[g + 1] += input_first[g];
    inputs.resize(static_cast<std::size_t>(input_first.back()));
    std::vector<int> next(input_first.begin(), input_first.end() - 1);
    const auto add_input = [&](int parent, int input) {
        inputs[static_cast<std::size_t>(next[static_cast<std::size_t>(parent)]++)] = input;
    };
    for (std::size_t g = 1; g < gates.size(); ++g) {
        add_input(gates[g].parent, static_cast<int>(g));
        if (has_shared_parents(static_cast<int>(g)))
            for (int k = shared_first[g]; k < shared_first[g + 1]; ++k)
                add_input(shared_parents[static_cast<std::size_t>(k)], static_cast<int>(g));
    }
    std::vector<char> seen(gates.size(), 0);
    std::vector<std::pair<int, int>> path{{0, input_first[0]}};  // a gate and its next input to visit
    seen[0] = 1;
    while (!path.empty()) {
        auto &[g, k] = path.back();
        if (k == input_first[static_cast<std::size_t>(g) + 1]) {
            settle(static_cast<std::size_t>(g));
            path.pop_back();
            continue;
        }
        const int input = inputs[static_cast<std::size_t>(k++)];
        if (seen[static_cast<std::size_t>(input)]) continue;
        seen[static_cast<std::size_t>(input)] = 1;
        path.emplace_back(input, input_first[static_cast<std::size_t>(input)]);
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
    if (node.maint && node.distr.type == rel_distr_fixed)
        throw relException(relError::out_of_range,
                           what + ": a fixed law (a failure on demand, decided once at time 0) has no life to "
                                  "repair; the experiments simulate it only without a maintenance system "
                                  "(remove its maintenance, or run without maintenance: nm)");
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
    if (node.is_reference()) {
        // The gate of the node it stands for becomes an input of this gate too.
        references.emplace_back(&node, gate);
        return;
    }
    if (shared_nodes.count(&node) > 0) {
        gate = new_gate(gate, 1);
        shared_gates[&node] = gate;
    }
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
    // "or": when one has (an empty one never fails); "vote": when k have;
    // "not": while its one child works.
    const int threshold = node.type == rel_type_and    ? static_cast<int>(node.children.size())
                          : node.type == rel_type_vote ? node.vote_k
                                                       : 1;
    const int body = new_gate(gate, threshold);
    gates[static_cast<std::size_t>(body)].negated = node.type == rel_type_not;
    for (const relBaseLight *child : node.children) add_copies(*child, body);
}

}  // namespace rel
