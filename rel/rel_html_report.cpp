// The HTML report: its sections, in order, each made from the model as calculated and what its run kept.
#include "rel_html_report.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "rel_exception.h"
#include "rel_html_model_tree.h"
#include "rel_html_style.h"
#include "rel_html_table.h"
#include "rel_html_text.h"
#include "rel_importance_report.h"
#include "rel_monte_carlo_curves.h"
#include "rel_monte_carlo_report.h"
#include "rel_number_format.h"
#include "rel_output_file.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"
#include "rel_report_tables.h"
#include "rel_svg_bar_chart.h"
#include "rel_svg_plot.h"

namespace rel {

namespace {

// Formats through append_general6 into a fresh string, so facts, captions and tables all share one
// number form.
std::string number(double v)
{
    std::string s;
    append_general6(s, v);
    return s;
}

// The current clock time in UTC as year-month-day and hours:minutes:seconds; the title uses it
// only when the run supplies no date.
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

// Writes one dt/dd pair per fact, in the given order; an empty list still gives an empty dl
// element.
std::string facts_list(const Facts &facts)
{
    std::string out = "<dl class=\"facts\">\n";
    for (const auto &[name, value] : facts) out += "<dt>" + name + "</dt><dd>" + value + "</dd>\n";
    return out + "</dl>\n";
}

// An empty separator and a tab would not read in HTML, so they are named in words; any other
// separator is escaped and put in quotes.
std::string separator_text(const std::string &separator)
{
    if (separator.empty()) return "none";
    if (separator == "\t") return "tab";
    return "\"" + html_escaped(separator) + "\"";
}

// The first time gets no leading comma because text is still empty then; an empty list gives an
// empty string.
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
    // The precision is shown only for an automatic grid.
    f.emplace_back("Automatic grid", is_automatic(s) ? "yes, precision " + std::to_string(precision(s)) : "no");
    f.emplace_back("Restoration of elements", s.no_restore ? "not used" : "used");
    f.emplace_back("Maintenance", s.no_maint ? "not used" : "used");
    f.emplace_back("Spare parts (SPTA)", s.no_spta ? "not used" : "used");
    f.emplace_back("Element counts", s.no_count ? "not used" : "used");
    // An operation of -1 stands for every operation; any other value is printed as the number.
    f.emplace_back("Operation", s.operation == -1 ? "all" : std::to_string(s.operation));
    // A plan is listed only with a positive ratio, and its two risks come from resolved_risks
    // rather than straight from the settings.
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
    // The count shown is what used_threads resolves; a setting of 0 also gets the one-per-core
    // note.
    f.emplace_back("Threads", std::to_string(used_threads(s)) + (s.threads == 0 ? " (one per core)" : ""));
    f.emplace_back("Evaluation", evaluation_name(s.evaluation));
    f.emplace_back("SVG plots per node", yes_no(s.plot));
    // Without explicit importance times the text names the end time and the model's report times;
    // otherwise it lists the given times in hours.
    f.emplace_back("Importance measures",
                   !s.importance ? "no"
                   : s.importance_times.empty() ? "yes, at the end time and the model's report times"
                                                : "yes, at " + joined_times(s.importance_times) + " h");
    // The command line is rebuilt from engine_arguments, each preceded by a space, then escaped as
    // a whole and shown as code.
    std::string line = "kestor";
    for (const std::string &a : engine_arguments(s)) line += " " + a;
    f.emplace_back("Command line", "<code>" + html_escaped(line) + "</code>");
    return f;
}

// ---- the curves ----

// The series with at most html_report_curve_points points, evenly spaced, the last one kept.
PlotSeries thinned(PlotSeries s)
{
    // Only as many points as both x and y hold are used; a series at or below the limit comes back
    // unchanged.
    const std::size_t n = std::min(s.x.size(), s.y.size());
    if (n <= html_report_curve_points) return s;
    // The stride is the ceiling of (n - 1) / (limit - 1), which keeps the result within the limit:
    // with a limit of 5 and n = 10, stride = 13 / 4 = 3, keeping indices 0, 3, 6, 9.
    const std::size_t stride = (n + html_report_curve_points - 2) / (html_report_curve_points - 1);
    PlotSeries kept;
    kept.name = s.name;
    for (std::size_t i = 0; i < n; i += stride) {
        kept.x.push_back(s.x[i]);
        kept.y.push_back(s.y[i]);
    }
    // The last point is added only when the stride missed it: with a limit of 5 and n = 11 the
    // stride is 3, indices 0, 3, 6, 9 are kept, then 10 is added, five points in all.
    if ((n - 1) % stride != 0) {
        kept.x.push_back(s.x[n - 1]);
        kept.y.push_back(s.y[n - 1]);
    }
    return kept;
}

// The band of a Monte Carlo curve thinned like the curve: the bounds at the same points.
PlotBand thinned_band(std::size_t series, const PlotSeries &curve, const PlotSeries &low, const PlotSeries &high)
{
    // Each bound is thinned on its own; resizing to the curve's point count cuts extra values and
    // pads missing ones with NaN, so the bounds line up with the curve's x values.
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
    // Every text of the picture passes through html_legal_text before drawing, since the SVG text
    // is placed in the page as it is.
    picture.title = html_legal_text(picture.title);
    picture.x_title = html_legal_text(picture.x_title);
    picture.y_title = html_legal_text(picture.y_title);
    picture.note = html_legal_text(picture.note);
    for (PlotSeries &s : picture.series) s.name = html_legal_text(s.name);
    std::string svg = svg_plot(picture);
    // The declaration is removed up to and including its first line break.
    if (svg.starts_with("<?xml")) svg.erase(0, svg.find('\n') + 1);
    const std::string name_space = " xmlns=\"http://www.w3.org/2000/svg\"";
    if (const std::size_t at = svg.find(name_space); at != std::string::npos) svg.erase(at, name_space.size());
    // The clip path's id and every reference to it are renamed to the given id, so several plots
    // in one page keep separate clip paths; for "plot-p-log", url(#area) becomes url(#plot-p-log).
    for (const std::string from : {"id=\"area\"", "url(#area)"}) {
        const std::string to = from[0] == 'i' ? "id=\"" + id + "\"" : "url(#" + id + ")";
        // The search resumes after the text just written, so a replacement that itself holds the
        // pattern is not replaced again.
        for (std::size_t at = svg.find(from); at != std::string::npos; at = svg.find(from, at + to.size()))
            svg.replace(at, from.size(), to);
    }
    return svg;
}

// The caption is inserted as it is, so callers must pass it already escaped.
std::string figure(const std::string &svg, const std::string &caption)
{
    return "<figure>\n" + svg + "<figcaption>" + caption + "</figcaption>\n</figure>\n";
}

// ---- the document ----

struct Document {
    // Each section method writes straight to out; the report's order is the order in which
    // write_html_report_e calls them.
    relModelingLight &model;
    const relHtmlReportRun &run;
    std::ostream &out;
    // A stopped search, found in the calculation table: the node, the column, the figure.
    struct Stopped {
        const relBaseLight *node;
        std::size_t column;
        NotReachedFigure figure;
    };
    // Filled by node_table while the calculation table is written and read by findings, so
    // main_tables has to run before findings.
    std::vector<Stopped> stopped;

