/*
 * Turns a Python caller's grid and simplification arguments into the engine's run settings,
 * calculates a copy of the model and hands the results back as NumPy arrays and Python lists.
 * calculate converts the arguments with run_settings and runs calculate_copy_e inside a
 * LibraryCall. It then builds the arrays from the relRowArrays rows, whose node order, from
 * indexes(), is also the order of the NodeTable and of the figures. importance calculates the copy
 * with its rows thrown away, records the tree in pre-order and evaluates the measures at each
 * time, putting aside the times that throw. register_calculation binds both methods to Model and
 * defines the two result types, which share their node properties through one template.
 */
#include "py_calculation.h"

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "py_arguments.h"
#include "py_arrays.h"
#include "py_library_call.h"
#include "py_text.h"
#include "rel_exception.h"
#include "rel_importance.h"
#include "rel_model_run.h"
#include "rel_report_figures.h"
#include "rel_row_arrays.h"
#include "rel_run_lock.h"
#include "rel_run_settings.h"
#include "rel_search_cut.h"
#include "rel_types.h"

namespace py = pybind11;

namespace kestor_py {

namespace {

// An operation of the model's catalogue: another would silently leave out
// every element that lists its operations.
int checked_operation(const ModelState &m, const py::object &value)
{
    // The number must first fit an int; only then is it looked up in the model's operation
    // catalogue.
    const auto op = static_cast<int>(whole_argument(value, "operation", INT_MIN, INT_MAX));
    if (m.model->operations.find(op)) return op;
    // The message lists every known operation as "index (label)" pairs separated by commas, or
    // says the model has none.
    std::string known;
    for (const rel::relOperation *o : m.model->operations)
        known += (known.empty() ? "" : ", ") + std::to_string(o->index) + " (" + o->label + ")";
    // Passing the text through shown_text and back gives a message Python can hold even when a
    // label is not UTF-8.
    throw py::value_error(shown_text("operation " + std::to_string(op) + " is not one of the model's operations: " +
                                     (known.empty() ? "it has none" : known))
                              .cast<std::string>());
}

}  // namespace

// The arguments are converted in this order, so the first one that cannot be taken is the one that
// raises.
rel::relRunSettings run_settings(const ModelState &m, const CalculationArgs &a)
{
    rel::relRunSettings s;
    s.model_file = m.path;
    // A model that has no file has an empty path and counts as not given.
    s.model_given = !m.path.empty();
    s.start_time = real_argument(a.start, "start");
    s.delta_time = real_argument(a.step, "step");
    // Without an end, end_time keeps the default of relRunSettings and end_time_given stays false.
    if (!a.end.is_none()) {
        s.end_time = real_argument(a.end, "end");
        s.end_time_given = true;
    }
    // A given auto level is always used. With end None and no level, level 0 picks the automatic
    // grid. With an end and no level, auto_level keeps its default.
    if (!a.auto_level.is_none()) {
        s.auto_level = static_cast<int>(whole_argument(a.auto_level, "auto", 0, INT_MAX));
    } else if (a.end.is_none()) {
        s.auto_level = 0;
    }
    rel::apply_calc_text(text_argument(a.calc, "calc"), s, "calc");
    if (!a.operation.is_none()) s.operation = checked_operation(m, a.operation);
    // The upper bound is rel::max_threads; 0 means one thread per core.
    s.threads = static_cast<int>(whole_argument(a.threads, "threads", 0, rel::max_threads));
    const std::string evaluation = text_argument(a.evaluation, "evaluation");
    // Only "fast" and "reference" are accepted; "fast" leaves s.evaluation as relRunSettings sets
    // it.
    if (evaluation == "reference") {
        s.evaluation = rel::relEvaluation::reference;
    } else if (evaluation != "fast") {
        throw py::value_error("evaluation must be \"fast\" or \"reference\" (found " + given(a.evaluation) + ")");
    }
    return s;
}

namespace {

/// The nodes of a calculated tree as the arrays' rows hold them.
struct NodeTable {
    // The four vectors run in parallel: index i of each describes the node in row i of the result
    // arrays.
    std::vector<int> ids;
    std::vector<int> parent_ids;  // -1 for the root
    std::vector<std::string> labels;
    std::vector<std::string> kinds;

