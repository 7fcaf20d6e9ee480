/*
 * Formats element report rows (the time, then 1 − Q, Q, omega and lambda) and buffers them across
 * time points. relElementRows flattens the tree in pre-order once. Each add_point either calls a
 * node's own callback at once or appends the node's row to its buffer, and flush writes the
 * buffers to the nodes' files, also on destruction. Nodes in the same share group reuse one
 * formatted row when their values match bit for bit. The columns after the time are reformatted
 * only when q, the previous q, the step or the separator change.
 */
#include "rel_element_rows.h"

#include <algorithm>
#include <cstring>

#include "rel_number_format.h"

namespace rel {

namespace {

// Comparing bit patterns makes 0 and −0 differ and lets a NaN match itself, so a reused text
// matches exactly what formatting would give.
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

}  // namespace

void append_element_row(std::string &out, const relValue &v, const std::string &sep, std::string_view t_text,
                        relRowTail &tail)
{
    const double q = v.fail_probability;
    const double step = v.time - v.prev_time;
    // The time is not part of the key, since only its step enters the cached columns.
    if (!tail.valid || tail.q != bits(q) || tail.prev_q != bits(v.prev_fail_probability) || tail.step != bits(step) ||
        tail.separator != sep) {
        // Example: q 0.02, previous 0.01 and step 10 give omega 0.001 and lambda 0.001 / 0.98 ≈
        // 0.00102.
        const double omega = (q - v.prev_fail_probability) / step;
        const double lambda = omega * (1 / (1 - q));
        tail.text.clear();
        for (double cell : {1 - q, q, omega, lambda}) {
            append_general6(tail.text, cell);
            tail.text += sep;
        }
        tail.text += '\n';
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
    std::ofstream &out = node.out_file;
    if (!out.is_open()) return;
    char t_buf[general6_max_length];
    const std::string_view t_text(t_buf, static_cast<std::size_t>(write_general6(t_buf, node.value.time) - t_buf));
    // A fresh tail means nothing is reused between calls; each call writes and flushes one row.
    relRowTail tail;
    std::string row;
    append_element_row(row, node.value, node.separator, t_text, tail);
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
    out.flush();
}

relElementRows::relElementRows(relBaseLight &root, relCalcFailCallback callback, std::vector<int> share_groups)
    : rows_callback(callback)
{
    flatten(root);
    // Share groups apply only when there is one entry per flattened node, in pre-order; otherwise
    // the nodes' groups are left as they are.
    if (share_groups.size() == nodes.size()) {
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].group = share_groups[i];
        // The group table gets the largest index plus one slots; a list with only negative entries
        // gives none.
        const int groups = share_groups.empty() ? 0 : *std::max_element(share_groups.begin(), share_groups.end()) + 1;
        shared.resize(static_cast<std::size_t>(std::max(groups, 0)));
    }
}

relElementRows::~relElementRows() { flush(); }

void relElementRows::flatten(relBaseLight &node)
{
    Node n;
    n.e = &node;
    nodes.push_back(std::move(n));
    for (relBaseLight *child : node.children) flatten(*child);
}

std::string_view relElementRows::time_text(double t)
{
    // Each node at a point shares one time value, so its text is formatted once and reused while
    // the bits match.
    if (!time_valid || time_bits != bits(t)) {
        char buf[general6_max_length];
        time_buffer.assign(buf, static_cast<std::size_t>(write_general6(buf, t) - buf));
        time_bits = bits(t);
        time_valid = true;
    }
    return time_buffer;
}

void relElementRows::add_point()
{
    ++points;
    for (Node &n : nodes) {
        relBaseLight &e = *n.e;
        if (!e.OnCalcFail) continue;
        // A node whose callback is not the rows callback is served immediately and buffers
        // nothing.
        if (e.OnCalcFail != rows_callback) {
            e.OnCalcFail(&e, e.value);
            continue;
        }
        if (!e.out_file.is_open()) continue;
        const relValue &v = e.value;
        if (n.group >= 0) {
            SharedRow &s = shared[static_cast<std::size_t>(n.group)];
            // The shared row is reused only at the same point, with the same separator and with
            // all four values matching bit for bit.
            if (s.point != points || s.separator != e.separator || !same_point(s.value, v)) {
                s.row.clear();
                append_element_row(s.row, v, e.separator, time_text(v.time), s.tail);
                s.point = points;
                s.value = v;
                s.separator = e.separator;
            }
            n.rows += s.row;
            // kept counts the bytes held in the buffers, including each copy of a shared row.
            kept += s.row.size();
            continue;
        }
        const std::size_t before = n.rows.size();
        append_element_row(n.rows, v, e.separator, time_text(v.time), n.tail);
        kept += n.rows.size() - before;
    }
}

void relElementRows::flush()
{
    for (Node &n : nodes) {
        if (n.rows.empty()) continue;
        n.e->out_file.write(n.rows.data(), static_cast<std::streamsize>(n.rows.size()));
        n.e->out_file.flush();
        n.rows.clear();
    }
    // kept returns to 0 because every buffer has just been written and cleared.
    kept = 0;
}

}  // namespace rel
