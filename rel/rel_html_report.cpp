// The HTML report: its sections, in order, each made from the reports the run wrote.
#include "rel_html_report.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "rel_exception.h"
#include "rel_file_text.h"
#include "rel_html_model_tree.h"
#include "rel_html_style.h"
#include "rel_html_table.h"
#include "rel_html_text.h"
#include "rel_importance_report.h"
#include "rel_monte_carlo_curves.h"
#include "rel_number_format.h"
#include "rel_output_file.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"
#include "rel_sha256.h"
#include "rel_svg_bar_chart.h"
#include "rel_svg_plot.h"

namespace rel {

namespace {

std::string read_file_e(const std::string &name, const char *what)
{
    if (std::optional<std::string> text = file_text(name)) return std::move(*text);
    throw relException(relError::model_not_loaded, std::string("Cannot read the ") + what + " " + name);
}

std::string number(double v)
{
    std::string s;
    append_general6(s, v);
    return s;
}

std::string utc_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

const char *yes_no(bool b) { return b ? "yes" : "no"; }

// A definition list of names and values already escaped.
using Facts = std::vector<std::pair<std::string, std::string>>;

std::string facts_list(const Facts &facts)
{
    std::string out = "<dl class=\"facts\">\n";
    for (const auto &[name, value] : facts) out += "<dt>" + name + "</dt><dd>" + value + "</dd>\n";
    return out + "</dl>\n";
}

std::string separator_text(const std::string &separator)
{
    if (separator.empty()) return "none";
    if (separator == "\t") return "tab";
    return "\"" + html_escaped(separator) + "\"";
}

std::string joined_times(const std::vector<double> &times)
{
    std::string text;
    for (const double t : times) text += (text.empty() ? "" : ", ") + number(t);
    return text;
}

// Every setting of the run, and the command line that gives them.
Facts setting_facts(const relRunSettings &s)
{
    Facts f;
    f.emplace_back("Start time", number(s.start_time) + " h");
    f.emplace_back("End time", number(s.end_time) + " h");
    f.emplace_back("Time step", number(s.delta_time) + " h");
    f.emplace_back("Automatic grid", is_automatic(s) ? "yes, precision " + std::to_string(precision(s)) : "no");
    f.emplace_back("Restoration of elements", s.no_restore ? "not used" : "used");
    f.emplace_back("Maintenance", s.no_maint ? "not used" : "used");
    f.emplace_back("Spare parts (SPTA)", s.no_spta ? "not used" : "used");
    f.emplace_back("Element counts", s.no_count ? "not used" : "used");
    f.emplace_back("Operation", s.operation == -1 ? "all" : std::to_string(s.operation));
    if (s.seq_ratio > 0) {
        const auto [alpha, beta] = resolved_risks(s);
        f.emplace_back("Acceptance-test plan", "ratio " + number(s.seq_ratio) + ", supplier risk α " + number(alpha) +
                                                   ", consumer risk β " + number(beta));
    } else {
        f.emplace_back("Acceptance-test plan", "no");
    }
    f.emplace_back("Write back into the model file", yes_no(s.write_model));
    f.emplace_back("XML report", yes_no(s.report_xml));
    f.emplace_back("Column separator", separator_text(s.separator));
    f.emplace_back("Monte Carlo experiments",
                   s.monte_carlo ? std::to_string(s.mc_runs) + ", seed " + std::to_string(s.mc_seed) : "no");
    f.emplace_back("Threads", std::to_string(used_threads(s)) + (s.threads == 0 ? " (one per core)" : ""));
    f.emplace_back("Evaluation", evaluation_name(s.evaluation));
    f.emplace_back("SVG plots per node", yes_no(s.plot));
    f.emplace_back("Importance measures",
                   !s.importance ? "no"
                   : s.importance_times.empty() ? "yes, at the end time and the model's report times"
                                                : "yes, at " + joined_times(s.importance_times) + " h");
    std::string line = "kestor";
    for (const std::string &a : engine_arguments(s)) line += " " + a;
    f.emplace_back("Command line", "<code>" + html_escaped(line) + "</code>");
    return f;
}

// The row of a table whose first cell is the node's number.
const std::vector<std::string> *node_row(const ReportTable *table, int index)
{
    if (!table) return nullptr;
    for (const auto &row : table->rows)
        if (!row.empty() && report_number(row[0]) == static_cast<double>(index)) return &row;
    return nullptr;
}

const ReportTable *table_titled(const std::vector<ReportTable> &tables, const std::string &title)
{
    for (const ReportTable &t : tables)
        if (t.title == title) return &t;
    return nullptr;
}

// The cell of a row under that column header; none when either is missing or the cell is blank.
std::optional<std::string> cell_under(const ReportTable *table, const std::vector<std::string> *row,
                                      const std::string &column)
{
    if (!table || !row) return std::nullopt;
    for (std::size_t i = 0; i < table->columns.size() && i < row->size(); ++i)
        if (table->columns[i] == column) {
            const std::string &cell = (*row)[i];
            if (cell.find_first_not_of(' ') == std::string::npos) return std::nullopt;
            return cell;
        }
    return std::nullopt;
}

// Every node of the tree by its number.
void index_nodes(const relBaseLight &node, std::map<int, const relBaseLight *> &nodes)
{
    nodes[node.index] = &node;
    for (const relBaseLight *child : node.children) index_nodes(*child, nodes);
}

// ---- the curves ----

// The series with at most html_report_curve_points points, evenly spaced, the last one kept.
PlotSeries thinned(PlotSeries s)
{
    const std::size_t n = std::min(s.x.size(), s.y.size());
    if (n <= html_report_curve_points) return s;
    const std::size_t stride = (n + html_report_curve_points - 2) / (html_report_curve_points - 1);
    PlotSeries kept;
    kept.name = s.name;
    for (std::size_t i = 0; i < n; i += stride) {
        kept.x.push_back(s.x[i]);
        kept.y.push_back(s.y[i]);
    }
    if ((n - 1) % stride != 0) {
        kept.x.push_back(s.x[n - 1]);
        kept.y.push_back(s.y[n - 1]);
    }
    return kept;
}

// The band of a Monte Carlo curve thinned like the curve: the bounds at the same points.
PlotBand thinned_band(std::size_t series, const PlotSeries &curve, const PlotSeries &low, const PlotSeries &high)
{
    const PlotSeries l = thinned(low), h = thinned(high), c = thinned(curve);
    PlotBand band;
    band.series = series;
    band.low = l.y;
    band.high = h.y;
    band.low.resize(c.x.size(), std::nan(""));
    band.high.resize(c.x.size(), std::nan(""));
    return band;
}

// An SVG plot put inline: without its XML declaration and its namespace (an
// HTML parser gives the svg element its namespace), its clip path named for it alone.
std::string inline_plot(PlotPicture picture, const std::string &id)
{
    picture.title = html_legal_text(picture.title);
    picture.x_title = html_legal_text(picture.x_title);
    picture.y_title = html_legal_text(picture.y_title);
    picture.note = html_legal_text(picture.note);
    for (PlotSeries &s : picture.series) s.name = html_legal_text(s.name);
    std::string svg = svg_plot(picture);
    if (svg.starts_with("<?xml")) svg.erase(0, svg.find('\n') + 1);
    const std::string name_space = " xmlns=\"http://www.w3.org/2000/svg\"";
    if (const std::size_t at = svg.find(name_space); at != std::string::npos) svg.erase(at, name_space.size());
    for (const std::string from : {"id=\"area\"", "url(#area)"}) {
        const std::string to = from[0] == 'i' ? "id=\"" + id + "\"" : "url(#" + id + ")";
        for (std::size_t at = svg.find(from); at != std::string::npos; at = svg.find(from, at + to.size()))
            svg.replace(at, from.size(), to);
    }
    return svg;
}

std::string figure(const std::string &svg, const std::string &caption)
{
    return "<figure>\n" + svg + "<figcaption>" + caption + "</figcaption>\n</figure>\n";
}

// ---- the document ----

struct Document {
    const relModelingLight &model;
    const relHtmlReportRun &run;
    std::string main_text;
    std::vector<ReportTable> tables;
    std::vector<relImportanceRow> importance;
    std::string monte_carlo_text;
    ElementReport root_report;  // the system's, for the summary and the plots
    std::map<int, const relBaseLight *> nodes;
    std::string out;

