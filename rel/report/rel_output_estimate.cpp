#include "rel_output_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "rel_modeling_light.h"
#include "rel_vote_probability.h"

namespace rel {

namespace {

// Widest "%g" texts: "-1.23457e-05" for a figure, "1.23457e+06" for a time
// from 10^6 h on (below it "123457", "12345.7" or "0.000123457").
constexpr double general_bytes = 12;
constexpr double small_time_bytes = 11;

// Widest full-precision number of the XML report: "-1.2345678901234567e-05".
constexpr double exact_bytes = 23;

struct TreeText {
    double nodes = 0;
    double label_bytes = 0;  // of all labels
    double elements = 0;
    double vote_bytes = 0;  // the largest vote group's siblings' chances of the importance measures
    double depth_bytes = 0;  // the main report's model table indents each label by its depth, and marks it
    double maint_label_bytes = 0;  // of the maintenance systems' labels, once per node that names one
    double longest_label = 0;
    double deepest = 0;
};

void add_tree(const relBaseLight &node, TreeText &t, double depth)
{
    t.nodes += 1;
    t.label_bytes += static_cast<double>(node.label.size());
    t.longest_label = std::max(t.longest_label, static_cast<double>(node.label.size()));
    t.depth_bytes += depth + 1;
    t.deepest = std::max(t.deepest, depth + 1);
    if (node.maint) t.maint_label_bytes += static_cast<double>(std::max<std::size_t>(node.maint->label.size(), 20));
    if (node.is_element()) t.elements += 1;
    if (node.is_group() && node.type == rel_type_vote)
        t.vote_bytes = std::max(t.vote_bytes, others_failed_bytes(node.children.size(), node.vote_k));
    for (const relBaseLight *child : node.children) add_tree(*child, t, depth + 1);
}

// The most bytes a text of the user's takes in the HTML report: a '"' becomes
// "&quot;", a byte that is no UTF-8 a three-byte U+FFFD.
constexpr double html_escape_factor = 6;
// Points of a kept curve (rel_curve_points.h, the HTML report's bound).
constexpr double curve_points_kept = 1500;

double print_points(const relModelingLight &model) { return static_cast<double>(model.prints.size()); }

double catalogue_label_bytes(const relModelingLight &model)
{
    double bytes = 0;
    for (const relMaintenance *m : model.maintenances) bytes += static_cast<double>(m->label.size());
    for (const relPrint *p : model.prints) bytes += static_cast<double>(p->label.size());
    for (const relOperation *o : model.operations) bytes += static_cast<double>(o->label.size());
    return bytes;
}

}  // namespace

double element_row_bytes(double t_end, std::size_t separator_bytes)
{
    const double time = t_end >= 1e6 ? general_bytes : small_time_bytes;
    return time + 4 * general_bytes + 5 * static_cast<double>(separator_bytes) + 1;
}

relOutputEstimate estimate_outputs(const relModelingLight &model, double points, double t_end,
                                   const relRunOutputs &outputs)
{
    TreeText tree;
    add_tree(model.root, tree, 0);
    const double prints = print_points(model);
    relOutputEstimate e;

    // Element file: its summary (some twenty lines of a name and a figure, the
    // label, the extra points) and its rows.
    e.element_files = tree.nodes * (1024 + prints * 64) + 2 * tree.label_bytes +
                      tree.nodes * points * element_row_bytes(t_end, outputs.separator.size());
    // Main report: the model, calculation and maintenance tables, a row of
    // each per node, the catalogues and the extra points.
    // About 700 bytes of headers and notes, a row of 50 to 150 bytes and the
    // label in each table per node, a line per catalogue entry.
    e.main_report = 1024 + tree.nodes * 256 + 3 * tree.label_bytes + tree.depth_bytes + tree.maint_label_bytes +
                    static_cast<double>(model.maintenances.size() + model.operations.size() + model.prints.size()) * 96 +
                    catalogue_label_bytes(model);

    if (outputs.xml_report) {
        // <row t="" p="" q="" omega="" lambda="" />: 45 bytes and five numbers.
        const double row = 45 + 5 * exact_bytes;
        e.xml_report = 8192 + tree.nodes * (3072 + prints * 128) + 8 * tree.label_bytes + tree.nodes * points * row;
        e.xml_waiting = tree.nodes * points * 16;
        // A block of points per node waiting to be written, and a few of its
        // own: 256 points of 16 bytes.
        e.memory += tree.nodes * (256 * 16 + 256);
    }
    if (outputs.importance_times > 0) {
        // t, ID, PID, label and six figures a row; one row per node and time.
        const double times = static_cast<double>(outputs.importance_times);
        const double row = general_bytes + 2 * 11 + 6 * (1 + general_bytes) + 4;
        e.importance = 128 + times * (tree.nodes * row + tree.label_bytes);
        // The measures of one time and their text, and the counts of one vote group at a time.
        e.memory += tree.nodes * (2 * row + 256) + tree.label_bytes + tree.vote_bytes;
    }
    if (outputs.monte_carlo) {
        // Its summary and one line per element, then t and six figures in
        // "%.9g" form per grid point.
        e.monte_carlo = 1024 + tree.elements * 128 + tree.label_bytes + points * (general_bytes + 6 * 16 + 1);
        // The grid, and the tallies of every thread and their sum.
        e.memory += points * (8 + 24 * (outputs.monte_carlo_threads + 1));
    }
    const double kept_points = std::min(points, curve_points_kept);
    // A curve kept during the calculation: its points and their bookkeeping.
    const double curve_memory = kept_points * 16 + 256;
    if (outputs.plots) {
        // One SVG per node: axes, labels and a polyline of "x,y " pairs of
        // two-decimal numbers, at most the kept points.
        e.plots = tree.nodes * 4096 + 2 * tree.label_bytes + tree.nodes * kept_points * 16;
        // Every node's curve kept from its rows, and one SVG text at a time.
        e.memory += tree.nodes * curve_memory + kept_points * 64 + 6 * tree.longest_label;
    }
    if (outputs.html) {
        const double times = static_cast<double>(outputs.importance_times);
        const double escaped_labels = html_escape_factor * tree.label_bytes;
        // The style, the file's name in the title, the summary and the table
        // captions, and the plots: 11 curves twice and the Monte Carlo curves
        // with their bands, at most the kept points each.
        e.html = 64 * 1024 + 16 * html_escape_factor * static_cast<double>(model.model_file.size()) +
                 (2 * 11 + 8) * kept_points * 24;
        // Per node a row of the tree and of the main report's three tables,
        // one of the importance table per time and up to three stopped
        // searches; its label, escaped, in each, and in the plots' legends,
        // the summary, the bar chart and the Monte Carlo table.
        e.html += tree.nodes * (4 * 800 + 3 * 300 + times * 400) + (4 + 3 + times + 6) * escaped_labels +
                  html_escape_factor * (tree.depth_bytes + tree.maint_label_bytes);
        // The catalogues' tables.
        e.html += static_cast<double>(model.maintenances.size() + model.operations.size() + model.prints.size()) * 400 +
                  html_escape_factor * catalogue_label_bytes(model);
        // In memory: the plotted curves, the importance rows of every time
        // with their labels, the stopped searches, and the widest row's text.
        e.memory += 11 * curve_memory + times * (tree.nodes * 512 + tree.label_bytes) + tree.nodes * 3 * 96 +
                    2 * html_escape_factor * (2 * tree.longest_label + tree.deepest + 1024) + 1024 * 1024;
        if (outputs.monte_carlo) e.memory += 8 * kept_points * 16 + tree.elements * 256 + tree.label_bytes;
    }
    return e;
}

double available_memory()
{
    double room = std::numeric_limits<double>::infinity();
    // MemAvailable: what can be taken without swapping, page cache included.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    double kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:") {
            room = kib * 1024;
            break;
        }
    }
    rlimit as{};
    if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
        double used = 0;
        std::ifstream statm("/proc/self/statm");
        if (statm >> used) used *= static_cast<double>(::sysconf(_SC_PAGESIZE));
        room = std::min(room, static_cast<double>(as.rlim_cur) - used);
    }
    return room;
}

}  // namespace rel
