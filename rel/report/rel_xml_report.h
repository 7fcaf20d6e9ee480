#pragma once
// The XML results "<model file>.report.xml": the run settings, the main
// report's tables and every node's element-file summary and grid rows, with
// numbers at full double precision, for scripts.
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rel_cut_sets.h"
#include "rel_element_rows.h"
#include "rel_modeling_light.h"

namespace rel {

/// "<model file>.report.xml".
std::string xml_report_name(const std::string &model_file);

/// Keeps every node's grid rows while the tree is calculated: told of every
/// row the element files receive (rel_element_rows.h), it keeps the point the
/// row was made of; one keeper at a time. The nodes are those of the tree when
/// it was made. The points wait on disk, in a file of no name in the reports'
/// directory (gone with the process), in blocks of block_points per node:
/// memory holds one unfinished block per node, whatever the grid.
class relXmlReportRows : public relRowListener {
public:
    /// Points of a node written to the waiting file at once.
    static constexpr std::size_t block_points = 256;
    /// Bytes a kept point takes on disk.
    static constexpr double point_bytes = 16;

    /// directory: where the waiting file goes. Throws relException 52 when
    /// no file can be made there.
    relXmlReportRows(relBaseLight &root, const std::string &directory);
    ~relXmlReportRows() override;
    relXmlReportRows(const relXmlReportRows &) = delete;
    relXmlReportRows &operator=(const relXmlReportRows &) = delete;

    /// Calls f with the point of each row of the node with that number, in
    /// grid order: the very values the row was made of (its figures are
    /// row_figures of them). Throws relException 52 when the points could not
    /// be kept or read back (the disk full).
    template <typename F>
    void for_each_row(int index, F &&f) const;

    void take(const relBaseLight &node, const relValue &v) override;

private:
    // A row's time and Q. The previous time and Q of a row are those of the
    // row before, except where a run of rows starts (the first row, or one
    // whose previous point was not the row before): a Start keeps them.
    struct Point {
        double t, q;
    };
    struct Start {
        std::size_t row;
        double prev_time, prev_q;
    };
    struct Track {
        std::vector<std::uint64_t> blocks;  // where the full blocks are in the waiting file, in order
        std::vector<Point> tail;            // the points not yet written there
        std::vector<Start> starts;
        std::size_t rows = 0;
        Point last{};
    };
    void add_nodes(const relBaseLight &node);
    const Track *track(int index) const;
    void write_block(Track &t);
    void read_block(std::uint64_t offset, Point *points) const;
    void check_kept_e() const;
    // By node number: the nodes of the tree (numbered from 0 up) have a place.
    std::vector<Track> by_node;
    std::vector<char> in_tree;
    int fd = -1;
    std::string directory;
    std::atomic<std::uint64_t> file_end{0};
    std::atomic<int> write_error{0};  // the errno of the first failed write
};

template <typename F>
void relXmlReportRows::for_each_row(int index, F &&f) const
{
    check_kept_e();
    const Track *t = track(index);
    if (!t) return;
    relValue v;
    std::size_t row = 0;
    auto start = t->starts.begin();
    std::vector<Point> block(block_points);
    const auto points_of = [&](const Point *from, std::size_t n) {
        for (const Point *p = from; p != from + n; ++p) {
            if (start != t->starts.end() && start->row == row) {
                v.prev_time = start->prev_time;
                v.prev_fail_probability = start->prev_q;
                ++start;
            } else {
                v.prev_time = v.time;
                v.prev_fail_probability = v.fail_probability;
            }
            v.time = p->t;
            v.fail_probability = p->q;
            f(static_cast<const relValue &>(v));
            ++row;
        }
    };
    for (std::uint64_t offset : t->blocks) {
        read_block(offset, block.data());
        points_of(block.data(), block_points);
    }
    points_of(t->tail.data(), t->tail.size());
}

/// What the XML results tell about the run besides the model.
struct relXmlReportRun {
    bool automatic = false;  ///< the automatic grid driver ran
    int precision = 0;       ///< its precision
    /// The run's options as (name, value) pairs, in the order given.
    std::vector<std::pair<std::string, std::string>> settings;
    /// The root's minimal cut sets (--cut-sets), made at cut_set_time; none: no "cut-sets" element.
    const relCutSets *cut_sets = nullptr;
    double cut_set_time = 0;
};

/// Writes "<model file>.report.xml" after a calculation. Throws relException
/// 52 naming the file and the reason when it cannot be written.
void write_xml_report_e(relModelingLight &model, const relXmlReportRun &run, const relXmlReportRows &rows);

}  // namespace rel
