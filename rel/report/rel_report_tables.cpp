// The three tables of the main report ("Model:", "Calculation model:" and
// "Maintenance model:"): one row per node in pre-order, every cell made once.
#include "rel_report_tables.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "rel_exception.h"
#include "rel_number_format.h"
#include "rel_report_figures.h"
#include "rel_search_cut.h"

namespace rel {

namespace {

/// printf-style formatting into a string of whatever length the text needs.
std::string format(const char *fmt, ...)
{
    // Measuring with a null buffer uses up the argument list, so a copy is taken first and the
    // second vsnprintf call writes the text from that copy.
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text;
    // A size of 0 (empty text) or a negative one (a formatting error) leaves the result empty.
    if (size > 0) {
        // One extra char holds the terminating null that vsnprintf writes. assign keeps only size
        // chars, so the null stays out of the string.
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, again);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(again);
    return text;
}

/// The text, or a blank cell when the text is exactly the given zero form.
std::string blank_if(const std::string &text, const char *zero) { return text == zero ? std::string(" ") : text; }

const char *const blank = " ";

// A number as the output streams write it by default.
std::string streamed(double v)
{
    std::string s;
    append_general6(s, v);
    return s;
}

/// P(t) = 1 - Q(t) of the node; evaluation errors pass on.
double probability_ok(relBaseLight &node, double t)
{
    // q starts at 0. cdf_fail_e writes Q(t) into it, and any exception it throws reaches the
    // caller.
    double q = 0;
    node.cdf_fail_e(q, t, false);
    return 1 - q;
}

std::string parent_cell(const relBaseLight &node)
{
    // The root has no parent, so its PID cell is a single space.
    return node.parent ? std::to_string(node.parent->index) : std::string(blank);
}

std::vector<std::string> model_cells(const relBaseLight &node)
{
    std::vector<std::string> c;
    c.push_back(std::to_string(node.index));
    c.push_back(parent_cell(node));
    c.push_back(node.operations.show());
    c.push_back(rel_type_to_string(node.type));
    // Counts below 2 leave the cell blank. A voted node is checked before count_and: count 3 with
    // count_k 2 gives "3 (vote 2)", count 4 with count_and gives "4 (and)", any other count 3
    // gives "3".
    if (node.count < 2)
        c.push_back(blank);
    else
        c.push_back(std::to_string(node.count) + (node.count_voted() ? " (vote " + std::to_string(node.count_k) + ")"
                                                  : node.count_and  ? " (and)"
                                                                    : ""));
    c.push_back(node.exp_or_spta == 0 ? std::string(blank) : std::to_string(node.exp_or_spta));
    // Only elements have a distribution. Other nodes get three blanks, so every row keeps the
    // twelve cells that the "Model" headers name.
    if (node.is_element()) {
        c.push_back(rel_type_probability_to_string(node.distr.type));
        c.push_back(streamed(node.distr.med));
        c.push_back(streamed(node.distr.dev));
    } else {
        c.insert(c.end(), 3, blank);
    }
    c.push_back(node.maint ? std::to_string(node.maint->id) : std::string(blank));
    // A repair time that rounds to "0.0" is blanked, so both 0 and 0.04 give a blank cell while
    // 0.05 gives "0.1".
    c.push_back(blank_if(format("%0.1f", node.repair_time), "0.0"));
    c.push_back(node.get_label());
    return c;
}

std::vector<std::string> calc_cells(relBaseLight &node)
{
    std::vector<std::string> c;
    c.push_back(std::to_string(node.index));
    c.push_back(parent_cell(node));
    // "%0.f" rounds to a whole number, so an interval of 0.4 prints "0" and is blanked. P(Tm) is
    // evaluated only when tm is exactly nonzero.
    const double tm = node.get_maint_interval();
    c.push_back(blank_if(format("%0.f", tm), "0"));
    c.push_back(tm != 0 ? format("%0.4f", probability_ok(node, tm)) : std::string(blank));
    // P(1), P(720) and P(2160) are always evaluated. These calls are not caught, so a failure ends
    // the whole row.
    for (double t : {1.0, 720.0, 2160.0}) c.push_back(format("%0.4f", probability_ok(node, t)));
    if (node.maint) {
        // Kiaf and Kiaf(1): a failing evaluation only blanks its own cell.
        for (double t : {node.maint->interval, 1.0}) {
            std::string cell = blank;
            try {
                const double p = probability_ok(node, t);
                cell = format("%0.4f", p * availability_factor(node) * node.get_kaf_spta_e());
            } catch (const relException &) {
            }
            c.push_back(cell);
        }
        // Kaf. (Kaf(spta) × Kaf) and Kaf are outside the try block, so an error from
        // get_kaf_spta_e passes on to the caller.
        const double kaf = availability_factor(node);
        c.push_back(format("%0.4f", node.get_kaf_spta_e() * kaf));
        c.push_back(format("%0.4f", kaf));
    } else {
        // Without a maintenance system, Kiaf, Kiaf(1) and Kaf. are single spaces, while the Kaf
        // cell is an empty string.
        c.insert(c.end(), {blank, blank, blank, ""});
    }
    c.push_back(format("%.0f", node.mttf) + mttf_mark(node));
    // MTBF = MTTF + get_repair_To(). It is written only for a node that has a maintenance system
    // and a positive repair time.
    if (node.maint && node.repair_time > 0)
        c.push_back(format("%.0f", node.mttf + node.get_repair_To()) + mttf_mark(node));
    else
        c.push_back(blank);
    c.push_back(format("%.0f", node.tlim) + tlim_mark(node));
    c.push_back(node.label);
    return c;
}

// Precondition: node.maint is set. node_table_cells and show_maint call this only for nodes that
// have a maintenance system.
std::vector<std::string> maint_cells(relBaseLight &node)
{
    const bool element = node.is_element();
    // SPTA cells apply only to elements whose exp_or_spta is nonzero.
    const bool spta = element && node.exp_or_spta != 0;
    std::vector<std::string> c;
    c.push_back(std::to_string(node.index));
    c.push_back(parent_cell(node));
    // The name is left-aligned and padded to 20 chars. The header in node_table_shape pads to 20
    // chars in automatic mode and 15 otherwise.
    c.push_back(format("%-20s", node.maint->label.c_str()));
    c.push_back(streamed(node.maint->interval));
    c.push_back(streamed(node.maint->detect));
    c.push_back(streamed(node.maint->coming));
    c.push_back(element ? streamed(node.maint->supply) : std::string(blank));
    c.push_back(blank_if(format("%0.1f", node.get_repair_To()), "0.0"));
    c.push_back(element ? format("%0.2f", node.calc_min_spta) : std::string(blank));
    // Kaf is written for every non-element and for every SPTA element; an element without SPTA
    // gets a blank.
    c.push_back(!element || spta ? format("%0.4f", node.get_kaf_spta_e()) : std::string(blank));
    if (spta) {
        c.push_back(format("%d", node.exp_or_spta));
        // In floating point: a count of 0 gives an infinite share, not a crash.
        c.push_back(format(" %0.1f", static_cast<double>(node.exp_or_spta) / node.count * 100));
        // A replenishment threshold of 0 is blanked.
        c.push_back(blank_if(format("%d", node.min_spta), "0"));
    } else {
        c.insert(c.end(), 3, blank);
    }
    c.push_back(node.label);
    return c;
}

// Cells are joined by the separator, with none before the first cell or after the last, and the
// line ends after the last cell.
void write_row(relOutputStream &report, const std::vector<std::string> &cells, const std::string &sep)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) report << sep;
        report << cells[i];
    }
    report << std::endl;
}

}  // namespace

