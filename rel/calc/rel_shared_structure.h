#pragma once
// The exact failure probability of the nodes that hold a shared component.
// Once per model, every group that holds a reference gets a binary decision
// diagram of its structure over the components below it that are independent
// of one another (the "variables": elements with their counts, common cause
// and spare parts, and groups without any reference, each computed as a whole
// by the node rules); a reference is the variable, or the diagram, of the
// node it stands for. At a time t the variables' Q are computed once and the
// diagram gives every such node's Q, a sum of products of the variables' q
// and 1 - q (no subtraction: a small Q keeps its digits).
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "rel_base_light.h"
#include "rel_bdd.h"

namespace rel {

class relSharedStructure {
public:
    /// Diagram nodes a model may build: beyond it the calculation is refused
    /// (relException 53 naming the model's size and the limit).
    static constexpr std::size_t default_node_limit = 20000000;

    /// Builds the diagram of every group of the tree that holds a reference
    /// (the references resolved) and marks those nodes (relBaseLight::exact).
    /// A tree without references is left as it is.
    static void attach_e(relBaseLight &root, std::size_t node_limit = default_node_limit);

    /// Q of function f at time t. The variables' Q at t are taken from their
    /// nodes; the results of the last few times are kept, so the nodes of one
    /// grid point cost one pass for each time they ask. One thread at a time.
    double probability_e(int f, double t) const;

    /// Q of function f with every variable's Q given by q_of(variable node).
    template <typename QOf>
    double probability_with(int f, QOf q_of) const
    {
        std::vector<double> q(variables.size());
        for (std::size_t i = 0; i < variables.size(); ++i) q[i] = q_of(*variables[i]);
        std::vector<double> scratch;
        return bdd.probability(functions[static_cast<std::size_t>(f)], q, scratch);
    }

    /// Diagram nodes held, and the variables.
    std::size_t size() const { return bdd.size(); }
    const std::vector<relBaseLight *> &variable_nodes() const { return variables; }
    const relBdd &diagram() const { return bdd; }
    relBdd::Ref function(int f) const { return functions[static_cast<std::size_t>(f)]; }

    explicit relSharedStructure(std::size_t node_limit) : bdd(node_limit) {}

private:
    relBdd bdd;
    std::vector<relBdd::Ref> functions;
    std::vector<relBaseLight *> variables;
    /// The functions' Q at the last few times asked, newest last: the nodes
    /// of one grid point ask for the same times one after the other (their
    /// value, then the points of their figures), so each time costs one pass
    /// over the diagram.
    static constexpr std::size_t kept_times = 16;
    mutable std::vector<std::pair<double, std::vector<double>>> kept;
    mutable std::vector<double> scratch_q;
    mutable std::vector<double> scratch_p;

    friend class relStructureBuilder;
};

}  // namespace rel
