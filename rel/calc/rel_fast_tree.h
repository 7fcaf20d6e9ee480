#pragma once
// The element tree flattened for evaluation. At a time point every distinct
// kind of element (same distribution, count and spare parts) is evaluated
// once, and every group combines its children's results with the same
// floating-point operations, in the same order, as relBaseLight::cdf_fail_e,
// so each node's result is bitwise what the node operations give, at about
// one distribution evaluation per element kind instead of one per node and
// ancestor. It only evaluates: the element-file rows of a grid point are
// written by relElementRows (rel_element_rows.h), the progress lines by
// rel_progress.h, and the stop rules of the searches are those of
// rel_search.h, shared with the node operations.
#include <cstdint>
#include <exception>
#include <map>
#include <tuple>
#include <vector>

#include "rel_base_light.h"
#include "rel_failure_probability.h"
#include "rel_point_batch.h"

namespace rel {

class relWorkerPool;

class relFastTree {
public:
    explicit relFastTree(relBaseLight &root);
    ~relFastTree();
    relFastTree(const relFastTree &) = delete;
    relFastTree &operator=(const relFastTree &) = delete;

    /// False when the tree holds a node of unknown kind; the node operations are used then.
    bool usable() const { return ok; }

    /// Stores Q(t) in the value of every node, as root.calc_fail_e(t, false)
    /// does, but calls no callback (the caller reports the point). When the
    /// evaluation fails it throws the error the node operations would, and no
    /// node changes.
    void calc_point_e(double t);
    /// Evaluates the tree at the given times on the pool's threads, which
    /// take the points in runs (the element kinds evaluated and the groups
    /// combined there, with kinds and node results of their own). The
    /// results are the same, bit for bit, as calc_point_e's.
    void evaluate_ahead(const std::vector<double> &times, relWorkerPool &pool);
    /// True when the next point evaluated ahead, not yet taken, is t.
    bool evaluated_ahead(double t) const;
    /// Takes that point: as calc_point_e(t), but only the root's value is
    /// stored; every node's result there is handed out by taken_points.
    void take_point_e(double t);
    /// The points taken since the last call, with every node's result there
    /// (valid until the next evaluate_ahead).
    relPointBatch taken_points();
    /// As root.calc_Tost_To(t0, dt), with the same standard output. With
    /// more than one thread the searches run in blocks of steps: the points
    /// of a block are evaluated on all threads (which take them in runs),
    /// then the searches step through them (the threads take the searches in
    /// runs). The figures are the same, bit for bit; one thread
    /// keeps the order of work of the node operations' walk.
    void calc_To(double t0, double dt, int threads = 1);
    /// One entry per node in pre-order: nodes with the same entry (>= 0)
    /// compute the same failure probabilities (elements of one kind); -1 for groups.
    std::vector<int> share_groups() const;

private:
    struct Kind;
    struct Node;
    struct Search;
    /// A list of nodes in pre-order laid out for combine: entry by entry, a
    /// group's type and count and its children as entries of the same list.
    struct Plan {
        struct Entry {
            int kind = -1;  // -1 for a group
            int first_child = 0;
            int children = 0;
            rel_type type = rel_type_or;
            int vote_k = 0;
            relUnits units;
        };
        std::vector<Entry> entries;
        std::vector<int> child_entries;
        std::size_t size() const { return entries.size(); }
    };
    /// A node's result at one point.
    struct NodeValue {
        double q = 0;
        bool failed = false;
        bool all_failed = false;
    };
    /// An element kind's own law at one point (the Tolim search's value).
    struct BareValue {
        double q = 0;
        bool failed = false;
    };

    void flatten(relBaseLight *node, int parent);
    int kind_of(const relBaseLight &e);
    void prepare_point_lists();
    void evaluate_kind(Kind &k, double t) const;
    /// Evaluates the kinds of the list in of_kinds at t and combines the
    /// plan's nodes from them into out.
    void evaluate(double t, const std::vector<int> &kind_list, const Plan &plan, std::vector<Kind> &of_kinds,
                  std::vector<NodeValue> &out) const;
    /// The error the node operations raise at a point where the root failed:
    /// that of the first failing element of the pre-order walk.
    std::exception_ptr first_error(const std::vector<Kind> &of_kinds) const;
    /// Copies of the kinds and node results for each of the workers, made once.
    void give_workers_own_copies(std::size_t workers);
    /// The plan of a list of nodes in pre-order, every child of a listed
    /// group listed too.
    Plan make_plan(const std::vector<int> &node_list) const;
    /// Combines the plan's nodes into out (one result per entry), the
    /// elements' results taken from of_kinds.
    void combine(const Plan &plan, const std::vector<Kind> &of_kinds, NodeValue *out) const;
    std::vector<int> start_searches();
    /// The plan of the nodes still searching and the subtrees they need,
    /// their kinds, and the entry of each of the active searches' nodes.
    void find_needed(const std::vector<int> &active, Plan &plan, std::vector<int> &needed_kinds,
                     std::vector<int> &active_entries);
    void step_search(Search &s, const NodeValue &n, const BareValue *bare, double t, double dt, long long step) const;
    void search(double t0, double dt);
    void search_in_blocks(double t0, double dt, int threads);
    void apply_To(double t0, double dt, int threads);
    bool spare_parts_changed(std::size_t first, std::size_t end) const;

    // distribution kind, med and dev bits, count, count_and (-1 with spare parts), spare parts,
    // count_k, beta bits
    using KindKey = std::tuple<int, std::uint64_t, std::uint64_t, int, int, int, int, std::uint64_t>;

    bool ok = true;
    std::vector<Node> nodes;        // pre-order
    std::vector<NodeValue> values;  // per plan entry, the point last combined
    std::vector<Kind> kinds;
    std::map<KindKey, int> kind_index;
    std::vector<Search> searches;
    std::vector<int> search_owner;          // the node whose search stands for each node
    Plan all_nodes;                         // a grid point's plan: every node, entry i node i
    std::vector<int> all_kinds;             // and its kinds
    std::vector<double> ahead_times;        // points evaluated ahead
    std::size_t ahead_next = 0;             // the next of them take_point_e takes
    std::size_t ahead_reported = 0;         // the first of them taken_points has not handed out
    std::vector<double> ahead_q;            // per point, per node
    std::vector<char> ahead_taken;          // per point
    std::vector<std::exception_ptr> ahead_errors;  // per point: the error where the root failed
    // Each thread of a pool evaluates with kinds and node results of its own.
    std::vector<std::vector<Kind>> worker_kinds;
    std::vector<std::vector<NodeValue>> worker_values;
};

}  // namespace rel
