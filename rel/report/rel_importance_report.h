#pragma once
// The importance report "<model file>.importance.txt": the measures of every
// node at chosen time points, one tab-separated row per node and time.
#include <limits>
#include <string>
#include <vector>

#include <sys/types.h>

#include "rel_base_light.h"
#include "rel_cut_sets.h"

namespace rel {

/// A time whose evaluation failed: its rows are missing from the report.
struct relSkippedTime {
    double time = 0;
    std::string reason;  ///< the evaluation error's text
};

/// One row of the report as read back: the cells as written, and the numbers
/// of the measure cells (NaN for an empty cell).
struct relImportanceRow {
    double time = 0;
    int id = 0;
    int parent_id = -1;  ///< -1 for the root
    std::string label;
    std::string cells[6];  ///< Q, Birnbaum, Criticality, Diagnostic, RAW, RRW as written
    double values[6] = {};
    /// The Fussell-Vesely cell as written and its number (NaN when empty or absent).
    std::string fussell_vesely_cell;
    double fussell_vesely = std::numeric_limits<double>::quiet_NaN();
};

/// The header line, without its line end.
extern const char *const importance_report_header;
/// The column added at the end of the header and of every row when the
/// report is written with cut sets.
extern const char *const fussell_vesely_column;

/// Writes the report of the tree at the times, in the given order, nodes in
/// pre-order, in a new file of that name with the mode (see output_mode_for).
/// Throws relException 52 when the file cannot be created or written; a time
/// at which the tree cannot be evaluated is left out and returned. kept (may
/// be null) receives every row written, as read_importance_report_e would
/// read it back. With cut_sets (the root's minimal cut sets) every row has
/// the node's Fussell-Vesely importance (rel_fussell_vesely.h) at its time
/// in one more column.
std::vector<relSkippedTime> write_importance_report_e(const std::string &file_name, relBaseLight &root,
                                                      const std::vector<double> &times, mode_t mode = 0666,
                                                      std::vector<relImportanceRow> *kept = nullptr,
                                                      const relCutSets *cut_sets = nullptr);

/// The rows write_importance_report_e writes, without a file; a time at which
/// the tree cannot be evaluated is left out and added to skipped.
std::vector<relImportanceRow> importance_rows_e(relBaseLight &root, const std::vector<double> &times,
                                                std::vector<relSkippedTime> &skipped);

/// Reads a report written by write_importance_report_e; throws relException
/// 35 (its detail naming the file and what is wrong) when the file cannot be
/// read or is not such a report (with or without the Fussell-Vesely column).
std::vector<relImportanceRow> read_importance_report_e(const std::string &file_name);

/// The time of the rows nearest t (the first of two as near); 0 when there are no rows.
double nearest_importance_time(const std::vector<relImportanceRow> &rows, double t);

/// The rows at that time of the tree's elements, by one measure (0 Q, 1
/// Birnbaum, 2 Criticality, 3 Diagnostic, 4 RAW, 5 RRW), highest first;
/// equal values keep the report's order, and rows whose value is not a number
/// come last.
std::vector<const relImportanceRow *> ranked_elements(const std::vector<relImportanceRow> &rows, double time,
                                                      int measure, const relBaseLight &root);

}  // namespace rel
