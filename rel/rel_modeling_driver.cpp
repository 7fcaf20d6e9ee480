// The calculation drivers: the fixed grid and the automatically found grid.
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "rel_exception.h"
#include "rel_fast_tree.h"
#include "rel_modeling_light.h"
#include "rel_report_files.h"
#include "rel_search.h"

namespace rel {

namespace {

// Every node's element file must exist: a run whose file could not be
// created would otherwise silently lose that node's results.
void check_element_files(relBaseLight &node, const std::string &model_file)
{
    if (!node.out_file.is_open())
        throw relException(52, "Cannot create report file " + element_report_name(model_file, node.index));
    for (relBaseLight *child : node.children) check_element_files(*child, model_file);
}

// Grid points are written to the element files in batches of at most this
// many points and this many bytes; the progress lines of a batch follow its
// rows, so that a progress line never shows a point whose rows are not yet in
// every file.
constexpr int points_per_batch = 256;
constexpr std::size_t bytes_per_batch = 32 << 20;

// Evaluates the whole tree point by point: through the flattened tree, or
// through the node operations when they are asked for or the tree cannot be
// flattened. Either way a failed point raises the node operations' error.
class GridWalk {
public:
    explicit GridWalk(relBaseLight &root) : root(root)
    {
        if (!use_literal_evaluation) {
            fast = std::make_unique<relFastTree>(root, &relModelingLight::OverOnCalcFail);
            if (!fast->usable()) fast.reset();
        }
    }
    ~GridWalk() { flush(); }

    /// The progress line "Calculation model t:" of point t.
    void progress(double t)
    {
        if (!fast) {
            std::printf("Calculation model t:%06.0f\r", t);
            return;
        }
        char line[64];
        const int n = std::snprintf(line, sizeof line, "Calculation model t:%06.0f\r", t);
        progress_lines.append(line, static_cast<std::size_t>(n));
    }

    /// As root.calc_fail_e(t, false).
    void point(double t)
    {
        if (!fast) {
            root.calc_fail_e(t, false);
            return;
        }
        if (++points % points_per_batch == 0 || fast->rows_kept() > bytes_per_batch) flush();
        if (!fast->calc_point(t)) {
            double q = 0;
            root.cdf_fail_e(q, t, false);  // raises the evaluation's own error
        }
    }

    /// Writes the rows and then the progress lines held so far.
    void flush()
    {
        if (!fast) return;
        fast->flush_rows();
        std::fwrite(progress_lines.data(), 1, progress_lines.size(), stdout);
        progress_lines.clear();
        std::fflush(stdout);
    }

private:
    relBaseLight &root;
    std::unique_ptr<relFastTree> fast;
    std::string progress_lines;
    long long points = 0;
};

// The To pass over the whole tree.
void calc_To(relBaseLight &root, double t0, double dt)
{
    if (!use_literal_evaluation) {
        relFastTree fast(root, &relModelingLight::OverOnCalcFail);
        if (fast.usable()) {
            fast.calc_To(t0, dt);
            return;
        }
    }
    root.calc_Tost_To(t0, dt);
}

// The grid pass: every node's point at start, start + step, ... below end,
// by repeated addition; a point whose evaluation fails is left out. The
// automatic grid also ends where the root's failure probability saturates.
// Returns the number of points stepped.
long long grid_pass(relBaseLight &root, double start, double end, double step, bool stop_at_saturation)
{
    root.value.reset();
    GridWalk walk(root);
    long long points = 0;
    for (double t = start; t < end;) {
        ++points;
        walk.progress(t);
        try {
            walk.point(t);
            const relValue &v = root.value;
            if (stop_at_saturation && v.fail_probability - v.prev_fail_probability == 0 && v.fail_probability > 0.9)
                break;
        } catch (const relException &) {
            // this point is missing from the element files
        }
        const double next = t + step;
        if (!(next > t)) {
            walk.flush();
            std::printf("\nGrid stopped at t:%06.0f: time does not advance\n", t);
            break;
        }
        t = next;
    }
    walk.flush();
    std::printf("\n");
    return points;
}

}  // namespace

void relModelingLight::modeling_e(bool)
{
    root.open_outfile(model_file, separator);
    check_element_files(root, model_file);
    calc_To(root, start_time, delta_time);
    if (report.is_open()) write_main_report(false, 0, end_time, delta_time);
    grid_end = end_time;
    grid_step = delta_time;
    grid_points = grid_pass(root, start_time, end_time, delta_time, false);
}

void relModelingLight::auto_modeling_e(int precision, bool)
{
    double end = 0;
    double delta = 0;
    find_auto_grid_e(precision, end, delta);
    auto_modeling_on_grid_e(precision, end, delta);
}

void relModelingLight::find_auto_grid_e(int precision, double &end, double &delta)
{
    end = 1.0;
    delta = 0.01;
    find_fail_end_time_e(end, delta);
    for (int i = 0; i < precision; ++i) delta = delta / 10;
}

void relModelingLight::auto_modeling_on_grid_e(int precision, double end, double delta)
{
    root.open_outfile(model_file, separator);
    check_element_files(root, model_file);
    calc_To(root, start_time, delta);
    if (report.is_open()) write_main_report(true, precision, end, delta);
    grid_end = end;
    grid_step = delta;
    grid_points = grid_pass(root, start_time, end, delta, true);
}

void relModelingLight::find_fail_end_time_e(double &end, double &delta)
{
    std::printf("Calc. end time t:\r");
    const double largest = std::numeric_limits<double>::max();
    GridWalk walk(root);
    for (;;) {
        double t = 0;
        for (; end > t; t = t + delta) {
            try {
                walk.point(t);
            } catch (const relException &e) {
                std::printf("Calc. end time t:%06.0f %s\n", t, e.what());
                end = end / 1.1;
                delta = delta / 1.1;
                return;
            }
            // Saturated, or settled for good because every element has failed.
            if (is_saturated(root.value) ||
                (root.value.fail_probability == root.value.prev_fail_probability && all_elements_failed(root, t))) {
                std::printf("Calc. end time t:%06.0f\n", end);
                return;
            }
        }
        end = end * 1.1;
        delta = delta * 1.1;
        if (std::isnan(delta) || std::isnan(end)) {
            std::printf("Calc. end time t:%06.0f\n", t);
            throw relException(38);
        }
        if (std::fabs(end) > largest || std::fabs(delta) > largest) {
            std::printf("Calc. end time t:%06.0f\n", t);
            throw relException(39);
        }
    }
}

}  // namespace rel