    // The id is the anchor the title's contents list links to; the heading goes in unescaped.
    void section(const char *id, const std::string &heading)
    {
        out << "<section id=\"" << id << "\">\n<h2>" << heading << "</h2>\n";
    }
    void end_section() { out << "</section>\n"; }
    // Requires both an automatic grid and a positive ratio in the model; title and acceptance_plan
    // use this same test.
    bool has_plan() const { return is_automatic(run.settings) && model.seq_ratio > 0; }
    bool automatic() const { return is_automatic(run.settings); }

    void title()
    {
        out << "<section id=\"title\">\n<h1>Reliability report</h1>\n";
        Facts f;
        f.emplace_back("Model file", html_escaped(model.model_file));
        f.emplace_back("SHA-256 of the model file as the run read it", "<code>" + model.loaded_sha256 + "</code>");
        // A date given by the run is used as it is; only an empty one falls back to the current
        // UTC time.
        f.emplace_back("Date", html_escaped(run.date.empty() ? utc_now() : run.date));
        f.emplace_back("Program", html_escaped(run.program));
        for (auto &setting : setting_facts(run.settings)) f.push_back(std::move(setting));
        out << facts_list(f);
        out << "<nav><ol>";
        // The contents list in section order; entries for sections the run leaves out are skipped
        // below.
        const std::pair<const char *, const char *> parts[] = {
            {"summary", "Summary"},           {"model", "Model"},
            {"curves", "P(t)"},               {"tables", "Tables of the main report"},
            {"importance", "Importance"},     {"cut-sets", "Cut sets"},
            {"monte-carlo", "Monte Carlo experiments"},
            {"acceptance-plan", "Acceptance-test plan"}, {"findings", "Failed points and stopped searches"}};
        for (const auto &[id, name] : parts) {
            const std::string part = id;
            // These tests mirror the ones write_html_report_e uses before calling each optional
            // section, with has_plan standing for the plan.
            if ((part == "importance" && !run.settings.importance) || (part == "cut-sets" && !run.cut_sets) ||
                (part == "monte-carlo" && !run.settings.monte_carlo) || (part == "acceptance-plan" && !has_plan()))
                continue;
            out << "<li><a href=\"#" << part << "\">" << html_escaped(name) << "</a></li>";
        }
        out << "</ol></nav>\n</section>\n";
    }

