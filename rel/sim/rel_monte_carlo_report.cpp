#include "rel_monte_carlo_report.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "rel_monte_carlo_figures.h"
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
    const relMcSummary m = monte_carlo_summary(grid, tally);
    char seed_text[32];
    std::snprintf(seed_text, sizeof seed_text, "%" PRIu64, seed);
    out += "Monte Carlo experiments\n";
    out += "Experiments\t" + std::to_string(m.experiments) + "\n";
    out += "Seed\t" + std::string(seed_text) + "\n";
    out += "Start\t" + number(grid.start) + "\n";
    out += "End\t" + number(grid.end) + "\n";
    out += "Events\t" + std::to_string(m.events) + "\n";
    out += "\n";
    out += "\tmean\tlow 95%\thigh 95%\n";
    out += "Availability\t" + number(m.availability) + "\t" + number(m.availability_low) + "\t" +
           number(m.availability_high) + "\n";
    out += "System failures\t" + number(m.failures) + "\t" + number(m.failures_low) + "\t" + number(m.failures_high) +
           "\n";
    out += "\n";
    out += "First system failure\t" + number(m.first_failure) + "\n";
    out += "Experiments with a failure\t" + std::to_string(m.experiments_with_failure) + "\n";
}

void write_elements(std::string &out, const relMcStructure &structure, const relMcGrid &grid, const relMcTally &tally)
{
    const std::vector<relMcElementFigures> elements = monte_carlo_elements(structure, grid, tally);
    if (elements.empty()) return;
    out += "\n";
    out += "Element\tLabel\tSPTA\tRepairs\tSpare parts used\tWaited for a part\tMean wait for a part\n";
    for (const relMcElementFigures &e : elements) {
        out += std::to_string(e.index) + "\t" + e.label + "\t" + std::to_string(e.spare_parts) + "\t" +
               number(e.repairs) + "\t" + number(e.parts_used) + "\t" + number(e.waited) + "\t" + number(e.mean_wait) +
               "\n";
    }
}

// Rows are written in pieces of about a megabyte: a long grid never sits in memory as text.
void write_table(relOutputStream &file, std::string &out, const relMcGrid &grid, const relMcTally &tally)
{
    out += "\n";
    out += "t\tR\tR_low\tR_high\tA\tA_low\tA_high\n";
    for_each_curve_point(grid, tally, [&](const relMcCurvePoint &p) {
        append_general6(out, p.t);
        for (double v : {p.r, p.r_low, p.r_high, p.a, p.a_low, p.a_high}) {
            out += '\t';
            out += number(v);
        }
        out += '\n';
        if (out.size() > (1 << 20)) {
            file.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    });
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace

void write_monte_carlo_report(const std::string &file_name, std::uint64_t seed, const relMcStructure &structure,
                              const relMcGrid &grid, const relMcTally &tally, mode_t mode)
{
    std::string text;
    write_summary(text, seed, grid, tally);
    write_elements(text, structure, grid, tally);
    relOutputStream out;
    open_report_stream_e(out, file_name, mode);
    write_table(out, text, grid, tally);
    close_output_file_e(out, file_name, report_file_kind);
}

}  // namespace rel
