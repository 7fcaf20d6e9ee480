/*
 * Binds kestor.Model and kestor.Node to the library. A Model is a shared ModelState holding the
 * library model, the text it was read from, its file path and identity. A Node is only that handle
 * plus a node number, so every read looks the node up again in the live tree. Library work goes
 * through LibraryCall, which takes the library lock with the GIL released, so Python arguments are
 * converted before that call. Saving and to_xml write the model's changes into the kept text.
 */
#include "py_model.h"

#include <functional>

#include <pybind11/stl.h>

#include "py_arguments.h"
#include "py_calculation.h"
#include "py_cut_sets.h"
#include "py_library_call.h"
#include "py_simulation.h"
#include "py_text.h"
#include "rel_exception.h"
#include "rel_kept_model_text.h"
#include "rel_node_naming.h"
#include "rel_node_parameters.h"
#include "rel_references.h"
#include "rel_types.h"
#include "rel_xml_file.h"

namespace py = pybind11;

namespace kestor_py {

// Searches the tree by number on each use instead of keeping a pointer; find returns null for an
// unknown number, and that becomes a Python KeyError.
rel::relBaseLight &ModelState::node(int id) const
{
    rel::relBaseLight *n = model->root.find(id);
    if (!n) throw py::key_error("the model has no node " + std::to_string(id));
    return *n;
}

std::string ModelState::current_text_e() const { return rel::model_text_keeping_e(*model, text); }

std::unique_ptr<rel::relModelingLight> ModelState::copy_e() const
{
    // The copy is rebuilt from the model's current text rather than member by member, so it holds
    // every change made so far.
    auto copy = std::make_unique<rel::relModelingLight>();
    copy->model_file = path;
    copy->load_model_text_e(model->model_text_e());
    return copy;
}

namespace {

// Pre-order: a node is appended before its children, one recursion per tree level; every entry
// shares the handle m.
void collect(const rel::relBaseLight &n, const ModelHandle &m, py::list &out)
{
    out.append(NodeView{m, n.index});
    for (const rel::relBaseLight *c : n.children) collect(*c, m, out);
}

// The first node in pre-order that the test takes.
template <typename Test>
const rel::relBaseLight *first_node(const rel::relBaseLight &n, const Test &test)
{
    // Depth-first, the node itself before its children in their stored order, stopping at the
    // first match.
    if (test(n)) return &n;
    for (const rel::relBaseLight *c : n.children)
        if (const rel::relBaseLight *f = first_node(*c, test)) return f;
    return nullptr;
}

// The node of a number, a name (names are unique) or else a label (the first
// in pre-order with it).
NodeView find_node(const ModelHandle &m, const py::object &key)
{
    // node_key sorts the key into a number or a text; the search by name is skipped for a number.
    const NodeKey k = node_key(key);
    const rel::relBaseLight &root = m->model->root;
    const rel::relBaseLight *n = nullptr;
    if (!k.by_number)
        n = first_node(root, [&](const rel::relBaseLight &c) { return !c.name.empty() && c.name == k.label; });
    // When no name matched, or for a number, k.matches decides on the number or the label.
    if (!n) n = first_node(root, [&](const rel::relBaseLight &c) { return k.matches(c.index, c.label); });
    // For a text key the message adds that no name matched either.
    if (!n) throw py::key_error("the model has no " + k.named + (k.by_number ? "" : " nor one of that name"));
    return {m, n->index};
}

ModelHandle load(const py::object &path)
{
    // The state is created before the run; if the read throws, it is dropped with the exception.
    auto m = std::make_shared<ModelState>();
    // path_argument converts the Python path while the GIL is still held.
    const std::string name = path_argument(path, "path");
    LibraryCall().run([&] {
        // The identity is recorded at load, for save() without a path to compare with.
        m->identity = rel::file_identity(name);
        m->text = rel::relModelingLight::read_model_file_e(name);
        m->model->model_file = name;
        m->model->load_model_text_e(m->text);
    });
    // path is set only after a run that did not throw.
    m->path = name;
    return m;
}

ModelHandle from_xml(const py::object &text)
{
    // Only str and bytes pass; anything else names its type in the TypeError, e.g. "not int".
    if (!PyUnicode_Check(text.ptr()) && !PyBytes_Check(text.ptr()))
        throw py::type_error("text must be the text of a model file (str or bytes), not " +
                             py::type::handle_of(text).attr("__name__").cast<std::string>());
    auto m = std::make_shared<ModelState>();
    // bytes are kept byte for byte; a str goes through text_argument.
    m->text = PyBytes_Check(text.ptr()) ? text.cast<std::string>() : text_argument(text, "text");
    LibraryCall().run([&] { m->model->load_model_text_e(m->text); });
    return m;
}

void save(ModelState &s, const py::object &path)
{
    // With no path the stored identity goes to the library; a given path passes none.
    const bool own_file = path.is_none();
    // The file it came from is written as named; a name given gets ".xml" as the engine's names do.
    const std::string name = own_file ? s.path : rel::xml_file_name(path_argument(path, "path"));
    // A model from from_xml has no path until first saved with one.
    if (name.empty()) throw py::value_error("the model has no file yet: give save() a path");
    LibraryCall().run([&] {
        // Text, path and identity change only after the library call returns, so a failed save
        // leaves the state as it was; path is read back from model_file because the library may
        // write beside the original.
        std::string written = rel::save_model_keeping_text_e(*s.model, s.text, name, own_file ? &s.identity : nullptr);
        s.text = std::move(written);
        s.path = s.model->model_file;
        s.identity = rel::file_identity(s.path);
    });
}

py::object os_path(const std::string &name)
{
    // os.fsdecode turns the stored bytes back into a str path in the file system's encoding.
    return py::module_::import("os").attr("fsdecode")(py::bytes(name));
}

double get_parameter(const NodeView &v, const std::string &name)
{
    // Written inside the run and read after it; a run that throws never reaches the return.
    double value = 0;
    LibraryCall().run([&] { value = rel::node_parameter_e(v.model->node(v.id), name); });
    return value;
}

void set_parameter(const NodeView &v, const std::string &name, const py::object &given_value)
{
    // The value is converted and the node looked up before run(), so a bad value or a missing node
    // raises with no library call.
    const double value = real_argument(given_value, name.c_str());
    rel::relBaseLight &n = v.model->node(v.id);
    LibraryCall().run([&] { rel::set_node_parameter_e(n, name, value); });
}

// Empty text stands for no value and is shown as None.
py::object text_or_none(const std::string &text) { return text.empty() ? py::object(py::none()) : shown_text(text); }

void set_name(const NodeView &v, const py::object &value)
{
    // None becomes an empty name, which the property's doc describes as removing it.
    const std::string name = value.is_none() ? std::string() : text_argument(value, "name");
    rel::relBaseLight &n = v.model->node(v.id);
    LibraryCall().run([&] { rel::set_node_name_e(n, name); });
}

void set_ref(const NodeView &v, const py::object &value)
{
    // Unlike name, ref takes no None: a text is required.
    const std::string target = text_argument(value, "ref");
    rel::relBaseLight &n = v.model->node(v.id);
    LibraryCall().run([&] { rel::set_node_ref_e(n, target); });
}

py::dict parameters(const NodeView &v)
{
    const rel::relBaseLight &n = v.model->node(v.id);
    py::dict d;
    // Keys follow node_parameter_names' order, which a Python dict keeps.
    for (const std::string &name : rel::node_parameter_names(n)) d[py::str(name)] = rel::node_parameter_e(n, name);
    return d;
}

void parameter_property(py::class_<NodeView> &c, const char *name, const char *doc)
{
    // The name is copied into a std::string captured by value, so both lambdas own it after the C
    // string's owner is gone.
    const std::string n = name;
    c.def_property(
        name, [n](const NodeView &v) { return get_parameter(v, n); },
        [n](const NodeView &v, const py::object &value) { set_parameter(v, n, value); }, doc);
}

}  // namespace

void register_model(py::module_ &m)
{
    py::class_<NodeView> node(m, "Node",
                              "A node of a model: an element with its failure law, or an \"and\" / \"or\" group.\n\n"
                              "A view of the model: reading gives the model's current values, setting a\n"
                              "parameter changes the model (checked as the model file's reader and the\n"
                              "calculation check it; a refused value raises kestor.Error and changes nothing).");
    node.def_property_readonly("id", [](const NodeView &v) { return v.id; },
                               "The node's number (0 is the root; the element files are numbered so).")
        .def_property_readonly(
            "parent_id",
            [](const NodeView &v) -> py::object {
                const rel::relBaseLight &n = v.model->node(v.id);
                // The parent pointer is null only at the root, giving None.
                return n.parent ? py::object(py::int_(n.parent->index)) : py::object(py::none());
            },
            "The parent's number; None for the root.")
        .def_property_readonly("label", [](const NodeView &v) { return shown_text(v.model->node(v.id).label); },
                               "The node's label (bytes that are not UTF-8 shown as U+FFFD; see label_bytes).")
        .def_property_readonly("label_bytes", [](const NodeView &v) { return py::bytes(v.model->node(v.id).label); },
                               "The node's label as the model file holds it.")
        .def_property_readonly("kind", [](const NodeView &v) { return rel::rel_type_to_string(v.model->node(v.id).type); },
                               "\"element\", \"and\", \"or\", \"vote\", \"not\" (fails exactly while its one child works)\n"
                               "or \"ref\" (stands for the node named by ref: the same component).")
        .def_property(
            "name", [](const NodeView &v) { return text_or_none(v.model->node(v.id).name); }, &set_name,
            "The name references use for this node (unique in the model); None when it has none.\n"
            "Setting it (None removes it) raises kestor.Error and changes nothing for a reference, a\n"
            "name another node has, or a name taken away from a node that references stand for.")
        .def_property(
            "ref", [](const NodeView &v) { return text_or_none(v.model->node(v.id).ref); }, &set_ref,
            "A reference's target: the name of the node it stands for; None for other nodes.\n"
            "Setting it raises kestor.Error and changes nothing when the node is no reference, no\n"
            "node has that name, or the reference would hold itself (a loop).")
        .def_property_readonly(
            "source",
            [](const NodeView &v) -> py::object {
                const rel::relBaseLight &n = v.model->node(v.id);
                // A reference whose source is not set also gives None.
                if (!n.is_reference() || !n.source) return py::none();
                return py::cast(NodeView{v.model, n.source->index});
            },
            "The Node a reference stands for; None for other nodes.")
        .def_property_readonly(
            "law",
            [](const NodeView &v) -> py::object {
                const rel::relBaseLight &n = v.model->node(v.id);
                if (!n.is_element()) return py::none();
                return py::str(rel::rel_type_probability_to_string(n.distr.type));
            },
            "An element's failure law (\"exp\", \"weibull\", \"normal\", \"gamma\", \"rayleigh\", \"fixed\");\n"
            "None for a group or a reference.")
        .def_property_readonly("count_and", [](const NodeView &v) { return v.model->node(v.id).count_and; },
                               "True when the node's units combine by \"and\" (count_and in the file).")
        .def_property_readonly(
            "children",
            [](const NodeView &v) {
                py::list out;
                // Direct children only, as new views sharing this model's handle.
                for (const rel::relBaseLight *c : v.model->node(v.id).children) out.append(NodeView{v.model, c->index});
                return out;
            },
            "The node's children, in the file's order.")
        .def_property_readonly("parameters", &parameters,
                               "The node's parameters as a dict, name to value (see parameter_names).")
        .def_property_readonly(
            "parameter_names", [](const NodeView &v) { return rel::node_parameter_names(v.model->node(v.id)); },
            "The names this node's parameters go by, the law's first.")
        .def(
            "get", [](const NodeView &v, const py::object &name) { return get_parameter(v, text_argument(name, "name")); },
            py::arg("name"), "The value of a parameter by name (kestor.Error when the node has none of that name).")
        .def(
            "set",
            [](const NodeView &v, const py::object &name, const py::object &value) {
                set_parameter(v, text_argument(name, "name"), value);
            },
            py::arg("name"), py::arg("value"),
             "Sets a parameter by name, checked as the model file's reader and the calculation check it.\n"
             "A refused value raises kestor.Error (code 51) and leaves the model unchanged.")
        .def("__repr__", [](const NodeView &v) {
            const rel::relBaseLight &n = v.model->node(v.id);
            // The label's bytes are joined in before decoding, so a non-UTF-8 label shows U+FFFD
            // in the repr too.
            return shown_text("<kestor.Node " + std::to_string(v.id) + " " + rel::rel_type_to_string(n.type) + " '" +
                              n.label + "'>");
        });
    // Each property is a get/set pair by parameter name; reading one that a node lacks raises
    // kestor.Error through node_parameter_e.
    parameter_property(node, "p", "The fixed law's failure probability, 0 to 1, at every time (kept as a full double).");
    parameter_property(node, "scale", "The scale (exp, weibull, gamma, rayleigh laws), hours.");
    parameter_property(node, "shape", "The shape (weibull and gamma laws).");
    parameter_property(node, "mean", "The mean (normal law), hours.");
    parameter_property(node, "dev", "The standard deviation (normal law), hours.");
    parameter_property(node, "count", "The number of identical units the node stands for.");
    parameter_property(node, "k", "A vote group's k: it fails when at least k of its children have failed.");
    parameter_property(node, "count_k", "Voted units' k: the node fails when at least count_k of its count units have failed.");
    parameter_property(node, "beta", "An element's common-cause (beta-factor) share of its parallel or voted units' failure rate, 0 to 1: "
                                    "beta of each unit's rate fails all units at once, 1 - beta is the unit's own.");
    parameter_property(node, "repair_time", "The time to repair one unit, hours (0: not restorable).");
    parameter_property(node, "exp_or_spta", "Spare parts held (an element served by a maintenance system).");
    parameter_property(node, "min_spta", "The spare-part stock's replenishment threshold.");

    // ModelHandle as holder type: the Python Model and its Node views share ownership of one
    // ModelState.
    py::class_<ModelState, ModelHandle> model(m, "Model", "A model: the element tree and its catalogues, in memory.");
    model.def_static("load", &load, py::arg("path"),
                     "Reads a model file (kestor.Error when it cannot be read or is not a model).")
        .def_static("from_xml", &from_xml, py::arg("text"), "Reads a model from the text of a model file.")
        .def("save", &save, py::arg("path") = py::none(),
             "Writes the model file (\".xml\" appended to a name without it): the text the model was\n"
             "read from with the model's changes written into it, so that comments, layout and every\n"
             "value not changed stay as written. The old file is replaced in one step, never lost.\n"
             "Without a path, the file the model was loaded from or last saved to; when someone changed\n"
             "that file since, it is kept and the model goes beside it (kestor.Error 36 names it).")
        .def(
            "to_xml", [](const ModelState &s) {
                std::string text;
                // Built under the lock because the library makes the text; decoding happens after,
                // with the GIL back.
                LibraryCall().run([&] { text = s.current_text_e(); });
                return shown_text(text);
            },
            "The model as save() writes it (bytes that are not UTF-8 shown as U+FFFD; see to_xml_bytes).")
        .def(
            "to_xml_bytes", [](const ModelState &s) {
                std::string text;
                LibraryCall().run([&] { text = s.current_text_e(); });
                return py::bytes(text);
            },
            "The model's file text as save() writes it, byte for byte.")
        .def_property_readonly(
            "path", [](const ModelState &s) -> py::object { return s.path.empty() ? py::object(py::none()) : os_path(s.path); },
            "The model's file; None for a model read from a text and not saved.")
        .def_property_readonly(
            "nodes",
            [](const ModelHandle &s) {
                py::list out;
                // collect gets the handle s so each Node keeps the model alive.
                collect(s->model->root, s, out);
                return out;
            },
            "Every node in pre-order (the root first), as the main report lists them.")
        .def("node", &find_node, py::arg("key"),
             "The node of a number (int), or of a name (str or bytes): the node of that name, or\n"
             "else the first node in pre-order with it as its label (bytes as the file holds it).\n"
             "KeyError when there is none, TypeError for another key.")
        .def("__repr__", [](const ModelState &s) {
            // std::function so the lambda can call itself; count is 1 plus each child's count,
            // e.g. a root with two leaf children gives 3.
            std::function<int(const rel::relBaseLight &)> count = [&](const rel::relBaseLight &n) {
                int k = 1;
                for (const rel::relBaseLight *c : n.children) k += count(*c);
                return k;
            };
            return shown_text("<kestor.Model " + (s.path.empty() ? std::string("(from text)") : s.path) + ", " +
                              std::to_string(count(s.model->root)) + " nodes>");
        });
    // The calculation, simulation and cut-set methods are added to the same Model class.
    register_calculation(m, model);
    register_simulation(m, model);
    register_cut_sets(model);
}

}  // namespace kestor_py
