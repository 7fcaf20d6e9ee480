/*
 * Formats the rows of the element files and passes each row to the row listener. write_element_row
 * handles one node at one point. relElementRows handles a whole tree in pre-order, keeping rows in
 * memory and writing them at flush, or, in add_points, formatting a batch of points on pool
 * threads. Repeated work is avoided by caching: the row tail is keyed on the bit patterns of Q,
 * the previous Q and the step, the time text on the time's bits, and nodes of one share group
 * reuse one row text per point.
 */
#include "rel_element_rows.h"

#include <algorithm>
#include <cstring>

#include "rel_number_format.h"
#include "rel_worker_pool.h"

namespace rel {

namespace {

// Cache keys compare bit patterns, so a NaN matches itself and the tail is reused, while -0 and +0
// count as different.
std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool same_point(const relValue &a, const relValue &b)
{
    return bits(a.fail_probability) == bits(b.fail_probability) && bits(a.time) == bits(b.time) &&
           bits(a.prev_time) == bits(b.prev_time) && bits(a.prev_fail_probability) == bits(b.prev_fail_probability);
}

// relElementRows copies this pointer when it is built, so a later set_row_listener does not change
// the listener of rows already made.
relRowListener *row_listener = nullptr;

}  // namespace

relRowFigures row_figures(const relValue &v)
{
    const double q = v.fail_probability;
    // Example: Q going from 0.1 to 0.12 over a step of 2 gives ω = 0.01. With P = 0.88, that gives
    // λ ≈ 0.01136.
    const double omega = (q - v.prev_fail_probability) / (v.time - v.prev_time);
    return {1 - q, q, omega, omega * (1 / (1 - q))};
}

void set_row_listener(relRowListener *listener) { row_listener = listener; }

void append_element_row(std::string &out, const relValue &v, const std::string &sep, std::string_view t_text,
                        relRowTail &tail)
{
    const double q = v.fail_probability;
    const double step = v.time - v.prev_time;
    // The tail is formatted again only when Q, the previous Q, the step or the separator differ.
    // Once Q has settled on an even grid, the same text is reused at every point.
    if (!tail.valid || tail.q != bits(q) || tail.prev_q != bits(v.prev_fail_probability) || tail.step != bits(step) ||
        tail.separator != sep) {
        const relRowFigures f = row_figures(v);
        // The cells written straight into the text, which is cut to length after.
        tail.text.resize(4 * (general6_max_length + sep.size()) + 1);
        char *p = tail.text.data();
        for (double cell : {f.p, f.q, f.omega, f.lambda}) {
            p = write_general6(p, cell);
            p = std::copy(sep.begin(), sep.end(), p);
        }
        *p++ = '\n';
        tail.text.resize(static_cast<std::size_t>(p - tail.text.data()));
        tail.valid = true;
        tail.q = bits(q);
        tail.prev_q = bits(v.prev_fail_probability);
        tail.step = bits(step);
        tail.separator = sep;
    }
    out += t_text;
    out += sep;
    out += tail.text;
}

void write_element_row(relBaseLight &node)
{
    relOutputStream &out = node.out_file;
    if (!out.is_open()) {
        // A calculation without element files: the listener is the rows' only consumer.
        if (row_listener) row_listener->take(node, node.value);
        return;
    }
    char t_buf[general6_max_length];
    const std::string_view t_text(t_buf, static_cast<std::size_t>(write_general6(t_buf, node.value.time) - t_buf));
    // The tail is fresh on every call, so this path always formats the row.
    relRowTail tail;
    std::string row;
    append_element_row(row, node.value, node.separator, t_text, tail);
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
    out.flush();
    if (row_listener) row_listener->take(node, node.value);
}

relElementRows::relElementRows(relBaseLight &root, relCalcFailCallback callback, std::vector<int> share_groups)
    : rows_callback(callback), listener(row_listener)
{
    flatten(root);
    // Share groups are used only when there is exactly one entry per node. The group count is the
    // largest entry plus 1, and it is never negative.
    if (share_groups.size() == nodes.size()) {
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].group = share_groups[i];
        const int groups = share_groups.empty() ? 0 : *std::max_element(share_groups.begin(), share_groups.end()) + 1;
        shared.resize(static_cast<std::size_t>(std::max(groups, 0)));
    }
    units.resize(shared.size());
    // Nodes of a group become one unit, and every other node is a unit of its own. Groups {0, -1,
    // 0} give the units {0, 2} and {1}.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].group >= 0) {
            units[static_cast<std::size_t>(nodes[i].group)].push_back(i);
        } else {
            units.push_back({i});
        }
    }
    // Group numbers that no node uses leave empty units, which are dropped here.
    std::erase_if(units, [](const std::vector<std::size_t> &u) { return u.empty(); });
}

relElementRows::~relElementRows() { flush(); }

void relElementRows::flatten(relBaseLight &node)
{
    Node n;
    n.e = &node;
    n.value = node.value;
    nodes.push_back(std::move(n));
    for (relBaseLight *child : node.children) flatten(*child);
}

