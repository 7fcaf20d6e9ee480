#include "rel_monte_carlo_report.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "rel_confidence_interval.h"
#include "rel_exception.h"
#include "rel_number_format.h"
#include "rel_report_files.h"

namespace rel {

namespace {

// Summary figures: nine significant digits; "-" where there is no value.
std::string number(double v)
{
    if (std::isnan(v)) return "-";
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

void write_summary(std::string &out, std::uint64_t seed, const relMcGrid &grid, const relMcTally &tally)
{
    const long long n = tally.experiments;
    const long double u_sum = tally.unavailability.value();
    const long double u_mean = u_sum / n;
    // The squares' sum minus n times the mean's square, in extended precision:
    // both sums are exact, so only the final rounding is lost.
    const double u_var = n > 1 ? static_cast<double>((tally.unavailability_sq.value() - u_sum * u_mean) / (n - 1)) : 0;
    double a_low = 0, a_high = 0;
    mean_interval(static_cast<double>(1 - u_mean), u_var, n, a_low, a_high);

    const long double f_mean = static_cast<long double>(tally.failures) / n;
    const double f_var =
        n > 1 ? static_cast<double>((static_cast<long double>(tally.failures_sq) - tally.failures * f_mean) / (n - 1)) : 0;
    double f_low = 0, f_high = 0;
    mean_interval(static_cast<double>(f_mean), f_var, n, f_low, f_high);

    const double first_mean = tally.first_seen > 0
                                  ? static_cast<double>(tally.first_time.value() / tally.first_seen * grid.end)
                                  : std::nan("");

    char seed_text[32];
    std::snprintf(seed_text, sizeof seed_text, "%" PRIu64, seed);
    out += "Monte Carlo experiments\n";
    out += "Experiments\t" + std::to_string(n) + "\n";
    out += "Seed\t" + std::string(seed_text) + "\n";
    out += "Start\t" + number(grid.start) + "\n";
    out += "End\t" + number(grid.end) + "\n";
    out += "Events\t" + std::to_string(tally.events) + "\n";
    out += "\n";
    out += "\tmean\tlow 95%\thigh 95%\n";
    out += "Availability\t" + number(static_cast<double>(1 - u_mean)) + "\t" + number(a_low) + "\t" + number(a_high) + "\n";
    out += "System failures\t" + number(static_cast<double>(f_mean)) + "\t" + number(f_low) + "\t" + number(f_high) + "\n";
    out += "\n";
    out += "First system failure\t" + number(first_mean) + "\n";
    out += "Experiments with a failure\t" + std::to_string(tally.first_seen) + "\n";
}

void write_elements(std::string &out, const relMcStructure &structure, const relMcGrid &grid, const relMcTally &tally)
{
    bool any = false;
    for (const relMcElement &e : structure.elements) any = any || e.maintained;
    if (!any) return;
    const double n = static_cast<double>(tally.experiments);
    out += "\n";
    out += "Element\tLabel\tSPTA\tRepairs\tSpare parts used\tWaited for a part\tMean wait for a part\n";
    for (std::size_t i = 0; i < structure.elements.size(); ++i) {
        const relMcElement &e = structure.elements[i];
        if (!e.maintained) continue;
        const relMcElementTally &c = tally.elements[i];
        const double waited = c.needs > 0 ? static_cast<double>(c.waited) / static_cast<double>(c.needs) : std::nan("");
        const double wait = c.waits_ended > 0
                                ? static_cast<double>(c.wait_time.value() / c.waits_ended * grid.end)
                                : std::nan("");
        out += std::to_string(e.index) + "\t" + e.label + "\t" + std::to_string(e.spare_parts) + "\t" +
               number(static_cast<double>(c.repairs) / n) + "\t" + number(static_cast<double>(c.used) / n) + "\t" +
               number(waited) + "\t" + number(wait) + "\n";
    }
}

// Rows are written in pieces of about a megabyte: a long grid never sits in memory as text.
void write_table(std::ofstream &file, std::string &out, const relMcGrid &grid, const relMcTally &tally)
{
    out += "\n";
    out += "t\tR\tR_low\tR_high\tA\tA_low\tA_high\n";
    const long long n = tally.experiments;
    long long failed_by = 0;
    long long down = 0;
    for (std::size_t i = 0; i < grid.points.size(); ++i) {
        failed_by += tally.failed_by[i];
        down += tally.down[i];
        const long long never_failed = n - failed_by;
        const long long up = n - down;
        double r_low = 0, r_high = 0, a_low = 0, a_high = 0;
        proportion_interval(never_failed, n, r_low, r_high);
        proportion_interval(up, n, a_low, a_high);
        append_general6(out, grid.points[i]);
        for (double v : {static_cast<double>(never_failed) / static_cast<double>(n), r_low, r_high,
                         static_cast<double>(up) / static_cast<double>(n), a_low, a_high}) {
            out += '\t';
            out += number(v);
        }
        out += '\n';
        if (out.size() > (1 << 20)) {
            file.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace

void write_monte_carlo_report(const std::string &file_name, std::uint64_t seed, const relMcStructure &structure,
                              const relMcGrid &grid, const relMcTally &tally, mode_t mode)
{
    std::string text;
    write_summary(text, seed, grid, tally);
    write_elements(text, structure, grid, tally);
    std::ofstream out;
    open_report_stream_e(out, file_name, mode);
    write_table(out, text, grid, tally);
    out.close();
    if (!out) throw relException(relError::report_not_written, "Cannot write report file " + file_name);
}

}  // namespace rel
