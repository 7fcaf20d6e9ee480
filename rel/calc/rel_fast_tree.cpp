#include "rel_fast_tree.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <span>

#include "rel_exception.h"
#include "rel_failure_probability.h"
#include "rel_figures.h"
#include "rel_output_sink.h"
#include "rel_progress.h"
#include "rel_search.h"
#include "rel_search_cut.h"
#include "rel_worker_pool.h"

namespace rel {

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
    std::exception_ptr q_error;  // the evaluation's error when q_failed
    relGammaTerms gamma;         // what the distribution keeps between points

    BareValue bare_value() const { return BareValue{bare, bare_failed}; }
};

struct relFastTree::Node {
    relBaseLight *e = nullptr;
    int parent = -1;
    int kind = -1;        // -1 for a group
    std::size_t end = 0;  // one past the last node of the subtree
    std::vector<int> children;
    int spare_parts_seen = 0;  // exp_or_spta when the tree was built
    bool needed = false;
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
    bool first_stop = false;   // the first point ends the search whatever came before
    long long tlim_limit = 0;  // the step limits of the two searches
    long long tolim_limit = 0;

    bool searching() const { return tlim_on || tolim_on; }
};

namespace {

// Node results the one-thread search makes between two questions to the stop check.
constexpr std::size_t stop_check_work = 4096;

std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

relFastTree::relFastTree(relBaseLight &root)
{
    flatten(&root, -1);
    values.resize(nodes.size());
}

relFastTree::~relFastTree() = default;

void relFastTree::flatten(relBaseLight *node, int parent)
{
    if (!node->is_element() && !node->is_group()) ok = false;
    // References, "not" groups and fixed laws are evaluated by the node
    // operations (with the shared structure's diagram where it is needed).
    if (node->type == rel_type_not || node->exact || (node->is_element() && node->distr.type == rel_distr_fixed))
        ok = false;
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
                      spta ? -1 : static_cast<int>(e.count_and), spta ? e.exp_or_spta : 0, e.count_k, bits(e.beta)};
    const auto [it, added] = kind_index.emplace(key, static_cast<int>(kinds.size()));
    if (added) {
        Kind k;
        k.sample = &e;
        k.spare_parts = spta;
        kinds.push_back(std::move(k));
    }
    return it->second;
}

void relFastTree::evaluate_kind(Kind &k, double t) const
{
    const relBaseLight &e = *k.sample;
    // An error is kept only where one was raised: the kind's failure
    // probability without spare parts is its law's, and so is its error.
    if (!k.spare_parts || k.need_bare) {
        k.bare = 0;
        try {
            e.distr.cdf_e(k.bare, t, k.gamma);
            k.bare_failed = false;
            if (!k.spare_parts && k.q_error) k.q_error = nullptr;
        } catch (const relException &) {
            k.bare_failed = true;
            if (!k.spare_parts) k.q_error = std::current_exception();
        }
    }
    if (k.spare_parts) {
        if (k.need_q) {
            k.q = 0;
            try {
                element_unfolded_e(e, k.q, t);
                k.q_failed = false;
                if (k.q_error) k.q_error = nullptr;
            } catch (const relException &) {
                k.q_failed = true;
                k.q_error = std::current_exception();
            }
            k.all_failed = !k.q_failed && k.q == 1;
        }
    } else {
        k.q_failed = k.bare_failed;
        if (!k.q_failed) k.q = fold_units(k.bare, units_of(e));
        k.all_failed = !k.bare_failed && k.bare == 1;
    }
}

