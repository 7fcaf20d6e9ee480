// The calculation drivers: the fixed grid and the automatically found grid.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "rel_element_rows.h"
#include "rel_exception.h"
#include "rel_fast_tree.h"
#include "rel_modeling_light.h"
#include "rel_output_sink.h"
#include "rel_parameter_check.h"
#include "rel_progress.h"
#include "rel_report_files.h"
#include "rel_search.h"
#include "rel_worker_pool.h"

namespace rel {

namespace {

// Grid points are written to the element files in batches of at most this
// many points and this many bytes; the progress lines of a batch follow its
// rows, so that a progress line never shows a point whose rows are not yet in
// every file.
constexpr int points_per_batch = 256;
constexpr std::size_t bytes_per_batch = 32 << 20;

// The points of a grid pass: start, start + step, ... by repeated addition,
// below end; the grid ends early where adding the step no longer advances.
struct Grid {
    double end;
    double step;
    bool holds(double t) const { return t < end; }
    /// Moves t to the next point; false (t unchanged) when time does not advance.
    bool advance(double &t) const
    {
        const double next = t + step;
        if (!(next > t)) return false;
        t = next;
        return true;
    }
};

// Evaluates the whole tree point by point and reports every point: through
// the flattened tree with the rows written in batches, or through the node
// operations (root.calc_fail_e, rows written by the callback) for the
// reference evaluation and for a tree that cannot be flattened. Either way a
// failed point raises the node operations' error and changes no node. With
// more than one thread, on a grid, the flattened tree evaluates a batch of
// coming points at once and the rows of the points taken from it are made at
// flush (the nodes' values too; the root's is stored at every point).
class GridWalk {
public:
    GridWalk(relBaseLight &root, relEvaluation evaluation, int threads = 1) : root(root)
    {
        if (evaluation != relEvaluation::fast) return;
        auto tree = std::make_unique<relFastTree>(root);
        if (!tree->usable()) return;
        rows = std::make_unique<relElementRows>(root, &relModelingLight::OverOnCalcFail, tree->share_groups());
        if (const int n = relWorkerPool::threads_for(threads); n > 1 && rows->rows_only())
            pool = std::make_unique<relWorkerPool>(n);
        fast = std::move(tree);
    }
    ~GridWalk() { flush(); }

    /// The progress line of point t: at once, or after the rows of its batch.
    void progress(double t)
    {
        if (fast) {
            append_grid_progress(progress_lines, t);
        } else {
            print_grid_progress(t);
        }
    }

    /// Points are on this grid from now on.
    void follow(const Grid &g) { grid = &g; }

    /// As root.calc_fail_e(t, false).
    void point(double t)
    {
        if (!fast) {
            root.calc_fail_e(t, false);
            return;
        }
        if (grid && pool) {
            if (!fast->evaluated_ahead(t)) {
                flush();
                std::vector<double> times;
                for (double u = t; grid->holds(u) && times.size() < points_per_batch;)
                    if (times.push_back(u); !grid->advance(u)) break;
                fast->evaluate_ahead(times, *pool);
            }
            fast->take_point_e(t);
            return;
        }
        if (++points % points_per_batch == 0 || rows->bytes_kept() > bytes_per_batch) flush();
        fast->calc_point_e(t);
        rows->add_point();
    }

