#include "rel_shared_structure.h"

#include <cstring>
#include <map>
#include <set>

#include "rel_exception.h"
#include "rel_references.h"

namespace rel {

// Builds the functions bottom-up, each node's once: a node reached again
// through a reference is the same function.
class relStructureBuilder {
public:
    relStructureBuilder(relSharedStructure &s, relBaseLight &root) : s(s)
    {
        find_sources(root);
        find_modules(root);
    }

    relBdd::Ref function_of(relBaseLight &node)
    {
        relBaseLight &n = const_cast<relBaseLight &>(standing_for(node));
        if (auto it = done.find(&n); it != done.end()) return it->second;
        relBdd::Ref f = relBdd::zero;
        if (!expanded(n)) {
            f = new_variable(n, -1);
        } else {
            std::vector<relBdd::Ref> parts;
            parts.reserve(n.children.size());
            for (relBaseLight *child : n.children) parts.push_back(function_of(*child));
            f = combined(n, parts);
            n.exact_function = static_cast<int>(s.functions.size());
            s.functions.push_back(f);
            marked.push_back(&n);
            // A module is one variable of the diagrams above it.
            if (modules.count(&n) > 0) f = new_variable(n, n.exact_function);
        }
        done.emplace(&n, f);
        return f;
    }

    std::vector<relBaseLight *> marked;

private:
    relBdd::Ref new_variable(relBaseLight &n, int module)
    {
        const relBdd::Ref f = s.bdd.variable(static_cast<int>(s.variables.size()));
        s.variables.push_back(&n);
        s.module_of.push_back(module);
        return f;
    }

    void find_sources(const relBaseLight &node)
    {
        if (node.source) sources.insert(node.source);
        for (const relBaseLight *child : node.children) find_sources(*child);
    }

    // A group is built from its parts when it holds a reference or a node
    // referred to; otherwise it is independent of the rest, a variable.
    bool expanded(const relBaseLight &n)
    {
        if (!n.is_group()) return false;
        if (auto it = shared.find(&n); it != shared.end()) return it->second;
        bool holds = sources.count(&n) > 0;
        for (const relBaseLight *child : n.children) {
            const relBaseLight &c = standing_for(*child);
            holds = child->is_reference() || sources.count(&c) > 0 || expanded(c) || holds;
        }
        shared.emplace(&n, holds);
        return holds;
    }

    // The modules among the expanded groups, by the dates of a depth-first
    // walk of the structure: a group is a module when every visit of every
    // node below it falls between its own first entry and exit, so nothing
    // outside it reaches its parts. The root is no module of anything.
    struct Dates {
        long long enter = 0, exit = 0, last = 0;  // first entry, exit of the first visit, last visit
        long long low = 0, high = 0;              // the earliest and latest visit of any node below
    };

    void find_modules(relBaseLight &root)
    {
        std::map<const relBaseLight *, Dates> dates;
        long long clock = 0;
        visit(root, dates, clock);
        std::set<const relBaseLight *> spanned;
        span(root, dates, spanned);
        for (const auto &[node, d] : dates)
            if (node != &root && expanded(*node) && d.low > d.enter && d.high < d.exit) modules.insert(node);
    }

    void visit(const relBaseLight &node, std::map<const relBaseLight *, Dates> &dates, long long &clock)
    {
        const relBaseLight &n = standing_for(node);
        Dates &d = dates[&n];
        ++clock;
        if (d.enter != 0) {
            d.last = clock;
            return;
        }
        d.enter = d.last = clock;
        if (expanded(n))
            for (const relBaseLight *child : n.children) visit(*child, dates, clock);
        d.exit = ++clock;  // map entries stay where they are while others are added
    }

    // Fills low and high of every expanded group from its children.
    void span(const relBaseLight &node, std::map<const relBaseLight *, Dates> &dates,
              std::set<const relBaseLight *> &spanned)
    {
        const relBaseLight &n = standing_for(node);
        if (!expanded(n) || !spanned.insert(&n).second) return;
        Dates &d = dates[&n];
        d.low = d.exit;
        d.high = 0;
        for (const relBaseLight *child : n.children) {
            const relBaseLight &c = standing_for(*child);
            span(c, dates, spanned);
            const Dates &e = dates[&c];
            d.low = std::min(d.low, e.enter);
            d.high = std::max(d.high, std::max(e.last, e.exit));
            if (expanded(c)) {
                d.low = std::min(d.low, e.low);
                d.high = std::max(d.high, e.high);
            }
        }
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
    std::set<const relBaseLight *> modules;
};

namespace {

std::size_t tree_size(const relBaseLight &node)
{
    std::size_t n = 1;
    for (const relBaseLight *child : node.children) n += tree_size(*child);
    return n;
}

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
    try {
        builder.function_of(root);
    } catch (const relException &e) {
        // Say what was being built: the model's size beside the diagram's.
        throw relException(e.error(), "the model's " + std::to_string(tree_size(root)) + " nodes and " +
                                          std::to_string(s->variables.size()) +
                                          " independent parts so far: " + e.getmessage());
    }
    // Only the nodes the functions reach are evaluated, in index order.
    std::vector<char> reached(s->bdd.size(), 0);
    std::vector<relBdd::Ref> todo(s->functions.begin(), s->functions.end());
    while (!todo.empty()) {
        const relBdd::Ref r = todo.back();
        todo.pop_back();
        if (r < 2 || reached[r]) continue;
        reached[r] = 1;
        todo.push_back(s->bdd.low(r));
        todo.push_back(s->bdd.high(r));
    }
    for (relBdd::Ref r = 2; r < reached.size(); ++r)
        if (reached[r]) s->live.push_back(r);
    for (relBaseLight *n : builder.marked) n->exact = s;
}

void relSharedStructure::evaluate(std::vector<double> &q, std::vector<double> &p) const
{
    p.resize(bdd.size());
    p[relBdd::zero] = 0;
    p[relBdd::one] = 1;
    for (const relBdd::Ref r : live) {
        const auto v = static_cast<std::size_t>(bdd.var(r));
        // A module's nodes come before every node that uses its variable.
        if (module_of[v] >= 0) q[v] = p[functions[static_cast<std::size_t>(module_of[v])]];
        p[r] = q[v] * p[bdd.high(r)] + (1 - q[v]) * p[bdd.low(r)];
    }
}

double relSharedStructure::probability_e(int f, double t) const
{
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (std::memcmp(&it->first, &t, sizeof t) == 0) return it->second[static_cast<std::size_t>(f)];
    scratch_q.resize(variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (module_of[i] >= 0) continue;
        double q = 0;
        variables[i]->cdf_fail_e(q, t, false);
        scratch_q[i] = q;
    }
    evaluate(scratch_q, scratch_p);
    std::vector<double> values(functions.size());
    for (std::size_t i = 0; i < functions.size(); ++i) values[i] = scratch_p[functions[i]];
    if (kept.size() == kept_times) kept.erase(kept.begin());
    kept.emplace_back(t, std::move(values));
    return kept.back().second[static_cast<std::size_t>(f)];
}

}  // namespace rel