relFastTree::Plan relFastTree::make_plan(const std::vector<int> &node_list) const
{
    Plan plan;
    std::vector<int> entry_of(nodes.size(), -1);
    for (std::size_t e = 0; e < node_list.size(); ++e)
        entry_of[static_cast<std::size_t>(node_list[e])] = static_cast<int>(e);
    plan.entries.reserve(node_list.size());
    for (int id : node_list) {
        const Node &n = nodes[static_cast<std::size_t>(id)];
        Plan::Entry entry;
        entry.kind = n.kind;
        if (n.kind < 0) {
            // The group's type and count do not change during a calculation.
            entry.type = n.e->type;
            entry.vote_k = n.e->vote_k;
            entry.units = units_of(*n.e);
            entry.first_child = static_cast<int>(plan.child_entries.size());
            entry.children = static_cast<int>(n.children.size());
            for (int c : n.children) plan.child_entries.push_back(entry_of[static_cast<std::size_t>(c)]);
        }
        plan.entries.push_back(entry);
    }
    return plan;
}

void relFastTree::combine(const Plan &plan, const std::vector<Kind> &of_kinds, NodeValue *out) const
{
    // Children follow their parent in pre-order: walking backwards meets every
    // child before its group.
    for (std::size_t e = plan.entries.size(); e-- > 0;) {
        const Plan::Entry &n = plan.entries[e];
        NodeValue &v = out[e];
        if (n.kind >= 0) {
            const Kind &k = of_kinds[static_cast<std::size_t>(n.kind)];
            v = NodeValue{k.q, k.q_failed, k.all_failed};
            continue;
        }
        bool failed = false;
        bool all_failed = true;
        const std::span<const int> children(plan.child_entries.data() + n.first_child,
                                            static_cast<std::size_t>(n.children));
        const double q = combine_children(n.type, n.vote_k, children, [&](int c) {
            const NodeValue &child = out[static_cast<std::size_t>(c)];
            failed = failed || child.failed;
            all_failed = all_failed && child.all_failed;
            return child.q;
        });
        v.failed = failed;
        v.all_failed = all_failed;
        if (!failed) v.q = fold_units(q, n.units);
    }
}

void relFastTree::evaluate(double t, const std::vector<int> &kind_list, const Plan &plan, std::vector<Kind> &of_kinds,
                           std::vector<NodeValue> &out) const
{
    for (int id : kind_list) evaluate_kind(of_kinds[static_cast<std::size_t>(id)], t);
    out.resize(plan.size());
    combine(plan, of_kinds, out.data());
}

void relFastTree::prepare_point_lists()
{
    if (all_nodes.size() != nodes.size()) {
        std::vector<int> every_node;
        for (std::size_t i = 0; i < nodes.size(); ++i) every_node.push_back(static_cast<int>(i));
        all_nodes = make_plan(every_node);
        all_kinds.clear();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            kinds[i].need_q = true;
            kinds[i].need_bare = false;
            all_kinds.push_back(static_cast<int>(i));
        }
    }
}

void relFastTree::calc_point_e(double t)
{
    prepare_point_lists();
    evaluate(t, all_kinds, all_nodes, kinds, values);
    if (values.front().failed) std::rethrow_exception(first_error(kinds));
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].e->value.store(t, values[i].q);
}

std::exception_ptr relFastTree::first_error(const std::vector<Kind> &of_kinds) const
{
    // The node operations meet the first failing element of the pre-order
    // walk first: its error is the one they raise.
    for (const Node &n : nodes) {
        if (n.kind < 0) continue;
        const Kind &k = of_kinds[static_cast<std::size_t>(n.kind)];
        if (k.q_failed && k.q_error) return k.q_error;
    }
    // not reached: a failed group has a failed element below it
    return std::make_exception_ptr(relException());
}

