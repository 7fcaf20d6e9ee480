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
};

void add_tree(const relBaseLight &node, TreeText &t)
{
    t.nodes += 1;
    t.label_bytes += static_cast<double>(node.label.size());
    if (node.is_element()) t.elements += 1;
    if (node.is_group() && node.type == rel_type_vote)
        t.vote_bytes = std::max(t.vote_bytes, others_failed_bytes(node.children.size(), node.vote_k));
    for (const relBaseLight *child : node.children) add_tree(*child, t);
}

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
    add_tree(model.root, tree);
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
    e.main_report = 1024 + tree.nodes * 256 + 3 * tree.label_bytes +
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
    if (outputs.plots) {
        // One SVG per node: axes, labels and a polyline of "x,y " pairs of
        // two-decimal numbers.
        e.plots = tree.nodes * 4096 + 2 * tree.label_bytes + tree.nodes * points * 16;
        // A node at a time: its element file read whole, parsed into cells,
        // the curve and the SVG text: 727 bytes a point measured at a million
        // points, counted as 800.
        e.memory += points * 800;
    }
    if (outputs.html) {
        // The style and the plots (at most 1500 points of 11 curves, twice)
        // and a row of every table per node: the tree, the main report's
        // three, the importance report's at each time; the labels in each.
        e.html = 64 * 1024 + 2 * 11 * 1500 * 16 +
                 tree.nodes * (4 * 600 + outputs.importance_times * 300.0) + 6 * tree.label_bytes;
        // An element file read whole and parsed into cells at a time.
        e.memory += points * 800;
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