// The maintenance case breaks out to the return after the switch, so any value other than model or
// calculation gets the maintenance shape.
relNodeTableShape node_table_shape(relNodeTable table, bool automatic)
{
    switch (table) {
    case relNodeTable::model:
        return {"Model",
                {"ID", "PID", "OID", "Type", "Count", "SPTA", "Prob.", "Med.", "Dev.", "MID", "MTTR", "Label"},
                {"MTTR - one element."}};
    case relNodeTable::calculation:
        return {"Calculation model",
                {"ID", "PID", "Tm", "P(Tm)", "P(1)", "P(720)", "P(2160)", "Kiaf", "Kiaf(1)", "Kaf.", "Kaf", "MTTF",
                 "MTBF", "Tlim", "Label"},
                {"Tm - Maintenance period.", "Kiaf = Kaf. x P(Tm)", "Kiaf(1) = Kaf. x P(1)", "Kaf. = Kaf x Kaf(spta).",
                 "Kaf - availability factor (MTTF/MTBF).", "MTBF = MTTF+MTTR", "Tlim - ω(t)=0 "}};
    case relNodeTable::maintenance:
        break;
    }
    return {"Maintenance model",
            {"ID", "PID", format(automatic ? "%-20s" : "%-15s", "Name"), "Period", "Detect", "MTTA", "Sypply", "MTTR",
             "Cspta", "Kaf", "SPTA", "SPTA%", "Limit", "Element"},
            {"Cspta - calculation count SPTA.", "Kaf - availability factor SPTA.",
             "Limit - replenishment threshold SPTA", "MTTR = (MTTR(one) х Count + Detect + MTTA) х (1-P(Tm))"}};
}

