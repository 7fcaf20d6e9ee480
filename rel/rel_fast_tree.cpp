#include "rel_fast_tree.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "rel_element_probability.h"
#include "rel_number_format.h"
#include "rel_search.h"

namespace rel {

bool use_literal_evaluation = false;

// The part of an element-file row after the time: p(t), q(t), the failure
// density and the failure rate, each followed by the separator, and the line
// end. It depends on Q, the previous Q and the time step alone, so it stays
// the same from point to point once Q has settled.
struct relFastTree::RowTail {
    bool valid = false;
    std::uint64_t q = 0, prev_q = 0, step = 0;
    std::string separator;
    std::string text;
};

// Elements that compute the same failure probability: same distribution,
// count and spare parts. `bare` is the distribution alone (the Tolim search),
// `q` the element's failure probability; `all_failed` tells that its failure
// probability before count folding is exactly 1.
struct relFastTree::Kind {
    const relBaseLight *sample = nullptr;
    bool spare_parts = false;
    bool need_q = false;
    bool need_bare = false;
    double bare = 0;
    double q = 0;
    bool bare_failed = false;
    bool q_failed = false;
    bool all_failed = false;
    // The element-file row of the current grid point, shared by the elements
    // of this kind whose points are the same.
    bool row_valid = false;
    relValue row_value;
    std::string row_separator;
    std::string row;
    RowTail tail;
};

struct relFastTree::Node {
    relBaseLight *e = nullptr;
    int parent = -1;
    int kind = -1;        // -1 for a group
    std::size_t end = 0;  // one past the last node of the subtree
    std::vector<int> children;
    int spare_parts_seen = 0;  // exp_or_spta when the tree was built
    double q = 0;
    bool failed = false;
    bool all_failed = false;
    bool needed = false;
    std::string rows;
    RowTail tail;
};

// One node's Tlim search and its Tolim search (see calc_Tost_To and
// calc_Tostone). The Tolim search starts from the value the Tlim search
// leaves behind, which only its first point can see: that point is judged
// later, when the Tlim search is over (apply_To).
struct relFastTree::Search {
    bool tlim_on = true;
    relValue v;
    double mttf = 0;
    double tlim = 0;
    double t_end = 0;
    const char *reason = nullptr;