void relFastTree::evaluate_ahead(const std::vector<double> &times, relWorkerPool &pool)
{
    prepare_point_lists();
    ahead_times = times;
    ahead_next = 0;
    const std::size_t points = times.size();
    ahead_reported = 0;
    ahead_q.resize(points * nodes.size());
    ahead_taken.assign(points, 0);
    ahead_errors.assign(points, nullptr);
    give_workers_own_copies(static_cast<std::size_t>(pool.size()));
    // The points go to the threads in runs, evaluated and combined as
    // calc_point_e would, with kinds and node results of each thread's own.
    pool.share(points, 8, [&](int w, std::size_t from, std::size_t to) {
        std::vector<Kind> &own_kinds = worker_kinds[static_cast<std::size_t>(w)];
        std::vector<NodeValue> &own_values = worker_values[static_cast<std::size_t>(w)];
        for (std::size_t p = from; p < to; ++p) {
            evaluate(ahead_times[p], all_kinds, all_nodes, own_kinds, own_values);
            if (own_values.front().failed) ahead_errors[p] = first_error(own_kinds);
            double *q = &ahead_q[p * nodes.size()];
            for (std::size_t i = 0; i < nodes.size(); ++i) q[i] = own_values[i].q;
        }
    });
}

void relFastTree::give_workers_own_copies(std::size_t workers)
{
    if (worker_kinds.size() == workers) return;
    worker_kinds.assign(workers, kinds);
    worker_values.assign(workers, values);
}

void relFastTree::take_point_e(double t)
{
    const std::size_t p = ahead_next++;
    if (ahead_errors[p]) std::rethrow_exception(ahead_errors[p]);
    ahead_taken[p] = 1;
    nodes.front().e->value.store(t, ahead_q[p * nodes.size()]);
}

relPointBatch relFastTree::taken_points()
{
    const std::size_t from = ahead_reported;
    ahead_reported = ahead_next;
    return relPointBatch{ahead_times.data() + from, ahead_taken.data() + from, ahead_q.data() + from * nodes.size(),
                         ahead_next - from, nodes.size()};
}

bool relFastTree::evaluated_ahead(double t) const
{
    return ahead_next < ahead_times.size() && bits(ahead_times[ahead_next]) == bits(t);
}

std::vector<int> relFastTree::share_groups() const
{
    std::vector<int> groups;
    groups.reserve(nodes.size());
    for (const Node &n : nodes) groups.push_back(n.kind);
    return groups;
}

void relFastTree::calc_To(double t0, double dt, int threads)
{
    if (threads > 1) {
        search_in_blocks(t0, dt, threads);
    } else {
        search(t0, dt);
    }
    apply_To(t0, dt, threads);
}

// Every node gets a search; elements of one kind have one search between
// them, held by the first of them: the same failure probabilities give the
// same figures. Returns the nodes that hold a search.
std::vector<int> relFastTree::start_searches()
{
    searches.assign(nodes.size(), Search{});
    search_owner.assign(nodes.size(), -1);
    std::vector<int> kind_owner(kinds.size(), -1);
    std::vector<int> active;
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
    return active;
}

// Only the nodes still searching, and the subtrees their results need, are
// evaluated: the nodes in pre-order and their kinds, with what each kind
// must give (need_q, need_bare).
void relFastTree::find_needed(const std::vector<int> &active, Plan &plan, std::vector<int> &needed_kinds,
                              std::vector<int> &active_entries)
{
    for (Kind &k : kinds) k.need_q = k.need_bare = false;
    std::vector<int> needed;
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
    plan = make_plan(needed);
    // The list is in pre-order, ascending: a node's entry is its place there.
    active_entries.clear();
    for (int i : active)
        active_entries.push_back(static_cast<int>(std::lower_bound(needed.begin(), needed.end(), i) - needed.begin()));
}

