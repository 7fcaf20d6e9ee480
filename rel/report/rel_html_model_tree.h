#pragma once
// The element tree in an HTML document: one table row per node in pre-order,
// indented by its depth, with its number, kind (a vote group with its k of n
// children), failure law and parameters, counts (how the units combine: in
// series, in parallel or voted k of n, and their common-cause beta), spare
// parts, maintenance and operations.
#include <ostream>
#include <string>

#include "rel_base_light.h"

namespace rel {

/// Writes the table of the subtree to out, row by row; each row has the id "node-<number>".
void write_html_model_tree(std::ostream &out, const relBaseLight &root);

/// The table as one text.
std::string html_model_tree(const relBaseLight &root);

/// The Count cell: "1", "3 (or)" (in series: any unit's failure fails the
/// node), "3 (and)" (in parallel: all must fail), "2 of 3 (vote)", each with
/// ", common cause β 0.1" when the units share a common cause.
std::string html_count_text(const relBaseLight &node);

}  // namespace rel
