#include "engine_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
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
#include "rel_report_files.h"
#include "rel_report_room.h"
#include "rel_run_lock.h"
#include "rel_worker_pool.h"
#include "rel_search_cut.h"
#include "rel_write_back.h"
#include "mef_exchange.h"
#include "xml_report_settings.h"
#include "rel_monte_carlo.h"
#include "rel_monte_carlo_report.h"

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

// More points than this on the fixed grid could never be written out: every
// point is one line in every element file.
constexpr double max_grid_points = 1e8;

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
    throw rel::relException(53, "No element takes part in operation " + std::to_string(op) +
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

// The options of a run that simplify the model, as "--calc nr nm, --operation=2".
std::string simplifications(const RunSettings &s)
{
    std::string calc;
    for (const auto &[flag, code] : {std::pair{s.no_restore, "nr"}, std::pair{s.no_maint, "nm"},
                                     std::pair{s.no_spta, "ns"}, std::pair{s.no_count, "nc"}})
        if (flag) calc += std::string(" ") + code;
    std::string given = calc.empty() ? "" : "--calc" + calc;
    if (s.operation != -1) given += (given.empty() ? "" : ", ") + std::string("--operation=") + std::to_string(s.operation);
    return given;
}

// Threads beyond the cores would only wait for each other: the run uses one
// per core and says so once.
void tell_threads_capped(const RunSettings &s)
{
    const int used = rel::relWorkerPool::threads_for(s.threads);
    if (s.threads <= used) return;
    std::fprintf(stderr, "--threads=%d: this process may run on %d cores; the run uses %d threads\n", s.threads,
                 rel::relWorkerPool::cores(), used);
}

}  // namespace

rel::relMonteCarloSettings monte_carlo_settings(const RunSettings &s)
{
    rel::relMonteCarloSettings mc;
    mc.experiments = s.mc_runs;
    mc.seed = s.mc_seed;
    mc.threads = s.threads;
    return mc;
}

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
    const int precision = s.auto_level > 7 ? 7 : s.auto_level;
    double end = model.end_time;
    double delta = model.delta_time;
    if (s.auto_level != -1) model.find_auto_grid_e(precision, end, delta);
    if (s.monte_carlo) rel::check_monte_carlo_model_e(model, end);
    const double points = rel::grid_points(model.start_time, end, delta);
    rel::relRunOutputs outputs;
    outputs.separator = s.separator;
    outputs.xml_report = s.report_xml;
    if (s.importance) outputs.importance_times = importance_times(model, s).size();
    outputs.monte_carlo = s.monte_carlo;
    outputs.monte_carlo_threads = rel::relWorkerPool::threads_for(s.threads);
    outputs.plots = s.plot;
    rel::check_report_room_e(model, old_reports, points, rel::estimate_outputs(model, points, end, outputs));
    rel::remove_report_files(old_reports);
    rel::remove_report_files({rel::importance_report_name(model.model_file)});
    model.open_outfile(s.separator);
    if (!model.report.is_open())
        throw rel::relException(52, "Cannot create report file " + model.model_file + ".txt");

    if (s.seq_ratio > 0) {
        double alpha = s.seq_alpha;
        double beta = s.seq_beta;
        if (beta > 0 && alpha == 0) {
            alpha = beta;
        } else if (alpha > 0 && beta == 0) {
            beta = alpha;
        }
        model.seq_ratio = s.seq_ratio;
        model.seq_alpha = alpha;
        model.seq_beta = beta;
    }

    // --report=xl: the grid rows are kept while the tree is calculated.
    std::optional<rel::relXmlReportRows> xml_rows;
    if (s.report_xml) xml_rows.emplace(model.root, rel::report_directory(model.model_file));
    if (s.auto_level == -1) {
        model.modeling_e(false);
    } else {
        model.auto_modeling_on_grid_e(precision, end, delta);
    }
    rel::close_report_files_e(model);
    for (const std::string &note : rel::cut_search_notes(model.root)) std::fprintf(stderr, "Warning: %s\n", note.c_str());
    if (xml_rows) rel::write_xml_report_e(model, xml_report_run(s), *xml_rows);
    if (s.importance) write_importance(model, s);

    if (s.monte_carlo) rel::run_monte_carlo_e(model, monte_carlo_settings(s));

    if (s.plot) rel::write_element_plots(model.root, model.model_file, s.separator);

    if (s.write_model && model.root.get_auto_change()) {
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
    try {
        RunSettings settings;
        if (parse_command_line(argc, argv, settings) != ParseOutcome::run) return exit_ok;
        // A model exchange calculates nothing: the grid checks do not apply to it.
        const bool exchange = !settings.import_mef.empty() || !settings.export_mef.empty();
        if (!exchange && !(settings.delta_time > 0))
            throw rel::relException(34, "--dt=" + rel::shortest_number_text(settings.delta_time) +
                                            ": delta time must be greater than 0");
        if (!exchange && (settings.end_time - settings.start_time) / settings.delta_time > max_grid_points)
            throw rel::relException(34, "the time grid from " + rel::shortest_number_text(settings.start_time) + " to " +
                                            rel::shortest_number_text(settings.end_time) + " by " +
                                            rel::shortest_number_text(settings.delta_time) +
                                            " has more than 100000000 points");
        if (settings.write_model && (settings.no_restore || settings.no_maint || settings.no_spta || settings.no_count ||
                                     settings.operation != -1))
            throw rel::relException(53, "--write cannot be combined with --calc=nr, nm, ns, nc or --operation: the model "
                                        "file would receive figures calculated on a simplified model (given: " +
                                            simplifications(settings) + ")");
        if (exchange) return run_mef_exchange(settings);
        raise_open_file_limit();
        settings.evaluation = evaluation_from_environment();
        return run_model(settings);
    } catch (const rel::relException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n%s\n", e.what(), e.getmessage().c_str());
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
