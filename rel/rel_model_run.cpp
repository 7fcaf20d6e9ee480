#include "rel_model_run.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>

#include "rel_curve_points.h"
#include "rel_cut_set_report.h"
#include "rel_cut_sets.h"
#include "rel_exception.h"
#include "rel_final_probability.h"
#include "rel_html_report.h"
#include "rel_importance_report.h"
#include "rel_monte_carlo.h"
#include "rel_output_estimate.h"
#include "rel_output_sink.h"
#include "rel_shared_structure.h"
#include "rel_parameter_check.h"
#include "rel_report_files.h"
#include "rel_report_room.h"
#include "rel_search_cut.h"
#include "rel_xml_report.h"
#include "rel_xml_report_run.h"

namespace rel {

namespace {

bool has_element(const relBaseLight &node)
{
    if (node.is_element()) return true;
    for (const relBaseLight *child : node.children)
        if (has_element(*child)) return true;
    return false;
}

// An operation filter that leaves no element of a model that had some would
// calculate an empty system as if it were a result.
void check_operation_leaves_elements(const relModelingLight &model, int op, bool had_elements)
{
    if (!had_elements || has_element(model.root)) return;
    std::string known;
    for (const relOperation *o : model.operations)
        known += (known.empty() ? "" : ", ") + std::to_string(o->index) + " (" + o->label + ")";
    throw relException(relError::run_refused, "No element takes part in operation " + std::to_string(op) +
                                                  "; the model's operations: " + (known.empty() ? "none" : known));
}

// Hands every row to each of several listeners (those given may be null).
class EveryListener : public relRowListener {
public:
    explicit EveryListener(std::initializer_list<relRowListener *> given)
    {
        for (relRowListener *l : given)
            if (l) listeners.push_back(l);
    }
    void take(const relBaseLight &node, const relValue &v) override
    {
        for (relRowListener *l : listeners) l->take(node, v);
    }
    void expect_points(double points) override
    {
        for (relRowListener *l : listeners) l->expect_points(points);
    }
    // Itself, the one listener, or none.
    relRowListener *as_listener()
    {
        if (listeners.empty()) return nullptr;
        return listeners.size() == 1 ? listeners.front() : this;
    }

private:
    std::vector<relRowListener *> listeners;
};

void all_nodes(const relBaseLight &node, std::vector<const relBaseLight *> &nodes)
{
    nodes.push_back(&node);
    for (const relBaseLight *child : node.children) all_nodes(*child, nodes);
}

// The curves the plots of the run need: every node's for --plot, the HTML report's for --html.
std::optional<relCurvePoints> curves_for(const relModelingLight &model, const relRunSettings &s)
{
    std::optional<relCurvePoints> curves;
    if (s.plot) {
        std::vector<const relBaseLight *> nodes;
        all_nodes(model.root, nodes);
        curves.emplace(nodes, html_report_curve_points);
    } else if (s.html) {
        curves.emplace(html_plotted_nodes(model.root), html_report_curve_points);
    }
    return curves;
}

// The row listener of one calculation, restored to none after it.
class ScopedRowListener {
public:
    explicit ScopedRowListener(relRowListener *listener) { set_row_listener(listener); }
    ~ScopedRowListener() { set_row_listener(nullptr); }
    ScopedRowListener(const ScopedRowListener &) = delete;
    ScopedRowListener &operator=(const ScopedRowListener &) = delete;
};

// The importance times left out, as the run tells them.
std::vector<std::string> skipped_time_notes(const std::vector<relSkippedTime> &skipped)
{
    std::vector<std::string> notes;
    for (const relSkippedTime &k : skipped) {
        char time[32];
        std::snprintf(time, sizeof time, "%g", k.time);
        notes.push_back("Importance t:" + std::string(time) + " left out: " + k.reason);
    }
    return notes;
}

void take_settings(relModelingLight &model, const relRunSettings &s)
{
    model.delta_time = s.delta_time;
    model.start_time = s.start_time;
    model.end_time = s.end_time;
    model.evaluation = s.evaluation;
    model.threads = s.threads;
}

// The run's grid: the fixed one, or the one the automatic search finds.
struct RunGrid {
    double end;
    double delta;
};

// The steps before any output: the model simplified and checked, the grid
// found (first, so that its size can be judged before anything is written),
// and the Monte Carlo experiments' size judged.
RunGrid prepare_e(relModelingLight &model, const relRunSettings &s)
{
    simplify_model_e(model, s);
    check_model_parameters(model);
    relSharedStructure::attach_e(model.root);
    mark_sure_failures(model.root);
    RunGrid g{model.end_time, model.delta_time};
    if (is_automatic(s)) model.find_auto_grid_e(precision(s), g.end, g.delta);
    if (s.monte_carlo) check_monte_carlo_model_e(model, g.end);
    return g;
}

// The sequential acceptance-test plan, when the settings ask for it.
void take_inspection_plan(relModelingLight &model, const relRunSettings &s)
{
    if (s.seq_ratio <= 0) return;
    model.seq_ratio = s.seq_ratio;
    std::tie(model.seq_alpha, model.seq_beta) = resolved_risks(s);
}

// The grid pass on the grid of the settings: the fixed one, or the one the
// automatic search found (end, delta).
void calculate_grid_e(relModelingLight &model, const relRunSettings &s, double end, double delta,
                      relRowListener *rows)
{
    if (rows) rows->expect_points(grid_points(model.start_time, end, delta));
    if (!is_automatic(s)) {
        model.modeling_e(false);
    } else {
        model.auto_modeling_on_grid_e(precision(s), end, delta);
    }
}

// The last time the grid pass stepped: the step added to the start as the pass adds it.
double last_grid_point(const relModelingLight &model)
{
    double t = model.start_time;
    for (long long i = 1; i < model.grid_points; ++i) t += model.grid_step;
    return t;
}

// The last point the grid pass will step on a grid of that end and step,
// found as the pass finds it (an automatic grid may yet end sooner, where the
// root's failure probability saturates).
double planned_last_grid_point(double start, double end, double step)
{
    double t = start;
    for (;;) {
        const double next = t + step;
        if (!(next > t) || !(next < end)) return t;
        t = next;
    }
}

relCutSetLimits cut_set_limits(const relRunSettings &s)
{
    relCutSetLimits limits;
    limits.order = s.cut_sets_order;
    limits.cut_off = s.cut_off;
    return limits;
}

}  // namespace

std::vector<double> importance_times(const relModelingLight &model, const relRunSettings &s)
{
    std::vector<double> times = s.importance_times;
    if (times.empty()) {
        times.push_back(model.grid_end);
        for (const relPrint *p : model.prints) {
            // The model file may hold any number; only real times make rows.
            if (p->type == rel_print_pt && std::isfinite(p->time) && p->time >= 0) times.push_back(p->time);
        }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

void simplify_model_e(relModelingLight &model, const relRunSettings &s)
{
    if (s.no_restore) model.root.remove_all_restore_element();
    if (s.no_maint) {
        model.maintenances.Clear();
        model.root.maint_clear();
    }
    if (s.no_spta) model.root.count_spta_clear();
    if (s.no_count) model.root.count_element_clear();
    if (s.operation != -1) {
        const bool had_elements = has_element(model.root);
        model.use_only_operation(s.operation);
        check_operation_leaves_elements(model, s.operation, had_elements);
    }
}

void run_loaded_model_e(relModelingLight &model, const relRunSettings &s, relRowListener *rows,
                        const std::string &program)
{
    take_settings(model, s);
    // The reports of every node of the file, simplified away or not, go at the
    // start of the run; but only once the run is known to be able to run.
    const std::vector<std::string> old_reports = report_file_names(model);
    const auto [end, delta] = prepare_e(model, s);
    const double points = grid_points(model.start_time, end, delta);
    relRunOutputs outputs;
    outputs.separator = s.separator;
    outputs.xml_report = s.report_xml;
    if (s.importance) outputs.importance_times = importance_times(model, s).size();
    outputs.monte_carlo = s.monte_carlo;
    outputs.monte_carlo_threads = used_threads(s);
    outputs.plots = s.plot;
    outputs.html = s.html;
    // The cut sets are made before anything is written, so that sets refused
    // (a "not" group, too many sets) leave the old reports as they were.
    std::optional<relCutSets> cut_sets;
    double cut_set_time = 0;
    if (s.cut_sets) {
        cut_set_time = planned_last_grid_point(model.start_time, end, delta);
        cut_sets = minimal_cut_sets_e(model.root, cut_set_time, cut_set_limits(s));
    }
    check_report_room_e(model, old_reports, points, estimate_outputs(model, points, end, outputs));
    remove_report_files(old_reports);
    remove_report_files({importance_report_name(model.model_file), cut_set_report_name(model.model_file)});
    model.open_outfile(s.separator);

    take_inspection_plan(model, s);

    // --report=xl: the grid rows are kept while the tree is calculated; the
    // plots' curves as well, so that no report is read back.
    std::optional<relXmlReportRows> xml_rows;
    if (s.report_xml) xml_rows.emplace(model.root, report_directory(model.model_file));
    std::optional<relCurvePoints> curves = curves_for(model, s);
    {
        EveryListener every{rows, xml_rows ? &*xml_rows : nullptr, curves ? &*curves : nullptr};
        const ScopedRowListener scoped(every.as_listener());
        calculate_grid_e(model, s, end, delta, every.as_listener());
    }
    close_report_files_e(model);
    if (cut_sets && last_grid_point(model) != cut_set_time) {
        cut_set_time = last_grid_point(model);
        cut_sets = minimal_cut_sets_e(model.root, cut_set_time, cut_set_limits(s));
    }
    for (const std::string &note : cut_search_notes(model.root)) output_text("Warning: " + note + "\n", relStream::err);
    if (xml_rows) {
        relXmlReportRun run = xml_report_run(s);
        run.cut_sets = cut_sets ? &*cut_sets : nullptr;
        run.cut_set_time = cut_set_time;
        write_xml_report_e(model, run, *xml_rows);
    }
    relHtmlReportRun html;  // what the HTML report shows besides the model
    html.settings = s;
    html.program = program;
    html.curves = curves ? &*curves : nullptr;
    html.cut_sets = cut_sets ? &*cut_sets : nullptr;
    html.cut_set_time = cut_set_time;
    if (s.importance) {
        const auto skipped =
            write_importance_report_e(importance_report_name(model.model_file), model.root, importance_times(model, s),
                                      output_mode_for(model.model_file), s.html ? &html.importance : nullptr,
                                      cut_sets ? &*cut_sets : nullptr);
        for (const std::string &finding : skipped_time_notes(skipped)) {
            html.notes.push_back(finding);
            output_text(finding + "\n");
        }
        output_flush();
    }
    if (cut_sets)
        write_cut_set_report_e(cut_set_report_name(model.model_file), *cut_sets, model.root, cut_set_time,
                               output_mode_for(model.model_file));
    if (s.monte_carlo) {
        const relMonteCarloSettings settings = monte_carlo_settings(s);
        const relMonteCarloOutcome outcome = run_monte_carlo_e(model, settings);
        if (s.html) html.monte_carlo = html_monte_carlo(outcome, settings.seed);
    }
    if (s.plot) write_element_plots(model.root, model.model_file, *curves);
    if (s.html) write_html_report_e(model, html);
}

void html_report_in_memory_e(relModelingLight &model, const relRunSettings &s, const std::string &program,
                             std::ostream &out)
{
    relCurvePoints curves(html_plotted_nodes(model.root), html_report_curve_points);
    calculate_in_memory_e(model, s, curves);
    relHtmlReportRun html;
    html.settings = s;
    html.program = program;
    html.curves = &curves;
    if (s.importance) {
        std::vector<relSkippedTime> skipped;
        html.importance = importance_rows_e(model.root, importance_times(model, s), skipped);
        html.notes = skipped_time_notes(skipped);
    }
    if (s.monte_carlo) {
        relMonteCarloSettings settings = monte_carlo_settings(s);
        settings.progress = false;
        html.monte_carlo = html_monte_carlo(simulate_monte_carlo_e(model, settings), settings.seed);
    }
    write_html_report_e(model, html, out);
}

void calculate_in_memory_e(relModelingLight &model, const relRunSettings &s, relRowListener &rows)
{
    take_settings(model, s);
    const auto [end, delta] = prepare_e(model, s);
    model.element_files = false;
    model.separator = s.separator;
    take_inspection_plan(model, s);
    const ScopedRowListener scoped(&rows);
    calculate_grid_e(model, s, end, delta, &rows);
}

}  // namespace rel
