// Importance measures from two passes over the tree.
//
// Q as a function of one node's q is the chain of its ancestors' combining
// steps: at a parent p, the child's value x becomes fold_p(x · a) in an "and"
// group and fold_p(1 - (1 - x) · b) in an "or" group, a and b being the
// product of the siblings' q and of their 1 - q; in a "vote" group of k it
// becomes fold_p(c + x · a), a the probability that exactly k - 1 siblings
// have failed and c that at least k have. While no ancestor folds a
// count above 1, every step is affine in x, so Q = A + B · x, with B the
// node's Birnbaum measure and A its Q0: the downward pass carries A and B
// from parent to child. Below a group with a count above 1 the chain is a
// polynomial; such a node's Q1 and Q0 are found by stepping its values up to
// the nearest ancestor whose A and B are known.
#include "rel_importance.h"

#include <cmath>
#include <limits>

#include "rel_failure_probability.h"
#include "rel_pinned_importance.h"
#include "rel_output_sink.h"

namespace rel {

std::optional<double> relImportance::criticality() const
{
    if (system_q == 0 || !measured()) return std::nullopt;
    return birnbaum * q / system_q;
}

std::optional<double> relImportance::diagnostic() const
{
    if (system_q == 0 || !measured()) return std::nullopt;
    return q * q1 / system_q;
}

std::optional<double> relImportance::raw() const
{
    if (system_q == 0 || !measured()) return std::nullopt;
    return q1 / system_q;
}

std::optional<double> relImportance::rrw() const
{
    if (system_q == 0 || !measured()) return std::nullopt;
    if (q0 == 0) return std::numeric_limits<double>::infinity();
    return system_q / q0;
}

namespace {

struct Entry {
    relBaseLight *e = nullptr;
    int parent = -1;
    std::vector<int> children;
    double q = 0;
    double others = 1;    // product of the siblings' q ("and" parent) or 1 - q ("or" parent);
                          // "vote" parent: the chance that exactly k - 1 siblings have failed
    double some_other = 0;  // "or" parent: 1 - others, the chance that a sibling has failed, with relative precision;
                            // "vote" parent: the chance that at least k siblings have failed
    bool affine = false;  // Q = a + b · q holds for every value of q
    double a = 0;
    double b = 0;
};

void flatten(relBaseLight *node, int parent, std::vector<Entry> &out)
{
    const int me = static_cast<int>(out.size());
    out.push_back(Entry{node, parent, {}});
    if (parent >= 0) out[static_cast<std::size_t>(parent)].children.push_back(me);
    for (relBaseLight *child : node->children) flatten(child, me, out);
}

// 1 - others of a child of an "or" group, keeping the digits of small values.
double sibling_failed(const Entry &child)
{
    const double r = 1 - child.others;
    return needs_precise_form(r) ? child.some_other : r;
}

// A vote group of k whose children count as an "or" (k = 1) or an "and" (k = n) group, to the bit.
rel_type acting_type(const relBaseLight &g)
{
    if (g.type != rel_type_vote) return g.type;
    if (g.vote_k == 1) return rel_type_or;
    if (g.vote_k == static_cast<int>(g.children.size())) return rel_type_and;
    return rel_type_vote;
}

// A count folded as "and" copies: all must fail.
bool count_as_and(const relBaseLight &g)
{
    return g.count_voted() ? g.count_k == g.count : g.count_and;
}

// A voted count other than "or" (k = 1) or "and" (k = n).
bool count_truly_voted(const relBaseLight &g)
{
    return g.count_voted() && g.count_k != 1 && g.count_k != g.count;
}

// The parent's q before its count is folded when this child's q is x, the siblings as they are.
double parent_raw_q(const Entry &child, const Entry &parent, double x)
{
    const rel_type type = acting_type(*parent.e);
    double raw = 0;  // a node of unknown kind folds what it started from
    if (type == rel_type_and) raw = x * child.others;
    if (type == rel_type_or) {
        raw = 1 - (1 - x) * child.others;
        if (needs_precise_form(raw)) raw = either_failed(child.some_other, x);
    }
    if (type == rel_type_vote) raw = child.some_other + x * child.others;
    return raw;
}

// The parent's q when this child's q is x, the siblings as they are.
double parent_q(const Entry &child, const Entry &parent, double x)
{
    const relBaseLight &g = *parent.e;
    return fold_units(parent_raw_q(child, parent, x), units_of(g));
}

// Q when the node's q is x.
double system_q_with(const std::vector<Entry> &tree, int node, double x)
{
    while (!tree[static_cast<std::size_t>(node)].affine) {
        const Entry &n = tree[static_cast<std::size_t>(node)];
        const Entry &p = tree[static_cast<std::size_t>(n.parent)];
        x = parent_q(n, p, x);
        node = n.parent;
    }
    const Entry &n = tree[static_cast<std::size_t>(node)];
    return n.a + n.b * x;
}

// A node's q with its descendant's q at 0 (lo) and at 1 (hi), and the growth
// hi - lo as a product of positive factors: the difference of the two values
// keeps only absolute precision where they are close.
struct Span {
    double lo = 0, hi = 1, growth = 1;
};

// The parent's span from the child's.
Span span_up(const Entry &child, const Entry &parent, const Span &s)
{
    const relBaseLight &g = *parent.e;
    const double lo = parent_raw_q(child, parent, s.lo);
    const double hi = parent_raw_q(child, parent, s.hi);
    const relUnits units = units_of(g);
    Span up{fold_units(lo, units), fold_units(hi, units), 0};
    if (!g.is_group() || g.count <= 0) return up;
    // Both combinations are affine in the child's q, the siblings' product their slope.
    const double raw_growth = s.growth * child.others;
    const int n = g.count;
    if (n == 1) {
        up.growth = raw_growth;
    } else if (n > 1024 || count_truly_voted(g)) {
        up.growth = up.hi - up.lo;
    } else {
        // hi^n - lo^n = (hi - lo) (sum of hi^k lo^(n-1-k)); (1 - lo)^n - (1 - hi)^n likewise.
        const double u = count_as_and(g) ? hi : 1 - lo;
        const double v = count_as_and(g) ? lo : 1 - hi;
        // The sum of m terms: s(m + 1) = v s(m) + u^m, s(1) = 1.
        double sum = 1;
        double u_power = 1;
        for (int m = 1; m < n; ++m) {
            u_power *= u;
            sum = v * sum + u_power;
        }
        up.growth = raw_growth * sum;
    }
    return up;
}

// The growth of Q between the node's q = 0 and = 1, stepped up to the nearest affine ancestor.
double system_growth(const std::vector<Entry> &tree, int node)
{
    Span s;
    while (!tree[static_cast<std::size_t>(node)].affine) {
        const Entry &n = tree[static_cast<std::size_t>(node)];
        s = span_up(n, tree[static_cast<std::size_t>(n.parent)], s);
        node = n.parent;
    }
    return tree[static_cast<std::size_t>(node)].b * s.growth;
}

// hi - lo, or the growth computed as a product where the difference has lost digits.
template <typename Growth>
double difference_or_growth(double hi, double lo, Growth growth)
{
    const double d = hi - lo;
    return d < hi * small_probability_limit ? growth() : d;
}

// The siblings' products of every child of g, without division (a q of 0 or 1 is common).
void set_sibling_products(std::vector<Entry> &tree, const Entry &g)
{
    const rel_type type = acting_type(*g.e);
    if (type == rel_type_vote) {
        std::vector<double> q;
        for (int c : g.children) q.push_back(tree[static_cast<std::size_t>(c)].q);
        std::vector<double> slope, rest;
        // A vote of thousands takes long: a stop is asked for unit by unit.
        others_failed(q, g.e->vote_k, slope, rest, [] { check_stop_e(); });
        for (std::size_t i = 0; i < g.children.size(); ++i) {
            Entry &child = tree[static_cast<std::size_t>(g.children[i])];
            child.others = slope[i];
            child.some_other = rest[i];
        }
        return;
    }
    const bool is_and = type == rel_type_and;
    const auto factor = [&](int c) { return is_and ? tree[static_cast<std::size_t>(c)].q : 1 - tree[static_cast<std::size_t>(c)].q; };
    double before = 1;
    for (int c : g.children) {
        tree[static_cast<std::size_t>(c)].others = before;
        before *= factor(c);
    }
    double after = 1;
    for (auto it = g.children.rbegin(); it != g.children.rend(); ++it) {
        tree[static_cast<std::size_t>(*it)].others *= after;
        after *= factor(*it);
    }
    if (is_and) return;
    // The same for "or" groups as chances that a sibling before or after has failed.
    double before_failed = 0;
    for (int c : g.children) {
        tree[static_cast<std::size_t>(c)].some_other = before_failed;
        before_failed = either_failed(before_failed, tree[static_cast<std::size_t>(c)].q);
    }
    double after_failed = 0;
    for (auto it = g.children.rbegin(); it != g.children.rend(); ++it) {
        Entry &child = tree[static_cast<std::size_t>(*it)];
        child.some_other = either_failed(child.some_other, after_failed);
        after_failed = either_failed(after_failed, child.q);
    }
}

}  // namespace

std::vector<relImportance> importance_e(relBaseLight &root, double t)
{
    if (needs_pinned_importance(root)) return pinned_importance_e(root, t);
    std::vector<Entry> tree;
    flatten(&root, -1, tree);

    // Upward: every node's q with the operations of cdf_fail_e, children
    // before their group (reverse pre-order).
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        check_stop_e();
        relBaseLight &n = *it->e;
        if (n.is_element()) {
            double q = 0;
            n.cdf_fail_e(q, t, false);
            it->q = q;
            continue;
        }
        double out = 0;  // a node of unknown kind folds what it started from
        if (n.is_group())
            out = combine_children(n.type, n.vote_k, it->children,
                                   [&tree](int c) { return tree[static_cast<std::size_t>(c)].q; });
        it->q = fold_units(out, units_of(n));
    }
    for (const Entry &g : tree)
        if (!g.children.empty()) set_sibling_products(tree, g);