    void section(const char *id, const std::string &heading)
    {
        out += "<section id=\"" + std::string(id) + "\">\n<h2>" + heading + "</h2>\n";
    }
    void end_section() { out += "</section>\n"; }
    bool has_plan() const { return main_text.find("\nSequential control parameters:\n") != std::string::npos; }

    void title(const std::string &checksum)
    {
        out += "<section id=\"title\">\n<h1>Reliability report</h1>\n";
        Facts f;
        f.emplace_back("Model file", html_escaped(model.model_file));
        f.emplace_back("SHA-256 of the model file", "<code>" + checksum + "</code>");
        f.emplace_back("Date", html_escaped(run.date.empty() ? utc_now() : run.date));
        f.emplace_back("Program", html_escaped(run.program));
        for (auto &setting : setting_facts(run.settings)) f.push_back(std::move(setting));
        out += facts_list(f);
        out += "<nav><ol>";
        const std::pair<const char *, const char *> parts[] = {
            {"summary", "Summary"},           {"model", "Model"},
            {"curves", "P(t)"},               {"tables", "Tables of the main report"},
            {"importance", "Importance"},     {"monte-carlo", "Monte Carlo experiments"},
            {"acceptance-plan", "Acceptance-test plan"}, {"findings", "Failed points and stopped searches"}};
        for (const auto &[id, name] : parts) {
            const std::string part = id;
            if ((part == "importance" && !run.settings.importance) ||
                (part == "monte-carlo" && !run.settings.monte_carlo) || (part == "acceptance-plan" && !has_plan()))
                continue;
            out += "<li><a href=\"#" + part + "\">" + html_escaped(name) + "</a></li>";
        }
        out += "</ol></nav>\n</section>\n";
    }

