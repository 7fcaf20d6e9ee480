// Reading back the main report and the element files.
#include "rel_report_reading.h"

#include <charconv>
#include <cmath>

#include "rel_exception.h"
#include "rel_file_text.h"
#include "rel_modeling_light.h"
#include "rel_search_cut.h"

namespace rel {

namespace {

// Splits at each line feed and drops one carriage return before it: "a\n\nb" gives "a", "", "b"; a
// final line feed adds no empty line, and an empty text gives no lines.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view l = text.substr(0, end);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool has(std::string_view line, std::string_view sep)
{
    // An empty separator is never found, so with no separator no line counts as a table line.
    return !sep.empty() && line.find(sep) != std::string_view::npos;
}

constexpr std::size_t npos = std::string_view::npos;

// Where the line going on at `from` ends: its line feed, or the end of the text.
std::size_t line_end(std::string_view text, std::size_t from)
{
    const std::size_t end = text.find('\n', from);
    return end == npos ? text.size() : end;
}

// The text from `from` to a line end, without the carriage return before it.
std::string_view line_text(std::string_view text, std::size_t from, std::size_t end)
{
    std::string_view l = text.substr(from, end - from);
    // The carriage return is dropped only when a line feed follows it; one at the very end of the
    // text is kept.
    if (end < text.size() && !l.empty() && l.back() == '\r') l.remove_suffix(1);
    return l;
}

// Whether a line ends at `at`.
bool ends_line(std::string_view text, std::size_t at)
{
    // A lone carriage return does not end a line; only a line feed, "\r\n" or the end of the text
    // does.
    return at >= text.size() || text[at] == '\n' || text.substr(at, 2) == "\r\n";
}

// Where the line after the one ending at `at` starts.
std::size_t after_line(std::string_view text, std::size_t at)
{
    const std::size_t end = line_end(text, at);
    // On the last line this returns text.size(), which ends the callers' loops on pos <
    // text.size().
    return end == text.size() ? end : end + 1;
}

[[noreturn]] void another_model(const std::string &what)
{
    // Every mismatch between the report and the labels is reported as this same model_not_loaded
    // error.
    throw relException(relError::model_not_loaded,
                       "The report was written for another model than the one shown: " + what);
}

// The label expected at `at`: where it ends; a report holding other bytes
// there is refused, naming what was expected.
std::size_t expect_label(std::string_view text, std::size_t at, const std::string &label, const std::string &what)
{
    // The bytes are compared exactly, so an empty label always matches and leaves at where it was.
    if (!text.substr(at).starts_with(label)) another_model(what + " is not \"" + label + "\"");
    return at + label.size();
}

// The number written at `at` (digits and a sign), moving past it; none when there is none.
std::optional<int> number_at(std::string_view text, std::size_t &at)
{
    int v = 0;
    // from_chars takes an optional '-' but no '+' or leading space; on failure or overflow at is
    // left unchanged.
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), v);
    if (ec != std::errc()) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    return v;
}

// A row of a table, read from `pos` up to its line end, which pos moves past.
// label_at(cell, cells) gives the label the cell at that position holds, if
// any: it is taken whole, whatever it holds, and must end the line or be
// followed by the separator.
template <typename F>
std::vector<std::string> read_row(std::string_view text, std::size_t &pos, std::string_view sep, F &&label_at)
{
    // Labelled cells are matched literally, so a label holding the separator stays one cell; other
    // cells end at the next separator on the line or at the line end.
    std::vector<std::string> cells;
    std::size_t at = pos;
    for (;;) {
        const std::optional<std::string> label = label_at(cells.size(), cells);
        std::size_t end = 0;
        if (label) {
            end = expect_label(text, at, *label, "the cell " + std::to_string(cells.size() + 1) + " of the row \"" +
                                                     std::string(line_text(text, pos, line_end(text, pos))) + "\"");
            if (!ends_line(text, end) && !(!sep.empty() && text.substr(end).starts_with(sep)))
                another_model("the label \"" + *label + "\" goes on in the report");
            cells.push_back(*label);
        } else {
            const std::size_t line = line_end(text, at);
            const std::size_t s = sep.empty() ? npos : text.substr(at, line - at).find(sep);
            end = s == npos ? line : at + s;
            cells.emplace_back(line_text(text, at, end));
        }
        // A cell ending its line ends the row; pos moves to the start of the next line.
        if (ends_line(text, end)) {
            pos = after_line(text, end);
            return cells;
        }
        // With "\t", the row "x\ty\t" gives the cells "x" and "y" and no empty third cell.
        at = end + sep.size();
        // A separator at the end of the line closes the last cell.
        if (ends_line(text, at)) {
            pos = after_line(text, at);
            return cells;
        }
    }
}