    /// Writes the rows and then the progress lines held so far.
    void flush()
    {
        if (!fast) return;
        if (pool) rows->add_points(fast->taken_points(), *pool);
        rows->flush();
        output_text(progress_lines);
        progress_lines.clear();
        output_flush();
    }

private:
    relBaseLight &root;
    std::unique_ptr<relWorkerPool> pool;  // with more than one thread
    const Grid *grid = nullptr;
    std::unique_ptr<relFastTree> fast;
    std::unique_ptr<relElementRows> rows;
    std::string progress_lines;
    long long points = 0;
};

// The To pass over the whole tree.
void calc_To(relBaseLight &root, relEvaluation evaluation, int threads, double t0, double dt)
{
    if (evaluation == relEvaluation::fast) {
        relFastTree fast(root);
        if (fast.usable()) {
            fast.calc_To(t0, dt, relWorkerPool::threads_for(threads));
            return;
        }
    }
    root.calc_Tost_To(t0, dt);
}

// The grid pass: every node's point at start, start + step, ... below end,
// by repeated addition; a point whose evaluation fails is left out. The
// automatic grid also ends where the root's failure probability saturates.
// Returns the number of points stepped.
long long grid_pass(relBaseLight &root, relEvaluation evaluation, int threads, double start, double end, double step,
                    bool stop_at_saturation)
{
    root.value.reset();
    const Grid grid{end, step};
    GridWalk walk(root, evaluation, threads);
    walk.follow(grid);
    long long points = 0;
    for (double t = start; grid.holds(t);) {
        check_stop_e();
        ++points;
        walk.progress(t);
        try {
            walk.point(t);
            if (stop_at_saturation && is_saturated(root.value)) break;
        } catch (const relException &) {
            // this point is missing from the element files
        }
        if (!grid.advance(t)) {
            walk.flush();
            output_printf("\nGrid stopped at t:%06.0f: time does not advance\n", t);
            break;
        }
    }
    walk.flush();
    output_printf("\n");
    return points;
}

}  // namespace

void relModelingLight::modeling_e(bool)
{
    if (element_files) {
        root.open_outfile(model_file, separator);  // every node's file, or relException 52 with the reason
    }
    check_stop_e();
    calc_To(root, evaluation, threads, start_time, delta_time);
    check_stop_e();
    if (report.is_open()) write_main_report(false, 0, end_time, delta_time);
    grid_end = end_time;
    grid_step = delta_time;
    grid_points = grid_pass(root, evaluation, threads, start_time, end_time, delta_time, false);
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
    if (element_files) {
        root.open_outfile(model_file, separator);  // every node's file, or relException 52 with the reason
    }
    check_stop_e();
    calc_To(root, evaluation, threads, start_time, delta);
    check_stop_e();
    if (report.is_open()) write_main_report(true, precision, end, delta);
    grid_end = end;
    grid_step = delta;
    grid_points = grid_pass(root, evaluation, threads, start_time, end, delta, true);
}

void relModelingLight::find_fail_end_time_e(double &end, double &delta)
{
    output_printf("Calc. end time t:\r");
    const double largest = std::numeric_limits<double>::max();
    GridWalk walk(root, evaluation);
    for (;;) {
        double t = 0;
        for (; end > t; t = t + delta) {
            check_stop_e();
            try {
                walk.point(t);
            } catch (const relException &e) {
                output_printf("Calc. end time t:%06.0f %s\n", t, e.what());
                end = end / 1.1;
                delta = delta / 1.1;
                return;
            }
            // Saturated, or settled for good because every element has failed.
            if (is_saturated(root.value) || cannot_change_again(root.value, [&] { return all_elements_failed(root, t); })) {
                output_printf("Calc. end time t:%06.0f\n", end);
                return;
            }
        }
        end = end * 1.1;
        delta = delta * 1.1;
        if (std::isnan(delta) || std::isnan(end)) {
            output_printf("Calc. end time t:%06.0f\n", t);
            throw relException(relError::not_a_number,
                               "the search for the end time reached t=" + shortest_number_text(t) + " with end time " +
                                   shortest_number_text(end) + " and step " + shortest_number_text(delta));
        }
        if (std::fabs(end) > largest || std::fabs(delta) > largest) {
            output_printf("Calc. end time t:%06.0f\n", t);
            throw relException(relError::infinite, "the search for the end time reached t=" + shortest_number_text(t) +
                                                       " with end time " + shortest_number_text(end) + " and step " +
                                                       shortest_number_text(delta) + ", beyond the largest number");
        }
    }
}

}  // namespace rel
