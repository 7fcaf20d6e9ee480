#include "rel_cut_sets.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <utility>

#include "rel_exception.h"
#include "rel_failure_probability.h"
#include "rel_references.h"
#include "rel_vote_probability.h"

namespace rel {

std::string event_label(const relCutSetEvent &event)
{
    const std::string label = event.node ? event.node->label : std::string();
    if (event.unit == relCutSetEvent::common_cause) return label + " common cause";
    if (event.unit > 0) return label + " #" + std::to_string(event.unit);
    return label;
}

namespace {

struct Product {
    std::vector<int> events;  // ascending
    double p = 1;
};
using Family = std::vector<Product>;

std::string limits_text(const relCutSetLimits &limits)
{
    char cut_off[32];
    std::snprintf(cut_off, sizeof cut_off, "%g", limits.cut_off);
    return std::string("order limit ") + (limits.order > 0 ? std::to_string(limits.order) : "none") +
           ", probability cut-off " + (limits.cut_off > 0 ? cut_off : "none");
}

// Drops the sets that hold another set (and the copies).
void minimize(Family &f)
{
    std::sort(f.begin(), f.end(), [](const Product &a, const Product &b) {
        return a.events.size() != b.events.size() ? a.events.size() < b.events.size() : a.events < b.events;
    });
    f.erase(std::unique(f.begin(), f.end(), [](const Product &a, const Product &b) { return a.events == b.events; }),
            f.end());
    if (f.empty() || f.front().events.size() == f.back().events.size()) return;
    // The kept sets by their first event: a set held by the candidate starts
    // with one of the candidate's events.
    std::unordered_map<int, std::vector<std::size_t>> by_first;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const std::vector<int> &c = f[i].events;
        bool held = kept > 0 && f.front().events.empty();  // the empty set holds every other
        for (std::size_t j = 0; j < c.size() && !held; ++j) {
            const auto it = by_first.find(c[j]);
            if (it == by_first.end()) continue;
            for (const std::size_t k : it->second) {
                const std::vector<int> &s = f[k].events;
                if (s.size() < c.size() &&
                    std::includes(c.begin() + static_cast<std::ptrdiff_t>(j), c.end(), s.begin(), s.end())) {
                    held = true;
                    break;
                }
            }
        }
        if (held) continue;
        if (kept != i) f[kept] = std::move(f[i]);
        if (!f[kept].events.empty()) by_first[f[kept].events.front()].push_back(kept);
        ++kept;
    }
    f.resize(kept);
}

// A unit's own probability at t and that of the common cause of a node's units.
relCommonCauseParts unit_parts_e(const relBaseLight &n, double t)
{
    double q = 0;
    if (n.is_element()) {
        n.distr.cdf_e(q, t);
    } else {
        q = combine_children(n.type, n.vote_k, n.children, [t](relBaseLight *child) {
            double c = 0;
            child->cdf_fail_e(c, t, false);
            return c;
        });
    }
    relCommonCauseParts parts{0, q};
    if (n.beta > 0) parts = split_hazard(q, n.beta);
    return parts;
}

class relCutSetBuilder {
public:
    relCutSetBuilder(double t, const relCutSetLimits &limits) : t(t), limits(limits) {}

    const Family &family_of(const relBaseLight &node)
    {
        const relBaseLight &n = standing_for(node);
        if (auto it = done.find(&n); it != done.end()) return it->second;
        Family f = built(n);
        return done.emplace(&n, std::move(f)).first->second;
    }

    std::vector<relCutSetEvent> events;
    std::size_t made = 0;

private:
    Family built(const relBaseLight &n)
    {
        const bool units = n.count > 1 && (n.is_group() || (n.is_element() && !uses_spare_parts(n)));
        if (units) return units_family(n);
        if (n.is_element()) {
            double q = 0;
            const_cast<relBaseLight &>(n).cdf_fail_e(q, t, false);
            return single(event(n, relCutSetEvent::whole, q));
        }
        if (!n.is_group()) return {};
        std::vector<const Family *> parts;
        for (const relBaseLight *child : n.children) parts.push_back(&family_of(*child));
        if (n.type == rel_type_vote) return at_least(n.vote_k, parts);
        if (n.type == rel_type_and) {
            Family f = single_empty();
            for (const Family *p : parts) f = product(f, *p);
            return f;
        }
        return any_of(parts);
    }

