#include "rel_final_probability.h"

#include <map>
#include <vector>

#include "rel_failure_probability.h"
#include "rel_references.h"
#include "rel_shared_structure.h"

namespace rel {

namespace {

// Each node's final probability once, and the shared structure's diagram in
// one pass over the final probabilities of its variables.
class FinalProbabilities {
public:
    double of(const relBaseLight &node)
    {
        const relBaseLight &n = standing_for(node);
        if (auto it = known.find(&n); it != known.end()) return it->second;
        const double q = computed(n);
        known.emplace(&n, q);
        return q;
    }

private:
    double computed(const relBaseLight &n)
    {
        if (n.exact) {
            std::vector<double> &p = diagrams[n.exact.get()];
            if (p.empty()) n.exact->probabilities_with([this](const relBaseLight &v) { return of(v); }, p);
            return p[static_cast<std::size_t>(n.exact_function)];
        }
        double q = 1;
        if (n.is_element()) {
            q = n.distr.type == rel_distr_fixed ? n.distr.med : 1;
            // Spare parts only lengthen the life of a law of time: it still ends.
            if (uses_spare_parts(n)) return q;
        } else if (n.is_group()) {
            q = combine_children(n.type, n.vote_k, n.children, [this](const relBaseLight *c) { return of(*c); });
        }
        return fold_units(q, units_of(n));
    }

    std::map<const relBaseLight *, double> known;
    std::map<const relSharedStructure *, std::vector<double>> diagrams;
};

bool lasting_part(const relBaseLight &n) { return n.type == rel_type_not || (n.is_element() && n.distr.type == rel_distr_fixed); }

// Does the subtree, looking through references, hold a fixed law or a "not"
// group: the only parts whose failure can stay short of sure?
bool holds_lasting(const relBaseLight &node, std::map<const relBaseLight *, bool> &known)
{
    const relBaseLight &n = standing_for(node);
    if (auto it = known.find(&n); it != known.end()) return it->second;
    bool holds = lasting_part(n);
    for (const relBaseLight *child : n.children) holds = holds_lasting(*child, known) || holds;
    known.emplace(&n, holds);
    return holds;
}

void mark(relBaseLight &node, FinalProbabilities &finals, std::map<const relBaseLight *, bool> &lasting)
{
    node.surely_fails = !holds_lasting(node, lasting) || finals.of(node) == 1;
    for (relBaseLight *child : node.children) mark(*child, finals, lasting);
}

}  // namespace

double final_failure_probability(const relBaseLight &node)
{
    FinalProbabilities finals;
    return finals.of(node);
}

void mark_sure_failures(relBaseLight &root)
{
    FinalProbabilities finals;
    std::map<const relBaseLight *, bool> lasting;
    mark(root, finals, lasting);
}

}  // namespace rel