// As in node_table_shape, any value other than model or calculation falls through to the
// maintenance row.
std::optional<std::vector<std::string>> node_table_cells(relNodeTable table, relBaseLight &node)
{
    switch (table) {
    case relNodeTable::model:
        return model_cells(node);
    case relNodeTable::calculation:
        return calc_cells(node);
    case relNodeTable::maintenance:
        break;
    }
    // A node without a maintenance system has no maintenance row. for_each_node_row still visits
    // its children.
    if (!node.maint) return std::nullopt;
    return maint_cells(node);
}

// The node's own row comes before its children's rows (pre-order), and the recursion goes as deep
// as the tree.
void for_each_node_row(relNodeTable table, relBaseLight &root,
                       const std::function<void(const relBaseLight &, const std::vector<std::string> &)> &row)
{
    if (const auto cells = node_table_cells(table, root)) row(root, *cells);
    for (relBaseLight *child : root.children) for_each_node_row(table, *child, row);
}

std::vector<ReportTable> main_report_head_tables(const relModelingLight &model, bool automatic, int precision,
                                                 double end, double delta)
{
    std::vector<ReportTable> tables;
    ReportTable grid{"Settings", {"Name", "Value"}, {}};
    // The "Sim." row appears only in the automatic grid's report.
    if (automatic) grid.rows.push_back({"Sim.", "auto (prec.:" + std::to_string(precision) + ")"});
    grid.rows.push_back({"Start", streamed(model.start_time)});
    grid.rows.push_back({"End", streamed(end)});
    grid.rows.push_back({"Delta", streamed(delta)});
    // An operation number of -1 leaves out the "Operat." row. Operation 2 labelled X is written as
    // "2 (X) or null".
    if (automatic && model.operation != -1) {
        // No operation with the selected index: the parentheses stay empty.
        const relOperation *selected = model.operations.find(model.operation);
        grid.rows.push_back({"Operat.", std::to_string(model.operation) + " (" +
                                            (selected ? selected->label : std::string()) + ") or null"});
    }
    tables.push_back(std::move(grid));
    // Each catalogue table appears only when it has entries, always in this order: maintenance
    // systems, extra report options, operations.
    if (!model.maintenances.empty()) {
        ReportTable t{"Maintenance system", {"MID", "Interv.", "Detect", "MTTA", "Sypply", "Label"}, {}};
        for (const relMaintenance *m : model.maintenances)
            t.rows.push_back({std::to_string(m->id), streamed(m->interval), streamed(m->detect), streamed(m->coming),
                              streamed(m->supply), m->label});
        tables.push_back(std::move(t));
    }
    if (!model.prints.empty()) {
        ReportTable t{"Extra options for reports", {"Type", "t", "Label"}, {}};
        for (const relPrint *p : model.prints)
            t.rows.push_back({rel_type_print_to_string(p->type), streamed(p->time), p->label});
        tables.push_back(std::move(t));
    }
    if (!model.operations.empty()) {
        ReportTable t{"Operations", {"OID", "Label"}, {}};
        for (const relOperation *o : model.operations) t.rows.push_back({std::to_string(o->index), o->label});
        tables.push_back(std::move(t));
    }
    return tables;
}

void relBaseLight::show_model(relOutputStream &report)
{
    // When the report is not open no row is written, but the walk still goes through all children.
    if (report.is_open()) write_row(report, model_cells(*this), separator);
    for (relBaseLight *child : children) child->show_model(report);
}

void relBaseLight::show_calc(relOutputStream &report)
{
    // When the report is closed, calc_cells is never called, so no evaluation is run and no
    // evaluation error can be thrown.
    if (report.is_open()) write_row(report, calc_cells(*this), separator);
    for (relBaseLight *child : children) child->show_calc(report);
}

void relBaseLight::show_maint(relOutputStream &report)
{
    // This repeats the rule from node_table_cells: only nodes with a maintenance system get a row.
    if (report.is_open() && maint) write_row(report, maint_cells(*this), separator);
    for (relBaseLight *child : children) child->show_maint(report);
}

}  // namespace rel