    // The elements by criticality at the last time of the importance report, highest first.
    std::vector<const relImportanceRow *> ranked_elements() const
    {
        if (importance.empty()) return {};
        return rel::ranked_elements(importance, importance.back().time, 2, model.root);
    }

    void summary()
    {
        section("summary", "Summary");
        const ReportTable *calc = table_titled(tables, "Calculation model");
        const ReportTable *maint = table_titled(tables, "Maintenance model");
        const auto *calc_row = node_row(calc, model.root.index);
        const auto *maint_row = node_row(maint, model.root.index);
        const auto shown = [](const std::optional<std::string> &cell, const char *unit = "") {
            return cell ? html_escaped(*cell) + unit : std::string("not calculated");
        };
        Facts f;
        f.emplace_back("System", html_escaped(node_curve_name(model.root.index, model.root.label)));
        f.emplace_back("MTTF", shown(cell_under(calc, calc_row, "MTTF"), " h"));
        if (!root_report.rows.rows.empty() && root_report.rows.rows.back().size() >= 2) {
            const auto &last = root_report.rows.rows.back();
            f.emplace_back("P(t) at the end, t = " + html_escaped(last[0]) + " h", html_escaped(last[1]));
        }
        f.emplace_back("Availability factor Kaf", shown(cell_under(calc, calc_row, "Kaf")));
        f.emplace_back("Availability with spare parts Kaf.", shown(cell_under(calc, calc_row, "Kaf.")));
        f.emplace_back("MTBF", shown(cell_under(calc, calc_row, "MTBF"), " h"));
        f.emplace_back("MTTR", shown(cell_under(maint, maint_row, "MTTR"), " h"));
        if (run.settings.monte_carlo)
            for (const ReportTable &t : monte_carlo_tables())
                for (const auto &row : t.rows)
                    if (row.size() >= 4 && (row[0] == "Availability" || row[0] == "System failures"))
                        f.emplace_back("Monte Carlo: " + html_escaped(row[0]),
                                       html_escaped(row[1]) + " (95 % interval " + html_escaped(row[2]) + " … " +
                                           html_escaped(row[3]) + ")");
        if (run.settings.importance) {
            std::string top;
            const auto ranked = ranked_elements();
            for (std::size_t i = 0; i < ranked.size() && i < 5; ++i)
                top += "<li>" + html_escaped(node_curve_name(ranked[i]->id, ranked[i]->label)) + ": criticality " +
                       html_escaped(ranked[i]->cells[2]) + "</li>";
            f.emplace_back("Most important elements" +
                               (importance.empty() ? std::string() : " at t = " + number(importance.back().time) + " h"),
                           top.empty() ? std::string("none") : "<ol>" + top + "</ol>");
        }
        out += facts_list(f);
        end_section();
    }