    void add(const rel::relBaseLight &n)
    {
        ids.push_back(n.index);
        // Only the root has no parent, so only the root gets -1.
        parent_ids.push_back(n.parent ? n.parent->index : -1);
        labels.push_back(n.label);
        kinds.push_back(rel::rel_type_to_string(n.type));
    }
    // Pre-order: each node comes before its children, and the recursion goes as deep as the tree.
    void add_tree(const rel::relBaseLight &n)
    {
        add(n);
        for (const rel::relBaseLight *c : n.children) add_tree(*c);
    }
    /// The row of a node number (int) or label (str or bytes); KeyError when none.
    std::size_t row(const py::object &key) const
    {
        // A linear search in which the first match wins, so if labels repeat, the earliest row in
        // that order is returned.
        const NodeKey k = node_key(key);
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (k.matches(ids[i], labels[i])) return i;
        throw py::key_error("the results hold no " + k.named);
    }
    /// The labels as Python shows them.
    py::list shown_labels() const
    {
        // A new list is built on every access.
        py::list out;
        for (const std::string &l : labels) out.append(shown_text(l));
        return out;
    }
};

// t holds one value per point; p, q, omega and rate are nodes x points; figures holds one dict per
// row.
struct CalculationResult {
    NodeTable nodes;
    py::array_t<double> t, p, q, omega, rate;
    py::list figures;
    double start = 0, end = 0, step = 0;
    bool automatic = false;
    py::list warnings;
};

// Every array except times and system_q is nodes x times; skipped holds (time, reason) tuples.
struct ImportanceResult {
    NodeTable nodes;
    py::array_t<double> times, system_q, q, birnbaum, criticality, diagnostic, raw, rrw;
    py::list skipped;
};

// The To pass's figures of a node, named as the element files' summaries name them.
py::dict figures_dict(const rel::relSummaryFigures &f, bool element, bool lower_bound)
{
    // The number of keys varies: a group without maintenance gets 4 (P(1), MTTF, Tlim,
    // lower_bound), while a maintained element gets 13, with Tolim and the eight maintenance
    // figures added.
    py::dict d;
    d["P(1)"] = f.p1;
    d["MTTF"] = f.mttf;
    d["Tlim"] = f.tlim;
    if (element) d["Tolim"] = f.tolim;
    if (f.maintained) {
        d["P(Tm)"] = f.p_tm;
        d["Kiaf"] = f.kiaf;
        d["Kiaf(1)"] = f.kiaf1;
        d["Kaf."] = f.kaf_spta;
        d["Kaf"] = f.kaf;
        d["Kspta"] = f.kspta;
        d["MTBF"] = f.mtbf;
        d["MTTR"] = f.mttr;
    }
    d["lower_bound"] = lower_bound;
    return d;
}

// The calculated copy of a model: the in-memory run (or the engine's run with
// its reports), the rows kept as arrays.
struct Calculated {
    // rows is optional so that it can be built after the copy exists, from the copy's root, and
    // reset before the copy.
    std::unique_ptr<rel::relModelingLight> model;
    std::optional<rel::relRowArrays> rows;
    NodeTable nodes;
    std::vector<rel::relSummaryFigures> figures;
};

void calculate_copy_e(const ModelState &m, const rel::relRunSettings &s, bool write_reports, Calculated &c)
{
    // Settings are validated before the model is copied, so a bad setting fails without paying for
    // the copy.
    rel::validate_run_settings(s);
    c.model = m.copy_e();
    c.model->set_enable_write_change_model(false);
    // The rows refer to the copy's root, so they must not outlive the copy.
    c.rows.emplace(c.model->root);
    if (write_reports) {
        // Only the run that writes reports takes the lock on the model's path; the lock lasts
        // until the end of this block.
        const rel::relRunLock lock(m.path);
        rel::run_loaded_model_e(*c.model, s, &*c.rows);
    } else {
        rel::calculate_in_memory_e(*c.model, s, *c.rows);
    }
    // finish comes before indexes() and the columns are read.
    c.rows->finish();
    // Nodes are added in the rows' index order, so row i of the table matches row i of every
    // array.
    for (int id : c.rows->indexes()) c.nodes.add(*c.model->root.find(id));
}

// The arguments are checked before anything runs. The calculation fills only C++ values inside the
// LibraryCall, and every Python object is built after that call returns.
CalculationResult calculate(const ModelHandle &m, py::object end, py::object step, py::object start, py::object calc,
                            py::object operation, py::object threads, py::object auto_level, bool write_reports,
                            py::object progress, py::object evaluation)
{
    const rel::relRunSettings s =
        run_settings(*m, {std::move(end), std::move(step), std::move(start), std::move(calc), std::move(operation),
                          std::move(threads), std::move(auto_level), std::move(evaluation)});
    // Reports are written next to the model file, so this is rejected before any work is done.
    if (write_reports && m->path.empty())
        throw py::value_error("write_reports needs the model's file: load it from a file or save it first");
    Calculated c;
    CalculationResult r;
    std::vector<std::string> notes;
    LibraryCall(std::move(progress)).run([&] {
        calculate_copy_e(*m, s, write_reports, c);
        notes = rel::cut_search_notes(c.model->root);
        // The figures are collected in the same index order as c.nodes, so figures[i] belongs to
        // row i.
        for (int id : c.rows->indexes()) c.figures.push_back(rel::summary_figures(*c.model->root.find(id)));
    });
    for (const std::string &note : notes) r.warnings.append(shown_text(note));
    for (std::size_t i = 0; i < c.nodes.ids.size(); ++i) {
        const rel::relBaseLight &n = *c.model->root.find(c.nodes.ids[i]);
        // lower_bound is true when the node has a search_cut, which marks a search that was cut
        // short.
        r.figures.append(figures_dict(c.figures[i], n.is_element(), n.search_cut != nullptr));
    }
    const auto nodes = static_cast<py::ssize_t>(c.rows->nodes());
    const auto points = static_cast<py::ssize_t>(c.rows->points());
    // The columns are moved or released into the arrays without copying. For example, 3 nodes and
    // 100 points give t the shape (100,) and p the shape (3, 100).
    r.t = to_array(std::move(c.rows->t()), {points});
    r.p = to_array(c.rows->release(rel::relRowArrays::p_column), {nodes, points});
    r.q = to_array(c.rows->release(rel::relRowArrays::q_column), {nodes, points});
    r.omega = to_array(c.rows->release(rel::relRowArrays::omega_column), {nodes, points});
    r.rate = to_array(c.rows->release(rel::relRowArrays::lambda_column), {nodes, points});
    r.nodes = std::move(c.nodes);
    // The grid is read from the calculated copy, not from s, because the run finds the end of an
    // automatic grid.
    r.start = c.model->start_time;
    r.end = c.model->grid_end;
    r.step = c.model->grid_step;
    r.automatic = rel::is_automatic(s);
    {
        // The copy goes without the GIL: a large tree takes its time.
        py::gil_scoped_release released;
        // The rows go first because they refer to the copy's root.
        c.rows.reset();
        c.model.reset();
    }
    return r;
}

// A measure with no value becomes NaN in its cell.
double optional_value(const std::optional<double> &v) { return v ? *v : std::numeric_limits<double>::quiet_NaN(); }

ImportanceResult importance(const ModelHandle &m, py::object times, py::object end, py::object step, py::object start,
                            py::object calc, py::object operation, py::object threads, py::object auto_level,
                            py::object progress)
{
    rel::relRunSettings s = run_settings(*m, {std::move(end), std::move(step), std::move(start), std::move(calc),
                                              std::move(operation), std::move(threads), std::move(auto_level),
                                              py::str("fast")});
    s.importance = true;
    if (!times.is_none()) {
        // A str is iterable, but it is refused: "10" would otherwise be read as the characters "1"
        // and "0".
        if (!py::isinstance<py::iterable>(times) || PyUnicode_Check(times.ptr()))
            throw py::type_error("times must be a sequence of numbers (hours) or None, not " + given(times));
        for (py::handle t : times) {
            const double v = real_argument(t, "an importance time");
            // A NaN fails the isfinite test and -1 fails v < 0; both raise ValueError.
            if (!std::isfinite(v) || v < 0)
                throw py::value_error("an importance time must be a finite number not below 0 (found " +
                                      py::repr(t).cast<std::string>() + ")");
            s.importance_times.push_back(v);
        }
        // An empty sequence is refused, because None is the way to ask for the default times.
        if (s.importance_times.empty()) throw py::value_error("times is empty: give at least one time, or None");
    }
    std::vector<double> at;
    std::vector<std::vector<rel::relImportance>> measures;
    std::vector<std::pair<double, std::string>> skipped;
    ImportanceResult r;
    LibraryCall(std::move(progress)).run([&] {
        rel::validate_run_settings(s);
        auto copy = m->copy_e();
        copy->set_enable_write_change_model(false);
        // Every row is dropped, since only the calculated tree is needed.
        DiscardedRows none;
        rel::calculate_in_memory_e(*copy, s, none);
        // The table is built from the tree itself in pre-order, not from any rows.
        r.nodes.add_tree(copy->root);
        for (double t : rel::importance_times(*copy, s)) {
            // A time that raises relException is recorded in skipped and left out of the columns;
            // other exceptions end the whole call.
            try {
                measures.push_back(rel::importance_e(copy->root, t));
                at.push_back(t);
            } catch (const rel::relException &e) {
                skipped.emplace_back(t, rel::error_text_short(e));
            }
        }
    });
    const std::size_t nodes = r.nodes.ids.size();
    const std::size_t n = at.size();
    // Each nodes x times array is laid out row-major and value-initialized, so any cell left
    // unfilled stays 0.
    std::vector<double> system_q(n), q(nodes * n), b(nodes * n), cr(nodes * n), d(nodes * n), raw(nodes * n),
        rrw(nodes * n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::vector<rel::relImportance> &ms = measures[k];
        // Q of the system is read from the time's first measure, or is NaN when there are none.
        system_q[k] = ms.empty() ? std::numeric_limits<double>::quiet_NaN() : ms.front().system_q;
        // Row i takes the time's i-th measure; the loop stops at whichever is shorter, the
        // measures or the table.
        for (std::size_t i = 0; i < ms.size() && i < nodes; ++i) {
            const rel::relImportance &x = ms[i];
            // Row-major index: with n = 3 times, node row 2 at time column 1 is cell 2 * 3 + 1 =
            // 7.
            const std::size_t at_cell = i * n + k;
            q[at_cell] = x.q;
            b[at_cell] = x.birnbaum;
            cr[at_cell] = optional_value(x.criticality());
            d[at_cell] = optional_value(x.diagnostic());
            raw[at_cell] = optional_value(x.raw());
            rrw[at_cell] = optional_value(x.rrw());
        }
    }
    const auto pn = static_cast<py::ssize_t>(nodes);
    const auto pt = static_cast<py::ssize_t>(n);
    r.times = to_array(std::move(at), {pt});
    r.system_q = to_array(std::move(system_q), {pt});
    r.q = to_array(std::move(q), {pn, pt});
    r.birnbaum = to_array(std::move(b), {pn, pt});
    r.criticality = to_array(std::move(cr), {pn, pt});
    r.diagnostic = to_array(std::move(d), {pn, pt});
    r.raw = to_array(std::move(raw), {pn, pt});
    r.rrw = to_array(std::move(rrw), {pn, pt});
    for (const auto &[t, reason] : skipped) r.skipped.append(py::make_tuple(t, shown_text(reason)));
    return r;
}

// Both result types keep a NodeTable named nodes, so one template gives them the same properties.
// ids, parent_ids and kinds are copied into new Python lists on each access.
template <typename R>
void node_table_properties(py::class_<R> &c)
{
    c.def_property_readonly("ids", [](const R &r) { return r.nodes.ids; }, "The node numbers, one per row of the arrays (pre-order).")
        .def_property_readonly("parent_ids", [](const R &r) { return r.nodes.parent_ids; }, "The parents' numbers (-1 for the root).")
        .def_property_readonly("labels", [](const R &r) { return r.nodes.shown_labels(); },
                               "The nodes' labels (bytes that are not UTF-8 shown as U+FFFD).")
        .def_property_readonly("kinds", [](const R &r) { return r.nodes.kinds; }, "\"element\", \"and\" or \"or\" per node.")
        .def("row", [](const R &r, const py::object &key) { return r.nodes.row(key); }, py::arg("key"),
             "The row of the arrays that holds a node, by number (int) or label (str, or bytes).");
}

}  // namespace

// The two result classes are registered on the module before the methods that return them are
// added to Model.
void register_calculation(py::module_ &m, py::class_<ModelState, ModelHandle> &model)
{
    py::class_<CalculationResult> result(
        m, "Result",
        "The results of Model.calculate: every node's P, Q, failure density and rate at every\n"
        "grid point (NumPy arrays, one row per node in pre-order, one column per point), the\n"
        "To pass's figures per node and the grid stepped. Every number is the double the\n"
        "engine's element files print.");
    node_table_properties(result);
    result.def_readonly("t", &CalculationResult::t, "The grid points (hours).")
        .def_readonly("p", &CalculationResult::p, "P(t) = 1 - Q(t), nodes x points.")
        .def_readonly("q", &CalculationResult::q, "Q(t), the failure probability, nodes x points.")
        .def_readonly("omega", &CalculationResult::omega,
                      "The failure density (Q - previous Q) / step, nodes x points (NaN at t = 0).")
        .def_readonly("rate", &CalculationResult::rate, "The failure rate omega / P, nodes x points (NaN at t = 0).")
        .def_readonly("figures", &CalculationResult::figures,
                      "Per node (a dict each, in the rows' order): P(1), MTTF, Tlim, Tolim (elements),\n"
                      "and for a node with a maintenance system P(Tm), Kiaf, Kiaf(1), Kaf., Kaf, Kspta,\n"
                      "MTBF, MTTR; lower_bound is True when a search was cut short (MTTF and Tlim are\n"
                      "then lower bounds).")
        .def_readonly("start", &CalculationResult::start, "The grid's start (hours).")
        .def_readonly("end", &CalculationResult::end, "The grid's end (hours, excluded), found by the search for an automatic grid.")
        .def_readonly("step", &CalculationResult::step, "The grid's step (hours).")
        .def_readonly("automatic", &CalculationResult::automatic, "True when the grid was found by the automatic search.")
        .def_readonly("warnings", &CalculationResult::warnings,
                      "The engine's warnings: one line per node whose figures are lower bounds.");

    py::class_<ImportanceResult> imp(
        m, "ImportanceResult",
        "The importance measures of Model.importance: one row per node (pre-order), one column\n"
        "per time, as the engine's importance report holds them (NaN for its empty cells).");
    node_table_properties(imp);
    imp.def_readonly("times", &ImportanceResult::times, "The times of the columns (sorted, each once).")
        .def_readonly("system_q", &ImportanceResult::system_q, "Q, the system's failure probability, per time.")
        .def_readonly("q", &ImportanceResult::q, "The node's own failure probability q.")
        .def_readonly("birnbaum", &ImportanceResult::birnbaum, "Birnbaum = Q1 - Q0.")
        .def_readonly("criticality", &ImportanceResult::criticality, "Criticality = Birnbaum * q / Q (NaN where Q is 0).")
        .def_readonly("diagnostic", &ImportanceResult::diagnostic, "Diagnostic = q * Q1 / Q (NaN where Q is 0).")
        .def_readonly("raw", &ImportanceResult::raw, "RAW = Q1 / Q (NaN where Q is 0).")
        .def_readonly("rrw", &ImportanceResult::rrw, "RRW = Q / Q0 (inf where Q0 is 0, NaN where Q is 0).")
        .def_readonly("skipped", &ImportanceResult::skipped,
                      "(time, reason) of every time at which the tree could not be evaluated (left out).");

    // With these defaults the grid runs from 0 to 8760 hours in steps of 1 hour.
    model.def("calculate", &calculate, py::arg("end") = 8760.0, py::arg("step") = 1.0, py::arg("start") = 0.0,
              py::arg("calc") = "", py::arg("operation") = py::none(), py::arg("threads") = 0,
              py::arg("auto") = py::none(), py::arg("write_reports") = false, py::arg("progress") = py::none(),
              py::arg("evaluation") = "fast",
              "Calculates the model in this process and returns a kestor.Result.\n\n"
              "end, step, start: the time grid in hours (the engine's --et, --dt, --st); end=None\n"
              "    or auto=level: the automatic grid (--auto=level; level 0 when only end is None).\n"
              "calc: the engine's --calc simplifications, \"nr nm ns nc\" (\"mc\" counts only with\n"
              "    write_reports; see simulate()).\n"
              "operation: only the elements of that operation (--operation).\n"
              "threads: threads of the calculation, 0 one per core; the results are the same.\n"
              "write_reports: also write exactly the engine's report files next to the model file.\n"
              "progress: None, or a callable given every piece of the progress text.\n"
              "evaluation: \"fast\" or \"reference\" (the same results, the reference much slower).\n\n"
              "The model itself is not changed (the simplifications apply to a copy). The GIL is\n"
              "released while the calculation runs; Ctrl-C (KeyboardInterrupt) stops it. Errors\n"
              "raise kestor.Error, settings that cannot run ValueError.");
    // There is no evaluation argument here, because importance always passes "fast" to
    // run_settings.
    model.def("importance", &importance, py::arg("times") = py::none(), py::arg("end") = 8760.0,
              py::arg("step") = 1.0, py::arg("start") = 0.0, py::arg("calc") = "",
              py::arg("operation") = py::none(), py::arg("threads") = 0, py::arg("auto") = py::none(),
              py::arg("progress") = py::none(),
              "The importance measures of every node at the times (the engine's --importance=times\n"
              "on a run of these settings); times=None: the grid's end and the model's \"pt\" times.\n"
              "Returns a kestor.ImportanceResult.");
}

}  // namespace kestor_py
