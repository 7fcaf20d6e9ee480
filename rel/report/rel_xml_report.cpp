// Writing the XML results. The document is written as a stream (the grid
// rows of a large model do not fit a document tree in memory); a figure whose
// text cell is blank, or whose evaluation fails, has no attribute.
#include "rel_xml_report.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "rel_exact_number.h"
#include "rel_exception.h"
#include "rel_report_figures.h"
#include "rel_output_file.h"
#include "rel_report_files.h"
#include "rel_xml_text.h"

namespace rel {

// The report sits beside the model: "m.rel" gives "m.rel.report.xml".
std::string xml_report_name(const std::string &model_file) { return model_file + ".report.xml"; }

// An empty directory means the current one.
relXmlReportRows::relXmlReportRows(relBaseLight &root, const std::string &dir) : directory(dir.empty() ? "." : dir)
{
    // A file of no name, or one whose name is removed at once: either way it
    // goes with the process, however it ends.
    fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // When O_TMPFILE cannot be used, a named temporary file is made and its name unlinked at once,
    // keeping only the descriptor.
    if (fd < 0) {
        std::string name = directory + "/.kestor-rows-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.c_str());
    }
    // errno is that of the last call that failed.
    if (fd < 0)
        throw relException(relError::report_not_written, "Cannot make a file for the XML report's rows in " + directory +
                                                          ": " + std::strerror(errno));
    // Every node has its list before the rows come: the batched writer tells
    // of the rows of different nodes from several threads at once.
    add_nodes(root);
    // Registered only once every node's list exists; the destructor unregisters before closing the
    // file, so no take reaches a closed descriptor.
    set_row_listener(this);
}

relXmlReportRows::~relXmlReportRows()
{
    set_row_listener(nullptr);
    if (fd >= 0) ::close(fd);
}

void relXmlReportRows::add_nodes(const relBaseLight &node)
{
    // in_tree and by_node grow to the largest index; slots between the tree's nodes stay unmarked.
    if (node.index >= 0) {
        const auto i = static_cast<std::size_t>(node.index);
        if (i >= in_tree.size()) {
            in_tree.resize(i + 1);
            by_node.resize(i + 1);
        }
        in_tree[i] = 1;
    }
    for (const relBaseLight *child : node.children) add_nodes(*child);
}

const relXmlReportRows::Track *relXmlReportRows::track(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    // Null for a negative index, one past the lists, or a node not found in the tree when the rows
    // object was made.
    return index < 0 || i >= in_tree.size() || !in_tree[i] ? nullptr : &by_node[i];
}

// Threads write the blocks of different nodes at once, each to a place of its own.
void relXmlReportRows::write_block(Track &t)
{
    const std::size_t bytes = t.tail.size() * sizeof(Point);
    // fetch_add gives each block its own range of the file, so threads writing blocks of different
    // nodes never overlap.
    const std::uint64_t offset = file_end.fetch_add(bytes);
    const char *data = reinterpret_cast<const char *>(t.tail.data());
    for (std::size_t done = 0; done < bytes;) {
        const ssize_t n = ::pwrite(fd, data + done, bytes - done, static_cast<off_t>(offset + done));
        // A write of nothing counts as ENOSPC; only the first error is kept, as the exchange
        // succeeds only while the value is 0.
        if (n <= 0) {
            int expected = 0;
            write_error.compare_exchange_strong(expected, n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The offset is recorded and the tail cleared even after a failed write; check_kept_e is what
    // reports the failure.
    t.blocks.push_back(offset);
    t.tail.clear();
}

void relXmlReportRows::read_block(std::uint64_t offset, Point *points) const
{
    // A whole block is always read, so points must have room for block_points entries.
    const std::size_t bytes = block_points * sizeof(Point);
    char *data = reinterpret_cast<char *>(points);
    for (std::size_t done = 0; done < bytes;) {
        const ssize_t n = ::pread(fd, data + done, bytes - done, static_cast<off_t>(offset + done));
        // A read of nothing means the file is shorter than the recorded block.
        if (n <= 0)
            throw relException(relError::report_not_written, "Cannot read back the XML report's rows kept in " +
                                                              directory + ": " +
                                                              (n < 0 ? std::strerror(errno) : "the file is short"));
        done += static_cast<std::size_t>(n);
    }
}

void relXmlReportRows::check_kept_e() const
{
    if (const int e = write_error.load())
        throw relException(relError::report_not_written,
                           "Cannot keep the XML report's rows in " + directory + ": " + std::strerror(e));
}

void relXmlReportRows::take(const relBaseLight &node, const relValue &v)
{
    if (!track(node.index)) return;
    Track &t = by_node[static_cast<std::size_t>(node.index)];
    // Bits are compared, not values: two NaNs of the same bits are the same, while 0 and −0
    // differ.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // A new start is recorded at the first row and whenever a row's previous time or probability
    // does not continue the last point kept: if rows 0–9 chain and row 10's prev_time differs,
    // starts gets {10, prev_time, prev_fail_probability}.
    if (t.rows == 0 || !same(v.prev_time, t.last.t) || !same(v.prev_fail_probability, t.last.q))
        t.starts.push_back({t.rows, v.prev_time, v.prev_fail_probability});
    // Reserved once to a full block, so pushing never reallocates before the flush.
    if (t.tail.capacity() < block_points) t.tail.reserve(block_points);
    t.last = {v.time, v.fail_probability};
    t.tail.push_back(t.last);
    ++t.rows;
    // A full tail goes to the file and the node's memory is reused.
    if (t.tail.size() == block_points) write_block(t);
}

namespace {

using Figure = std::optional<double>;

/// The figure an evaluation gives, or none when it fails.
template <typename F>
Figure figure(F &&evaluate)
{
    // Only relException becomes an absent figure; other exceptions pass through.
    try {
        return evaluate();
    } catch (const relException &) {
        return std::nullopt;
    }
}

/// P(t) = 1 - Q(t) of the node.
Figure survival(relBaseLight &node, double t)
{
    return figure([&] {
        double q = 0;
        node.cdf_fail_e(q, t, false);
        // q holds Q(t), so the result is P(t).
        return 1 - q;
    });
}

/// An XML writer of elements with attributes, one element per line.
class Out {
public:
    explicit Out(std::ostream &stream) : s(stream) {}

    /// Opens "<name"; attributes follow, then end() or open_end().
    Out &start(int depth, const char *name)
    {
        // One tab per level of depth.
        s << std::string(static_cast<std::size_t>(depth), '\t') << '<' << name;
        return *this;
    }
    Out &attr(const char *name, const std::string &text)
    {
        s << ' ' << name << "=\"" << xml_escaped_text(text) << '"';
        return *this;
    }
    Out &attr(const char *name, const char *text) { return attr(name, std::string(text)); }
    Out &attr(const char *name, double v)
    {
        // Doubles go through exact_number_text rather than the stream's own formatting.
        s << ' ' << name << "=\"" << exact_number_text(v) << '"';
        return *this;
    }
    Out &attr(const char *name, int v)
    {
        s << ' ' << name << "=\"" << v << '"';
        return *this;
    }
    Out &attr(const char *name, const Figure &v)
    {
        // An absent figure writes nothing, so the whole attribute is left out.
        if (v) attr(name, *v);
        return *this;
    }
    /// Text written as it is.
    void raw(std::string_view text) { s.write(text.data(), static_cast<std::streamsize>(text.size())); }
    // Closes the element as empty; open_end instead leaves it open for children and a later close.
    void end() { s << " />\n"; }
    void open_end() { s << ">\n"; }
    void close(int depth, const char *name) { s << std::string(static_cast<std::size_t>(depth), '\t') << "</" << name << ">\n"; }

private:
    std::ostream &s;
};

// Three fixed lists: maintenance systems, report points and operations, each as a parent element
// with one child per entry.
void write_catalogues(Out &out, relModelingLight &model)
{
    out.start(1, "maintenance-systems").open_end();
    for (const relMaintenance *m : model.maintenances)
        out.start(2, "maintenance").attr("id", m->id).attr("interval", m->interval).attr("detect", m->detect)
            .attr("mtta", m->coming).attr("supply", m->supply).attr("label", m->label).end();
    out.close(1, "maintenance-systems");

    out.start(1, "report-points").open_end();
    for (const relPrint *p : model.prints)
        out.start(2, "point").attr("type", rel_type_print_to_string(p->type)).attr("t", p->time).attr("label", p->label).end();
    out.close(1, "report-points");

    out.start(1, "operations").open_end();
    for (const relOperation *o : model.operations) out.start(2, "operation").attr("id", o->index).attr("label", o->label).end();
    out.close(1, "operations");
}

// A Tlim search cut short: the reason, on the figures that are lower bounds.
void add_not_reached(Out &row, const relBaseLight &node)
{
    if (!node.search_cut) return;
    // mttf is flagged only when it is not in closed form, tlim whenever the search was cut short.
    if (!node.mttf_closed_form) row.attr("mttf-not-reached", node.search_cut);
    row.attr("tlim-not-reached", node.search_cut);
}

void add_parent(Out &row, const relBaseLight &node)
{
    // The root has no parent and so no pid.
    if (node.parent) row.attr("pid", node.parent->index);
}

// A named node's name; a reference's target name and the number of the node it stands for.
void add_sharing(Out &row, const relBaseLight &node)
{
    if (!node.name.empty()) row.attr("name", node.name);
    // Only a reference gets ref and, when its source is known, that node's number.
    if (!node.is_reference()) return;
    row.attr("ref", node.ref);
    if (node.source) row.attr("source", node.source->index);
}

// The "Model:" table.
void write_model_rows(Out &out, relBaseLight &node)
{
    Out &row = out.start(2, "row").attr("id", node.index);
    add_parent(row, node);
    if (!node.operations.empty()) row.attr("oid", node.operations.show());
    row.attr("type", rel_type_to_string(node.type));
    // Count attributes appear only for a count of 2 or more; count-k also needs a voted count.
    if (node.count >= 2) row.attr("count", node.count).attr("count-and", node.count_and ? "true" : "false");
    if (node.count >= 2 && node.count_voted()) row.attr("count-k", node.count_k);
    if (node.type == rel_type_vote) row.attr("k", node.vote_k);
    if (node.beta > 0) row.attr("beta", node.beta);
    if (node.exp_or_spta != 0) row.attr("spta", node.exp_or_spta);
    if (node.is_element())
        row.attr("law", rel_type_probability_to_string(node.distr.type)).attr("med", node.distr.med).attr("dev", node.distr.dev);
    if (node.maint) row.attr("mid", node.maint->id);
    if (node.repair_time != 0) row.attr("mttr", node.repair_time);
    add_sharing(row, node);
    row.attr("label", node.label);
    row.end();
    for (relBaseLight *child : node.children) write_model_rows(out, *child);
}

// The "Calculation model:" table.
void write_calc_rows(Out &out, relBaseLight &node)
{
    Out &row = out.start(2, "row").attr("id", node.index);
    add_parent(row, node);
    const double tm = node.get_maint_interval();
    // A maintenance interval of 0 means no tm figures.
    if (tm != 0) row.attr("tm", tm).attr("p-tm", survival(node, tm));
    // Survival at the fixed times 1, 720 and 2160, each left out if its evaluation fails.
    row.attr("p1", survival(node, 1.0)).attr("p720", survival(node, 720.0)).attr("p2160", survival(node, 2160.0));
    if (node.maint) {
        const double kaf = availability_factor(node);
        const Figure kspta = figure([&] { return node.get_kaf_spta_e(); });
        // kiaf uses the maintenance interval and kiaf1 time 1, each P(t)·kaf·kspta and written
        // only when both evaluations succeed: P 0.9, kaf 0.95 and kspta 0.98 give 0.8379.
        for (const auto &[name, t] : {std::pair<const char *, double>{"kiaf", node.maint->interval}, {"kiaf1", 1.0}}) {
            const Figure p = survival(node, t);
            if (p && kspta) row.attr(name, *p * kaf * *kspta);
        }
        if (kspta) row.attr("kaf-spta", *kspta * kaf);
        row.attr("kaf", kaf);
    }
    row.attr("mttf", node.mttf);
    // mtbf only for a maintained node with a positive repair time.
    if (node.maint && node.repair_time > 0) row.attr("mtbf", node.mttf + node.get_repair_To());
    row.attr("tlim", node.tlim);
    add_not_reached(row, node);
    row.attr("label", node.label);
    row.end();
    for (relBaseLight *child : node.children) write_calc_rows(out, *child);
}

// The "Maintenance model:" table: nodes with a maintenance system.
void write_maint_rows(Out &out, relBaseLight &node)
{
    if (node.maint) {
        const relMaintenance &m = *node.maint;
        const bool element = node.is_element();
        const bool spta = element && node.exp_or_spta != 0;
        Out &row = out.start(2, "row").attr("id", node.index);
        add_parent(row, node);
        row.attr("name", m.label).attr("period", m.interval).attr("detect", m.detect).attr("mtta", m.coming);
        if (element) row.attr("supply", m.supply);
        row.attr("mttr", node.get_repair_To());
        if (element) row.attr("cspta", node.calc_min_spta);
        // Here kaf is the SPTA factor alone, written for non-elements and for elements with SPTA.
        if (!element || spta) row.attr("kaf", figure([&] { return node.get_kaf_spta_e(); }));
        if (spta) {
            row.attr("spta", node.exp_or_spta)
                .attr("spta-percent", static_cast<double>(node.exp_or_spta) / node.count * 100)
                .attr("limit", node.min_spta);
        }
        row.attr("label", node.label);
        row.end();
    }
    // Nodes without maintenance write no row but their children are still visited.
    for (relBaseLight *child : node.children) write_maint_rows(out, *child);
}

// A node's grid rows, byte for byte as start(4, "row"), an attr of each
// figure and end() would write them, made in a buffer: a large model has
// millions of them.
void write_grid_rows(Out &out, const relXmlReportRows &rows, int index)
{
    // Text is handed to the stream about every 1 MiB.
    constexpr std::size_t chunk = 1 << 20;
    std::string text;
    // The extra 256 bytes take the line that carries the buffer past the chunk before it is
    // flushed.
    text.reserve(chunk + 256);
    rows.for_each_row(index, [&](const relValue &v) {
        const relRowFigures f = row_figures(v);
        // Fixed text plus five numbers of at most exact_number_max_length characters each.
        char line[128 + 5 * exact_number_max_length];
        char *p = line;
        const auto put = [&p](std::string_view part) { p = std::copy(part.begin(), part.end(), p); };
        put("\t\t\t\t<row t=\"");
        p = write_exact_number(p, v.time);
        put("\" p=\"");
        p = write_exact_number(p, f.p);
        put("\" q=\"");
        p = write_exact_number(p, f.q);
        put("\" omega=\"");
        p = write_exact_number(p, f.omega);
        put("\" lambda=\"");
        p = write_exact_number(p, f.lambda);
        put("\" />\n");
        text.append(line, p);
        if (text.size() >= chunk) {
            out.raw(text);
            text.clear();
        }
    });
    // Whatever is left, possibly nothing.
    out.raw(text);
}

// A node's element file: its summary, extra points, operations and rows.
void write_node(Out &out, relBaseLight &node, const relXmlReportRows &rows)
{
    Out &n = out.start(2, "node").attr("id", node.index);
    add_parent(n, node);
    n.attr("type", rel_type_to_string(node.type)).attr("label", node.label);
    add_sharing(n, node);
    // count > 1 is the same test as the model table's count >= 2.
    if (node.count > 1) n.attr("count", node.count).attr("count-and", node.count_and ? "true" : "false");
    if (node.count > 1 && node.count_voted()) n.attr("count-k", node.count_k);
    if (node.type == rel_type_vote) n.attr("k", node.vote_k);
    if (node.beta > 0) n.attr("beta", node.beta);
    if (node.exp_or_spta > 0) n.attr("spta", node.exp_or_spta).attr("lim-spta", node.min_spta);
    n.open_end();

    // Values for a node without maintenance; the attributes that use them are written only when
    // node.maint is set.
    double kaf = 0;
    Figure kspta = 1.0;
    Figure p_tm = 0.0;
    if (node.maint) {
        kaf = availability_factor(node);
        kspta = figure([&] { return node.get_kaf_spta_e(); });
        p_tm = survival(node, node.maint->interval);
    }
    const Figure p1 = survival(node, 1.0);
    Out &s = out.start(3, "summary");
    if (node.is_element())
        s.attr("law", rel_type_probability_to_string(node.distr.type)).attr("med", node.distr.med).attr("dev", node.distr.dev);
    s.attr("p1", p1);
    // The maintenance figures need the SPTA factor; when its evaluation fails none of them is
    // written.
    if (node.maint && kspta) {
        s.attr("p-tm", p_tm);
        if (p_tm) s.attr("kiaf", *p_tm * kaf * *kspta);
        if (p1) s.attr("kiaf1", *p1 * kaf * *kspta);
        s.attr("kaf-spta", kaf * *kspta).attr("kaf", kaf).attr("kspta", kspta);
    }
    s.attr("mttf", node.mttf).attr("tlim", node.tlim);
    add_not_reached(s, node);
    if (node.is_element()) s.attr("tolim", node.tolim);
    if (node.maint) {
        const relMaintenance &m = *node.maint;
        // mtbf is mttf plus the repair time get_repair_To gives.
        s.attr("maint", m.label).attr("mtbf", node.mttf + node.get_repair_To()).attr("mttr", node.get_repair_To());
        if (node.is_element() && node.count > 1) s.attr("mttr-one", node.repair_time);
        s.attr("period", m.interval).attr("detect", m.detect).attr("mtta", m.coming);
        if (node.is_element()) s.attr("supply", m.supply).attr("min-spta", node.calc_min_spta);
    }
    s.end();

    if (node.print_list) {
        for (const relPrint *p : *node.print_list) {
            // Only pt points, and kogt points of maintained nodes, are written.
            if (p->type != rel_print_pt && !(p->type == rel_print_kogt && node.maint)) continue;
            Out &point = out.start(3, "point").attr("type", rel_type_print_to_string(p->type)).attr("t", p->time);
            const Figure survives = survival(node, p->time);
            if (p->type == rel_print_pt) {
                point.attr("value", survives);
            } else if (survives && kspta) {
                point.attr("value", *survives * kaf * *kspta);
            }
            point.attr("label", p->label).end();
        }
    }
    for (const relOperation *op : node.operations) out.start(3, "operation").attr("id", op->index).attr("label", op->label).end();

    out.start(3, "rows").open_end();
    write_grid_rows(out, rows, node.index);
    out.close(3, "rows");
    out.close(2, "node");
    // Children follow their parent's closed element, so the nodes list is flat in pre-order; pid
    // gives the tree.
    for (relBaseLight *child : node.children) write_node(out, *child, rows);
}

// The cut sets: their count, counts by order, rare-event sum and the root's
// exact Q, then each set, largest first, with its events.
void write_cut_sets(Out &out, relBaseLight &root, const relCutSets &sets, double t)
{
    // The rare-event sum of all sets, and the root's Q at t, left out if its evaluation fails.
    const double sum = rare_event_sum(sets);
    const Figure exact_q = figure([&] {
        double q = 0;
        root.cdf_fail_e(q, t, false);
        return q;
    });
    // The count goes through the double overload, so it is written like the other numbers.
    out.start(1, "cut-sets").attr("t", t).attr("count", static_cast<double>(sets.sets.size()))
        .attr("rare-event-sum", sum).attr("exact-q", exact_q).open_end();
    for (const auto &[order, count] : counts_by_order(sets))
        out.start(2, "order").attr("order", static_cast<int>(order)).attr("count", static_cast<double>(count)).end();
    int rank = 0;
    for (const relCutSet &s : sets.sets) {
        out.start(2, "cut-set").attr("rank", ++rank).attr("order", static_cast<int>(s.events.size()))
            .attr("probability", s.probability).attr("share", sum > 0 ? s.probability / sum : 0.0).open_end();
        for (const int e : s.events) {
            const relCutSetEvent &event = sets.events[static_cast<std::size_t>(e)];
            Out &ev = out.start(3, "event").attr("label", event_label(event)).attr("node", event.node->index);
            // Common-cause events are marked as such, positive units by number, and unit 0 writes
            // nothing.
            if (event.unit == relCutSetEvent::common_cause) ev.attr("unit", "common-cause");
            else if (event.unit > 0) ev.attr("unit", event.unit);
            ev.attr("q", event.q).end();
        }
        out.close(2, "cut-set");
    }
    out.close(1, "cut-sets");
}

}  // namespace

void write_xml_report_e(relModelingLight &model, const relXmlReportRun &run, const relXmlReportRows &rows)
{
    const std::string name = xml_report_name(model.model_file);
    relOutputStream file;
    // The report's file mode follows the model file's.
    open_report_stream_e(file, name, output_mode_for(model.model_file));
    Out out(file);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out.start(0, "kestor-report").attr("model", model.model_file).open_end();

    out.start(1, "settings").open_end();
    for (const auto &[key, value] : run.settings) out.start(2, "setting").attr("name", key).attr("value", value).end();
    out.close(1, "settings");

    Out &grid = out.start(1, "grid").attr("start", model.start_time);
    // An automatic grid records its precision and any chosen operation; a fixed grid records its
    // end and step.
    if (run.automatic) {
        grid.attr("automatic", "true").attr("precision", run.precision);
        // -1 means no operation was chosen; the label is added only when the operation is found.
        if (model.operation != -1) {
            grid.attr("operation", model.operation);
            if (const relOperation *selected = model.operations.find(model.operation))
                grid.attr("operation-label", selected->label);
        }
    } else {
        grid.attr("end", model.end_time).attr("delta", model.delta_time);
    }
    grid.end();

    write_catalogues(out, model);
    out.start(1, "model-table").open_end();
    write_model_rows(out, model.root);
    out.close(1, "model-table");
    out.start(1, "calculation-table").open_end();
    write_calc_rows(out, model.root);
    out.close(1, "calculation-table");
    out.start(1, "maintenance-table").open_end();
    write_maint_rows(out, model.root);
    out.close(1, "maintenance-table");

    // Written only for an automatic grid with a positive sequential ratio; the figures come back
    // through the references.
    if (run.automatic && model.seq_ratio > 0) {
        double a = 0, l0 = 0, r0 = 0, l0_neg = 0, r0_neg = 0, rmin = 0;
        model.calc_exp_sequential_control(model.seq_ratio, model.seq_alpha, model.seq_beta, a, l0, r0, l0_neg, r0_neg, rmin);
        out.start(1, "sequential-control").attr("ratio", model.seq_ratio).attr("alpha", model.seq_alpha)
            .attr("beta", model.seq_beta).attr("a", a).attr("l0", l0).attr("l0-neg", l0_neg).attr("r0", r0)
            .attr("r0-neg", r0_neg).attr("rmin", rmin).end();
    }

    out.start(1, "nodes").open_end();
    write_node(out, model.root, rows);
    out.close(1, "nodes");
    // Cut sets appear only when the run computed them.
    if (run.cut_sets) write_cut_sets(out, model.root, *run.cut_sets, run.cut_set_time);
    out.close(0, "kestor-report");
    // Closing through close_output_file_e lets a failed final write raise as the report file's
    // error.
    close_output_file_e(file, name, report_file_kind);
}

}  // namespace rel