    bool tolim_on = true;
    relValue tv;
    int stores = 0;
    double tolim = 0;
    double q0 = 0;
    bool all_failed0 = false;
    bool first_stop = false;  // the first point ends the search whatever came before
    long long tlim_limit = 0;   // the step limits of the two searches
    long long tolim_limit = 0;
};

namespace {

std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// One row of an element file: t, then the tail. t_text is t already written
// (every row of a grid point has the same t).
template <typename Tail>
void format_row(std::string &out, const relValue &v, const std::string &sep, std::string_view t_text, Tail &tail)
{
    const double q = v.fail_probability;
    const double step = v.time - v.prev_time;
    if (!tail.valid || tail.q != bits(q) || tail.prev_q != bits(v.prev_fail_probability) || tail.step != bits(step) ||
        tail.separator != sep) {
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

}  // namespace

relFastTree::relFastTree(relBaseLight &root, relCalcFailCallback rows) : rows_callback(rows)
{
    flatten(&root, -1);
}

relFastTree::~relFastTree() { flush_rows(); }

void relFastTree::flatten(relBaseLight *node, int parent)
{
    if (node->type != rel_type_element && node->type != rel_type_and && node->type != rel_type_or) ok = false;
    const int me = static_cast<int>(nodes.size());
    Node n;
    n.e = node;
    n.parent = parent;
    n.kind = node->is_element() ? kind_of(*node) : -1;
    n.spare_parts_seen = node->exp_or_spta;
    nodes.push_back(std::move(n));
    if (parent >= 0) nodes[static_cast<std::size_t>(parent)].children.push_back(me);
    for (relBaseLight *child : node->children) flatten(child, me);
    nodes[static_cast<std::size_t>(me)].end = nodes.size();
}

int relFastTree::kind_of(const relBaseLight &e)
{
    const bool spta = uses_spare_parts(e);
    const KindKey key{static_cast<int>(e.distr.type), bits(e.distr.med), bits(e.distr.dev), e.count,
                      spta ? -1 : static_cast<int>(e.count_and), spta ? e.exp_or_spta : 0};
    const auto [it, added] = kind_index.emplace(key, static_cast<int>(kinds.size()));
    if (added) {
        Kind k;
        k.sample = &e;
        k.spare_parts = spta;
        kinds.push_back(std::move(k));
    }
    return it->second;
}

void relFastTree::evaluate(double t, const std::vector<int> &kind_list, const std::vector<int> &node_list)
{
    for (int id : kind_list) {
        Kind &k = kinds[static_cast<std::size_t>(id)];
        const relBaseLight &e = *k.sample;
        if (!k.spare_parts || k.need_bare) {
            k.bare = 0;
            try {
                e.distr.cdf_e(k.bare, t);
                k.bare_failed = false;
            } catch (...) {
                k.bare_failed = true;
            }
        }
        if (k.spare_parts) {
            if (k.need_q) {
                k.q = 0;
                try {
                    element_unfolded_e(e, k.q, t);
                    k.q_failed = false;
                } catch (...) {
                    k.q_failed = true;
                }
                k.all_failed = !k.q_failed && k.q == 1;
            }
        } else {
            k.q_failed = k.bare_failed;
            if (!k.q_failed) k.q = fold_count(k.bare, e.count, e.count_and);
            k.all_failed = !k.bare_failed && k.bare == 1;
        }
    }
    // Children follow their parent in pre-order: walking backwards meets every
    // child before its group.
    for (auto it = node_list.rbegin(); it != node_list.rend(); ++it) {
        Node &n = nodes[static_cast<std::size_t>(*it)];
        if (n.kind >= 0) {
            const Kind &k = kinds[static_cast<std::size_t>(n.kind)];
            n.q = k.q;
            n.failed = k.q_failed;
            n.all_failed = k.all_failed;
            continue;
        }
        const relBaseLight &g = *n.e;
        // "and": the product of the children's Q (1 without children);
        // "or": 1 - the product of their 1 - Q (0 without children).
        const bool is_and = g.type == rel_type_and;
        double out = is_and ? 1 : 0;
        bool failed = false;
        bool all_failed = true;
        if (!n.children.empty()) {
            double product = 1;
            for (int c : n.children) {
                const Node &child = nodes[static_cast<std::size_t>(c)];
                failed = failed || child.failed;
                all_failed = all_failed && child.all_failed;
                product *= is_and ? child.q : 1 - child.q;
            }
            out = is_and ? product : 1 - product;
        }
        n.failed = failed;
        n.all_failed = all_failed;
        if (!failed) n.q = fold_count(out, g.count, g.count_and);
    }
}

bool relFastTree::calc_point(double t)
{
    if (all_nodes.size() != nodes.size()) {
        all_nodes.clear();
        for (std::size_t i = 0; i < nodes.size(); ++i) all_nodes.push_back(static_cast<int>(i));
        all_kinds.clear();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            kinds[i].need_q = true;
            kinds[i].need_bare = false;
            all_kinds.push_back(static_cast<int>(i));
        }
    }
    evaluate(t, all_kinds, all_nodes);
    if (nodes.front().failed) return false;
    for (Kind &k : kinds) k.row_valid = false;
    // The time as every node stores it (a zero of either sign becomes 0).
    const double stored_time = t != 0 ? t : 0.0;
    char t_buf[general6_max_length];
    const std::string_view t_text(t_buf, static_cast<std::size_t>(write_general6(t_buf, stored_time) - t_buf));
    for (Node &n : nodes) {
        relBaseLight &e = *n.e;
        e.value.store(t, n.q);
        if (!e.OnCalcFail) continue;
        if (e.OnCalcFail == rows_callback) {
            if (e.out_file.is_open()) append_row(n, t_text);
        } else {
            e.OnCalcFail(&e, e.value);
        }
    }
    return true;
}

void relFastTree::append_row(Node &n, std::string_view t_text)
{
    const relBaseLight &e = *n.e;
    const relValue &v = e.value;
    if (n.kind >= 0) {
        Kind &k = kinds[static_cast<std::size_t>(n.kind)];
        const bool same = k.row_valid && k.row_separator == e.separator && bits(k.row_value.fail_probability) == bits(v.fail_probability) &&
                          bits(k.row_value.time) == bits(v.time) && bits(k.row_value.prev_time) == bits(v.prev_time) &&
                          bits(k.row_value.prev_fail_probability) == bits(v.prev_fail_probability);
        if (!same) {
            k.row.clear();
            format_row(k.row, v, e.separator, t_text, k.tail);
            k.row_valid = true;
            k.row_value = v;
            k.row_separator = e.separator;
        }
        n.rows += k.row;
        kept += k.row.size();
        return;
    }
    const std::size_t before = n.rows.size();
    format_row(n.rows, v, e.separator, t_text, n.tail);
    kept += n.rows.size() - before;
}

void relFastTree::flush_rows()
{
    for (Node &n : nodes) {
        if (n.rows.empty()) continue;
        n.e->out_file.write(n.rows.data(), static_cast<std::streamsize>(n.rows.size()));
        n.e->out_file.flush();
        n.rows.clear();
    }
    kept = 0;
}

void relFastTree::calc_To(double t0, double dt)
{
    search(t0, dt);
    apply_To(t0, dt);
}

void relFastTree::search(double t0, double dt)
{
    searches.assign(nodes.size(), Search{});
    // Elements of one kind have one search between them, held by the first
    // of them: the same failure probabilities give the same figures.
    search_owner.assign(nodes.size(), -1);
    std::vector<int> kind_owner(kinds.size(), -1);
    std::vector<int> active, needed, needed_kinds;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int kind = nodes[i].kind;
        int &owner = kind >= 0 ? kind_owner[static_cast<std::size_t>(kind)] : search_owner[i];
        if (owner < 0) {
            owner = static_cast<int>(i);
            active.push_back(owner);
            searches[i].tlim_limit = search_step_limit(*nodes[i].e, false);
            searches[i].tolim_limit = search_step_limit(*nodes[i].e, true);
        }
        search_owner[i] = owner;
    }
    // Only the nodes still searching, and the subtrees their results need,
    // are evaluated; the lists change only when a search ends.
    bool changed = true;
    double t = t0;
    for (long long step = 0; !active.empty(); ++step) {
        if (changed) {
            for (Kind &k : kinds) k.need_q = k.need_bare = false;
            needed.clear();
            needed_kinds.clear();
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                Node &n = nodes[i];
                const Search &s = searches[static_cast<std::size_t>(search_owner[i])];
                n.needed = s.tlim_on || s.tolim_on || (n.parent >= 0 && nodes[static_cast<std::size_t>(n.parent)].needed);
                if (!n.needed) continue;
                needed.push_back(static_cast<int>(i));
                if (n.kind < 0) continue;
                Kind &k = kinds[static_cast<std::size_t>(n.kind)];
                if (!k.need_q) needed_kinds.push_back(n.kind);
                k.need_q = true;
                if (s.tolim_on) k.need_bare = true;
            }
            changed = false;
        }
        evaluate(t, needed_kinds, needed);