    // Downward, parents before children.
    std::vector<relImportance> result(tree.size());
    const double system_q = tree.front().q;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        check_stop_e();
        Entry &n = tree[i];
        relImportance &r = result[i];
        r.node = n.e;
        r.q = n.q;
        r.system_q = system_q;
        if (n.parent < 0) {
            n.affine = true;
            n.a = 0;
            n.b = 1;
            r.q1 = 1;
            r.q0 = 0;
            r.birnbaum = 1;
            continue;
        }
        const Entry &p = tree[static_cast<std::size_t>(n.parent)];
        const relBaseLight &g = *p.e;
        const bool known = g.is_group();
        if (p.affine && known && g.count == 1) {
            // The step is x · a, 1 - (1 - x) · b or c + x · a: its slope is the siblings' product,
            // or the chance that exactly k - 1 of them have failed.
            const rel_type type = acting_type(g);
            n.affine = true;
            n.b = p.b * n.others;
            n.a = type == rel_type_and ? p.a : p.a + p.b * (type == rel_type_vote ? n.some_other : sibling_failed(n));
            r.q0 = n.a;
            r.q1 = n.a + n.b;
            r.birnbaum = n.b;
            continue;
        }
        const double h0 = parent_q(n, p, 0);
        const double h1 = parent_q(n, p, 1);
        if (p.affine) {
            r.q0 = p.a + p.b * h0;
            r.q1 = p.a + p.b * h1;
            r.birnbaum = p.b * difference_or_growth(h1, h0, [&] { return span_up(n, p, Span{}).growth; });
            // A fold that ignores its input keeps the chain affine (slope 0).
            n.affine = !known || g.count <= 0;
            n.a = r.q0;
            n.b = r.birnbaum;
        } else {
            r.q0 = system_q_with(tree, n.parent, h0);
            r.q1 = system_q_with(tree, n.parent, h1);
            r.birnbaum = difference_or_growth(r.q1, r.q0, [&] { return system_growth(tree, static_cast<int>(i)); });
        }
    }
    return result;
}

}  // namespace rel
