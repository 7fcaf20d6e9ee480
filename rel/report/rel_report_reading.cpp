// Reading back the main report and the element files.
#include "rel_report_reading.h"

#include <charconv>
#include <cmath>

#include "rel_exception.h"
#include "rel_file_text.h"
#include "rel_search_cut.h"

namespace rel {

namespace {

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
    return !sep.empty() && line.find(sep) != std::string_view::npos;
}

}  // namespace

std::vector<std::string> split_report_line(std::string_view line, std::string_view sep)
{
    std::vector<std::string> cells;
    if (sep.empty()) {
        cells.emplace_back(line);
        return cells;
    }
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
    if (open == std::string_view::npos || !cell.ends_with(not_reached_close)) return std::nullopt;
    const std::optional<double> v = report_number(cell.substr(0, open));
    if (!v) return std::nullopt;
    const std::size_t from = open + not_reached_open.size();
    const std::size_t to = cell.size() - not_reached_close.size();
    if (to < from) return std::nullopt;
    return NotReachedFigure{*v, std::string(cell.substr(from, to - from))};
}

std::vector<ReportTable> main_report_tables(std::string_view text, std::string_view sep)
{
    std::vector<ReportTable> tables;
    const std::vector<std::string_view> lines = lines_of(text);
    ReportTable settings{"Settings", {"Name", "Value"}, {}};
    std::size_t i = 0;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        std::vector<std::string> cells = split_report_line(lines[i], sep);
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

std::optional<SequentialPlanReport> sequential_plan(std::string_view text, std::string_view sep)
{
    const std::vector<std::string_view> lines = lines_of(text);
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != "Sequential control parameters:") ++i;
    if (i == lines.size()) return std::nullopt;
    std::vector<std::vector<std::string_view>> blocks;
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
        if (cells.size() < 2) cells.resize(2);
        if (cells[0] == "Label") r.label = cells[1];
        r.summary.rows.push_back(std::move(cells));
    }
    for (; i < lines.size(); ++i)
        if (!lines[i].empty()) r.rows.rows.push_back(split_report_line(lines[i], sep));
    return r;
}

ElementReport read_element_report(const std::string &file_name, std::string_view sep)
{
    const std::optional<std::string> text = file_text(file_name);
    if (!text) throw relException(relError::model_not_loaded, "Cannot read the report file " + file_name);
    return parse_element_report(*text, sep);
}

std::optional<std::string> summary_value(const ElementReport &report, std::string_view name)
{
    for (const std::vector<std::string> &row : report.summary.rows)
        if (row.size() >= 2 && row[0] == name) return row[1];
    return std::nullopt;
}

MonteCarloSummary monte_carlo_summary(std::string_view text)
{
    MonteCarloSummary s;
    for (std::string_view line : lines_of(text)) {
        // The summary ends where the first table (per element, or the curves) begins.
        if (line.starts_with("Element\t") || line.starts_with("t\t")) break;
        const std::vector<std::string> cells = split_report_line(line, "\t");
        if (cells.size() == 2) {
            const std::optional<double> v = report_number(cells[1]);
            if (cells[0] == "Experiments") s.experiments = v;
            if (cells[0] == "Seed") s.seed = v;
            if (cells[0] == "Start") s.start = v;
            if (cells[0] == "End") s.end = v;
        } else if (cells.size() == 4) {
            const std::optional<double> mean = report_number(cells[1]), low = report_number(cells[2]),
                                        high = report_number(cells[3]);
            if (!mean || !low || !high) continue;
            const IntervalFigure figure{*mean, *low, *high};
            if (cells[0] == "Availability") s.availability = figure;
            if (cells[0] == "System failures") s.system_failures = figure;
        }
    }
    return s;
}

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
        s.x.push_back(t.value_or(std::nan("")));
        s.y.push_back(v.value_or(std::nan("")));
    }
    return s;
}

}  // namespace rel