    // A node standing for several units: each unit an event of the node's
    // unit probability (its own part when a common cause takes beta of it),
    // combined as the units are, and the common cause an event of its own.
    Family units_family(const relBaseLight &n)
    {
        const relCommonCauseParts parts = unit_parts_e(n, t);
        const int k = n.count_k > 0 ? n.count_k : (n.count_and ? n.count : 1);
        Family f = choices(n, k, parts.own);
        if (n.beta > 0) {
            const Family common = single(event(n, relCutSetEvent::common_cause, parts.common));
            f = any_of({&f, &common});
        }
        return f;
    }

    // Every choice of k of the node's units, each of probability q (none for
    // k above their number). The sets' number and size are judged before
    // any unit is made an event.
    Family choices(const relBaseLight &node, int k, double q)
    {
        Family f;
        const int n = node.count;
        if (k > n || (limits.order > 0 && k > limits.order)) return f;
        // All of one probability: below the cut-off, none is made.
        double p = 1;
        for (int i = 0; i < k; ++i) p *= q;
        if (limits.cut_off > 0 && p < limits.cut_off) return f;
        // Their number, n! / (k! (n - k)!), and a set of k events, within the limit.
        double number = 1;
        for (int i = 0; i < k && number <= static_cast<double>(limits.max_products); ++i)
            number = number * (n - i) / (i + 1);
        if (number + static_cast<double>(made) > static_cast<double>(limits.max_products) ||
            static_cast<std::size_t>(k) > limits.max_products)
            refuse();
        // The units' events are numbered one after the other: every choice
        // of k of them, in increasing order, is a set of ascending events.
        const int first = event(node, 1, q);
        for (int i = 2; i <= n; ++i) event(node, i, q);
        f.reserve(static_cast<std::size_t>(number));
        std::vector<int> chosen(static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) chosen[static_cast<std::size_t>(i)] = first + i;
        for (;;) {
            add(f, chosen);
            // The next choice: the last event that can still move moves on, those after it follow it.
            int i = k - 1;
            while (i >= 0 && chosen[static_cast<std::size_t>(i)] == first + n - k + i) --i;
            if (i < 0) return f;
            ++chosen[static_cast<std::size_t>(i)];
            for (int j = i + 1; j < k; ++j) chosen[static_cast<std::size_t>(j)] = chosen[static_cast<std::size_t>(j) - 1] + 1;
        }
    }

    // At least k of the parts: ways(i, k) = part i with ways(i + 1, k - 1),
    // or ways(i + 1, k); taken from the last part, one k at a time.
    Family at_least(int k, const std::vector<const Family *> &parts)
    {
        if (k <= 0) return single_empty();
        const std::size_t n = parts.size();
        if (static_cast<std::size_t>(k) > n) return {};
        std::vector<Family> before(n + 1, single_empty());  // ways(i, j - 1)
        std::vector<Family> now(n + 1);
        for (int j = 1; j <= k; ++j) {
            now[n].clear();
            for (std::size_t i = n; i-- > 0;) {
                // Too few parts left for j: none.
                if (n - i < static_cast<std::size_t>(j)) {
                    now[i].clear();
                    continue;
                }
                const Family with_part = product(*parts[i], before[i + 1]);
                now[i] = any_of({&with_part, &now[i + 1]});
            }
            std::swap(before, now);
        }
        return std::move(before[0]);
    }

    int event(const relBaseLight &n, int unit, double q)
    {
        const auto key = std::make_pair(&n, unit);
        if (auto it = ids.find(key); it != ids.end()) return it->second;
        const int id = static_cast<int>(events.size());
        events.push_back(relCutSetEvent{&n, unit, q});
        ids.emplace(key, id);
        return id;
    }

    Family single(int e)
    {
        Family f;
        add(f, {e});
        return f;
    }

    static Family single_empty() { return Family{Product{}}; }

