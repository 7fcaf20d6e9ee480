#include "rel_model_run.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "rel_exception.h"
#include "rel_html_report.h"
#include "rel_importance_report.h"
#include "rel_monte_carlo.h"
#include "rel_output_estimate.h"
#include "rel_output_sink.h"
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

// Hands every row to two listeners.
class BothListeners : public relRowListener {
public:
    BothListeners(relRowListener &first, relRowListener &second) : first(first), second(second) {}
    void take(const relBaseLight &node, const relValue &v) override
    {
        first.take(node, v);
        second.take(node, v);
    }

private:
    relRowListener &first;
    relRowListener &second;
};

// The row listener of one calculation, restored to none after it.
class ScopedRowListener {
public:
    explicit ScopedRowListener(relRowListener *listener) { set_row_listener(listener); }
    ~ScopedRowListener() { set_row_listener(nullptr); }
    ScopedRowListener(const ScopedRowListener &) = delete;
    ScopedRowListener &operator=(const ScopedRowListener &) = delete;
};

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
    check_report_room_e(model, old_reports, points, estimate_outputs(model, points, end, outputs));
    remove_report_files(old_reports);
    remove_report_files({importance_report_name(model.model_file)});
    model.open_outfile(s.separator);

    take_inspection_plan(model, s);

    // --report=xl: the grid rows are kept while the tree is calculated.
    std::optional<relXmlReportRows> xml_rows;
    if (s.report_xml) xml_rows.emplace(model.root, report_directory(model.model_file));
    {
        std::optional<BothListeners> both;
        relRowListener *listener = rows;
        if (xml_rows && rows) listener = &both.emplace(*xml_rows, *rows);
        else if (xml_rows) listener = &*xml_rows;
        const ScopedRowListener scoped(listener);
        calculate_grid_e(model, s, end, delta, rows);
    }
    close_report_files_e(model);
    for (const std::string &note : cut_search_notes(model.root)) output_text("Warning: " + note + "\n", relStream::err);
    if (xml_rows) write_xml_report_e(model, xml_report_run(s), *xml_rows);
    std::vector<std::string> findings;  // what the HTML report tells besides the reports
    if (s.importance) {
        const auto skipped = write_importance_report_e(importance_report_name(model.model_file), model.root,
                                                       importance_times(model, s), output_mode_for(model.model_file));
        for (const relSkippedTime &k : skipped) {
            char time[32];
            std::snprintf(time, sizeof time, "%g", k.time);
            findings.push_back("Importance t:" + std::string(time) + " left out: " + k.reason);
            output_text(findings.back() + "\n");
        }
        output_flush();
    }
    if (s.monte_carlo) run_monte_carlo_e(model, monte_carlo_settings(s));
    if (s.plot) write_element_plots(model.root, model.model_file, s.separator);
    if (s.html) {
        relHtmlReportRun run;
        run.settings = s;
        run.program = program;
        run.notes = std::move(findings);
        write_html_report_e(model, run);
    }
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
