// The importance report's rows.
#include "rel_importance_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>

#include "rel_exception.h"
#include "rel_importance.h"
#include "rel_number_format.h"
#include "rel_report_files.h"

namespace rel {

const char *const importance_report_header = "t\tID\tPID\tLabel\tQ\tBirnbaum\tCriticality\tDiagnostic\tRAW\tRRW";

namespace {

void append_cell(std::string &row, const std::optional<double> &v)
{
    row += '\t';
    if (v) append_general6(row, *v);
}

// A label holding a tab or a line end would break the table's rows.
void append_label(std::string &row, const std::string &label)
{
    for (char c : label) row += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

void append_rows(std::string &out, double t, const std::vector<relImportance> &measures)
{
    for (const relImportance &m : measures) {
        append_general6(out, t);
        out += '\t';
        out += std::to_string(m.node->index);
        out += '\t';
        if (m.node->parent) out += std::to_string(m.node->parent->index);
        out += '\t';
        append_label(out, m.node->label);
        append_cell(out, m.q);
        append_cell(out, m.birnbaum);
        append_cell(out, m.criticality());
        append_cell(out, m.diagnostic());
        append_cell(out, m.raw());
        append_cell(out, m.rrw());
        out += '\n';
    }
}

}  // namespace

std::vector<relSkippedTime> write_importance_report_e(const std::string &file_name, relBaseLight &root,
                                                      const std::vector<double> &times, mode_t mode)
{
    relOutputStream file;
    open_report_stream_e(file, file_name, mode);
    std::vector<relSkippedTime> skipped;
    std::string text = importance_report_header;
    text += '\n';
    // The rows go out as they are made, a megabyte at a time: the report of
    // many nodes and times is far larger than the measures of one time.
    constexpr std::size_t chunk = 1 << 20;
    for (double t : times) {
        try {
            append_rows(text, t, importance_e(root, t));
        } catch (const relException &e) {
            std::string reason = e.what();
            if (!e.getmessage().empty()) reason += ": " + e.getmessage();
            skipped.push_back({t, reason});
        }
        if (text.size() >= chunk) {
            file.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    close_output_file_e(file, file_name, report_file_kind);
    return skipped;
}

namespace {

std::vector<std::string> split_tabs(const std::string &line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

// A cell that must hold a number as a whole; empty cells are NaN when allowed.
double number_cell(const std::string &cell, bool empty_allowed, const std::string &where)
{
    if (cell.empty() && empty_allowed) return std::numeric_limits<double>::quiet_NaN();
    char *end = nullptr;
    const double v = std::strtod(cell.c_str(), &end);
    if (cell.empty() || *end != '\0')
        throw relException(relError::model_not_loaded, where + ": \"" + cell + "\" is not a number");
    return v;
}

}  // namespace

std::vector<relImportanceRow> read_importance_report_e(const std::string &file_name)
{
    std::ifstream file(file_name, std::ios::binary);
    if (!file.is_open()) throw relException(relError::model_not_loaded, "Cannot read " + file_name);
    std::string line;
    if (!std::getline(file, line) || line != importance_report_header)
        throw relException(relError::model_not_loaded, file_name + " is not an importance report");
    std::vector<relImportanceRow> rows;
    for (int number = 2; std::getline(file, line); ++number) {
        const std::string where = file_name + " line " + std::to_string(number);
        const auto cells = split_tabs(line);
        if (cells.size() != 10)
            throw relException(relError::model_not_loaded,
                               where + ": " + std::to_string(cells.size()) + " cells, not 10");
        relImportanceRow r;
        r.time = number_cell(cells[0], false, where);
        r.id = static_cast<int>(number_cell(cells[1], false, where));
        r.parent_id = cells[2].empty() ? -1 : static_cast<int>(number_cell(cells[2], false, where));
        r.label = cells[3];
        for (int i = 0; i < 6; ++i) {
            r.cells[i] = cells[static_cast<std::size_t>(4 + i)];
            r.values[i] = number_cell(r.cells[i], true, where);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

double nearest_importance_time(const std::vector<relImportanceRow> &rows, double t)
{
    double kept = rows.empty() ? 0 : rows.front().time;
    for (const relImportanceRow &r : rows)
        if (std::fabs(r.time - t) < std::fabs(kept - t)) kept = r.time;
    return kept;
}

namespace {

void element_indices(const relBaseLight &node, std::set<int> &elements)
{
    if (node.is_element()) elements.insert(node.index);
    for (const relBaseLight *child : node.children) element_indices(*child, elements);
}

}  // namespace

std::vector<const relImportanceRow *> ranked_elements(const std::vector<relImportanceRow> &rows, double time,
                                                      int measure, const relBaseLight &root)
{
    std::set<int> elements;
    element_indices(root, elements);
    std::vector<const relImportanceRow *> ranked;
    for (const relImportanceRow &r : rows)
        if (r.time == time && elements.count(r.id)) ranked.push_back(&r);
    // No measure falls to -1, so -1 puts a value that is not a number last.
    const auto value = [measure](const relImportanceRow *r) {
        return std::isnan(r->values[measure]) ? -1.0 : r->values[measure];
    };
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&value](const relImportanceRow *a, const relImportanceRow *b) { return value(a) > value(b); });
    return ranked;
}

}  // namespace rel