const ReportLabels::Node &node_labels(const ReportLabels &labels, int index)
{
    // A node index absent from the labels means the report belongs to another model.
    const auto it = labels.nodes.find(index);
    if (it == labels.nodes.end()) another_model("it has a node " + std::to_string(index));
    return it->second;
}

void add_node_labels(const relBaseLight &node, ReportLabels &labels)
{
    // Keyed by node index; a repeated index would overwrite the earlier entry.
    ReportLabels::Node &n = labels.nodes[node.index];
    n.label = node.label;
    n.tree_label = node.get_label();
    if (node.parent) n.parent = node.parent->label;
    if (node.maint) n.maint = node.maint->label;
    // Only prints of type pt or kogt are kept, in list order, with the flag true for kogt;
    // element-file parsing later matches them in that order.
    if (node.print_list)
        for (const relPrint *p : *node.print_list)
            if (p->type == rel_print_pt || p->type == rel_print_kogt)
                n.prints.emplace_back(p->label, p->type == rel_print_kogt);
    // Operations are keyed by their index, which the OID line of an element file names.
    for (const relOperation *op : node.operations) n.operations[op->index] = op->label;
    for (const relBaseLight *child : node.children) add_node_labels(*child, labels);
}

}  // namespace

ReportLabels report_labels(const relModelingLight &model)
{
    ReportLabels labels;
    // Node labels come from the tree; maintenance systems, prints and operations come from the
    // model's own lists.
    add_node_labels(model.root, labels);
    for (const relMaintenance *m : model.maintenances) labels.maintenances[m->id] = m->label;
    for (const relPrint *p : model.prints) labels.prints.push_back(p->label);
    for (const relOperation *o : model.operations) labels.operations[o->index] = o->label;
    return labels;
}

std::vector<std::string> split_report_line(std::string_view line, std::string_view sep)
{
    std::vector<std::string> cells;
    // With no separator the whole line is one cell.
    if (sep.empty()) {
        cells.emplace_back(line);
        return cells;
    }
    // "a\tb\t" gives "a", "b"; "\tb" gives "", "b"; an empty line gives no cells.
    while (!line.empty()) {
        const std::size_t at = line.find(sep);
        cells.emplace_back(line.substr(0, at));
        if (at == std::string_view::npos) break;
        line.remove_prefix(at + sep.size());
    }
    return cells;
}

std::optional<double> report_number(std::string_view cell)
{
    while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    // Only spaces are trimmed, and the whole rest must parse: " 0.5 " gives 0.5, "0.5x" and ""
    // give none.
    if (cell.empty()) return std::nullopt;
    double v = 0;
    const char *first = cell.data(), *last = cell.data() + cell.size();
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last) {
        // from_chars refuses a leading '+' ("1e+06" is fine, "+1" is not written by the reports).
        return std::nullopt;
    }
    return v;
}

std::optional<NotReachedFigure> not_reached_figure(std::string_view cell)
{
    const std::size_t open = cell.find(not_reached_open);
    // The number before the opening marker must parse, and the text between the markers becomes
    // the second member.
    if (open == std::string_view::npos || !cell.ends_with(not_reached_close)) return std::nullopt;
    const std::optional<double> v = report_number(cell.substr(0, open));
    if (!v) return std::nullopt;
    const std::size_t from = open + not_reached_open.size();
    const std::size_t to = cell.size() - not_reached_close.size();
    // Guards against an opening marker that overlaps the closing one at the cell's end.
    if (to < from) return std::nullopt;
    return NotReachedFigure{*v, std::string(cell.substr(from, to - from))};
}