    // A new set, kept when it is within the limits; the sets made are counted.
    void add(Family &f, std::vector<int> set)
    {
        if (limits.order > 0 && set.size() > static_cast<std::size_t>(limits.order)) return;
        double p = 1;
        for (const int e : set) p *= events[static_cast<std::size_t>(e)].q;
        if (limits.cut_off > 0 && p < limits.cut_off) return;
        if (++made > limits.max_products) refuse();
        f.push_back(Product{std::move(set), p});
    }

    [[noreturn]] void refuse() const
    {
        throw relException(relError::run_refused,
                           "Cut sets: more than " + std::to_string(limits.max_products) + " sets would be made, or " +
                               std::to_string(examined_per_set * limits.max_products) +
                               " combinations of sets looked at (" + limits_text(limits) +
                               "); a lower order limit or a higher cut-off makes fewer");
    }

    Family product(const Family &a, const Family &b)
    {
        Family f;
        std::vector<int> merged;
        for (const Product &x : a)
            for (const Product &y : b) {
                // Combinations over the order limit are dropped unmade, but
                // looking at them is work as well.
                if (++examined > examined_per_set * limits.max_products) refuse();
                merged.clear();
                std::set_union(x.events.begin(), x.events.end(), y.events.begin(), y.events.end(),
                               std::back_inserter(merged));
                add(f, merged);
            }
        minimize(f);
        return f;
    }

    // The sets of any of the parts, minimized once.
    static Family any_of(const std::vector<const Family *> &parts)
    {
        std::size_t total = 0;
        for (const Family *p : parts) total += p->size();
        Family f;
        f.reserve(total);
        for (const Family *p : parts) f.insert(f.end(), p->begin(), p->end());
        minimize(f);
        return f;
    }

    static constexpr std::size_t examined_per_set = 20;
    std::size_t examined = 0;
    double t;
    relCutSetLimits limits;
    std::map<std::pair<const relBaseLight *, int>, int> ids;
    std::map<const relBaseLight *, Family> done;
};

}  // namespace

void check_cut_set_tree_e(const relBaseLight &root)
{
    if (root.type == rel_type_not)
        throw relException(relError::run_refused,
                           "Cut sets: the tree holds the \"not\" group \"" + root.label +
                               "\"; minimal cut sets are those of a tree without \"not\" groups (the failure "
                               "combinations of a tree with them are its prime implicants, not cut sets)");
    for (const relBaseLight *child : root.children) check_cut_set_tree_e(*child);
}

relCutSets minimal_cut_sets_e(relBaseLight &root, double t, const relCutSetLimits &limits)
{
    check_cut_set_tree_e(root);
    if (holds_reference(root)) resolve_references_e(root);
    relCutSetBuilder builder(t, limits);
    const Family &top = builder.family_of(root);
    relCutSets result;
    result.sets.reserve(top.size());
    for (const Product &p : top) result.sets.push_back(relCutSet{p.events, p.p});
    std::sort(result.sets.begin(), result.sets.end(), [](const relCutSet &a, const relCutSet &b) {
        if (a.probability != b.probability) return a.probability > b.probability;
        if (a.events.size() != b.events.size()) return a.events.size() < b.events.size();
        return a.events < b.events;
    });
    result.events = std::move(builder.events);
    result.products_made = builder.made;
    return result;
}

std::map<std::size_t, std::size_t> counts_by_order(const relCutSets &sets)
{
    std::map<std::size_t, std::size_t> by_order;
    for (const relCutSet &s : sets.sets) ++by_order[s.events.size()];
    return by_order;
}

double rare_event_sum(const relCutSets &sets)
{
    double sum = 0;
    for (const relCutSet &s : sets.sets) sum += s.probability;
    return sum;
}

std::vector<double> event_probabilities_e(const relCutSets &sets, double t)
{
    std::vector<double> q;
    q.reserve(sets.events.size());
    for (const relCutSetEvent &e : sets.events) {
        auto &node = const_cast<relBaseLight &>(*e.node);
        if (e.unit == relCutSetEvent::whole) {
            double p = 0;
            node.cdf_fail_e(p, t, false);
            q.push_back(p);
        } else {
            const relCommonCauseParts parts = unit_parts_e(node, t);
            q.push_back(e.unit == relCutSetEvent::common_cause ? parts.common : parts.own);
        }
    }
    return q;
}

}  // namespace rel