    // The elements by criticality at the last time of the importance measures, highest first.
    std::vector<const relImportanceRow *> ranked_elements() const
    {
        // With no importance rows there is nothing to rank; otherwise the rows at the last row's
        // time are ranked by their measure at index 2, which summary and importance_part show as
        // criticality.
        if (run.importance.empty()) return {};
        return rel::ranked_elements(run.importance, run.importance.back().time, 2, model.root);
    }

    // The root's cell under that column of a node table; none for a blank cell or no row.
    std::optional<std::string> root_cell(relNodeTable table, const std::string &column)
    {
        // Columns and cells are matched by position, up to the shorter of the two lists; no row,
        // no matching column or a cell of only spaces all give none.
        const std::optional<std::vector<std::string>> cells = node_table_cells(table, model.root);
        if (!cells) return std::nullopt;
        const std::vector<std::string> columns = node_table_shape(table, automatic()).columns;
        for (std::size_t i = 0; i < columns.size() && i < cells->size(); ++i)
            if (columns[i] == column) {
                if ((*cells)[i].find_first_not_of(' ') == std::string::npos) return std::nullopt;
                return (*cells)[i];
            }
        return std::nullopt;
    }

    void summary()
    {
        section("summary", "Summary");
        // A missing cell reads "not calculated"; otherwise the escaped cell gets the unit
        // appended, so a cell "1200" with " h" gives "1200 h".
        const auto shown = [](const std::optional<std::string> &cell, const char *unit = "") {
            return cell ? html_escaped(*cell) + unit : std::string("not calculated");
        };
        Facts f;
        f.emplace_back("System", html_escaped(node_curve_name(model.root.index, model.root.label)));
        f.emplace_back("MTTF", shown(root_cell(relNodeTable::calculation, "MTTF"), " h"));
        // The end-time P(t) fact appears only when curves were kept and the root has a last row.
        if (run.curves)
            if (const auto last = run.curves->last_row(model.root))
                f.emplace_back("P(t) at the end, t = " + number(last->first) + " h", number(last->second));
        f.emplace_back("Availability factor Kaf", shown(root_cell(relNodeTable::calculation, "Kaf")));
        f.emplace_back("Availability with spare parts Kaf.", shown(root_cell(relNodeTable::calculation, "Kaf.")));
        f.emplace_back("MTBF", shown(root_cell(relNodeTable::calculation, "MTBF"), " h"));
        f.emplace_back("MTTR", shown(root_cell(relNodeTable::maintenance, "MTTR"), " h"));
        // Facts are taken from any table with exactly four columns whose second is "mean"; each
        // row of at least four cells gives a name, a mean and its interval.
        if (run.monte_carlo)
            for (const ReportTable &t : run.monte_carlo->tables)
                if (t.columns.size() == 4 && t.columns[1] == "mean")
                    for (const auto &row : t.rows)
                        if (row.size() >= 4)
                            f.emplace_back("Monte Carlo: " + html_escaped(row[0]),
                                           html_escaped(row[1]) + " (95 % interval " + html_escaped(row[2]) + " … " +
                                               html_escaped(row[3]) + ")");
        if (run.settings.importance) {
            std::string top;
            const auto ranked = ranked_elements();
            // At most the five highest-ranked elements are listed.
            for (std::size_t i = 0; i < ranked.size() && i < 5; ++i)
                top += "<li>" + html_escaped(node_curve_name(ranked[i]->id, ranked[i]->label)) + ": criticality " +
                       html_escaped(ranked[i]->cells[2]) + "</li>";
            // The time is added to the fact's name only when importance rows exist; an empty
            // ranking shows "none".
            f.emplace_back("Most important elements" + (run.importance.empty()
                                                            ? std::string()
                                                            : " at t = " + number(run.importance.back().time) + " h"),
                           top.empty() ? std::string("none") : "<ol>" + top + "</ol>");
        }
        out << facts_list(f);
        end_section();
    }

