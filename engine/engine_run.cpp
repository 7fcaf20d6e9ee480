#include "engine_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "importance_run.h"
#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_parameter_check.h"
#include "rel_html_report.h"
#include "rel_report_files.h"
#include "rel_report_room.h"
#include "rel_run_lock.h"
#include "rel_worker_pool.h"
#include "rel_search_cut.h"
#include "rel_write_back.h"
#include "mef_exchange.h"
#include "version_info.h"
#include "xml_report_settings.h"
#include "rel_monte_carlo.h"
#include "rel_monte_carlo_report.h"
#include "rel_output_sink.h"
#include "rel_run_settings.h"

namespace kestor {

namespace {

// Every node keeps its element file open for the whole run: lift the soft
// limit on open files to the hard one so large models keep all their files.
// A privileged process may lift the hard limit as well, so that models of
// tens of thousands of nodes still get every file.
void raise_open_file_limit()
{
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    constexpr rlim_t wanted = 1 << 20;
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < wanted) {
        const rlimit more{wanted, wanted};
        if (setrlimit(RLIMIT_NOFILE, &more) == 0) return;
    }
    if (lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}

bool has_element(const rel::relBaseLight &node)
{
    if (node.is_element()) return true;
    for (const rel::relBaseLight *child : node.children)
        if (has_element(*child)) return true;
    return false;
}

// An operation filter that leaves no element of a model that had some would
// calculate an empty system as if it were a result.
void check_operation_leaves_elements(const rel::relModelingLight &model, int op, bool had_elements)
{
    if (!had_elements || has_element(model.root)) return;
    std::string known;
    for (const rel::relOperation *o : model.operations)
        known += (known.empty() ? "" : ", ") + std::to_string(o->index) + " (" + o->label + ")";
    throw rel::relException(rel::relError::run_refused,
                            "No element takes part in operation " + std::to_string(op) +
                                "; the model's operations: " + (known.empty() ? "none" : known));
}

// Standard streams that were closed at start would be taken by the first
// files opened: a report would receive the progress lines.
void reopen_closed_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// Threads beyond the cores would only wait for each other: the run uses one
// per core and says so once.
// The run as the HTML report tells it: its settings, this program, the findings.
rel::relHtmlReportRun html_report_run(const RunSettings &s, std::vector<std::string> findings)
{
    rel::relHtmlReportRun run;
    run.settings = s;
    run.program = "kestor " + program_version();
    if (!build_commit().empty()) run.program += " (commit " + build_commit() + ")";
    run.notes = std::move(findings);
    return run;
}

void tell_threads_capped(const RunSettings &s)
{
    if (!rel::threads_capped(s)) return;
    std::fprintf(stderr, "--threads=%d: this process may run on %d cores; the run uses %d threads\n", s.threads,
                 rel::relWorkerPool::cores(), rel::used_threads(s));
}

}  // namespace

int run_model(const RunSettings &s)
{
    rel::relModelingLight model;
    model.set_enable_write_change_model(s.write_model);
    model.delta_time = s.delta_time;
    model.start_time = s.start_time;
    model.end_time = s.end_time;
    model.evaluation = s.evaluation;
    model.threads = s.threads;
    std::printf("Model file:%s\n", s.model_file.c_str());
    tell_threads_capped(s);
    model.model_file = s.model_file;

    const rel::relRunLock lock(s.model_file);  // for the whole run
    const rel::relFileIdentity as_read = rel::file_identity(s.model_file);
    model.load_model_e();
    // The reports of every node of the file, simplified away or not, go at the
    // start of the run; but only once the run is known to be able to run.
    const std::vector<std::string> old_reports = rel::report_file_names(model);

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

    rel::check_model_parameters(model);
    // The automatic grid is found first, so that its size can be judged
    // before anything is written.
    const int precision = rel::precision(s);
    double end = model.end_time;
    double delta = model.delta_time;
    if (rel::is_automatic(s)) model.find_auto_grid_e(precision, end, delta);
    if (s.monte_carlo) rel::check_monte_carlo_model_e(model, end);
    const double points = rel::grid_points(model.start_time, end, delta);
    rel::relRunOutputs outputs;
    outputs.separator = s.separator;
    outputs.xml_report = s.report_xml;
    if (s.importance) outputs.importance_times = importance_times(model, s).size();
    outputs.monte_carlo = s.monte_carlo;
    outputs.monte_carlo_threads = rel::used_threads(s);
    outputs.plots = s.plot;
    outputs.html = s.html;
    rel::check_report_room_e(model, old_reports, points, rel::estimate_outputs(model, points, end, outputs));
    rel::remove_report_files(old_reports);
    rel::remove_report_files({rel::importance_report_name(model.model_file)});
    model.open_outfile(s.separator);
    if (!model.report.is_open())
        throw rel::relException(rel::relError::report_not_written,
                                "Cannot create report file " + model.model_file + ".txt");

    if (s.seq_ratio > 0) {
        model.seq_ratio = s.seq_ratio;
        std::tie(model.seq_alpha, model.seq_beta) = rel::resolved_risks(s);
    }

    // --report=xl: the grid rows are kept while the tree is calculated.
    std::optional<rel::relXmlReportRows> xml_rows;
    if (s.report_xml) xml_rows.emplace(model.root, rel::report_directory(model.model_file));
    if (!rel::is_automatic(s)) {
        model.modeling_e(false);
    } else {
        model.auto_modeling_on_grid_e(precision, end, delta);
    }
    rel::close_report_files_e(model);
    for (const std::string &note : rel::cut_search_notes(model.root)) std::fprintf(stderr, "Warning: %s\n", note.c_str());
    if (xml_rows) rel::write_xml_report_e(model, xml_report_run(s), *xml_rows);
    std::vector<std::string> findings;  // what the HTML report tells besides the reports
    if (s.importance) findings = write_importance(model, s);

    if (s.monte_carlo) rel::run_monte_carlo_e(model, rel::monte_carlo_settings(s));

    if (s.plot) rel::write_element_plots(model.root, model.model_file, s.separator);
    if (s.html) rel::write_html_report_e(model, html_report_run(s, findings));

    if (rel::write_back_allowed(s) && model.root.get_auto_change()) {
        std::printf("Write change model.\n");
        std::fflush(stdout);
        rel::write_back_spare_parts_e(model, as_read);
        return exit_model_written;
    }
    return exit_ok;
}

int run_engine(int argc, char **argv)
{
    reopen_closed_standard_streams();
    rel::set_output_sink(rel::standard_output_sink());
    try {
        RunSettings settings;
        settings.evaluation = evaluation_from_environment();
        if (parse_command_line(argc, argv, settings) != ParseOutcome::run) return exit_ok;
        rel::validate_run_settings(settings);
        if (rel::is_exchange(settings)) return run_mef_exchange(settings);
        raise_open_file_limit();
        return run_model(settings);
    } catch (const rel::relException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", rel::error_text(e).c_str());
        return exit_failure;
    } catch (const BadOptionValue &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return exit_failure;
    } catch (const std::exception &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error: %s\n", e.what());
        return exit_failure;
    }
}

}  // namespace kestor
