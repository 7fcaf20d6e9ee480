#include "rel_shared_structure.h"

#include <cstring>
#include <map>
#include <set>

#include "rel_references.h"

namespace rel {

// Builds the functions bottom-up, each node's once: a node reached again
// through a reference is the same function.
class relStructureBuilder {
public:
    relStructureBuilder(relSharedStructure &s, relBaseLight &root) : s(s) { find_sources(root); }

    relBdd::Ref function_of(relBaseLight &node)
    {
        relBaseLight &n = const_cast<relBaseLight &>(standing_for(node));
        if (auto it = done.find(&n); it != done.end()) return it->second;
        relBdd::Ref f = relBdd::zero;
        if (!n.is_group() || !holds_shared(n)) {
            f = s.bdd.variable(static_cast<int>(s.variables.size()));
            s.variables.push_back(&n);
        } else {
            std::vector<relBdd::Ref> parts;
            parts.reserve(n.children.size());
            for (relBaseLight *child : n.children) parts.push_back(function_of(*child));
            f = combined(n, parts);
            n.exact_function = static_cast<int>(s.functions.size());
            s.functions.push_back(f);
            marked.push_back(&n);
        }
        done.emplace(&n, f);
        return f;
    }

    std::vector<relBaseLight *> marked;

private:
    void find_sources(const relBaseLight &node)
    {
        if (node.source) sources.insert(node.source);
        for (const relBaseLight *child : node.children) find_sources(*child);
    }

    // A group is built from its parts when it holds a reference or a node
    // referred to; otherwise it is independent of the rest, a variable.
    bool holds_shared(const relBaseLight &n)
    {
        if (auto it = shared.find(&n); it != shared.end()) return it->second;
        bool holds = n.is_reference() || sources.count(&n) > 0;
        for (const relBaseLight *child : n.children) holds = holds_shared(*child) || holds;
        shared.emplace(&n, holds);
        return holds;
    }

    relBdd::Ref combined(const relBaseLight &n, const std::vector<relBdd::Ref> &parts)
    {
        switch (n.type) {
        case rel_type_not: return s.bdd.negate(parts.front());
        case rel_type_vote: return s.bdd.at_least(n.vote_k, parts);
        // The later children hold the later variables (lower in the order):
        // combined from the last, each step adds a part above the rest, which
        // keeps the intermediate diagrams small.
        case rel_type_and: {
            relBdd::Ref f = relBdd::one;
            for (auto p = parts.rbegin(); p != parts.rend(); ++p) f = s.bdd.apply_and(*p, f);
            return f;
        }
        default: {
            relBdd::Ref f = relBdd::zero;
            for (auto p = parts.rbegin(); p != parts.rend(); ++p) f = s.bdd.apply_or(*p, f);
            return f;
        }
        }
    }

    relSharedStructure &s;
    std::map<const relBaseLight *, relBdd::Ref> done;
    std::set<const relBaseLight *> sources;
    std::map<const relBaseLight *, bool> shared;
};

namespace {

void detach(relBaseLight &node)
{
    node.exact = nullptr;
    node.exact_function = -1;
    for (relBaseLight *child : node.children) detach(*child);
}

}  // namespace

void relSharedStructure::attach_e(relBaseLight &root, std::size_t node_limit)
{
    detach(root);
    if (!holds_reference(root)) return;
    resolve_references_e(root);
    auto s = std::make_shared<relSharedStructure>(node_limit);
    relStructureBuilder builder(*s, root);
    builder.function_of(root);
    for (relBaseLight *n : builder.marked) n->exact = s;
}

double relSharedStructure::probability_e(int f, double t) const
{
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (std::memcmp(&it->first, &t, sizeof t) == 0) return it->second[static_cast<std::size_t>(f)];
    scratch_q.resize(variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i) {
        double q = 0;
        variables[i]->cdf_fail_e(q, t, false);
        scratch_q[i] = q;
    }
    bdd.probabilities(scratch_q, scratch_p);
    std::vector<double> values(functions.size());
    for (std::size_t i = 0; i < functions.size(); ++i) values[i] = scratch_p[functions[i]];
    if (kept.size() == kept_times) kept.erase(kept.begin());
    kept.emplace_back(t, std::move(values));
    return kept.back().second[static_cast<std::size_t>(f)];
}

}  // namespace rel