    void tree()
    {
        section("model", "Model");
        out << "<div class=\"wide\">\n";
        write_html_model_tree(out, model.root);
        out << "</div>\n";
        end_section();
    }

    void curves()
    {
        section("curves", "P(t)");
        PlotPicture picture;
        picture.y_title = quantity_name(ReportQuantity::p);
        // The series are read only when curves were kept; html_plotted_nodes puts the root first,
        // so the caption counts the rest as size - 1, or 0 with no series.
        if (run.curves)
            for (const relBaseLight *node : html_plotted_nodes(model.root))
                picture.series.push_back(thinned(run.curves->curve(*node, node_curve_name(node->index, node->label))));
        const std::size_t others = picture.series.empty() ? 0 : picture.series.size() - 1;
        picture.title = "P(t), logarithmic scale";
        // The same picture is drawn twice, logarithmic then linear, under different ids so their
        // clip paths stay apart.
        picture.log_y = true;
        out << figure(inline_plot(picture, "plot-p-log"),
                      "P(t) of the system and of the first " + std::to_string(others) + " nodes, logarithmic scale.");
        picture.title = "P(t)";
        picture.log_y = false;
        out << figure(inline_plot(picture, "plot-p-linear"),
                      "P(t) of the system and of the first " + std::to_string(others) + " nodes.");
        end_section();
    }

    // A node table row by row; the calculation table's marked figures are
    // kept as the stopped searches (the label cell is never read).
    void node_table(relNodeTable which)
    {
        const relNodeTableShape shape = node_table_shape(which, automatic());
        out << "<div class=\"wide\">\n";
        write_html_table_head(out, shape.title, shape.columns, shape.columns.size(), "report");
        // Rows are written as they come; only the calculation table is scanned for figures that
        // not_reached_figure recognises.
        for_each_node_row(which, model.root, [&](const relBaseLight &node, const std::vector<std::string> &cells) {
            write_html_table_row(out, cells, shape.columns.size());
            if (which != relNodeTable::calculation) return;
            // Comparing i + 1 with the size skips the last cell and, with no cells, runs no
            // iteration instead of wrapping the unsigned size.
            for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
                const std::optional<NotReachedFigure> figure = not_reached_figure(cells[i]);
                if (!figure) continue;
                stopped.push_back({&node, i, *figure});
            }
        });
        write_html_table_end(out);
        out << "</div>\n";
    }

