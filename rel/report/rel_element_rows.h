#pragma once
// The rows of the element files: one per node and grid point, "t p(t) q(t)
// ω(t) λ(t)", each cell followed by the separator. This is the one place that
// formats them, for both evaluations: the report callback writes one row at a
// time (relModelingLight::OverOnCalcFail, called by the node operations), and
// the grid pass of the flattened evaluation writes them in batches
// (relElementRows). Numbers are written as the output streams write them by
// default (rel_number_format.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rel_base_light.h"
#include "rel_point_batch.h"

namespace rel {

class relWorkerPool;

/// The figures of a row besides its time: P(t), Q(t), the failure density
/// ω(t) = (Q - previous Q) / time step and the failure rate λ(t) = ω / P. The
/// one place they are computed, for the element files and for every other
/// consumer of the rows.
struct relRowFigures {
    double p, q, omega, lambda;
};
relRowFigures row_figures(const relValue &v);

/// A second consumer of the rows: told of every row an element file receives,
/// through either writer, with the node and the point the row shows.
class relRowListener {
public:
    virtual ~relRowListener() = default;
    /// Called for each node's rows in grid order, the calls for one node never
    /// at the same time, though those of different nodes may be (the batched
    /// writer shares nodes out between threads).
    virtual void take(const relBaseLight &node, const relValue &v) = 0;
    /// Told once before a calculation's grid pass: the points its grid holds
    /// (the most rows a node may receive; the automatic grid may end sooner).
    virtual void expect_points(double /*points*/) {}
};
/// Sets the listener told of the rows made from now on; null for none. One at a time.
void set_row_listener(relRowListener *listener);

/// The part of a row after the time: p, q, the failure density and the
/// failure rate, and the line end. It depends on Q, the previous Q and the
/// time step alone, so it stays the same from point to point once Q has
/// settled; it is kept and written again while they do not change.
struct relRowTail {
    bool valid = false;
    std::uint64_t q = 0, prev_q = 0, step = 0;
    std::string separator;
    std::string text;
};

/// Appends the row of v to out: t_text (v.time already written, as every row
/// of a grid point has the same time), then the tail, kept in tail.
void append_element_row(std::string &out, const relValue &v, const std::string &sep, std::string_view t_text,
                        relRowTail &tail);

/// Writes the row of the node's value to its element file, when that is open,
/// and tells the row listener (also when no file is open: a calculation
/// without element files hands its rows to the listener alone).
void write_element_row(relBaseLight &node);

/// The rows of a whole tree, kept and written in batches. Point by point: the
/// caller stores each node's value and calls add_point, which keeps the rows
/// of the nodes whose per-point callback is the row callback and calls every
/// other callback (in pre-order, after all nodes hold the point). Or, on a
/// pool of threads, a batch of points at once (add_points). The row listener
/// set when the rows were made is told of each row as it is kept.
class relElementRows {
public:
    /// rows_callback: the per-point callback whose work these rows are.
    /// share_groups (optional, one entry per node in pre-order): nodes of one
    /// group (>= 0) compute the same values, so when they hold the same point
    /// with the same separator they share one row text, formatted once.
    relElementRows(relBaseLight &root, relCalcFailCallback rows_callback, std::vector<int> share_groups = {});
    ~relElementRows();
    relElementRows(const relElementRows &) = delete;
    relElementRows &operator=(const relElementRows &) = delete;

    /// True when every node's per-point callback is the row callback or none:
    /// the rows are then all there is to report, and add_points may serve.
    bool rows_only() const;
    /// Reports the point every node now holds.
    void add_point();
    /// Reports the taken points of a batch, stores the last of them in every
    /// node's value, as storing them point by point and calling add_point
    /// would, and writes the rows. Every node's value must be as it was when
    /// these rows were made or last reported a batch. Only when rows_only();
    /// the nodes are shared out between the pool's threads (the nodes of a
    /// share group go together), each writing the files of its nodes.
    void add_points(const relPointBatch &batch, relWorkerPool &pool);
    /// Writes the rows kept so far to the element files.
    void flush();
    /// Bytes of rows kept, not yet written.
    std::size_t bytes_kept() const { return kept; }

private:
    struct Node {
        relBaseLight *e = nullptr;
        int group = -1;
        std::string rows;
        relRowTail tail;
        relValue value;  // the last point reported by add_points
    };
    struct SharedRow {
        long long point = -1;  // the point the row belongs to
        relValue value;
        std::string separator;
        std::string row;
        relRowTail tail;
    };

    // The time of a row written once for the rows of the same time.
    struct TimeText {
        bool valid = false;
        std::uint64_t bits = 0;
        std::string text;
        std::string_view of(double t);
    };

    void flatten(relBaseLight &node);
    bool wants_rows(const Node &n) const;
    void append_row(Node &n, const relValue &v, long long point, SharedRow *s, TimeText &time);
    static void write_rows(Node &n);

    relCalcFailCallback rows_callback;
    relRowListener *listener;  // as set when these rows were made
    std::vector<Node> nodes;  // pre-order
    std::vector<SharedRow> shared;
    long long points = 0;
    std::size_t kept = 0;
    TimeText time;
    // The nodes that add_points hands to one thread: a share group's, or a node alone.
    std::vector<std::vector<std::size_t>> units;
    // add_points: per share group, the shared row of every taken point of the batch.
    std::vector<std::vector<SharedRow>> shared_batch;
};

}  // namespace rel
