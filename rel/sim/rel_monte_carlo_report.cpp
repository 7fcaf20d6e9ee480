/*
 * Writes the Monte Carlo report. monte_carlo_report_tables turns the merged tally into text cells,
 * and write_tables lays them out as tab-separated blocks in one string. write_monte_carlo_report
 * opens the file and passes that string to write_table, which appends the R(t) and A(t) rows and
 * writes the buffer in pieces. The summary tables thus reach the file first, with the first flush
 * or the final write.
 */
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
    // NaN marks a figure with nothing to divide by, e.g. the first failure when no experiment had
    // one.
    if (std::isnan(v)) return "-";
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// The tables as the report writes them: a block after an empty line, its
// title, its column headers and its rows, tab-separated.
void write_tables(std::string &out, const std::vector<ReportTable> &tables)
{
    const auto line = [&out](const std::vector<std::string> &cells) {
        // Cells are joined by tabs with none trailing; an empty cell still keeps its column, as in
        // the interval table's first header.
        for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
        out += "\n";
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // A blank line separates tables, with none before the first. An empty title or column list
        // writes no line.
        if (i) out += "\n";
        if (!tables[i].title.empty()) out += tables[i].title + "\n";
        if (!tables[i].columns.empty()) line(tables[i].columns);
        for (const auto &row : tables[i].rows) line(row);
    }
}

// Rows are written in pieces of about a megabyte: a long grid never sits in memory as text.
void write_table(relOutputStream &file, std::string &out, const relMcGrid &grid, const relMcTally &tally)
{
    // The curve table follows the other tables after a blank line, under its fixed header.
    out += "\n";
    out += "t\tR\tR_low\tR_high\tA\tA_low\tA_high\n";
    for_each_curve_point(grid, tally, [&](const relMcCurvePoint &p) {
        append_general6(out, p.t);
        for (double v : {p.r, p.r_low, p.r_high, p.a, p.a_low, p.a_high}) {
            out += '\t';
            out += number(v);
        }
        out += '\n';
        // Past 1 MiB (1,048,576 bytes) the buffer is written and cleared. The write after the loop
        // sends the rest, which is everything for a short grid.
        if (out.size() > (1 << 20)) {
            file.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    });
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace

std::vector<ReportTable> monte_carlo_report_tables(std::uint64_t seed, const relMcStructure &structure,
                                                   const relMcGrid &grid, const relMcTally &tally)
{
    const relMcSummary m = monte_carlo_summary(grid, tally);
    char seed_text[32];
    // PRIu64 matches uint64_t on every platform.
    std::snprintf(seed_text, sizeof seed_text, "%" PRIu64, seed);
    std::vector<ReportTable> tables;
    tables.push_back({"Monte Carlo experiments",
                      {},
                      {{"Experiments", std::to_string(m.experiments)},
                       {"Seed", seed_text},
                       {"Start", number(grid.start)},
                       {"End", number(grid.end)},
                       {"Events", std::to_string(m.events)}}});
    tables.push_back({"",
                      {"", "mean", "low 95%", "high 95%"},
                      {{"Availability", number(m.availability), number(m.availability_low), number(m.availability_high)},
                       {"System failures", number(m.failures), number(m.failures_low), number(m.failures_high)}}});
    tables.push_back({"",
                      {},
                      {{"First system failure", number(m.first_failure)},
                       {"Experiments with a failure", std::to_string(m.experiments_with_failure)}}});
    const std::vector<relMcElementFigures> elements = monte_carlo_elements(structure, grid, tally);
    // The element table appears only when some element is maintained.
    if (!elements.empty()) {
        ReportTable t{"",
                      {"Element", "Label", "SPTA", "Repairs", "Spare parts used", "Waited for a part",
                       "Mean wait for a part"},
                      {}};
        for (const relMcElementFigures &e : elements)
            t.rows.push_back({std::to_string(e.index), e.label, std::to_string(e.spare_parts), number(e.repairs),
                              number(e.parts_used), number(e.waited), number(e.mean_wait)});
        tables.push_back(std::move(t));
    }
    return tables;
}

void write_monte_carlo_report(const std::string &file_name, std::uint64_t seed, const relMcStructure &structure,
                              const relMcGrid &grid, const relMcTally &tally, mode_t mode)
{
    std::string text;
    write_tables(text, monte_carlo_report_tables(seed, structure, grid, tally));
    relOutputStream out;
    open_report_stream_e(out, file_name, mode);
    write_table(out, text, grid, tally);
    close_output_file_e(out, file_name, report_file_kind);
}

}  // namespace rel