    void main_tables()
    {
        section("tables", "Tables of the main report");
        out << "<p>The tables of <code>" << html_escaped(main_report_name(model.model_file))
            << "</code>, every cell as written there.</p>\n";
        // Head tables come first, then the model, calculation and maintenance node tables; the
        // calculation table fills stopped for findings.
        for (const ReportTable &t :
             main_report_head_tables(model, automatic(), precision(run.settings), model.grid_end, model.grid_step))
            out << "<div class=\"wide\">\n" << html_table(t, "report") << "</div>\n";
        node_table(relNodeTable::model);
        node_table(relNodeTable::calculation);
        node_table(relNodeTable::maintenance);
        end_section();
    }

    void importance_part()
    {
        section("importance", "Importance");
        if (run.importance.empty()) {
            out << "<p>No importance measures were written.</p>\n";
            end_section();
            return;
        }
        std::vector<BarChartItem> bars;
        // The chart takes at most the 20 top-ranked elements, in rank order, plotting the numeric
        // values[2] where the summary shows cells[2] as text.
        for (const relImportanceRow *r : ranked_elements()) {
            if (bars.size() == 20) break;
            bars.push_back({html_legal_text(node_curve_name(r->id, r->label)), r->values[2]});
        }
        out << figure(svg_bar_chart("Criticality importance at t = " + number(run.importance.back().time) + " h",
                                    "Criticality", bars),
                      "The " + std::to_string(bars.size()) + " elements of highest criticality importance.");
        // The columns come from the importance report's tab-separated header, so the HTML table
        // follows that file's layout.
        const std::vector<std::string> columns = split_report_line(importance_report_header, "\t");
        out << "<div class=\"wide\">\n";
        write_html_table_head(out, "Importance measures (" + importance_report_name(model.model_file) + ")", columns,
                              columns.size(), "importance");
        // Every row of every time is shown, not only the ranked ones; a negative parent id gives
        // an empty cell.
        for (const relImportanceRow &r : run.importance) {
            std::vector<std::string> row{number(r.time), std::to_string(r.id),
                                         r.parent_id < 0 ? "" : std::to_string(r.parent_id), r.label};
            for (const std::string &c : r.cells) row.push_back(c);
            write_html_table_row(out, row, columns.size());
        }
        write_html_table_end(out);
        out << "</div>\n";
        end_section();
    }

    // The count of each order, then the most probable sets by their share
    // of the rare-event sum, as bars and as a table.
    void cut_sets_part()
    {
        // Dereferenced without a check: this part is called only when run.cut_sets is set.
        const relCutSets &sets = *run.cut_sets;
        section("cut-sets", "Cut sets");
        Facts f;
        f.emplace_back("Minimal cut sets at t = " + number(run.cut_set_time) + " h", std::to_string(sets.sets.size()));
        for (const auto &[order, count] : counts_by_order(sets))
            f.emplace_back("Of order " + std::to_string(order), std::to_string(count));
        // Each set's share is its probability divided by this sum, or 0 when the sum is not
        // positive; probabilities 0.02 and 0.01 with a sum of 0.04 give shares 0.5 and 0.25.
        const double sum = rare_event_sum(sets);
        f.emplace_back("Rare-event sum", number(sum));
        out << facts_list(f);
        // At most the first 20 sets, in stored order, go into both the chart and the table.
        const std::size_t shown = std::min<std::size_t>(sets.sets.size(), 20);
        std::vector<std::vector<std::string>> rows;
        std::vector<BarChartItem> bars;
        for (std::size_t i = 0; i < shown; ++i) {
            const relCutSet &s = sets.sets[i];
            std::string events;
            // Each event index is looked up in sets.events to get its label.
            for (const int e : s.events)
                events += (events.empty() ? "" : ", ") + event_label(sets.events[static_cast<std::size_t>(e)]);
            const double share = sum > 0 ? s.probability / sum : 0;
            bars.push_back({html_legal_text(std::to_string(i + 1) + ": " + events), share});
            rows.push_back({std::to_string(i + 1), std::to_string(s.events.size()), number(s.probability), number(share),
                            events});
        }
        // With no sets the chart is left out, but the table head and end are still written.
        if (!bars.empty())
            out << figure(svg_bar_chart("Cut sets at t = " + number(run.cut_set_time) + " h", "Share", bars),
                          "The " + std::to_string(shown) + " most probable sets by their share of the rare-event sum.");
        const std::vector<std::string> columns{"Rank", "Order", "Probability", "Share", "Events"};
        out << "<div class=\"wide\">\n";
        write_html_table_head(out, "Most probable cut sets (" + cut_set_report_name(model.model_file) + ")", columns,
                              columns.size(), "cut-sets");
        for (const std::vector<std::string> &row : rows) write_html_table_row(out, row, columns.size());
        write_html_table_end(out);
        out << "</div>\n";
        end_section();
    }

