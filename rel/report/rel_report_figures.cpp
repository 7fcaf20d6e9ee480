#include "rel_report_figures.h"

#include <cmath>

#include "rel_exception.h"

namespace rel {

namespace {

// 1 - Q(t), or 0 when the evaluation fails.
double survival_or_zero(relBaseLight &node, double t)
{
    try {
        double q = 0;
        node.cdf_fail_e(q, t, false);
        return 1 - q;
    } catch (const relException &) {
        return 0;
    }
}

}  // namespace

double availability_factor(relBaseLight &node)
{
    // A node that never surely fails is down for a finite time in an infinite
    // mean life: the factor's limit, 1, not infinity over infinity.
    if (std::isinf(node.mttf) && node.mttf > 0) return 1;
    return node.mttf / (node.mttf + node.get_repair_To() + node.maint->detect + node.maint->coming);
}

relSummaryFigures summary_figures(relBaseLight &node)
{
    relSummaryFigures f;
    f.mttf = node.mttf;
    f.tlim = node.tlim;
    f.tolim = node.tolim;
    if (node.maint) {
        f.maintained = true;
        f.kaf = availability_factor(node);
        f.kspta = node.get_kaf_spta_e();
        f.p_tm = survival_or_zero(node, node.maint->interval);
    }
    f.p1 = survival_or_zero(node, 1.0);
    if (f.maintained) {
        f.kaf_spta = f.kaf * f.kspta;
        f.kiaf = f.p_tm * f.kaf * f.kspta;
        f.kiaf1 = f.p1 * f.kaf * f.kspta;
        f.mttr = node.get_repair_To();
        f.mtbf = node.mttf + f.mttr;
    }
    return f;
}

}  // namespace rel