// The settings are the lines before the first empty one; each later table is a title ending in ':'
// without the separator, a header line holding it, and then rows while lines hold it. Any other
// line is skipped, and with no separator no tables are found.
std::vector<ReportTable> main_report_tables(std::string_view text, std::string_view sep)
{
    std::vector<ReportTable> tables;
    const std::vector<std::string_view> lines = lines_of(text);
    ReportTable settings{"Settings", {"Name", "Value"}, {}};
    std::size_t i = 0;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        std::vector<std::string> cells = split_report_line(lines[i], sep);
        // Pads to two cells so a name with no value still has an empty Value cell.
        if (cells.size() < 2) cells.resize(2);
        settings.rows.push_back(std::move(cells));
    }
    if (!settings.rows.empty()) tables.push_back(std::move(settings));
    while (i < lines.size()) {
        const std::string_view title = lines[i];
        const bool is_title = !title.empty() && title.back() == ':' && !has(title, sep);
        if (!is_title || i + 1 >= lines.size() || !has(lines[i + 1], sep)) {
            ++i;
            continue;
        }
        ReportTable t;
        t.title = std::string(title.substr(0, title.size() - 1));
        t.columns = split_report_line(lines[i + 1], sep);
        for (i += 2; i < lines.size() && has(lines[i], sep); ++i) t.rows.push_back(split_report_line(lines[i], sep));
        tables.push_back(std::move(t));
    }
    return tables;
}

namespace {

// The label a cell of a main report's table holds: by the table, the cell's
// position and the cells before it (the first names the node or record).
std::optional<std::string> table_label(const std::string &title, std::size_t cell,
                                       const std::vector<std::string> &cells, std::size_t row,
                                       const ReportLabels &labels)
{
    // cell is the position of the cell about to be read and cells the ones already read; the first
    // cell is never a label and gives the node or record number.
    if (cells.empty()) return std::nullopt;
    // The number is truncated to int; a first cell that is not a number refuses the report.
    const auto number = [&] {
        const std::optional<double> v = report_number(cells[0]);
        if (!v) another_model("the table \"" + title + "\" has a row \"" + cells[0] + "\"");
        return static_cast<int>(*v);
    };
    const auto record = [&](const std::map<int, std::string> &records) {
        const auto it = records.find(number());
        if (it == records.end()) another_model("the table \"" + title + "\" has a record " + cells[0]);
        return it->second;
    };
    // Positions count from 0, so cell 5 is the sixth cell of a "Maintenance system" row.
    if (title == "Maintenance system" && cell == 5) return record(labels.maintenances);
    if (title == "Operations" && cell == 1) return record(labels.operations);
    if (title == "Extra options for reports" && cell == 2) {
        if (row >= labels.prints.size()) another_model("the table \"" + title + "\" has a row " + std::to_string(row + 1));
        return labels.prints[row];
    }
    if (title == "Model" && cell == 11) return node_labels(labels, number()).tree_label;
    if (title == "Calculation model" && cell == 14) return node_labels(labels, number()).label;
    if (title == "Maintenance model" && (cell == 2 || cell == 13)) {
        const ReportLabels::Node &node = node_labels(labels, number());
        if (cell == 13) return node.label;
        if (!node.maint) another_model("node " + cells[0] + " has a maintenance system");
        // The name is written at least 20 characters wide.
        std::string name = *node.maint;
        if (name.size() < 20) name.append(20 - name.size(), ' ');
        return name;
    }
    return std::nullopt;
}

}  // namespace

