#pragma once
// The cells of the main report's three node tables ("Model", "Calculation
// model", "Maintenance model"): the one place each cell is computed, for the
// text report (relBaseLight::show_model, show_calc, show_maint) and for the
// HTML report, which shows every cell as the text report writes it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rel_base_light.h"
#include "rel_modeling_light.h"
#include "rel_report_reading.h"

namespace rel {

enum class relNodeTable { model, calculation, maintenance };

/// A node table's title as the report heads it (without its colon), its
/// column headers and the legend lines after its rows.
struct relNodeTableShape {
    std::string title;
    std::vector<std::string> columns;
    std::vector<std::string> legend;
};
/// automatic: the automatic grid's report, whose maintenance table pads its
/// name column wider.
relNodeTableShape node_table_shape(relNodeTable table, bool automatic);

/// The cells of the node's row, as the text report writes them between its
/// separators; none for a node the table has no row for (the maintenance
/// table: a node without a maintenance system). The calculation table's
/// evaluation errors pass on.
std::optional<std::vector<std::string>> node_table_cells(relNodeTable table, relBaseLight &node);

/// Calls row(node, cells) for every row of the table, nodes in pre-order.
void for_each_node_row(relNodeTable table, relBaseLight &root,
                       const std::function<void(const relBaseLight &, const std::vector<std::string> &)> &row);

/// The main report's tables before the node tables, cells as the report
/// writes them: "Settings", the grid (a name and a value a line: the
/// automatic search, start, end, step and the operation it was run for),
/// then the catalogues that have entries ("Maintenance system", "Extra
/// options for reports", "Operations"). end and delta: the grid shown.
std::vector<ReportTable> main_report_head_tables(const relModelingLight &model, bool automatic, int precision,
                                                 double end, double delta);

}  // namespace rel
