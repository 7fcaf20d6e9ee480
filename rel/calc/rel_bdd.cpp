#include "rel_bdd.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "rel_exception.h"

namespace rel {

namespace {

// The terminals' variable: below every variable in the order.
constexpr int terminal_var = INT_MAX;

// The computed cache stops growing at this many entries (16 bytes each).
constexpr std::size_t cache_cap = std::size_t{1} << 22;

std::size_t mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
}

std::size_t node_hash(int v, relBdd::Ref lo, relBdd::Ref hi)
{
    return mix((std::uint64_t{lo} << 32 | hi) ^ (std::uint64_t(static_cast<std::uint32_t>(v)) * 0x9e3779b97f4a7c15ULL));
}

}  // namespace

relBdd::relBdd(std::size_t node_limit) : limit(std::max<std::size_t>(node_limit, 2))
{
    nodes.push_back(Node{terminal_var, zero, zero});
    nodes.push_back(Node{terminal_var, one, one});
    unique.assign(64, 0);
    computed.assign(16, CacheEntry{});
}

void relBdd::refuse() const
{
    const double mb = static_cast<double>(limit) * bytes_per_node / (1024.0 * 1024.0);
    char text[256];
    std::snprintf(text, sizeof text,
                  "the exact structure needs more than %zu diagram nodes (about %.1f MB), "
                  "beyond the limit of %zu nodes",
                  nodes.size(), mb, limit);
    throw relException(relError::run_refused, std::string(text));
}

// Doubles the unique table and rehashes; the computed cache follows at a
// quarter of the table's slots, up to its cap, and starts empty.
void relBdd::grow_tables()
{
    std::vector<Ref> bigger(unique.size() * 2, 0);
    const std::size_t mask = bigger.size() - 1;
    for (std::size_t r = 2; r < nodes.size(); ++r) {
        std::size_t slot = node_hash(nodes[r].var, nodes[r].low, nodes[r].high) & mask;
        while (bigger[slot] != 0) slot = (slot + 1) & mask;
        bigger[slot] = static_cast<Ref>(r);
    }
    unique.swap(bigger);
    const std::size_t cache_size = std::min(unique.size() / 4, cache_cap);
    if (cache_size > computed.size()) computed.assign(cache_size, CacheEntry{});
}

relBdd::Ref relBdd::make(int v, Ref lo, Ref hi)
{
    if (lo == hi) return lo;
    std::size_t mask = unique.size() - 1;
    std::size_t slot = node_hash(v, lo, hi) & mask;
    for (; unique[slot] != 0; slot = (slot + 1) & mask) {
        const Node &n = nodes[unique[slot]];
        if (n.var == v && n.low == lo && n.high == hi) return unique[slot];
    }
    if (nodes.size() >= limit) refuse();
    if ((nodes.size() + 1) * 2 > unique.size()) {
        grow_tables();
        mask = unique.size() - 1;
        slot = node_hash(v, lo, hi) & mask;
        while (unique[slot] != 0) slot = (slot + 1) & mask;
    }
    const Ref r = static_cast<Ref>(nodes.size());
    nodes.push_back(Node{v, lo, hi});
    unique[slot] = r;
    return r;
}

relBdd::Ref relBdd::variable(int v)
{
    if (v < 0 || v == terminal_var)
        throw relException(relError::out_of_range, "a diagram variable index must be from 0 to " +
                                                       std::to_string(terminal_var - 1) + ", not " + std::to_string(v));
    return make(v, zero, one);
}

std::size_t relBdd::cache_slot(Op op, Ref a, Ref b) const
{
    return mix(std::uint64_t{a} << 32 ^ std::uint64_t{b} << 2 ^ static_cast<std::uint64_t>(op)) & (computed.size() - 1);
}

