#pragma once
// The Monte Carlo report "<model file>.mc.txt": a summary, a table per
// maintained element and the tab-separated table of R(t) and A(t) with their
// 95 % intervals on the run's time grid.
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

#include "rel_monte_carlo_grid.h"
#include "rel_monte_carlo_structure.h"
#include "rel_monte_carlo_tally.h"
#include "rel_report_files.h"  // monte_carlo_report_name
#include "rel_report_reading.h"

namespace rel {

/// The report's tables before its curve table, cells as written: the
/// summary (titled "Monte Carlo experiments", a name and a value a row), the
/// two figures with their 95 % intervals (columns "", "mean", "low 95%",
/// "high 95%"), the first failure (a name and a value a row) and, when the
/// model has maintained elements, their table.
std::vector<ReportTable> monte_carlo_report_tables(std::uint64_t seed, const relMcStructure &structure,
                                                   const relMcGrid &grid, const relMcTally &tally);

/// Writes the report of the merged tally into a new file_name with the mode
/// (see output_mode_for); throws relException 52 when the file cannot be
/// created or written.
void write_monte_carlo_report(const std::string &file_name, std::uint64_t seed, const relMcStructure &structure,
                              const relMcGrid &grid, const relMcTally &tally, mode_t mode = 0666);

}  // namespace rel