    void tree()
    {
        section("model", "Model");
        out += "<div class=\"wide\">\n" + html_model_tree(model.root) + "</div>\n";
        end_section();
    }

    void curves()
    {
        section("curves", "P(t)");
        PlotPicture picture;
        picture.y_title = quantity_name(ReportQuantity::p);
        int shown = 0;
        const auto add = [&](const relBaseLight &node, const ElementReport &r) {
            picture.series.push_back(thinned(report_curve(r.rows, ReportQuantity::p, node_curve_name(node.index, node.label))));
        };
        add(model.root, root_report);
        for (const auto &[index, node] : nodes) {
            if (node == &model.root) continue;
            if (shown++ == html_report_plotted_nodes) break;
            add(*node, read_element_report(element_report_name(model.model_file, node->index), run.settings.separator));
        }
        picture.title = "P(t), logarithmic scale";
        picture.log_y = true;
        out += figure(inline_plot(picture, "plot-p-log"),
                      "P(t) of the system and of the first " + std::to_string(picture.series.size() - 1) +
                          " nodes, logarithmic scale.");
        picture.title = "P(t)";
        picture.log_y = false;
        out += figure(inline_plot(picture, "plot-p-linear"),
                      "P(t) of the system and of the first " + std::to_string(picture.series.size() - 1) + " nodes.");
        end_section();
    }

    void main_tables()
    {
        section("tables", "Tables of the main report");
        out += "<p>The tables of <code>" + html_escaped(main_report_name(model.model_file)) +
               "</code>, every cell as written there.</p>\n";
        for (const ReportTable &t : tables) out += "<div class=\"wide\">\n" + html_table(t, "report") + "</div>\n";
        end_section();
    }

    void importance_part()
    {
        section("importance", "Importance");
        if (importance.empty()) {
            out += "<p>No importance measures were written.</p>\n";
            end_section();
            return;
        }
        std::vector<BarChartItem> bars;
        for (const relImportanceRow *r : ranked_elements()) {
            if (bars.size() == 20) break;
            bars.push_back({html_legal_text(node_curve_name(r->id, r->label)), r->values[2]});
        }
        out += figure(svg_bar_chart("Criticality importance at t = " + number(importance.back().time) + " h",
                                    "Criticality", bars),
                      "The " + std::to_string(bars.size()) + " elements of highest criticality importance.");
        ReportTable t;
        t.title = "Importance measures (" + importance_report_name(model.model_file) + ")";
        t.columns = split_report_line(importance_report_header, "\t");
        for (const relImportanceRow &r : importance) {
            std::vector<std::string> row{number(r.time), std::to_string(r.id), r.parent_id < 0 ? "" : std::to_string(r.parent_id), r.label};
            for (const std::string &c : r.cells) row.push_back(c);
            t.rows.push_back(std::move(row));
        }
        out += "<div class=\"wide\">\n" + html_table(t, "importance") + "</div>\n";
        end_section();
    }

    // The blocks of the Monte Carlo report before its curve table, as tables.
    std::vector<ReportTable> monte_carlo_tables() const
    {
        std::vector<ReportTable> blocks(1);
        std::istringstream in(monte_carlo_text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.starts_with("t\tR\t")) break;
            if (line.empty()) {
                if (!blocks.back().rows.empty() || !blocks.back().columns.empty()) blocks.emplace_back();
                continue;
            }
            std::vector<std::string> cells = split_report_line(line, "\t");
            // A line starting with a tab, or the element table's, names the columns.
            if (blocks.back().rows.empty() && blocks.back().columns.empty() &&
                (line[0] == '\t' || line.starts_with("Element\t")))
                blocks.back().columns = std::move(cells);
            else if (cells.size() == 1 && blocks.back().rows.empty() && blocks.back().title.empty())
                blocks.back().title = cells[0];
            else
                blocks.back().rows.push_back(std::move(cells));
        }
        while (!blocks.empty() && blocks.back().rows.empty()) blocks.pop_back();
        return blocks;
    }

