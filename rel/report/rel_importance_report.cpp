// The importance report's rows.
#include "rel_importance_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <limits>
#include <set>
#include <unordered_map>

#include "rel_exception.h"
#include "rel_fussell_vesely.h"
#include "rel_importance.h"
#include "rel_number_format.h"
#include "rel_report_files.h"

namespace rel {

// Ten tab-separated columns. The reader compares its first line to this text exactly, with or
// without the Fussell-Vesely column after a tab.
const char *const importance_report_header = "t\tID\tPID\tLabel\tQ\tBirnbaum\tCriticality\tDiagnostic\tRAW\tRRW";
const char *const fussell_vesely_column = "Fussell-Vesely";

namespace {

// A measure's cell as written, and the number it reads back as (NaN for an empty cell).
void set_cell(relImportanceRow &r, int i, const std::optional<double> &v)
{
    r.cells[i].clear();
    if (v) append_general6(r.cells[i], *v);
    // The number is parsed back from the written cell rather than kept as computed, so values
    // match what read_importance_report_e parses from the file.
    r.values[i] = v ? std::strtod(r.cells[i].c_str(), nullptr) : std::numeric_limits<double>::quiet_NaN();
}

// A label holding a tab or a line end would break the table's rows.
std::string row_label(const std::string &label)
{
    std::string out = label;
    for (char &c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

// The rows of one time, as the report writes them and reads them back.
void add_rows(std::vector<relImportanceRow> &rows, double t, const std::vector<relImportance> &measures)
{
    std::string time_text;
    append_general6(time_text, t);
    // The time is rounded through its written form as well, so row.time equals the value read back
    // and ranked_elements' exact comparison of times holds for both.
    const double time = std::strtod(time_text.c_str(), nullptr);
    for (const relImportance &m : measures) {
        relImportanceRow r;
        r.time = time;
        r.id = m.node->index;
        // The root gets -1, which append_row writes as an empty PID cell.
        r.parent_id = m.node->parent ? m.node->parent->index : -1;
        r.label = row_label(m.node->label);
        // The cell indexes fix the column order Q, Birnbaum, Criticality, Diagnostic, RAW, RRW.
        // They are also the measure numbers that ranked_elements takes.
        set_cell(r, 0, m.q);
        set_cell(r, 1, m.birnbaum_measure());
        set_cell(r, 2, m.criticality());
        set_cell(r, 3, m.diagnostic());
        set_cell(r, 4, m.raw());
        set_cell(r, 5, m.rrw());
        rows.push_back(std::move(r));
    }
}

// The rows (all of time t) get their nodes' Fussell-Vesely importance.
void add_fussell_vesely_e(std::vector<relImportanceRow> &rows, relFussellVesely &fv,
                          const std::unordered_map<int, const relBaseLight *> &nodes, double t)
{
    for (relImportanceRow &r : rows) {
        const auto it = nodes.find(r.id);
        // A row whose id is not in the tree's map, or whose value is absent, keeps an empty cell
        // and NaN.
        const std::optional<double> v = it == nodes.end() ? std::nullopt : fv.at_e(*it->second, t);
        if (!v) continue;
        append_general6(r.fussell_vesely_cell, *v);
        r.fussell_vesely = std::strtod(r.fussell_vesely_cell.c_str(), nullptr);
    }
}

void index_nodes(const relBaseLight &node, std::unordered_map<int, const relBaseLight *> &nodes)
{
    // Maps each index to its node over the whole tree; emplace keeps the first node of a repeated
    // index.
    nodes.emplace(node.index, &node);
    for (const relBaseLight *child : node.children) index_nodes(*child, nodes);
}

void append_row(std::string &out, const relImportanceRow &r, bool with_fussell_vesely)
{
    append_general6(out, r.time);
    out += '\t';
    out += std::to_string(r.id);
    out += '\t';
    // A negative parent id leaves the PID cell empty.
    if (r.parent_id >= 0) out += std::to_string(r.parent_id);
    out += '\t';
    out += r.label;
    for (const std::string &cell : r.cells) {
        out += '\t';
        out += cell;
    }
    // The extra cell is written only when the header has the Fussell-Vesely column, so every row
    // has as many cells as the header.
    if (with_fussell_vesely) {
        out += '\t';
        out += r.fussell_vesely_cell;
    }
    out += '\n';
}

// The rows of one time appended to rows; a time that cannot be evaluated goes to skipped.
void rows_at(std::vector<relImportanceRow> &rows, relBaseLight &root, double t, std::vector<relSkippedTime> &skipped)
{
    try {
        // importance_e runs before add_rows, so a relException from it adds no rows for t. Such a
        // time is only recorded, with the error's text and its message when there is one.
        add_rows(rows, t, importance_e(root, t));
    } catch (const relException &e) {
        std::string reason = e.what();
        if (!e.getmessage().empty()) reason += ": " + e.getmessage();
        skipped.push_back({t, reason});
    }
}

}  // namespace

std::vector<relImportanceRow> importance_rows_e(relBaseLight &root, const std::vector<double> &times,
                                                std::vector<relSkippedTime> &skipped)
{
    std::vector<relImportanceRow> rows;
    // Every time's rows go into one vector, without the Fussell-Vesely column.
    for (double t : times) rows_at(rows, root, t, skipped);
    return rows;
}

std::vector<relSkippedTime> write_importance_report_e(const std::string &file_name, relBaseLight &root,
                                                      const std::vector<double> &times, mode_t mode,
                                                      std::vector<relImportanceRow> *kept,
                                                      const relCutSets *cut_sets)
{
    std::optional<relFussellVesely> fv;
    std::unordered_map<int, const relBaseLight *> nodes;
    // The Fussell-Vesely evaluator and the index-to-node map are built only when cut sets are
    // given, and both last for every time.
    if (cut_sets) {
        fv.emplace(*cut_sets, root);
        index_nodes(root, nodes);
    }
    relOutputStream file;
    open_report_stream_e(file, file_name, mode);
    std::vector<relSkippedTime> skipped;
    // The header always opens the text, so a report whose times were all skipped still has its
    // header line.
    std::string text = importance_report_header;
    if (fv) text += std::string("\t") + fussell_vesely_column;
    text += '\n';
    // The rows go out as they are made, a megabyte at a time: the report of
    // many nodes and times is far larger than the measures of one time.
    constexpr std::size_t chunk = 1 << 20;
    std::vector<relImportanceRow> rows;
    for (double t : times) {
        // The vector is reused for each time and cleared first, so only this time's rows get
        // Fussell-Vesely values and go to kept.
        rows.clear();
        rows_at(rows, root, t, skipped);
        if (fv) add_fussell_vesely_e(rows, *fv, nodes, t);
        for (const relImportanceRow &r : rows) append_row(text, r, fv.has_value());
        // The rows are moved only after they have been appended, so kept receives them with their
        // Fussell-Vesely cell filled.
        if (kept) std::move(rows.begin(), rows.end(), std::back_inserter(*kept));
        // The text is written once it reaches 1 << 20 = 1048576 bytes. The write after the loop
        // sends the rest, which may be empty.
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

// n tabs give n + 1 cells, empty ones kept: "a\t\tb" gives three cells with an empty middle, and
// an empty line gives one empty cell.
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
    // strtod must use up the whole cell, so "1.5x" throws, naming the file and line.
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
    if (!std::getline(file, line))
        throw relException(relError::model_not_loaded, file_name + " is not an importance report");
    // The header alone decides whether rows have 11 cells or 10.
    const bool with_fussell_vesely = line == std::string(importance_report_header) + "\t" + fussell_vesely_column;
    if (line != importance_report_header && !with_fussell_vesely)
        throw relException(relError::model_not_loaded, file_name + " is not an importance report");
    const std::size_t columns = with_fussell_vesely ? 11 : 10;
    std::vector<relImportanceRow> rows;
    for (int number = 2; std::getline(file, line); ++number) {
        const std::string where = file_name + " line " + std::to_string(number);
        const auto cells = split_tabs(line);
        // Any row with a different count of cells stops the read. The writer's row_label keeps
        // tabs out of labels, so rows it wrote pass this check.
        if (cells.size() != columns)
            throw relException(relError::model_not_loaded, where + ": " + std::to_string(cells.size()) +
                                                               " cells, not " + std::to_string(columns));
        relImportanceRow r;
        r.time = number_cell(cells[0], false, where);
        r.id = static_cast<int>(number_cell(cells[1], false, where));
        r.parent_id = cells[2].empty() ? -1 : static_cast<int>(number_cell(cells[2], false, where));
        r.label = cells[3];
        for (int i = 0; i < 6; ++i) {
            r.cells[i] = cells[static_cast<std::size_t>(4 + i)];
            r.values[i] = number_cell(r.cells[i], true, where);
        }
        if (with_fussell_vesely) {
            r.fussell_vesely_cell = cells[10];
            r.fussell_vesely = number_cell(r.fussell_vesely_cell, true, where);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

double nearest_importance_time(const std::vector<relImportanceRow> &rows, double t)
{
    // The search starts at the first row's time, and the strict < keeps the earlier of two equally
    // near times: with rows at 10 and 30, t = 20 gives 10.
    double kept = rows.empty() ? 0 : rows.front().time;
    for (const relImportanceRow &r : rows)
        if (std::fabs(r.time - t) < std::fabs(kept - t)) kept = r.time;
    return kept;
}

namespace {

void element_indices(const relBaseLight &node, std::set<int> &elements)
{
    // Only element nodes enter the set; groups and references are left out of the ranking.
    if (node.is_element()) elements.insert(node.index);
    for (const relBaseLight *child : node.children) element_indices(*child, elements);
}

}  // namespace

// Rows are matched by exact time, so the time should be one taken from the rows, such as
// nearest_importance_time's result. measure indexes values[6], so it must be 0 to 5.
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
    // stable_sort keeps the report's order for equal values, and the comparison puts the highest
    // value first.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&value](const relImportanceRow *a, const relImportanceRow *b) { return value(a) > value(b); });
    return ranked;
}

}  // namespace rel
