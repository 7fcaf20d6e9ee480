#pragma once
// The exact failure probability of the nodes that hold a shared component.
// Once per model, every group that holds a shared component (a reference or a
// node referred to) gets a binary decision diagram of its structure over the
// parts below it that are independent of one another (the "variables":
// elements with their counts, common cause and spare parts, and groups
// without any shared component, each computed as a whole by the node rules);
// a reference is the variable, or the diagram, of the node it stands for.
//
// A group whose parts occur nowhere else in the structure (a module) gets a
// diagram of its own and is one variable of the diagrams above it, which
// keeps the diagrams small. At a time t the variables' Q are computed once and
// one pass over the diagrams' nodes, modules first, gives every such node's Q:
// a sum of products of q and 1 - q, with no subtraction, so a small Q keeps
// its digits.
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

    /// Builds the diagrams of every group of the tree that holds a shared
    /// component (the references resolved) and marks those nodes
    /// (relBaseLight::exact). A tree without references is left as it is.
    static void attach_e(relBaseLight &root, std::size_t node_limit = default_node_limit);

    /// Q of function f at time t. The variables' Q at t are taken from their
    /// nodes; the results of the last few times are kept, so the nodes of one
    /// grid point cost one pass for each time they ask. One thread at a time.
    double probability_e(int f, double t) const;

    /// Forgets the results kept (a node's probability was pinned).
    void forget_point() const { kept.clear(); }

    /// Q of every function, each variable's Q given by q_of(its node): out[f].
    template <typename QOf>
    void probabilities_with(QOf q_of, std::vector<double> &out) const
    {
        std::vector<double> q(variables.size());
        for (std::size_t i = 0; i < variables.size(); ++i)
            if (module_of[i] < 0) q[i] = q_of(*variables[i]);
        std::vector<double> p;
        evaluate(q, p);
        out.resize(functions.size());
        for (std::size_t f = 0; f < functions.size(); ++f) out[f] = p[functions[f]];
    }

    /// Diagram nodes evaluated at a time, and the parts whose Q the diagrams take.
    std::size_t live_size() const { return live.size(); }
    std::size_t variable_count() const { return variables.size(); }

    explicit relSharedStructure(std::size_t node_limit) : bdd(node_limit) {}

private:
    /// p[r] for every live node r (modules' nodes before the nodes that use
    /// them); q holds the Q of every variable that is not a module.
    void evaluate(std::vector<double> &q, std::vector<double> &p) const;

    relBdd bdd;
    std::vector<relBdd::Ref> functions;    ///< per marked node (relBaseLight::exact_function)
    std::vector<relBaseLight *> variables; ///< the node of each variable
    std::vector<int> module_of;            ///< per variable: the function of the module it stands for, or -1
    std::vector<relBdd::Ref> live;         ///< nodes reachable from the functions, in index order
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
