#pragma once
// A reduced ordered binary decision diagram store for the exact failure
// probability of structures with shared components. Variables are the
// independent components, ordered by their index (0 at the top). There are no
// complement edges, so a probability is a sum of products of q and 1 - q with
// no subtraction, and a small probability keeps its digits.
//
// Building (variable, apply_and, apply_or, negate, at_least) is single-threaded
// and recurses at most once per variable level: the depth is bounded by the
// number of variables, fine for ten thousand variables, not for a million.
// Evaluation (probability, probabilities) is const, does not recurse and may
// run from several threads at once, each with its own scratch vector.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rel {

class relBdd {
public:
    using Ref = std::uint32_t;  ///< node handle; 0 is the constant false, 1 the constant true
    static constexpr Ref zero = 0, one = 1;

    /// Approximate bytes a node takes: the node itself, its share of the unique
    /// table and of the computed cache.
    static constexpr std::size_t bytes_per_node = 48;

    /// node_limit: the most nodes the store may hold, terminals included (at
    /// least the two terminals). Building beyond it throws relException
    /// (relError::run_refused) naming the nodes reached, the limit and the
    /// approximate memory; the store stays usable.
    explicit relBdd(std::size_t node_limit);

    /// The function "variable v is true (failed)"; v >= 0.
    Ref variable(int v);
    Ref apply_and(Ref a, Ref b);
    Ref apply_or(Ref a, Ref b);
    Ref negate(Ref a);
    /// True when at least k of fs are true (k <= 0: one; k > fs.size(): zero),
    /// built level by level over (i, k), one function per pair.
    Ref at_least(int k, const std::vector<Ref> &fs);

    /// Nodes held, terminals included.
    std::size_t size() const { return nodes.size(); }
    /// The variable, else-child and then-child of a non-terminal node (f >= 2).
    int var(Ref f) const { return nodes[f].var; }
    Ref low(Ref f) const { return nodes[f].low; }
    Ref high(Ref f) const { return nodes[f].high; }

    /// Probability that f is true when variable v is true with probability q[v]
    /// (independent variables): P(f) = q[var]·P(high) + (1 − q[var])·P(low).
    /// Only the nodes reachable from f are evaluated, each once; scratch holds
    /// the memo and grows to f + 1 entries (no allocation once it has that size).
    /// Throws relException (out_of_range) when q has no entry for a variable of f.
    double probability(Ref f, const std::vector<double> &q, std::vector<double> &scratch) const;
    /// Every node's probability in one pass in index order (children are stored
    /// before their parents): out[r] = P(r) for every r < size().
    void probabilities(const std::vector<double> &q, std::vector<double> &out) const;

private:
    struct Node {
        int var;  ///< the terminals carry a variable below every other
        Ref low;
        Ref high;
    };
    enum class Op : std::uint32_t { none = 0, and_op, or_op, not_op };
    struct CacheEntry {
        Ref a = 0;
        Ref b = 0;
        Ref result = 0;
        Op op = Op::none;
    };

    Ref make(int v, Ref lo, Ref hi);
    Ref apply(Op op, Ref a, Ref b);
    void grow_tables();
    [[noreturn]] void refuse() const;
    std::size_t cache_slot(Op op, Ref a, Ref b) const;
    double node_probability(Ref r, const std::vector<double> &q, const std::vector<double> &p) const;

    std::size_t limit;
    std::vector<Node> nodes;             ///< in creation order, children before parents
    std::vector<Ref> unique;             ///< open addressing over nodes, 0 is an empty slot
    std::vector<CacheEntry> computed;    ///< direct-mapped cache of and, or and not
};

}  // namespace rel