        for (int i : active) {
            Search &s = searches[static_cast<std::size_t>(i)];
            const Node &n = nodes[static_cast<std::size_t>(i)];
            const auto all_failed = [&n] { return n.all_failed; };
            if (s.tlim_on) {
                bool stop = true;
                if (n.failed) {
                    s.tlim = t;
                } else {
                    s.v.store(t, n.q);
                    if (is_saturated(s.v)) {
                        s.tlim = t;
                    } else if ((s.reason = search_must_stop(s.v, t, dt, step, s.tlim_limit, all_failed))) {
                        s.tlim = t;
                    } else {
                        s.mttf = s.mttf + (1 - n.q) * dt;
                        stop = false;
                    }
                }
                if (stop) {
                    s.t_end = t;
                    s.tlim_on = false;
                }
            }
            if (s.tolim_on) {
                const bool element = n.kind >= 0;
                const Kind *k = element ? &kinds[static_cast<std::size_t>(n.kind)] : nullptr;
                const double q = element ? k->bare : n.q;
                const bool failed = element ? k->bare_failed : n.failed;
                bool stop = true;
                if (!failed) {
                    s.tv.store(t, q);
                    ++s.stores;
                    if (step == 0) {
                        // Judged in apply_To, except for what the earlier value cannot change.
                        s.q0 = q;
                        s.all_failed0 = n.all_failed;
                        s.first_stop = std::isnan(q) || !(dt > 0) || t + dt == t || step >= s.tolim_limit;
                        stop = s.first_stop;
                    } else {
                        stop = is_saturated(s.tv) || search_must_stop(s.tv, t, dt, step, s.tolim_limit, all_failed);
                    }
                }
                if (stop) {
                    s.tolim = t;
                    s.tolim_on = false;
                }
            }
            if (!s.tlim_on && !s.tolim_on) changed = true;
        }
        if (changed) {
            std::erase_if(active, [this](int i) {
                const Search &s = searches[static_cast<std::size_t>(i)];
                return !s.tlim_on && !s.tolim_on;
            });
        }
        t = t + dt;
    }
}