    void monte_carlo()
    {
        section("monte-carlo", "Monte Carlo experiments");
        for (ReportTable t : monte_carlo_tables()) {
            if (t.columns.empty()) {
                t.columns = {"Name", "Value"};
            }
            out += "<div class=\"wide\">\n" + html_table(t, "monte-carlo") + "</div>\n";
        }
        PlotPicture picture;
        picture.title = "R(t) and A(t) of the experiments, 95 % bands";
        picture.y_title = "R(t), A(t)";
        for (const MonteCarloCurve which : {MonteCarloCurve::reliability, MonteCarloCurve::availability}) {
            const std::vector<PlotSeries> c = monte_carlo_curves(monte_carlo_text, which);
            if (c.size() < 3) continue;
            picture.bands.push_back(thinned_band(picture.series.size(), c[0], c[1], c[2]));
            picture.series.push_back(thinned(c[0]));
        }
        if (!picture.series.empty())
            out += figure(inline_plot(picture, "plot-monte-carlo"),
                          "R(t) and A(t) estimated by the experiments; the shaded bands are their 95 % intervals.");
        end_section();
    }

    void acceptance_plan()
    {
        const std::optional<SequentialPlanReport> plan = sequential_plan(main_text, run.settings.separator);
        if (!plan) return;
        section("acceptance-plan", "Acceptance-test plan");
        out += "<pre>" + html_escaped(plan->diagram) + "</pre>\n";
        if (!plan->lines.empty()) {
            out += "<ul>";
            for (const std::string &l : plan->lines) out += "<li>" + html_escaped(l) + "</li>";
            out += "</ul>\n";
        }
        out += html_table(plan->values, "plan");
        if (!plan->legend.empty()) {
            out += "<ul>";
            for (const std::string &l : plan->legend) out += "<li>" + html_escaped(l) + "</li>";
            out += "</ul>\n";
        }
        end_section();
    }

    void findings()
    {
        section("findings", "Failed points and stopped searches");
        std::string items;
        for (const ReportTable &t : tables) {
            for (const auto &row : t.rows)
                for (std::size_t i = 0; i < row.size(); ++i) {
                    const std::optional<NotReachedFigure> figure = not_reached_figure(row[i]);
                    if (!figure) continue;
                    const std::string column = i < t.columns.size() ? t.columns[i] : "";
                    std::string node = row.empty() ? "" : row[0];
                    if (!row.empty() && row.size() > 1) node = "[" + row[0] + "] " + row.back();
                    items += "<li>" + html_escaped(t.title) + ", " + html_escaped(node) + ": " + html_escaped(column) +
                             " " + number(figure->lower_bound) + " is a lower bound (search stopped: " +
                             html_escaped(figure->reason) + ")</li>\n";
                }
        }
        for (const std::string &note : run.notes) items += "<li>" + html_escaped(note) + "</li>\n";
        if (items.empty())
            out += "<p>The run reported no failed points and no stopped searches.</p>\n";
        else
            out += "<ul class=\"notes\">\n" + items + "</ul>\n";
        end_section();
    }
};

}  // namespace

std::string html_report_e(const relModelingLight &model, const relHtmlReportRun &run)
{
    Document d{model, run, read_file_e(main_report_name(model.model_file), "report file"), {}, {}, {}, {}, {}, {}};
    d.root_report = read_element_report(element_report_name(model.model_file, model.root.index), run.settings.separator);
    d.tables = main_report_tables(d.main_text, run.settings.separator);
    if (run.settings.importance) {
        const std::string name = importance_report_name(model.model_file);
        std::ifstream probe(name);
        if (probe) d.importance = read_importance_report_e(name);
    }
    if (run.settings.monte_carlo) d.monte_carlo_text = read_file_e(monte_carlo_report_name(model.model_file), "report file");
    index_nodes(model.root, d.nodes);
    const std::string checksum = sha256_hex(read_file_e(model.model_file, "model file"));

    d.out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Reliability report: " +
            html_escaped(model.model_file) + "</title>\n<style>" + html_report_style() + "</style>\n</head>\n<body>\n";
    d.title(checksum);
    d.summary();
    d.tree();
    d.curves();
    d.main_tables();
    if (run.settings.importance) d.importance_part();
    if (run.settings.monte_carlo) d.monte_carlo();
    d.acceptance_plan();
    d.findings();
    d.out += "</body>\n</html>\n";
    return d.out;
}

void write_html_report_e(const relModelingLight &model, const relHtmlReportRun &run)
{
    write_output_file_e(html_report_name(model.model_file), html_report_e(model, run),
                        output_mode_for(model.model_file), relOutputCreation::replace, report_file_kind);
}

}  // namespace rel