// One step of a node's two searches at t: n is the node's result there, bare
// its own law's (elements only).
void relFastTree::step_search(Search &s, const NodeValue &n, const BareValue *bare, double t, double dt,
                              long long step) const
{
    const auto all_failed = [&n] { return n.all_failed; };
    if (s.tlim_on) {
        bool stop = true;
        if (n.failed) {
            s.tlim = t;
        } else if (search_ends_at(s.v, t, n.q, dt, step, s.tlim_limit, all_failed, s.reason)) {
            s.tlim = t;
        } else {
            add_to_mttf(s.mttf, n.q, dt);
            stop = false;
        }
        if (stop) {
            s.t_end = t;
            s.tlim_on = false;
        }
    }
    if (s.tolim_on) {
        const double q = bare ? bare->q : n.q;
        const bool failed = bare ? bare->failed : n.failed;
        bool stop = true;
        if (!failed) {
            ++s.stores;
            if (step == 0) {
                s.tv.store(t, q);
                // Judged in apply_To, except for what the earlier value cannot change.
                s.q0 = q;
                s.all_failed0 = n.all_failed;
                s.first_stop = search_must_stop(s.tv, t, dt, step, s.tolim_limit, [] { return false; }) != nullptr;
                stop = s.first_stop;
            } else {
                const char *reason = nullptr;
                stop = search_ends_at(s.tv, t, q, dt, step, s.tolim_limit, all_failed, reason);
            }
        }
        if (stop) {
            s.tolim = t;
            s.tolim_on = false;
        }
    }
}

void relFastTree::search(double t0, double dt)
{
    std::vector<int> active = start_searches();
    Plan needed;
    std::vector<int> needed_kinds, active_entries;
    // The lists change only when a search ends.
    bool changed = true;
    double t = t0;
    // A stop is asked for once a few thousand node results were made since
    // the last time, or at every step where one step makes more.
    std::size_t unchecked = 0;
    for (long long step = 0; !active.empty(); ++step) {
        if (changed) {
            find_needed(active, needed, needed_kinds, active_entries);
            changed = false;
        }
        unchecked += needed.size() + needed_kinds.size();
        if (unchecked >= stop_check_work) {
            check_stop_e();
            unchecked = 0;
        }
        evaluate(t, needed_kinds, needed, kinds, values);
        for (std::size_t a = 0; a < active.size(); ++a) {
            const std::size_t i = static_cast<std::size_t>(active[a]);
            Search &s = searches[i];
            const Node &n = nodes[i];
            const BareValue bare = n.kind >= 0 ? kinds[static_cast<std::size_t>(n.kind)].bare_value() : BareValue{};
            step_search(s, values[static_cast<std::size_t>(active_entries[a])], n.kind >= 0 ? &bare : nullptr, t, dt,
                        step);
            if (!s.searching()) changed = true;
        }
        if (changed) std::erase_if(active, [this](int i) { return !searches[static_cast<std::size_t>(i)].searching(); });
        t = t + dt;
    }
}