void relFastTree::apply_To(double t0, double dt)
{
    for (std::size_t i = 0; i < nodes.size();) {
        Node &n = nodes[i];
        const Search &s = searches[static_cast<std::size_t>(search_owner[i])];
        relBaseLight &e = *n.e;
        std::printf("Calc. %d To t:\r", e.index);
        if (s.reason) print_search_stop(e.index, s.t_end, s.reason);
        e.tlim = s.tlim;
        e.mttf = s.mttf;

        // The Tolim search, its first point now seen after the Tlim search's last.
        relValue first = s.v;
        if (s.stores == 0) {
            e.tolim = s.tolim;
            e.value = s.v;
        } else {
            first.store(t0, s.q0);
            const bool stop_at_first =
                s.first_stop || is_saturated(first) ||
                (first.fail_probability == first.prev_fail_probability && s.all_failed0);
            if (stop_at_first) {
                e.tolim = t0;
                e.value = first;
            } else {
                e.tolim = s.tolim;
                e.value = s.stores == 1 ? first : s.tv;
            }
        }
        std::printf("Calc. %d To t:%06.0f\n", e.index, s.t_end);
        e.calc_min_spta = spare_parts_need(e, s.t_end);
        if (e.OnCalcTo) e.OnCalcTo(&e);

        // The callback may have filled spare-part counts below this node: its
        // subtree is then searched again with them, as the node walk would.
        if (enable_change_model && spare_parts_changed(i + 1, n.end)) {
            for (relBaseLight *child : e.children) {
                relFastTree sub(*child, rows_callback);
                if (sub.usable()) {
                    sub.calc_To(t0, dt);
                } else {
                    child->calc_Tost_To(t0, dt);
                }
            }
            i = n.end;
            continue;
        }
        ++i;
    }
}

bool relFastTree::spare_parts_changed(std::size_t first, std::size_t end) const
{
    for (std::size_t i = first; i < end; ++i)
        if (nodes[i].e->exp_or_spta != nodes[i].spare_parts_seen) return true;
    return false;
}

}  // namespace rel
