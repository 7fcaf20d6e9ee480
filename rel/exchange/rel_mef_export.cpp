// Writing a model as an Open-PSA MEF fault tree: gates for groups and counts,
// basic events with the exact failure probability of each element.
#include "rel_mef_export.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "rel_failure_probability.h"
#include "rel_exact_number.h"
#include "rel_exception.h"
#include "rel_output_file.h"
#include "rel_references.h"
#include "rel_safe_save.h"
#include "rel_unfolding.h"
#include "rel_xml_file.h"
#include "rel_xml_number.h"
#include "rel_xml_text.h"

namespace rel {

namespace {

/// The raw one-line XML text of a node.
std::string xml_text(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::string node_place(const relBaseLight &node)
{
    return "[" + std::to_string(node.index) + "] " + node.label;
}

bool is_whole(double v) { return std::isfinite(v) && v == std::floor(v); }

/// Why the node cannot be written exactly, or "" when it can.
std::string mef_refusal(const relBaseLight &node)
{
    if (node.count < 1) return "count " + std::to_string(node.count) + " < 1";
    if (node.count > mef_max_count && !(node.is_element() && uses_spare_parts(node)))
        return "count " + std::to_string(node.count) + " above " + std::to_string(mef_max_count) + " units";
    switch (node.type) {
    case rel_type_and:
    case rel_type_or:
    case rel_type_vote:
        return node.children.empty() ? "empty group" : "";
    case rel_type_not:
        return node.children.size() == 1 ? "" : "a \"not\" group without exactly one child";
    case rel_type_ref:
        return "";
    case rel_type_element:
        break;
    default:
        return "unknown node type";
    }
    const relDistrElement &d = node.distr;
    if (d.type == rel_distr_fixed) return d.med >= 0 && d.med <= 1 ? "" : "fixed probability outside [0, 1]";
    if (!std::isfinite(d.med) || d.med <= 0) return "first law parameter is not a positive number";
    if (uses_spare_parts(node)) {
        if (!d.is_exponential_like()) return "spare parts of a non-exponential law";
        if (node.exp_or_spta > mef_max_sum_terms)
            return "more than " + std::to_string(mef_max_sum_terms) + " spare parts";
        return "";
    }
    switch (d.type) {
    case rel_distr_exp:
    case rel_distr_rayleigh:
        return "";
    case rel_distr_weibull:
        return std::isfinite(d.dev) && d.dev > 0 ? "" : "Weibull shape is not a positive number";
    case rel_distr_gamma:
        if (!is_whole(d.dev) || d.dev < 1) return "gamma law with a shape that is not a whole number >= 1";
        if (d.dev > mef_max_sum_terms) return "gamma shape above " + std::to_string(mef_max_sum_terms);
        return "";
    case rel_distr_normal:
        return "normal law";
    default:
        return "unknown law";
    }
}

// An element of spare-part units is one event whatever its count.
bool written_once(const relBaseLight &node) { return node.is_element() && uses_spare_parts(node); }

// Parts a common-cause element writes beyond its units and its count gate
// (the shared cause and the gate over the units), per copy of its parent.
double common_cause_parts(const relBaseLight &node)
{
    if (node.count <= 0 || written_once(node)) return 0;
    if (node.is_element()) return node.count > 1 && node.beta > 0 ? 2 : 0;
    double body = 0;
    for (const relBaseLight *child : node.children) body += common_cause_parts(*child);
    return node.count * body;
}

/// Refuses a tree whose nested counts would make the document too large,
/// before any of it is built.
void check_unfolded_size(const relBaseLight &root)
{
    const double parts = unfolded_parts(root, written_once) + common_cause_parts(root);
    if (parts <= mef_max_parts) return;
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.0f events and gates, more than %.0f", parts, mef_max_parts);
    throw relException(relError::model_not_saved, std::string("The MEF export of this model would write ") + figures +
                                                      ": nested counts multiply; most copied is element " +
                                                      most_copied_node(root, written_once));
}

void collect_refusals(const relBaseLight &node, std::string &out)
{
    const std::string why = mef_refusal(node);
    if (!why.empty()) out += "\nElement " + node_place(node) + ": " + why;
    for (const relBaseLight *child : node.children) collect_refusals(*child, out);
}

// Expression builders. Every probability is a function of the mission time.
pugi::xml_node add_float(pugi::xml_node parent, double v)
{
    pugi::xml_node f = parent.append_child("float");
    f.append_attribute("value").set_value(exact_number_text(v).c_str());
    return f;
}

void add_time(pugi::xml_node parent) { parent.append_child("system-mission-time"); }

/// max(0, min(1, ·)): the node to write the inner expression into. Keeps an
/// expression that is a probability in theory inside [0, 1] for readers that
/// check the range of every expression.
pugi::xml_node add_probability_clamp(pugi::xml_node parent)
{
    pugi::xml_node mx = parent.append_child("max");
    add_float(mx, 0);
    pugi::xml_node mn = mx.append_child("min");
    add_float(mn, 1);
    return mn;
}

/// e^(-x) * sum_{j < terms} x^j / divisor_j, x = rate * t, divisor_j =
/// j! scale^j with rate = 1 / scale (Erlang) or divisor_j = j! with the
/// rate of all units (Poisson): both are the same sum of the Poisson law.
void add_poisson_survival(pugi::xml_node parent, double rate, int terms)
{
    pugi::xml_node mul = parent.append_child("mul");
    pugi::xml_node exp = mul.append_child("exp");
    pugi::xml_node neg = exp.append_child("neg").append_child("mul");
    add_float(neg, rate);
    add_time(neg);
    pugi::xml_node sum = terms > 1 ? mul.append_child("add") : mul;
    long double factorial_j = 1;
    for (int j = 0; j < terms; ++j) {
        if (j == 0) {
            add_float(sum, 1);
            continue;
        }
        factorial_j *= j;
        // (rate t)^j / j!
        pugi::xml_node div = sum.append_child("div");
        pugi::xml_node pow = div.append_child("pow");
        pugi::xml_node x = pow.append_child("mul");
        add_float(x, rate);
        add_time(x);
        pow.append_child("int").append_attribute("value").set_value(j);
        add_float(div, static_cast<double>(factorial_j));
    }
}

/// 1 - the Poisson survival, the share of the hazard taken by hazard_share:
/// 1 - survival^hazard_share.
void add_poisson_tail(pugi::xml_node parent, double rate, int terms, double hazard_share = 1)
{
    pugi::xml_node sub = add_probability_clamp(parent).append_child("sub");
    add_float(sub, 1);
    if (hazard_share == 1) {
        add_poisson_survival(sub, rate, terms);
        return;
    }
    pugi::xml_node pow = sub.append_child("pow");
    add_poisson_survival(pow, rate, terms);
    add_float(pow, hazard_share);
}

void add_weibull(pugi::xml_node parent, double scale, double shape)
{
    pugi::xml_node w = parent.append_child("Weibull");
    add_float(w, scale);
    add_float(w, shape);
    add_float(w, 0);
    add_time(w);
}

/// The element's failure probability, before count folding, as an
/// expression; with hazard_share below 1 the probability of a law whose
/// hazard is that share of the element's (survival S^hazard_share), as a
/// common cause splits it: an exponential's rate and a Weibull's (t/scale)^shape
/// scaled by the share.
void add_law(pugi::xml_node parent, const relBaseLight &node, double hazard_share = 1)
{
    const relDistrElement &d = node.distr;
    if (hazard_share <= 0) {
        add_float(parent, 0);
        return;
    }
    if (uses_spare_parts(node)) {
        // count units working at once, exp_or_spta spares: Poisson form.
        add_poisson_tail(parent, static_cast<double>(node.count) * (1 / d.med), node.exp_or_spta, hazard_share);
        return;
    }
    const auto weibull_scale = [hazard_share](double scale, double shape) {
        return hazard_share == 1 ? scale : scale * std::pow(hazard_share, -1 / shape);
    };
    switch (d.type) {
    case rel_distr_fixed:
        // A share of the hazard of a constant probability p: 1 - (1 - p)^share.
        add_float(parent, hazard_share == 1 ? d.med : -std::expm1(hazard_share * std::log1p(-d.med)));
        break;
    case rel_distr_exp: {
        pugi::xml_node e = parent.append_child("exponential");
        add_float(e, hazard_share == 1 ? 1 / d.med : hazard_share / d.med);
        add_time(e);
        break;
    }
    case rel_distr_weibull: add_weibull(parent, weibull_scale(d.med, d.dev), d.dev); break;
    case rel_distr_rayleigh: add_weibull(parent, weibull_scale(d.med * std::sqrt(2.0), 2), 2); break;
    case rel_distr_gamma: add_poisson_tail(parent, 1 / d.med, static_cast<int>(d.dev), hazard_share); break;
    default: break;
    }
}

/// The formula of a gate that fails with at least k of its n inputs failed:
/// "or" for k = 1, "and" for k = n, "atleast" in between.
pugi::xml_node add_vote_formula(pugi::xml_node gate, int k, int n)
{
    if (k <= 1) return gate.append_child("or");
    if (k >= n) return gate.append_child("and");
    pugi::xml_node formula = gate.append_child("atleast");
    formula.append_attribute("min").set_value(k);
    return formula;
}

/// The formula of a node's copies.
pugi::xml_node add_copies_formula(pugi::xml_node gate, const relBaseLight &node)
{
    if (node.count_voted()) return add_vote_formula(gate, node.count_k, node.count);
    return gate.append_child(node.count_and ? "and" : "or");
}

class MefWriter {
public:
    explicit MefWriter(pugi::xml_node tree) : tree(tree) {}

    /// Notes the model-file form of every node of the subtree, for the nodes
    /// that references reach before their place in the tree.
    void index_forms(const relBaseLight &node, pugi::xml_node form)
    {
        forms[&node] = form;
        pugi::xml_node child_form = form.child("element");
        for (const relBaseLight *child : node.children) {
            index_forms(*child, child_form);
            child_form = child_form.next_sibling("element");
        }
    }

    /// Writes the event of node (and its subtree); returns its reference.
    /// form is the node's model-file "element" node. A shared node is written
    /// once, where it or a reference to it comes first; the MEF then uses its
    /// event in every gate that holds it.
    std::pair<std::string, bool> write(const relBaseLight &node, const pugi::xml_node &form, const std::string &suffix)
    {
        const relBaseLight &target = standing_for(node);
        if (const auto it = shared.find(&target); it != shared.end()) return it->second;
        const auto written = write_node(target, &target == &node ? form : forms.at(&target), suffix);
        // Copies (a suffix) never hold a shared node: the model refuses counts above one there.
        if (!target.name.empty() && suffix.empty()) shared[&target] = written;
        return written;
    }

private:
    std::map<const relBaseLight *, pugi::xml_node> forms;
    std::map<const relBaseLight *, std::pair<std::string, bool>> shared;
    std::set<std::string> house_events;

    std::pair<std::string, bool> write_node(const relBaseLight &node, const pugi::xml_node &form, const std::string &suffix)
    {
        const bool folded_in_law = node.is_element() && uses_spare_parts(node);
        if (node.count < 2 || folded_in_law) return write_single(node, form, suffix);
        const std::string name = "C" + std::to_string(node.index) + suffix;
        pugi::xml_node gate = tree.append_child("define-gate");
        gate.append_attribute("name").set_value(name.c_str());
        pugi::xml_node attrs = gate.append_child("attributes");
        add_attribute(attrs, mef_attr::number, std::to_string(node.index));
        add_attribute(attrs, mef_attr::copies, std::to_string(node.count));
        if (node.is_element() && node.beta > 0) {
            write_common_cause(node, form, suffix, gate);
            return {name, true};
        }
        pugi::xml_node formula = add_copies_formula(gate, node);
        for (int k = 1; k <= node.count; ++k) {
            const auto [arg, is_gate] = write_single(node, form, suffix + "_" + std::to_string(k));
            add_reference(formula, arg, is_gate);
        }
        return {name, true};
    }

    static void add_attribute(pugi::xml_node attrs, const char *name, const std::string &value)
    {
        pugi::xml_node a = attrs.append_child("attribute");
        a.append_attribute("name").set_value(name);
        a.append_attribute("value").set_value(value.c_str());
    }

    void add_reference(pugi::xml_node formula, const std::string &name, bool is_gate) const
    {
        const char *kind = is_gate ? "gate" : house_events.count(name) ? "house-event" : "basic-event";
        formula.append_child(kind).append_attribute("name").set_value(name.c_str());
    }

    /// Label and our attributes, in the order the MEF schema wants them.
    static void describe(pugi::xml_node event, const relBaseLight &node, const pugi::xml_node &form)
    {
        if (!node.label.empty()) event.append_child("label").text().set(node.label.c_str());
        pugi::xml_node attrs = event.append_child("attributes");
        add_attribute(attrs, mef_attr::number, std::to_string(node.index));
        add_attribute(attrs, mef_attr::label, node.label);
        pugi::xml_document own;
        pugi::xml_node copy = own.append_copy(form);
        while (pugi::xml_node child = copy.child("element")) copy.remove_child(child);
        add_attribute(attrs, mef_attr::node, xml_text(copy));
    }

    /// The units of a beta element under its count gate: "or" of the shared
    /// cause, the basic event CCF<number> (first, carrying the element's own
    /// form), and the gate U<number> of the units' own failures E<number>_k,
    /// combined as the count combines them. Each part has the probability our
    /// rule gives it: the law with beta or 1 - beta of its hazard. A
    /// beta-factor CCF group would not do: the MEF splits the group's
    /// probability Q into beta Q and (1 - beta) Q, which no Q within [0, 1]
    /// matches once the two parts add up to more than 1.
    void write_common_cause(const relBaseLight &node, const pugi::xml_node &form, const std::string &suffix,
                            pugi::xml_node gate)
    {
        const std::string number = std::to_string(node.index) + suffix;
        pugi::xml_node either = gate.append_child("or");
        const std::string shared = "CCF" + number;
        pugi::xml_node cause = tree.append_child("define-basic-event");
        cause.append_attribute("name").set_value(shared.c_str());
        describe(cause, node, form);
        add_law(cause, node, node.beta);
        add_reference(either, shared, false);
        const std::string own = "U" + number;
        pugi::xml_node units = tree.append_child("define-gate");
        units.append_attribute("name").set_value(own.c_str());
        add_attribute(units.append_child("attributes"), mef_attr::number, std::to_string(node.index));
        pugi::xml_node formula = add_copies_formula(units, node);
        for (int k = 1; k <= node.count; ++k) {
            const std::string unit = "E" + number + "_" + std::to_string(k);
            pugi::xml_node event = tree.append_child("define-basic-event");
            event.append_attribute("name").set_value(unit.c_str());
            describe(event, node, form);
            add_law(event, node, 1 - node.beta);
            add_reference(formula, unit, false);
        }
        add_reference(either, own, true);
    }

    std::pair<std::string, bool> write_single(const relBaseLight &node, const pugi::xml_node &form,
                                              const std::string &suffix)
    {
        if (node.is_element() && node.distr.type == rel_distr_fixed && (node.distr.med == 0 || node.distr.med == 1)) {
            // A probability of 1 or 0: a house event, on or off.
            const std::string name = "H" + std::to_string(node.index) + suffix;
            pugi::xml_node event = tree.append_child("define-house-event");
            event.append_attribute("name").set_value(name.c_str());
            describe(event, node, form);
            event.append_child("constant").append_attribute("value").set_value(node.distr.med == 1 ? "true" : "false");
            house_events.insert(name);
            return {name, false};
        }
        if (node.is_element()) {
            const std::string name = "E" + std::to_string(node.index) + suffix;
            pugi::xml_node event = tree.append_child("define-basic-event");
            event.append_attribute("name").set_value(name.c_str());
            describe(event, node, form);
            add_law(event, node);
            return {name, false};
        }
        const std::string name = "G" + std::to_string(node.index) + suffix;
        pugi::xml_node gate = tree.append_child("define-gate");
        gate.append_attribute("name").set_value(name.c_str());
        describe(gate, node, form);
        // A group of one child is that child: MEF writes it as the bare reference.
        pugi::xml_node formula = gate;
        const int n = static_cast<int>(node.children.size());
        if (node.type == rel_type_not)
            formula = gate.append_child("not");
        else if (n > 1)
            formula = node.type == rel_type_vote ? add_vote_formula(gate, node.vote_k, n)
                                                 : gate.append_child(node.type == rel_type_and ? "and" : "or");
        pugi::xml_node child_form = form.child("element");
        for (const relBaseLight *child : node.children) {
            const auto [arg, is_gate] = write(*child, child_form, suffix);
            add_reference(formula, arg, is_gate);
            child_form = child_form.next_sibling("element");
        }
        return {name, true};
    }

    pugi::xml_node tree;
};

void add_section_attribute(pugi::xml_node attrs, const char *name, const pugi::xml_document &sections,
                           const char *section)
{
    pugi::xml_node a = attrs.append_child("attribute");
    a.append_attribute("name").set_value(name);
    a.append_attribute("value").set_value(xml_text(sections.child(section)).c_str());
}

}  // namespace

void model_to_mef_e(relModelingLight &model, double mission_time, pugi::xml_document &doc)
{
    doc.reset();
    std::string refusals;
    collect_refusals(model.root, refusals);
    if (!refusals.empty())
        throw relException(relError::model_not_saved, "These elements have no exact Open-PSA MEF form:" + refusals);
    check_unfolded_size(model.root);

    // The model-file form of the catalogues and of every node, as the model
    // file would hold them.
    pugi::xml_document own;
    model.maintenances.to_xml(own);
    model.prints.to_xml(own);
    model.operations.to_xml(own);
    model.root.to_xml_e(own);

    add_xml_declaration(doc);
    pugi::xml_node mef = doc.append_child("opsa-mef");
    pugi::xml_node tree = mef.append_child("define-fault-tree");
    tree.append_attribute("name").set_value("kestor-model");
    if (!model.root.label.empty()) tree.append_child("label").text().set(model.root.label.c_str());
    pugi::xml_node attrs = tree.append_child("attributes");
    {
        pugi::xml_node a = attrs.append_child("attribute");
        a.append_attribute("name").set_value(mef_attr::mission_time);
        a.append_attribute("value").set_value(exact_number_text(mission_time).c_str());
        a.append_attribute("type").set_value("float");
    }
    add_section_attribute(attrs, mef_attr::maint, own, "maint");
    add_section_attribute(attrs, mef_attr::print, own, "print");
    add_section_attribute(attrs, mef_attr::operation, own, "operation");

    MefWriter writer(tree);
    writer.index_forms(model.root, own.child("element"));
    const auto [top, is_gate] = writer.write(model.root, own.child("element"), "");
    if (!is_gate) {
        // The top event of a fault tree is a gate: one over the lone element.
        pugi::xml_node gate = tree.append_child("define-gate");
        gate.append_attribute("name").set_value("top");
        // House events are named H<number>.
        gate.append_child(top.front() == 'H' ? "house-event" : "basic-event").append_attribute("name").set_value(top.c_str());
    }
}

void export_mef_e(relModelingLight &model, double mission_time, const std::string &file_name)
{
    if (!(std::isfinite(mission_time) && mission_time > 0))
        throw relException(relError::model_not_saved, "The mission time of an MEF export must be a positive number");
    const relFileIdentity target = file_identity(file_name);
    const relFileIdentity source = file_identity(model.model_file);
    if (target.exists && source.exists && target.device == source.device && target.inode == source.inode)
        throw relException(relError::model_not_saved, "The MEF file " + file_name + " is the model file " +
                                                          model.model_file +
                                                          " itself; the export does not replace the model");
    pugi::xml_document doc;
    model_to_mef_e(model, mission_time, doc);
    // Other programs read it: labels as legal XML.
    make_xml_legal(doc);
    write_output_file_e(file_name, xml_document_text(doc), output_mode_for(model.model_file),
                        relOutputCreation::atomic_replace, {relError::model_not_saved, "MEF file"});
}

}  // namespace rel
