#pragma once
// The cut-set report "<model file>.cutsets.txt": the minimal cut sets of the
// root at one time, their counts by order, their rare-event sum beside the
// root's exact Q, and one tab-separated row per set, largest probability
// first, with its events one per column.
#include <string>

#include <sys/types.h>

#include "rel_cut_sets.h"

namespace rel {

/// The report's text: "Cut sets\tN", "Order k\tcount" per order present,
/// "Rare-event sum\tS", "Exact Q\tQ", the header row "Rank\tOrder\tProbability\t
/// Share\tEvents" and the rows. A set's share is its part of the rare-event sum.
std::string cut_set_report_text(const relCutSets &sets, double exact_q);

/// Writes the report of the sets (made at t) in a new file of that name with
/// the mode (see output_mode_for); exact Q is root's failure probability at
/// t. relException 52 when the file cannot be written.
void write_cut_set_report_e(const std::string &file_name, const relCutSets &sets, relBaseLight &root, double t,
                            mode_t mode = 0666);

}  // namespace rel
