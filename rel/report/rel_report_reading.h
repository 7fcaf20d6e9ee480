#pragma once
// Reading the report files back: the main report split into its tables, an
// element file into its summary block and its rows, and the curves of those rows.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rel_plot.h"

namespace rel {

class relModelingLight;

/// The labels the reports of a calculation hold, as the model that was
/// calculated holds them: the readers that take them find each label's bytes
/// where the report writes one and keep them as one cell, so a line break or
/// a separator inside a label starts no line, no row and no cell. A report
/// that does not hold the expected label where one stands was written for
/// another model: those readers refuse it (relException 35) rather than guess
/// where its label ends.
struct ReportLabels {
    struct Node {
        std::string label;
        std::string tree_label;             ///< the "Model:" table's indented form
        std::optional<std::string> parent;  ///< the parent's label; none for the root
        std::optional<std::string> maint;   ///< the maintenance system's label
        /// The extra report parameters of its element file: label, and
        /// whether the line needs a maintenance system (Koaf(t)).
        std::vector<std::pair<std::string, bool>> prints;
        std::map<int, std::string> operations;  ///< by operation number
    };
    std::map<int, Node> nodes;                 ///< by node number
    std::map<int, std::string> maintenances;   ///< by maintenance system number
    std::vector<std::string> prints;           ///< in catalogue order
    std::map<int, std::string> operations;     ///< by operation number
};
/// The labels of a model's reports, its nodes numbered as the engine numbers them.
ReportLabels report_labels(const relModelingLight &model);

/// A table of a report: a title, the column headers and the rows as written.
struct ReportTable {
    std::string title;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

/// The cells of a report line. A separator at the end of the line closes the
/// last cell and adds no empty one; an empty separator gives the line as one cell.
std::vector<std::string> split_report_line(std::string_view line, std::string_view separator);

/// The number a cell holds, "nan", "-nan" and "inf" included; none when the
/// cell is not a number as a whole (leading and trailing blanks aside).
std::optional<double> report_number(std::string_view cell);

/// A figure the reports mark as not reached, "1000 (not reached: <reason>; a
/// lower bound)": the number and the reason.
struct NotReachedFigure {
    double lower_bound;
    std::string reason;
};
/// The figure of a cell that carries the mark; none for any other cell.
std::optional<NotReachedFigure> not_reached_figure(std::string_view cell);

/// The tables of a main report: the grid lines at the top ("Settings"), then
/// every section that starts with a title line ending in ':' followed by a
/// header line; a section's rows end at an empty line or a line without the
/// separator (the legend lines).
std::vector<ReportTable> main_report_tables(std::string_view text, std::string_view separator);
/// The same tables, each label taken whole where the report writes it
/// (every cell of the catalogue and node tables that holds one, the
/// operation of the "Operat." line).
std::vector<ReportTable> main_report_tables(std::string_view text, std::string_view separator,
                                            const ReportLabels &labels);

/// The sequential acceptance-test plan at the end of a main report, from its
/// title line "Sequential control parameters:": the blocks of lines between
/// empty lines, in order the diagram, the names of its lines, the plan's
/// values (name and value as written) and the legend.
struct SequentialPlanReport {
    std::string diagram;               ///< its lines, each ended by a line feed
    std::vector<std::string> lines;    ///< "l - reject line", ...
    ReportTable values;                ///< columns "Name", "Value"
    std::vector<std::string> legend;   ///< the explanations after the values
};
/// The plan of a main report; none when the report holds none.
std::optional<SequentialPlanReport> sequential_plan(std::string_view text, std::string_view separator);

/// An element file: the summary block as a table of name and value, and the rows.
struct ElementReport {
    ReportTable summary;  ///< columns "Name", "Value"
    ReportTable rows;     ///< columns t, p(t), q(t), ω(t), λ(t)
    std::string label;    ///< the "Label" line's value
};
ElementReport parse_element_report(std::string_view text, std::string_view separator);
/// The element file of the node with that number, each label taken whole
/// where the file writes it (the "PID", "Label", "Maint." and "OID" lines
/// and the lines of the extra report parameters).
ElementReport parse_element_report(std::string_view text, std::string_view separator, const ReportLabels &labels,
                                   int index);
/// Reads and parses an element file; relException 35 when it cannot be read.
ElementReport read_element_report(const std::string &file_name, std::string_view separator);
/// Reads and parses the element file of the node with that number with the
/// labels; relException 35 when it cannot be read or does not match them.
ElementReport read_element_report(const std::string &file_name, std::string_view separator,
                                  const ReportLabels &labels, int index);

/// The value of a line of an element file's summary block ("MTTF", "Kaf.",
/// "MTBF", ...) as written; none when the block has no such line.
std::optional<std::string> summary_value(const ElementReport &report, std::string_view name);

/// A figure of a Monte Carlo report with its 95 % interval.
struct IntervalFigure {
    double mean = 0;
    double low = 0;
    double high = 0;
};
/// The summary at the top of a Monte Carlo report ("<model file>.mc.txt",
/// tab-separated): its settings and its two figures with their intervals.
struct MonteCarloSummary {
    std::optional<double> experiments;
    std::optional<double> seed;
    std::optional<double> start;
    std::optional<double> end;
    std::optional<IntervalFigure> availability;     ///< mean availability over [start, end]
    std::optional<IntervalFigure> system_failures;  ///< mean number of system failures in [start, end)
};
/// Reads the summary of a Monte Carlo report's text; what the text lacks stays empty.
MonteCarloSummary monte_carlo_summary(std::string_view report_text);

/// The legend entry of a node's curve: "[index] label".
std::string node_curve_name(int index, const std::string &label);

/// The quantities of an element file's rows.
enum class ReportQuantity { p = 1, q = 2, omega = 3, lambda = 4 };
/// The name of a quantity as the column header writes it: "P(t)", "Q(t)", "ω(t)", "λ(t)".
std::string quantity_name(ReportQuantity q);
/// The curve of a quantity over t, one point per row (a cell that is not a number gives NaN).
PlotSeries report_curve(const ReportTable &rows, ReportQuantity q, const std::string &name);

}  // namespace rel
