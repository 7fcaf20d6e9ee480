/*
 * Keeps each node's rows as four arrays of doubles, one per figure, plus one vector of times.
 * expect_points must run before any take: it walks the tree under root in pre-order to give each
 * node a row, checks the memory, and sizes every array to nodes × room, each node's block of room
 * slots following the previous one. take files a row at its node's own count, and finish reports
 * any overflow and then packs the blocks together.
 */
#include "rel_row_arrays.h"

#include <algorithm>
#include <cstdlib>

#include <sys/mman.h>
#include <string>

#include "rel_exception.h"
#include "rel_report_room.h"

namespace rel {

namespace {

// 2 << 20 is 2 MiB: the size from which arrays are taken aligned, and the alignment used.
constexpr std::size_t large_page = 2 << 20;

// Room for n numbers, uninitialised: the system gives the pages when the rows
// reach them, in large pages where it allows them.
relNumberArray numbers(std::size_t n)
{
    // At least one byte, so n = 0 still asks for a block.
    const std::size_t bytes = std::max<std::size_t>(n * sizeof(double), 1);
    if (bytes < large_page) return relNumberArray(static_cast<double *>(std::malloc(bytes)));
    // aligned_alloc wants a size that is a multiple of the alignment: 3 MiB of numbers become 4
    // MiB.
    const std::size_t rounded = (bytes + large_page - 1) / large_page * large_page;
    void *p = std::aligned_alloc(large_page, rounded);
    // Only a hint to the system; its result is not checked.
    if (p) ::madvise(p, rounded, MADV_HUGEPAGE);
    return relNumberArray(static_cast<double *>(p));
}

}  // namespace

void relArrayFree::operator()(double *p) const noexcept { std::free(p); }

relRowArrays::relRowArrays(const relBaseLight &root) : root(root) {}

void relRowArrays::expect_points(double points)
{
    node_indexes.clear();
    row_of.clear();
    add_nodes(root);
    // Four numbers of every node at every point, and the times.
    check_memory_room_e(relError::run_refused, "The results of this calculation",
                        points * (4.0 * static_cast<double>(node_indexes.size()) + 1) * sizeof(double),
                        static_cast<long long>(node_indexes.size()), points);
    // A margin over the expected count: 1,000,000 points give a room of 1,000,017.
    room = static_cast<std::size_t>(points + points * 1e-6 + 16);
    taken.assign(node_indexes.size(), Taken{});
    for (relNumberArray &c : columns) {
        c = numbers(node_indexes.size() * room);
        if (!c) throw relException(relError::run_refused, "The results of this calculation found no memory");
    }
    time.clear();
    time.reserve(room);
    overflow = false;
}

void relRowArrays::add_nodes(const relBaseLight &node)
{
    if (node.index >= 0) {
        // Numbers between the tree's nodes stay -1, so take drops rows for them.
        if (static_cast<std::size_t>(node.index) >= row_of.size()) row_of.resize(static_cast<std::size_t>(node.index) + 1, -1);
        row_of[static_cast<std::size_t>(node.index)] = static_cast<int>(node_indexes.size());
    }
    node_indexes.push_back(node.index);
    for (const relBaseLight *child : node.children) add_nodes(*child);
}

void relRowArrays::take(const relBaseLight &node, const relValue &v)
{
    if (node.index < 0 || static_cast<std::size_t>(node.index) >= row_of.size()) return;
    const int row = row_of[static_cast<std::size_t>(node.index)];
    if (row < 0) return;
    std::size_t &k = taken[static_cast<std::size_t>(row)].rows;
    // A row past the node's block is dropped and remembered; finish throws for it.
    if (k >= room) {
        overflow = true;
        return;
    }
    const relRowFigures f = row_figures(v);
    // Node row 2 with room 100 and its sixth point (k = 5) goes to slot 205.
    const std::size_t at = static_cast<std::size_t>(row) * room + k;
    columns[p_column][at] = f.p;
    columns[q_column][at] = f.q;
    columns[omega_column][at] = f.omega;
    columns[lambda_column][at] = f.lambda;
    // Every node receives the same times: the first node's are kept.
    if (row == 0) time.push_back(v.time);
    ++k;
}

void relRowArrays::finish()
{
    if (overflow)
        throw relException(relError::out_of_range, "the grid gave more points than its size foretold (" +
                                                       std::to_string(room) + ")");
    const std::size_t n = time.size();
    // No arrays were made: each column becomes an empty one-byte array, so column() is not null.
    if (!columns[0]) {
        for (relNumberArray &c : columns) c = numbers(0);
        room = 0;
        return;
    }
    if (n == room) return;
    for (relNumberArray &c : columns) {
        // Copying forwards never overwrites a node not yet moved, as r·n ≤ r·room: with room 5 and
        // n 3, node 1 moves from slots 5–7 to 3–5. The allocations keep their size.
        for (std::size_t r = 1; r < node_indexes.size(); ++r) std::copy(&c[r * room], &c[r * room] + n, &c[r * n]);
    }
    room = n;
}

}  // namespace rel
