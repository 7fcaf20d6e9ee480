// Per-node figures of the To pass (Tlim, MTTF, Tolim, spare-parts need) and
// the on-demand figures of the reports (MTTR, Kaf(spta), maintenance period).
#include "rel_figures.h"

#include <climits>
#include <cmath>
#include <limits>

#include "rel_base_light.h"
#include "rel_exception.h"
#include "rel_output_sink.h"
#include "rel_progress.h"
#include "rel_search.h"
#include "rel_search_cut.h"
#include "rel_small_probability.h"

namespace rel {

namespace {

// Truncation toward zero that stays inside int for any double.
int trunc_to_int(double v)
{
    // NaN maps to 0 and values at or beyond the int range clamp to INT_MAX or INT_MIN; otherwise
    // the cast truncates toward zero, e.g. -2.7 gives -2.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

// Without maintenance the need is 0. Otherwise it is interval / (t / n) / k; e.g. interval 100, t
// 1000, n 4 and no supply give 100 / 250 / 1 = 0.4. An infinite t with a finite interval gives 0.
double spare_parts_need(const relBaseLight &node, double t)
{
    const relMaintenance *m = node.maint;
    if (!m) return 0;
    // k: probability that a supply arrives within one maintenance period.
    double e = 0;
    double k = 1;
    if (m->supply > 0) {
        try {
            // e = exp(-interval / supply); e.g. supply 10 and interval 20 give e ≈ 0.135 and k ≈
            // 0.865. A supply of 0 or less leaves k at 1.
            rel_f_exp_e(e, -(1 / m->supply) * m->interval);
        } catch (const relException &) {
            // the exponential left its raw value in e
        }
        k = 1 - e;
        // Where needs_precise_form(k) holds, expm1 recomputes k without the cancellation of 1 - e
        // when e is near 1.
        if (needs_precise_form(k)) k = -std::expm1(-(1 / m->supply) * m->interval);
    }
    const int n = node.get_count_all();
    return (m->interval / (t / n)) / k;
}

void relBaseLight::calc_Tost_To(double t0, double dt)
{
    tlim = 0;
    mttf = 0;
    value.reset();
    print_to_start(index);
    // A node that does not surely fail gets no search. Its children are still visited, so every
    // node of the subtree receives its figures.
    if (!surely_fails) {
        // Q stays below 1 for good: the mean life and the time limit are infinite.
        tlim = mttf = tolim = std::numeric_limits<double>::infinity();
        search_cut = nullptr;
        mttf_closed_form = false;
        print_to_end(index, t0);
        calc_min_spta = spare_parts_need(*this, tlim);
        if (OnCalcTo) OnCalcTo(this);
        for (relBaseLight *child : children) child->calc_Tost_To(t0, dt);
        return;
    }
    double t = t0;
    const long long limit = search_step_limit(*this, false);
    const char *reason = nullptr;
    // Q is evaluated at t0, t0 + dt, t0 + 2dt and so on. A failing evaluation, or the stop rule of
    // search_ends_at, ends the search with tlim set to that t. Only steps that continue add to the
    // MTTF.
    for (long long steps = 0;; ++steps) {
        check_stop_e();
        double q = 0;
        try {
            cdf_fail_e(q, t, false);
        } catch (const relException &) {
            tlim = t;
            break;
        }
        if (search_ends_at(value, t, q, dt, steps, limit, [&] { return all_elements_failed(*this, t); }, reason)) {
            if (reason) print_search_stop(index, t, reason);
            tlim = t;
            break;
        }
        add_to_mttf(mttf, q, dt);
        t = t + dt;
    }
    finish_tlim_search(*this, reason, t0);
    // Sets tolim for this node and, through its own recursion, for the whole subtree.
    calc_Tostone(t0, dt);
    print_to_end(index, t);

    // After the break, t equals tlim, so the need is taken at the time limit.
    calc_min_spta = spare_parts_need(*this, t);
    if (OnCalcTo) OnCalcTo(this);
    for (relBaseLight *child : children) child->calc_Tost_To(t0, dt);
}

// This is the same stepped search as the Tlim loop, but an element uses its own distribution
// instead of cdf_fail_e. The search prints nothing and adds nothing to the MTTF.
void relBaseLight::calc_Tostone(double t0, double dt)
{
    tolim = 0;
    if (!surely_fails) {
        tolim = std::numeric_limits<double>::infinity();
        for (relBaseLight *child : children) child->calc_Tostone(t0, dt);
        return;
    }
    double t = t0;
    const long long limit = search_step_limit(*this, true);
    for (long long steps = 0;; ++steps) {
        check_stop_e();
        double q = 0;
        try {
            if (is_element()) {
                distr.cdf_e(q, t);
            } else {
                cdf_fail_e(q, t, false);
            }
        } catch (const relException &) {
            tolim = t;
            break;
        }
        // The stop reason is only needed by the call and is then dropped.
        const char *reason = nullptr;
        if (search_ends_at(value, t, q, dt, steps, limit, [&] { return all_elements_failed(*this, t); }, reason)) {
            tolim = t;
            break;
        }
        t = t + dt;
    }
    for (relBaseLight *child : children) child->calc_Tostone(t0, dt);
}

double relBaseLight::get_repair_To()
{
    if (is_element()) {
        if (maint) {
            double qm = 0;
            cdf_fail_e(qm, maint->interval, true);
            const int n = get_count_all();
            // Example: repair 2, n 3, coming 1, detect 1 and qm 0.1 give (6 + 2) * 0.1 = 0.8.
            return (repair_time * n + maint->coming + maint->detect) * qm;
        }
        return repair_time * get_count_all();
    }
    // A group adds its own repair time per count to the sums of its children.
    double mttr = repair_time * count;
    for (relBaseLight *child : children) mttr += child->get_repair_To();
    return mttr;
}

double relBaseLight::get_kaf_spta_e()
{
    if (!is_element()) {
        double k = 1;
        // A group's factor is the product of its children's factors.
        for (relBaseLight *child : children) k *= child->get_kaf_spta_e();
        return k;
    }
    if (!distr.is_exponential_like() || !maint) return 1;
    if (exp_or_spta == 0) {
        if (!enable_change_model) return 1;
        // Takes calc_min_spta from the To pass, truncated; e.g. 2.7 gives 2. These fields are
        // stored, so later calls reuse them.
        exp_or_spta = trunc_to_int(calc_min_spta);
        if (exp_or_spta == 0) return 1;
        auto_change = true;
    }
    if (min_spta == 0 && exp_or_spta > 1 && enable_change_model) {
        // Integer division: 5 gives 1, while 3 or 2 give 0 and set no auto_change.
        min_spta = (exp_or_spta / 2) - 1;
        if (min_spta != 0) auto_change = true;
    }
    double kaf = 0;
    calc_kaf_spta(kaf, 1 / distr.med, count, exp_or_spta, min_spta, trunc_to_int(maint->supply));
    return kaf;
}

double relBaseLight::get_maint_interval() const
{
    // The nearest node up the parent chain that has maintenance supplies the interval; with none,
    // the result is 0.
    for (const relBaseLight *n = this; n; n = n->parent)
        if (n->maint) return n->maint->interval;
    return 0;
}

}  // namespace rel
