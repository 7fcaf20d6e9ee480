#include "engine_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <sys/resource.h>

#include "importance_run.h"
#include "rel_exception.h"
#include "rel_fast_tree.h"
#include "rel_modeling_light.h"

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

// A distribution parameter that is not a finite number would make every time
// search of its branches endless or meaningless: refuse the model instead.
void check_distribution_parameters(const rel::relBaseLight &node)
{
    if (node.is_element() && (!std::isfinite(node.distr.med) || !std::isfinite(node.distr.dev))) {
        throw rel::relException(33, "Element [" + std::to_string(node.index) + "] " + node.label +
                                        ": distribution parameter is not a finite number");
    }
    for (const rel::relBaseLight *child : node.children) check_distribution_parameters(*child);
}

}  // namespace

int run_model(const RunSettings &s)
{
    rel::relModelingLight model;
    model.set_enable_write_change_model(s.write_model);
    model.delta_time = s.delta_time;
    model.start_time = s.start_time;
    model.end_time = s.end_time;
    std::printf("Model file:%s\n", s.model_file.c_str());
    model.model_file = s.model_file;

    model.load_model_e();
    check_distribution_parameters(model.root);
    model.remove_outfile();
    model.open_outfile(s.separator);
    if (!model.report.is_open())
        throw rel::relException(36, "Cannot create report file " + model.model_file + ".txt");

    if (s.no_restore) model.root.remove_all_restore_element();
    if (s.no_maint) {
        model.maintenances.Clear();
        model.root.maint_clear();
    }
    if (s.no_spta) model.root.count_spta_clear();
    if (s.no_count) model.root.count_element_clear();
    if (s.operation != -1) model.use_only_operation(s.operation);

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

    if (s.auto_level == -1) {
        model.modeling_e(false);
    } else {
        model.auto_modeling_e(s.auto_level > 7 ? 7 : s.auto_level, false);
    }
    if (s.importance) write_importance(model, s);

    if (s.write_model && model.root.get_auto_change()) {
        std::printf("Write change model.\n");
        std::fflush(stdout);
        if (!model.save_model_e(model.model_file))
            throw rel::relException(36, "Cannot write the model file " + model.model_file);
        return exit_model_written;
    }
    return exit_ok;
}

int run_engine(int argc, char **argv)
{
    try {
        RunSettings settings;
        if (parse_command_line(argc, argv, settings) == ParseOutcome::help) return exit_ok;
        if (!(settings.delta_time > 0))
            throw rel::relException(34, "delta time must be greater than 0");
        if ((settings.end_time - settings.start_time) / settings.delta_time > max_grid_points)
            throw rel::relException(34, "the time grid has more than 100000000 points");
        raise_open_file_limit();
        // The reference evaluation, for comparisons and benchmarks only.
        if (const char *mode = std::getenv("KESTOR_EVALUATION"); mode && std::string(mode) == "literal")
            rel::use_literal_evaluation = true;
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