    void monte_carlo()
    {
        section("monte-carlo", "Monte Carlo experiments");
        if (!run.monte_carlo) {
            out << "<p>No Monte Carlo experiments were made.</p>\n";
            end_section();
            return;
        }
        // Each table is copied, so one without column names can be given Name and Value without
        // changing the run.
        for (ReportTable t : run.monte_carlo->tables) {
            if (t.columns.empty()) t.columns = {"Name", "Value"};
            out << "<div class=\"wide\">\n" << html_table(t, "monte-carlo") << "</div>\n";
        }
        PlotPicture picture;
        picture.title = "R(t) and A(t) of the experiments, 95 % bands";
        picture.y_title = "R(t), A(t)";
        // A curve set needs at least three series, read as curve, low bound and high bound; the
        // band's series index is the position the curve is about to take.
        for (const std::vector<PlotSeries> *c : {&run.monte_carlo->reliability, &run.monte_carlo->availability}) {
            if (c->size() < 3) continue;
            picture.bands.push_back(thinned_band(picture.series.size(), (*c)[0], (*c)[1], (*c)[2]));
            picture.series.push_back(thinned((*c)[0]));
        }
        // With neither set usable, no figure is written.
        if (!picture.series.empty())
            out << figure(inline_plot(picture, "plot-monte-carlo"),
                          "R(t) and A(t) estimated by the experiments; the shaded bands are their 95 % intervals.");
        end_section();
    }

    void acceptance_plan()
    {
        if (!has_plan()) return;
        // The plan's section as the main report writes it: figures of the
        // model's risks and ratio alone, no text of the user's.
        std::ostringstream text;
        // The model's own writer produces the plan text, which is parsed back with the model's
        // separator; if parsing yields nothing, no section is written.
        model.write_exp_sequential_control(text);
        const std::optional<SequentialPlanReport> plan = sequential_plan(text.str(), model.separator);
        if (!plan) return;
        section("acceptance-plan", "Acceptance-test plan");
        out << "<pre>" << html_escaped(plan->diagram) << "</pre>\n";
        if (!plan->lines.empty()) {
            out << "<ul>";
            for (const std::string &l : plan->lines) out << "<li>" << html_escaped(l) << "</li>";
            out << "</ul>\n";
        }
        out << html_table(plan->values, "plan");
        if (!plan->legend.empty()) {
            out << "<ul>";
            for (const std::string &l : plan->legend) out << "<li>" << html_escaped(l) << "</li>";
            out << "</ul>\n";
        }
        end_section();
    }