// Reads the same shape as the plain version, but walks the raw text so cells holding known labels
// are matched whole even when a label contains the separator.
std::vector<ReportTable> main_report_tables(std::string_view text, std::string_view sep, const ReportLabels &labels)
{
    std::vector<ReportTable> tables;
    ReportTable settings{"Settings", {"Name", "Value"}, {}};
    // The line is "Operat.<sep><number> (<label>)...". An unknown number expects an empty label,
    // which always matches, and the rest of the line is kept as the value.
    const std::string operation = "Operat." + std::string(sep);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = line_end(text, pos);
        const std::string_view line = line_text(text, pos, end);
        // The first empty line ends the settings block.
        if (line.empty()) break;
        if (!sep.empty() && line.starts_with(operation)) {
            // "Operat.<sep>2 (<label>) or null": the parentheses hold the label of that operation, if any.
            std::size_t at = pos + operation.size();
            const std::optional<int> n = number_at(text, at);
            if (!n || !text.substr(at).starts_with(" (")) another_model("its line \"" + std::string(line) + "\"");
            const auto it = labels.operations.find(*n);
            at = expect_label(text, at + 2, it == labels.operations.end() ? std::string() : it->second,
                              "the operation of its \"Operat.\" line");
            const std::size_t stop = line_end(text, at);
            settings.rows.push_back({"Operat.", std::string(line_text(text, pos + operation.size(), stop))});
            pos = after_line(text, stop);
            continue;
        }
        std::vector<std::string> cells = split_report_line(line, sep);
        if (cells.size() < 2) cells.resize(2);
        settings.rows.push_back(std::move(cells));
        pos = after_line(text, end);
    }
    if (!settings.rows.empty()) tables.push_back(std::move(settings));
    while (pos < text.size()) {
        const std::size_t title_end = line_end(text, pos);
        const std::string_view title = line_text(text, pos, title_end);
        const std::size_t header = after_line(text, title_end);
        const std::size_t header_end = line_end(text, header);
        const bool is_title = !title.empty() && title.back() == ':' && !has(title, sep);
        // Same test as the plain version: a title not followed by a header holding the separator
        // is skipped line by line.
        if (!is_title || header >= text.size() || !has(line_text(text, header, header_end), sep)) {
            pos = after_line(text, title_end);
            continue;
        }
        ReportTable t;
        t.title = std::string(title.substr(0, title.size() - 1));
        t.columns = split_report_line(line_text(text, header, header_end), sep);
        pos = after_line(text, header_end);
        while (pos < text.size() && has(line_text(text, pos, line_end(text, pos)), sep)) {
            // The row index is taken before the push, so "Extra options for reports" rows map in
            // order onto the model's print labels.
            const std::size_t row = t.rows.size();
            t.rows.push_back(read_row(text, pos, sep, [&](std::size_t cell, const std::vector<std::string> &cells) {
                return table_label(t.title, cell, cells, row, labels);
            }));
        }
        tables.push_back(std::move(t));
    }
    return tables;
}

std::optional<SequentialPlanReport> sequential_plan(std::string_view text, std::string_view sep)
{
    // Only a line exactly equal to this title starts the plan; without it there is no plan.
    const std::vector<std::string_view> lines = lines_of(text);
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != "Sequential control parameters:") ++i;
    if (i == lines.size()) return std::nullopt;
    std::vector<std::vector<std::string_view>> blocks;
    // Non-empty lines are grouped into blocks split by empty lines; a run of empty lines opens
    // only one new block, and leading empty lines open none.
    for (++i; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            if (!blocks.empty() && !blocks.back().empty()) blocks.emplace_back();
            continue;
        }
        if (blocks.empty()) blocks.emplace_back();
        blocks.back().push_back(lines[i]);
    }
    SequentialPlanReport plan;
    plan.values.title = "Plan";
    plan.values.columns = {"Name", "Value"};
    // Block 0 is the diagram, block 1 the plan lines, block 2 the name and value rows, and every
    // later block the legend.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        for (const std::string_view line : blocks[b]) {
            if (b == 0) {
                plan.diagram += std::string(line) + "\n";
            } else if (b == 1) {
                plan.lines.emplace_back(line);
            } else if (b == 2) {
                // The name ends at the first separator; the value keeps whatever follows.
                const std::size_t at = sep.empty() ? std::string_view::npos : line.find(sep);
                plan.values.rows.push_back({std::string(line.substr(0, at)),
                                            at == std::string_view::npos ? std::string()
                                                                         : std::string(line.substr(at + sep.size()))});
            } else {
                plan.legend.emplace_back(line);
            }
        }
    }
    return plan;
}

// The summary runs until a line whose first two cells are "t" and "p(t)"; every non-empty line
// after it is a row.
ElementReport parse_element_report(std::string_view text, std::string_view sep)
{
    ElementReport r;
    r.summary.title = "Summary";
    r.summary.columns = {"Name", "Value"};
    r.rows.title = "Rows";
    const std::vector<std::string_view> lines = lines_of(text);
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        std::vector<std::string> cells = split_report_line(lines[i], sep);
        if (cells.size() >= 2 && cells[0] == "t" && cells[1] == "p(t)") {
            r.rows.columns = std::move(cells);
            ++i;
            break;
        }
        // Pads a lone name so it still has a value cell.
        if (cells.size() < 2) cells.resize(2);
        if (cells[0] == "Label") r.label = cells[1];
        r.summary.rows.push_back(std::move(cells));
    }
    for (; i < lines.size(); ++i)
        if (!lines[i].empty()) r.rows.rows.push_back(split_report_line(lines[i], sep));
    return r;
}