// The searches on several threads, block of points after block of points.
// Each block is worked in two rounds: first the points, the threads taking
// them in runs (the needed kinds evaluated and the needed groups combined
// there); then the searches, the threads taking them in runs, each stepped
// through the whole block. Every value is computed by the same operations as
// in search(), so the figures are the same; only the order of the work changes.
void relFastTree::search_in_blocks(double t0, double dt, int threads)
{
    std::vector<int> active = start_searches();
    Plan needed;
    std::vector<int> needed_kinds, active_entries;
    relWorkerPool pool(threads);
    const std::size_t workers = static_cast<std::size_t>(pool.size());
    give_workers_own_copies(workers);
    // What the searches read, point after point: the results of the searching
    // nodes (and their own laws', for elements) at the block's points.
    struct Seen {
        NodeValue node;
        BareValue bare;
    };
    std::vector<Seen> seen;
    std::vector<int> active_kinds;  // the kind of each searching node, -1 for a group
    std::vector<double> times;
    std::size_t block = 0;
    bool changed = true;
    double t = t0;
    for (long long first_step = 0; !active.empty(); first_step += static_cast<long long>(block)) {
        if (changed) {
            find_needed(active, needed, needed_kinds, active_entries);
            for (std::vector<Kind> &own : worker_kinds)
                for (std::size_t j = 0; j < kinds.size(); ++j) {
                    own[j].need_q = kinds[j].need_q;
                    own[j].need_bare = kinds[j].need_bare;
                }
            active_kinds.clear();
            for (int i : active) active_kinds.push_back(nodes[static_cast<std::size_t>(i)].kind);
            // A block holds about 64 Ki node results: few points while many
            // nodes search, many once few are left, so that a block is worth
            // sharing out.
            block = std::clamp<std::size_t>((std::size_t{1} << 16) / std::max<std::size_t>(needed.size(), 1), 16,
                                            std::size_t{1} << 16);
            // Round one writes every entry the searches read before they read it.
            seen.resize(active.size() * block);
            changed = false;
        }
        check_stop_e();
        times.clear();
        for (std::size_t i = 0; i < block; ++i) {
            times.push_back(t);
            t = t + dt;
        }
        const std::size_t searchers = active.size();
        // The points of the block, in runs, to whichever thread is free.
        pool.share(block, block / (8 * workers), [&](int w, std::size_t from, std::size_t to) {
            std::vector<Kind> &own_kinds = worker_kinds[static_cast<std::size_t>(w)];
            std::vector<NodeValue> &own_values = worker_values[static_cast<std::size_t>(w)];
            for (std::size_t p = from; p < to; ++p) {
                evaluate(times[p], needed_kinds, needed, own_kinds, own_values);
                Seen *out = &seen[p * searchers];
                for (std::size_t a = 0; a < searchers; ++a) {
                    out[a].node = own_values[static_cast<std::size_t>(active_entries[a])];
                    if (const int kind = active_kinds[a]; kind >= 0)
                        out[a].bare = own_kinds[static_cast<std::size_t>(kind)].bare_value();
                }
            }
        });
        check_stop_e();
        // The searches through the block, in runs, to whichever thread is free.
        pool.share(searchers, searchers / (8 * workers), [&](int, std::size_t from, std::size_t to) {
            for (std::size_t p = 0; p < block; ++p) {
                const Seen *in = &seen[p * searchers];
                for (std::size_t a = from; a < to; ++a) {
                    Search &s = searches[static_cast<std::size_t>(active[a])];
                    if (!s.searching()) continue;
                    step_search(s, in[a].node, active_kinds[a] >= 0 ? &in[a].bare : nullptr, times[p], dt,
                                first_step + static_cast<long long>(p));
                }
            }
        });
        changed = std::erase_if(active, [this](int i) { return !searches[static_cast<std::size_t>(i)].searching(); }) > 0;
    }
}

void relFastTree::apply_To(double t0, double dt, int threads)
{
    for (std::size_t i = 0; i < nodes.size();) {
        Node &n = nodes[i];
        const Search &s = searches[static_cast<std::size_t>(search_owner[i])];
        relBaseLight &e = *n.e;
        print_to_start(e.index);
        if (s.reason) print_search_stop(e.index, s.t_end, s.reason);
        e.tlim = s.tlim;
        e.mttf = s.mttf;
        finish_tlim_search(e, s.reason, t0);

        // The Tolim search, its first point now seen after the Tlim search's last.
        relValue first = s.v;
        if (s.stores == 0) {
            e.tolim = s.tolim;
            e.value = s.v;
        } else {
            first.store(t0, s.q0);
            const bool stop_at_first =
                s.first_stop || is_saturated(first) || cannot_change_again(first, [&s] { return s.all_failed0; });
            if (stop_at_first) {
                e.tolim = t0;
                e.value = first;
            } else {
                e.tolim = s.tolim;
                e.value = s.stores == 1 ? first : s.tv;
            }
        }
        print_to_end(e.index, s.t_end);
        e.calc_min_spta = spare_parts_need(e, s.t_end);
        if (e.OnCalcTo) e.OnCalcTo(&e);

        // The callback may have filled spare-part counts below this node: its
        // subtree is then searched again with them, as the node walk would.
        if (enable_change_model && spare_parts_changed(i + 1, n.end)) {
            for (relBaseLight *child : e.children) {
                relFastTree sub(*child);
                if (sub.usable()) {
                    sub.calc_To(t0, dt, threads);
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