    void findings()
    {
        section("findings", "Failed points and stopped searches");
        // The stopped entries come from node_table and the notes from the run.
        if (stopped.empty() && run.notes.empty()) {
            out << "<p>The run reported no failed points and no stopped searches.</p>\n";
        } else {
            out << "<ul class=\"notes\">\n";
            const relNodeTableShape shape = node_table_shape(relNodeTable::calculation, automatic());
            for (const Stopped &s : stopped)
                out << "<li>" << html_escaped(shape.title) << ", "
                    << html_escaped("[" + std::to_string(s.node->index) + "] " + s.node->label) << ": "
                    << html_escaped(s.column < shape.columns.size() ? shape.columns[s.column] : "") << " "
                    << number(s.figure.lower_bound) << " is a lower bound (search stopped: "
                    << html_escaped(s.figure.reason) << ")</li>\n";
            for (const std::string &note : run.notes) out << "<li>" << html_escaped(note) << "</li>\n";
            out << "</ul>\n";
        }
        end_section();
    }
};

}  // namespace

relHtmlMonteCarlo html_monte_carlo(const relMonteCarloOutcome &outcome, std::uint64_t seed)
{
    // The tables and both curve sets are built from the same grid and tally, with
    // html_report_curve_points passed to the curve builder.
    relHtmlMonteCarlo m;
    m.tables = monte_carlo_report_tables(seed, outcome.structure, outcome.grid, outcome.tally);
    m.reliability =
        monte_carlo_curves(outcome.grid, outcome.tally, MonteCarloCurve::reliability, html_report_curve_points);
    m.availability =
        monte_carlo_curves(outcome.grid, outcome.tally, MonteCarloCurve::availability, html_report_curve_points);
    return m;
}

std::vector<const relBaseLight *> html_plotted_nodes(const relBaseLight &root)
{
    // A map keyed by index keeps the nodes sorted; a repeated index keeps the node visited last.
    std::map<int, const relBaseLight *> nodes;
    // Held in std::function so the lambda can call itself through add.
    std::function<void(const relBaseLight &)> add = [&](const relBaseLight &node) {
        if (&node != &root) {
            nodes[node.index] = &node;
            // Only the lowest numbers are plotted.
            if (nodes.size() > static_cast<std::size_t>(html_report_plotted_nodes)) nodes.erase(std::prev(nodes.end()));
        }
        for (const relBaseLight *child : node.children) add(*child);
    };
    add(root);
    // The root always comes first, whatever its index; curves relies on this when it counts the
    // other nodes.
    std::vector<const relBaseLight *> plotted{&root};
    for (const auto &[index, node] : nodes) plotted.push_back(node);
    return plotted;
}

void write_html_report_e(relModelingLight &model, const relHtmlReportRun &run, std::ostream &out)
{
    // stopped starts empty and is filled while main_tables runs, before findings reads it.
    Document d{model, run, out, {}};
    // The page title is the escaped model file name, and the style sheet is written inline.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Reliability report: "
        << html_escaped(model.model_file) << "</title>\n<style>" << html_report_style() << "</style>\n</head>\n<body>\n";
    d.title();
    d.summary();
    d.tree();
    d.curves();
    d.main_tables();
    // Importance, cut sets and Monte Carlo follow the same tests as the title's contents list;
    // acceptance_plan checks for itself and findings is always written.
    if (run.settings.importance) d.importance_part();
    if (run.cut_sets) d.cut_sets_part();
    if (run.settings.monte_carlo) d.monte_carlo();
    d.acceptance_plan();
    d.findings();
    out << "</body>\n</html>\n";
}

std::string html_report_e(relModelingLight &model, const relHtmlReportRun &run)
{
    // Returns the whole report as one string by writing it into a string stream.
    std::ostringstream out;
    write_html_report_e(model, run, out);
    return out.str();
}

void write_html_report_e(relModelingLight &model, const relHtmlReportRun &run)
{
    // The file name comes from html_report_name, and output_mode_for picks the open mode from the
    // model file name.
    const std::string name = html_report_name(model.model_file);
    relOutputStream file;
    open_report_stream_e(file, name, output_mode_for(model.model_file));
    write_html_report_e(model, run, file);
    // Closed through close_output_file_e with the report file kind.
    close_output_file_e(file, name, report_file_kind);
}

}  // namespace rel
