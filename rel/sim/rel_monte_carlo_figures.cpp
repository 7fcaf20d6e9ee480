/*
 * Turns the merged tally of all experiments into report figures: the system summary, per-element
 * counts for maintained elements, and points of the R(t) and A(t) curves. Unavailability, wait
 * times and first-failure times are summed in the tally as fractions of grid.end. Each mean
 * therefore divides by its count and multiplies back by grid.end.
 */
#include "rel_monte_carlo_figures.h"

#include <cmath>

#include "rel_confidence_interval.h"

namespace rel {

relMcSummary monte_carlo_summary(const relMcGrid &grid, const relMcTally &tally)
{
    relMcSummary s;
    const long long n = tally.experiments;
    s.experiments = n;
    s.events = tally.events;
    const long double u_sum = tally.unavailability.value();
    const long double u_mean = u_sum / n;
    // The squares' sum minus n times the mean's square, in extended precision:
    // both sums are exact, so only the final rounding is lost.
    const double u_var = n > 1 ? static_cast<double>((tally.unavailability_sq.value() - u_sum * u_mean) / (n - 1)) : 0;
    // Availability is one minus the mean unavailability, and the two share a variance, so the
    // unavailability's variance serves its interval.
    s.availability = static_cast<double>(1 - u_mean);
    mean_interval(s.availability, u_var, n, s.availability_low, s.availability_high);

    const long double f_mean = static_cast<long double>(tally.failures) / n;
    const double f_var =
        n > 1 ? static_cast<double>((static_cast<long double>(tally.failures_sq) - tally.failures * f_mean) / (n - 1)) : 0;
    s.failures = static_cast<double>(f_mean);
    mean_interval(s.failures, f_var, n, s.failures_low, s.failures_high);

    // The mean covers only the experiments that had a failure; it is NaN when none did.
    s.first_failure = tally.first_seen > 0 ? static_cast<double>(tally.first_time.value() / tally.first_seen * grid.end)
                                           : std::nan("");
    s.experiments_with_failure = tally.first_seen;
    return s;
}

std::vector<relMcElementFigures> monte_carlo_elements(const relMcStructure &structure, const relMcGrid &grid,
                                                      const relMcTally &tally)
{
    std::vector<relMcElementFigures> out;
    const double n = static_cast<double>(tally.experiments);
    for (std::size_t i = 0; i < structure.elements.size(); ++i) {
        const relMcElement &e = structure.elements[i];
        // Rows are only for maintained elements, but tally.elements stays indexed like
        // structure.elements, hence i.
        if (!e.maintained) continue;
        const relMcElementTally &c = tally.elements[i];
        relMcElementFigures f;
        f.index = e.index;
        f.label = e.label;
        f.spare_parts = e.spare_parts;
        f.repairs = static_cast<double>(c.repairs) / n;
        f.parts_used = static_cast<double>(c.used) / n;
        f.waited = c.needs > 0 ? static_cast<double>(c.waited) / static_cast<double>(c.needs) : std::nan("");
        f.mean_wait = c.waits_ended > 0 ? static_cast<double>(c.wait_time.value() / c.waits_ended * grid.end)
                                        : std::nan("");
        out.push_back(std::move(f));
    }
    return out;
}

relMcCurvePoint curve_point(double t, long long n, long long failed_by, long long down)
{
    relMcCurvePoint p{};
    p.t = t;
    const long long never_failed = n - failed_by;
    const long long up = n - down;
    // R is the share of experiments not yet failed by t, and A the share up at t. failed_by and
    // down arrive as running totals; e.g. n=100, failed_by=3, down=1 gives R=0.97 and A=0.99.
    proportion_interval(never_failed, n, p.r_low, p.r_high);
    proportion_interval(up, n, p.a_low, p.a_high);
    p.r = static_cast<double>(never_failed) / static_cast<double>(n);
    p.a = static_cast<double>(up) / static_cast<double>(n);
    return p;
}

}  // namespace rel
