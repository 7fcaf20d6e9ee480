#pragma once
// The element tree flattened for evaluation. At a time point every distinct
// kind of element (same distribution, count and spare parts) is evaluated
// once, and every group combines its children's results with the same
// floating-point operations, in the same order, as relBaseLight::cdf_fail_e,
// so each node's result is bitwise what the node operations give, at about
// one distribution evaluation per element kind instead of one per node and
// ancestor.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "rel_base_light.h"

namespace rel {

/// Makes the drivers use the node operations (every node re-walks its
/// subtree at every point): the reference for tests and benchmarks.
extern bool use_literal_evaluation;

class relFastTree {
public:
    /// rows_callback: the per-point callback whose rows this tree writes
    /// itself, in batches (nodes with any other callback get it called).
    relFastTree(relBaseLight &root, relCalcFailCallback rows_callback);
    ~relFastTree();
    relFastTree(const relFastTree &) = delete;
    relFastTree &operator=(const relFastTree &) = delete;

    /// False when the tree holds a node of unknown kind; the node operations are used then.
    bool usable() const { return ok; }

    /// As root.calc_fail_e(t, false); false when the evaluation failed, and then no node changed.
    bool calc_point(double t);
    /// As root.calc_Tost_To(t0, dt), with the same standard output.
    void calc_To(double t0, double dt);
    /// Writes the rows kept since the last call to the element files.
    void flush_rows();
    /// Bytes of rows kept, not yet written.
    std::size_t rows_kept() const { return kept; }

private:
    struct Kind;
    struct Node;
    struct Search;
    struct RowTail;

    void flatten(relBaseLight *node, int parent);
    int kind_of(const relBaseLight &e);
    void evaluate(double t, const std::vector<int> &kind_list, const std::vector<int> &node_list);
    void search(double t0, double dt);
    void apply_To(double t0, double dt);
    bool spare_parts_changed(std::size_t first, std::size_t end) const;
    void append_row(Node &n, std::string_view t_text);

    // distribution kind, med and dev bits, count, count_and (-1 with spare parts), spare parts
    using KindKey = std::tuple<int, std::uint64_t, std::uint64_t, int, int, int>;

    bool ok = true;
    relCalcFailCallback rows_callback;
    std::vector<Node> nodes;  // pre-order
    std::vector<Kind> kinds;
    std::map<KindKey, int> kind_index;
    std::size_t kept = 0;
    std::vector<Search> searches;
    std::vector<int> search_owner;  // the node whose search stands for each node
    std::vector<int> all_nodes, all_kinds;  // the lists of a grid point
};

}  // namespace rel