// Unlike the plain version, the rows' header must equal the full five-column line byte for byte,
// and the label lines are checked against the model.
ElementReport parse_element_report(std::string_view text, std::string_view sep, const ReportLabels &labels, int index)
{
    ElementReport r;
    r.summary.title = "Summary";
    r.summary.columns = {"Name", "Value"};
    r.rows.title = "Rows";
    const ReportLabels::Node &node = node_labels(labels, index);
    const std::string s(sep);
    const std::string header = "t" + s + "p(t)" + s + "q(t)" + s + "\xCF\x89(t)" + s + "\xCE\xBB(t)";
    const std::string where = "the element file of node " + std::to_string(index) + ": ";
    // The lines of the extra report parameters follow the figures (from
    // "MTTF" on) after an empty line, one after another, in the model's
    // order; a Koaf(t) line only where the run had a maintenance system.
    bool figures = false, prints = false, after_empty = false;
    std::size_t next_print = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = line_end(text, pos);
        const std::string_view line = line_text(text, pos, end);
        if (line.empty()) {
            prints = false;
            after_empty = true;
            pos = after_line(text, end);
            continue;
        }
        if (line == header) {
            r.rows.columns = split_report_line(line, sep);
            pos = after_line(text, end);
            break;
        }
        // A line whose value holds a label: its name, and where the value starts.
        const auto starts = [&](const char *name) { return !s.empty() && line.starts_with(name + s); };
        const auto value_from = [&](const char *name) { return pos + std::char_traits<char>::length(name) + s.size(); };
        std::vector<std::string> cells;
        std::size_t stop = end;
        // Without a parent the PID line falls through to the plain split below.
        if (starts("PID") && node.parent) {
            std::size_t at = value_from("PID");
            if (!number_at(text, at) || !text.substr(at).starts_with(" (")) another_model(where + "its PID line");
            stop = line_end(text, expect_label(text, at + 2, *node.parent, where + "the parent's label"));
            cells = {"PID", std::string(line_text(text, value_from("PID"), stop))};
        } else if (starts("Label")) {
            const std::size_t at = expect_label(text, value_from("Label"), node.label, where + "its label");
            if (!ends_line(text, at)) another_model(where + "its label goes on");
            stop = line_end(text, at);
            cells = {"Label", node.label};
        } else if (starts("Maint.")) {
            if (!node.maint) another_model(where + "it has a maintenance system");
            const std::size_t at = expect_label(text, value_from("Maint."), *node.maint, where + "its maintenance system");
            if (!ends_line(text, at)) another_model(where + "its maintenance system's label goes on");
            stop = line_end(text, at);
            cells = {"Maint.", *node.maint};
        } else if (starts("OID")) {
            std::size_t at = value_from("OID");
            const std::optional<int> n = number_at(text, at);
            const auto op = n ? node.operations.find(*n) : node.operations.end();
            if (op == node.operations.end() || !text.substr(at).starts_with(" ("))
                another_model(where + "its line \"" + std::string(line) + "\"");
            at = expect_label(text, at + 2, op->second, where + "the label of its operation " + std::to_string(*n));
            // The label must be followed by ")" and then the line end.
            if (!text.substr(at).starts_with(")") || !ends_line(text, at + 1)) another_model(where + "its operation's label goes on");
            stop = line_end(text, at);
            cells = {"OID", std::string(line_text(text, value_from("OID"), stop))};
        } else if (figures && (after_empty || prints)) {
            // Nothing but the next extra report parameter can stand here.
            while (next_print < node.prints.size() && !text.substr(pos).starts_with(node.prints[next_print].first + s) &&
                   node.prints[next_print].second)
                ++next_print;
            if (next_print == node.prints.size() || !text.substr(pos).starts_with(node.prints[next_print].first + s))
                another_model(where + "the line \"" + std::string(line) + "\" where an extra report parameter stands");
            const std::string &label = node.prints[next_print++].first;
            // The value is the rest of the line after the label and separator, kept whole.
            stop = line_end(text, pos + label.size() + s.size());
            cells = {label, std::string(line_text(text, pos + label.size() + s.size(), stop))};
            prints = true;
        } else {
            cells = split_report_line(line, sep);
            if (cells.size() < 2) cells.resize(2);
            // The ID must equal the node index the file was opened for.
            if (cells[0] == "ID" && report_number(cells[1]) != static_cast<double>(index))
                another_model(where + "it is the file of node " + cells[1]);
            if (cells[0] == "MTTF") figures = true;
        }
        if (cells[0] == "Label") r.label = cells[1];
        r.summary.rows.push_back(std::move(cells));
        after_empty = false;
        pos = after_line(text, stop);
    }
    // Every non-empty line after the header is a row.
    while (pos < text.size()) {
        const std::size_t end = line_end(text, pos);
        const std::string_view line = line_text(text, pos, end);
        if (!line.empty()) r.rows.rows.push_back(split_report_line(line, sep));
        pos = after_line(text, end);
    }
    return r;
}