// One level per call: the top variable of a and b strictly grows with the
// depth, so the recursion is at most the number of variables deep.
relBdd::Ref relBdd::apply(Op op, Ref a, Ref b)
{
    switch (op) {
    case Op::and_op:
        if (a == zero || b == zero) return zero;
        if (a == one || a == b) return b;
        if (b == one) return a;
        break;
    case Op::or_op:
        if (a == one || b == one) return one;
        if (a == zero || a == b) return b;
        if (b == zero) return a;
        break;
    case Op::not_op:
        if (a <= one) return one - a;
        break;
    case Op::none:
        return zero;
    }
    if (op != Op::not_op && a > b) std::swap(a, b);
    {
        const CacheEntry &c = computed[cache_slot(op, a, b)];
        if (c.op == op && c.a == a && c.b == b) return c.result;
    }
    // Copies, not references: the recursion may grow the node vector.
    const Node na = nodes[a];
    const Node nb = op == Op::not_op ? Node{terminal_var, zero, zero} : nodes[b];
    const int v = std::min(na.var, nb.var);
    const Ref a0 = na.var == v ? na.low : a, a1 = na.var == v ? na.high : a;
    const Ref b0 = nb.var == v ? nb.low : b, b1 = nb.var == v ? nb.high : b;
    const Ref lo = apply(op, a0, b0);
    const Ref hi = apply(op, a1, b1);
    const Ref r = make(v, lo, hi);
    computed[cache_slot(op, a, b)] = CacheEntry{a, b, r, op};  // the cache may have grown meanwhile
    return r;
}

relBdd::Ref relBdd::apply_and(Ref a, Ref b) { return apply(Op::and_op, a, b); }
relBdd::Ref relBdd::apply_or(Ref a, Ref b) { return apply(Op::or_op, a, b); }
relBdd::Ref relBdd::negate(Ref a) { return apply(Op::not_op, a, zero); }

// row[k] holds "at least k of fs[i..]" while i runs from the end down to 0:
// at_least(i, k) = fs[i] ? at_least(i + 1, k - 1) : at_least(i + 1, k).
relBdd::Ref relBdd::at_least(int k, const std::vector<Ref> &fs)
{
    if (k <= 0) return one;
    const std::size_t n = fs.size();
    if (static_cast<std::size_t>(k) > n) return zero;
    const std::size_t kk = static_cast<std::size_t>(k);
    std::vector<Ref> row(kk + 1, zero);  // i = n: at least 0 is one, more is zero
    row[0] = one;
    for (std::size_t i = n; i-- > 0;) {
        const Ref f = fs[i];
        const Ref not_f = negate(f);
        // Descending k reads row[k - 1] of the level below before it changes.
        for (std::size_t j = kk; j >= 1; --j) {
            if (j > n - i) continue;  // more than the functions left: stays zero
            const Ref taken = apply_and(f, row[j - 1]);
            const Ref missed = apply_and(not_f, row[j]);
            row[j] = apply_or(taken, missed);
        }
    }
    return row[kk];
}

double relBdd::node_probability(Ref r, const std::vector<double> &q, const std::vector<double> &p) const
{
    const Node &n = nodes[r];
    if (static_cast<std::size_t>(n.var) >= q.size())
        throw relException(relError::out_of_range, "the diagram has variable " + std::to_string(n.var) +
                                                        " but only " + std::to_string(q.size()) + " probabilities were given");
    const double qv = q[static_cast<std::size_t>(n.var)];
    return qv * p[n.high] + (1 - qv) * p[n.low];
}

// Marks the nodes reachable from f by one descending scan (a parent's index is
// above its children's), then evaluates the marked ones ascending; each entry
// is read as a mark only before it is overwritten by its value.
double relBdd::probability(Ref f, const std::vector<double> &q, std::vector<double> &scratch) const
{
    if (f <= one) return f == one ? 1.0 : 0.0;
    if (scratch.size() < std::size_t{f} + 1) scratch.resize(std::size_t{f} + 1);
    std::fill(scratch.begin(), scratch.begin() + f + 1, 0.0);
    scratch[f] = 1;
    for (Ref r = f; r >= 2; --r) {
        if (scratch[r] == 0) continue;
        scratch[nodes[r].low] = 1;
        scratch[nodes[r].high] = 1;
    }
    scratch[zero] = 0;
    scratch[one] = 1;
    for (Ref r = 2; r <= f; ++r)
        if (scratch[r] != 0) scratch[r] = node_probability(r, q, scratch);
    return scratch[f];
}

void relBdd::probabilities(const std::vector<double> &q, std::vector<double> &out) const
{
    out.resize(nodes.size());
    out[zero] = 0;
    out[one] = 1;
    for (Ref r = 2; r < nodes.size(); ++r) out[r] = node_probability(r, q, out);
}

}  // namespace rel
