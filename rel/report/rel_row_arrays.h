#pragma once
// Every node's element-file rows kept in memory as arrays of numbers, for a
// caller that wants the results without the files: told of each row as the
// element files are (rel_element_rows.h), it keeps the row's time and its
// figures P, Q, ω and λ, the very doubles the row prints.
#include <cstddef>
#include <memory>
#include <vector>

#include "rel_element_rows.h"

namespace rel {

/// An array of the row figures: taken from the system in large pages where it
/// can (a node's rows lie far apart, and every point writes to each node).
struct relArrayFree {
    void operator()(double *p) const noexcept;
};
using relNumberArray = std::unique_ptr<double[], relArrayFree>;

class relRowArrays : public relRowListener {
public:
    /// The four figures of a row, one array each.
    enum Column { p_column, q_column, omega_column, lambda_column };

    /// The nodes of the tree under root, in pre-order (the root first), as
    /// the tree is when the grid pass starts.
    explicit relRowArrays(const relBaseLight &root);

    /// Makes room for the grid's points (and a margin for a grid that steps
    /// by repeated addition): memory is taken as the rows come. relException
    /// run_refused, before any row is taken, when the arrays would not fit in
    /// the memory the process may take.
    void expect_points(double points) override;
    void take(const relBaseLight &node, const relValue &v) override;

    /// Cuts the arrays to the rows the nodes received (every node receives
    /// the same points); call once the calculation is done. Throws
    /// relException out_of_range when a node received more rows than there
    /// was room for.
    void finish();

    std::size_t nodes() const { return node_indexes.size(); }
    std::size_t points() const { return time.size(); }
    /// Node numbers, in the order of the arrays' rows.
    const std::vector<int> &indexes() const { return node_indexes; }
    /// The rows' times.
    std::vector<double> &t() { return time; }
    /// One figure of every row after finish: nodes() × points(), a node's
    /// points one after the other.
    const double *column(Column c) const { return columns[c].get(); }
    /// The same, handed over to the caller (the arrays keep it no more).
    relNumberArray release(Column c) { return std::move(columns[c]); }

private:
    void add_nodes(const relBaseLight &node);

    const relBaseLight &root;
    std::size_t room = 0;
    bool overflow = false;
    std::vector<int> node_indexes;
    std::vector<int> row_of;  // by node number: the row of the arrays, -1 for none
    // The rows a node has received; each on a cache line of its own, as the
    // nodes' rows come from several threads at once.
    struct alignas(64) Taken {
        std::size_t rows = 0;
    };
    std::vector<Taken> taken;
    std::vector<double> time;
    relNumberArray columns[4];
};

}  // namespace rel