std::string_view relElementRows::TimeText::of(double t)
{
    // The time is formatted once and reused for as long as the same time bits come back, as they
    // do for every node at one grid point.
    if (!valid || bits != rel::bits(t)) {
        char buf[general6_max_length];
        text.assign(buf, static_cast<std::size_t>(write_general6(buf, t) - buf));
        bits = rel::bits(t);
        valid = true;
    }
    return text;
}

// One row of node n: shared with the other nodes of its group holding the same point (s).
void relElementRows::append_row(Node &n, const relValue &v, long long point, SharedRow *s, TimeText &t)
{
    const std::string &sep = n.e->separator;
    if (s) {
        // A group member reuses the shared text only when the point number, the separator and the
        // exact value all match. Otherwise it formats the row again and becomes the new holder of
        // the text.
        if (s->point != point || s->separator != sep || !same_point(s->value, v)) {
            s->row.clear();
            append_element_row(s->row, v, sep, t.of(v.time), s->tail);
            s->point = point;
            s->value = v;
            s->separator = sep;
        }
        n.rows += s->row;
        return;
    }
    append_element_row(n.rows, v, sep, t.of(v.time), n.tail);
}

bool relElementRows::rows_only() const
{
    return std::all_of(nodes.begin(), nodes.end(),
                       [this](const Node &n) { return !n.e->OnCalcFail || n.e->OnCalcFail == rows_callback; });
}

bool relElementRows::wants_rows(const Node &n) const
{
    return n.e->OnCalcFail == rows_callback && (n.e->out_file.is_open() || listener);
}

void relElementRows::add_point()
{
    // The point number rises before the rows are made, so the first point is 1 and never matches a
    // shared row's initial -1.
    ++points;
    for (Node &n : nodes) {
        relBaseLight &e = *n.e;
        if (!e.OnCalcFail) continue;
        // A callback other than the row callback is called as it is, with the node's stored value.
        if (e.OnCalcFail != rows_callback) {
            e.OnCalcFail(&e, e.value);
            continue;
        }
        if (e.out_file.is_open()) {
            const std::size_t before = n.rows.size();
            append_row(n, e.value, points, n.group >= 0 ? &shared[static_cast<std::size_t>(n.group)] : nullptr, time);
            // kept counts only bytes of rows held in memory; flush sets it back to 0.
            kept += n.rows.size() - before;
        }
        if (listener) listener->take(e, e.value);
    }
}

void relElementRows::add_points(const relPointBatch &batch, relWorkerPool &pool)
{
    std::vector<std::size_t> taken;
    for (std::size_t p = 0; p < batch.points; ++p)
        if (batch.taken[p]) taken.push_back(p);
    if (taken.empty()) return;
    // Batch points are numbered on from add_point's count, so shared rows from both paths can
    // never collide.
    const long long first = points + 1;
    points += static_cast<long long>(taken.size());
    shared_batch.resize(shared.size());
    for (std::vector<SharedRow> &rows_of_group : shared_batch) {
        // Every group gets a fresh shared row for each taken point, marked -1, so the first member
        // to reach that point formats the row.
        rows_of_group.resize(taken.size());
        for (SharedRow &r : rows_of_group) r.point = -1;
    }
    std::vector<char> wanted(nodes.size());
    std::vector<char> in_file(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        wanted[i] = wants_rows(nodes[i]);
        in_file[i] = nodes[i].e->out_file.is_open();
    }
    // Units go to whichever thread is free: a unit's rows are the same
    // whichever thread makes them.
    pool.share(units.size(), 4, [&](int, std::size_t from, std::size_t to) {
        TimeText t;
        for (std::size_t u = from; u < to; ++u) {
            for (std::size_t i : units[u]) {
                Node &n = nodes[i];
                relValue v = n.value;
                for (std::size_t k = 0; k < taken.size(); ++k) {
                    const std::size_t p = taken[k];
                    // q is laid out point-major: point 2 of node 3 in a batch of 5 nodes is at
                    // 2*5+3 = 13. Storing happens before the wanted check, so every node still
                    // ends holding the last taken point.
                    v.store(batch.times[p], batch.q[p * batch.nodes + i]);
                    if (!wanted[i]) continue;
                    if (in_file[i]) {
                        SharedRow *s = n.group >= 0 ? &shared_batch[static_cast<std::size_t>(n.group)][k] : nullptr;
                        append_row(n, v, first + static_cast<long long>(k), s, t);
                    }
                    if (listener) listener->take(*n.e, v);
                }
                // Both the private copy and the node's value take the last point, which the next
                // batch and any later add_point start from.
                n.value = v;
                n.e->value = v;
                // Each file is written by the thread that formats its rows.
                write_rows(n);
            }
        }
    });
}

void relElementRows::write_rows(Node &n)
{
    // An empty buffer means nothing to write, so an unopened file is never touched.
    if (n.rows.empty()) return;
    n.e->out_file.write(n.rows.data(), static_cast<std::streamsize>(n.rows.size()));
    n.e->out_file.flush();
    n.rows.clear();
}

void relElementRows::flush()
{
    for (Node &n : nodes) write_rows(n);
    // After the flush no rows are held, so the byte count starts again at 0.
    kept = 0;
}

}  // namespace rel