ElementReport read_element_report(const std::string &file_name, std::string_view sep, const ReportLabels &labels,
                                  int index)
{
    const std::optional<std::string> text = file_text(file_name);
    if (!text) throw relException(relError::model_not_loaded, "Cannot read the report file " + file_name);
    try {
        return parse_element_report(*text, sep, labels, index);
    } catch (const relException &e) {
        // The file name is put in front of the parser's message, keeping model_not_loaded.
        throw relException(relError::model_not_loaded, file_name + ": " + e.getmessage());
    }
}

ElementReport read_element_report(const std::string &file_name, std::string_view sep)
{
    const std::optional<std::string> text = file_text(file_name);
    if (!text) throw relException(relError::model_not_loaded, "Cannot read the report file " + file_name);
    return parse_element_report(*text, sep);
}

std::optional<std::string> summary_value(const ElementReport &report, std::string_view name)
{
    // The first row with that name wins.
    for (const std::vector<std::string> &row : report.summary.rows)
        if (row.size() >= 2 && row[0] == name) return row[1];
    return std::nullopt;
}

MonteCarloSummary monte_carlo_summary(std::string_view text)
{
    MonteCarloSummary s;
    // The Monte Carlo report is always read with a tab separator, whatever the model's separator
    // is.
    for (std::string_view line : lines_of(text)) {
        // The summary ends where the first table (per element, or the curves) begins.
        if (line.starts_with("Element\t") || line.starts_with("t\t")) break;
        const std::vector<std::string> cells = split_report_line(line, "\t");
        if (cells.size() == 2) {
            // A two-cell value that is not a number sets the figure to none.
            const std::optional<double> v = report_number(cells[1]);
            if (cells[0] == "Experiments") s.experiments = v;
            if (cells[0] == "Seed") s.seed = v;
            if (cells[0] == "Start") s.start = v;
            if (cells[0] == "End") s.end = v;
        } else if (cells.size() == 4) {
            const std::optional<double> mean = report_number(cells[1]), low = report_number(cells[2]),
                                        high = report_number(cells[3]);
            // A four-cell row with any figure that does not parse is skipped.
            if (!mean || !low || !high) continue;
            const IntervalFigure figure{*mean, *low, *high};
            if (cells[0] == "Availability") s.availability = figure;
            if (cells[0] == "System failures") s.system_failures = figure;
        }
    }
    return s;
}

// Index 3 and label "pump" give "[3] pump".
std::string node_curve_name(int index, const std::string &label)
{
    return "[" + std::to_string(index) + "] " + label;
}

std::string quantity_name(ReportQuantity q)
{
    switch (q) {
    case ReportQuantity::p: return "P(t)";
    case ReportQuantity::q: return "Q(t)";
    case ReportQuantity::omega: return "ω(t)";
    case ReportQuantity::lambda: return "λ(t)";
    }
    return "";
}

// The quantity's enum value is used as the column index, with column 0 holding t.
PlotSeries report_curve(const ReportTable &rows, ReportQuantity q, const std::string &name)
{
    PlotSeries s;
    s.name = name;
    const auto column = static_cast<std::size_t>(q);
    s.x.reserve(rows.rows.size());
    s.y.reserve(rows.rows.size());
    for (const std::vector<std::string> &row : rows.rows) {
        const std::optional<double> t = row.empty() ? std::nullopt : report_number(row[0]);
        const std::optional<double> v = column < row.size() ? report_number(row[column]) : std::nullopt;
        // Missing or unparsable cells become NaN, so x and y stay aligned with the rows.
        s.x.push_back(t.value_or(std::nan("")));
        s.y.push_back(v.value_or(std::nan("")));
    }
    return s;
}

}  // namespace rel
