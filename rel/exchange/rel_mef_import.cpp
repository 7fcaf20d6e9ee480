// Reading an Open-PSA MEF fault tree: the gates and basic events reachable
// from its one top gate become the element tree of a model file document,
// which the model-file readers then turn into the model.
#include "rel_mef_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "rel_exception.h"
#include "rel_input_file.h"
#include "rel_mef_export.h"
#include "rel_parameter_check.h"
#include "rel_references.h"
#include "rel_xml_file.h"
#include "rel_xml_number.h"

namespace rel {

namespace {

[[noreturn]] void refuse(const std::string &what)
{
    throw relException(relError::model_not_loaded, "MEF import: " + what);
}

bool named(const pugi::xml_node &n, const char *name) { return std::strcmp(n.name(), name) == 0; }

std::string quoted(const std::string &s) { return "'" + s + "'"; }

/// Our attribute of an MEF definition, or an empty attribute.
pugi::xml_attribute own_attribute(const pugi::xml_node &definition, const char *name)
{
    for (pugi::xml_node a : definition.child("attributes").children("attribute"))
        if (std::strcmp(a.attribute("name").value(), name) == 0) return a.attribute("value");
    return {};
}

/// The formula or expression of a definition: its one child besides label and attributes.
pugi::xml_node body(const pugi::xml_node &definition)
{
    pugi::xml_node found;
    for (pugi::xml_node c : definition.children()) {
        if (c.type() != pugi::node_element || named(c, "label") || named(c, "attributes")) continue;
        if (found) refuse(std::string(definition.name()) + " " + quoted(definition.attribute("name").value()) +
                          " has more than one formula");
        found = c;
    }
    return found;
}

bool is_reference(const pugi::xml_node &n)
{
    return named(n, "gate") || named(n, "basic-event") || named(n, "event") || named(n, "house-event");
}

/// Calls visit on every element below top (without recursion: an expression
/// may nest deeper than the stack could follow).
template <class Visit>
void for_each_element_below(const pugi::xml_node &top, Visit visit)
{
    struct Walker : pugi::xml_tree_walker {
        explicit Walker(Visit &v) : visit(v) {}
        bool for_each(pugi::xml_node &n) override
        {
            if (n.type() == pugi::node_element) visit(n);
            return true;
        }
        Visit &visit;
    } walker(visit);
    pugi::xml_node start = top;
    start.traverse(walker);
}

/// Up to ten quoted names, then how many more there are.
std::string name_list(const std::vector<std::string> &names)
{
    constexpr std::size_t shown = 10;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < shown; ++i) list += (i ? ", '" : "'") + names[i] + "'";
    if (names.size() > shown) list += " and " + std::to_string(names.size() - shown) + " more";
    return list;
}

class MefReader {
public:
    explicit MefReader(const pugi::xml_node &mef) { collect(mef); }

    void translate(pugi::xml_document &out, MefImportWarnings *warnings)
    {
        out.reset();
        add_xml_declaration(out);
        add_sections(out);
        const std::string top = top_gate();
        // Depth of the walk: each level is one call deeper here and in every
        // later pass over the tree.
        build(gates.at(top), Kind::gate, top, out, 0);
        check_as_loaded(out);
        if (warnings) warn_unused(top, *warnings);
        if (warnings && !foreign_groups.empty())
            warnings->push_back("MEF import: " + std::to_string(foreign_groups.size()) + " beta-factor CCF " +
                                (foreign_groups.size() == 1 ? "group" : "groups") +
                                " read as elements whose beta is the common cause's share of each unit's failure rate, "
                                "where the MEF gives it that share of the unit's probability (the same to first order, "
                                "while the probability is small): " +
                                name_list(foreign_groups));
    }

private:
    std::map<std::string, pugi::xml_node> gates, events, parameters, houses;
    /// Beta-factor CCF groups, and the group of each of their members.
    std::map<std::string, pugi::xml_node> ccf_groups;
    std::map<std::string, std::string> ccf_member_of;
    /// The beta-factor groups read from their MEF figures, not from our export's form.
    std::vector<std::string> foreign_groups;
    std::vector<pugi::xml_node> model_attribute_holders;
    /// How many formulas refer to each name.
    std::map<std::string, int> uses;
    /// The MEF definition of each node written, in the order of the model's nodes.
    std::vector<std::string> places;

    /// Reads the written document as a model file load does and applies the
    /// load's checks of every figure; a refusal names the MEF definition.
    void check_as_loaded(const pugi::xml_document &doc) const;

    /// One warning for each kind of definition that the top gate does not
    /// reach and the model leaves out.
    void warn_unused(const std::string &top, MefImportWarnings &warnings) const
    {
        std::set<std::string> reached{top};
        std::vector<pugi::xml_node> pending{gates.at(top)};
        while (!pending.empty()) {
            const pugi::xml_node definition = pending.back();
            pending.pop_back();
            for_each_element_below(definition, [&](const pugi::xml_node &r) {
                if (!is_reference(r) && !named(r, "parameter")) return;
                const std::string name = is_reference(r) ? key_of(r) : std::string(r.attribute("name").value());
                if (!reached.insert(name).second) return;
                for (const auto *kind : {&gates, &events, &parameters, &houses})
                    if (const auto it = kind->find(name); it != kind->end()) pending.push_back(it->second);
                // A member brings its group's law and factor along.
                if (const auto it = ccf_member_of.find(name); it != ccf_member_of.end() && reached.insert(it->second).second)
                    pending.push_back(ccf_groups.at(it->second));
            });
        }
        const auto warn = [&](const std::map<std::string, pugi::xml_node> &kind, const char *one, const char *many,
                              const std::string &why) {
            std::vector<std::string> left;
            for (const auto &entry : kind)
                if (!reached.count(entry.first)) left.push_back(entry.first);
            if (left.empty()) return;
            warnings.push_back("MEF import: " + std::to_string(left.size()) + " " + (left.size() == 1 ? one : many) + " " +
                               why + ", left out of the model: " + name_list(left));
        };
        warn(gates, "gate", "gates",
             "not reached from the top gate " + quoted(top) + " (gates that only refer to each other)");
        warn(events, "basic event", "basic events", "used by no gate of the tree");
        warn(parameters, "parameter", "parameters", "used by no basic event of the tree");
        warn(houses, "house event", "house events", "used by no gate of the tree");
        std::vector<std::string> left;
        for (const auto &[member, group] : ccf_member_of)
            if (!reached.count(member) && std::find(left.begin(), left.end(), group) == left.end()) left.push_back(group);
        if (!left.empty())
            warnings.push_back("MEF import: " + std::to_string(left.size()) + " CCF " +
                               (left.size() == 1 ? "group" : "groups") +
                               " whose members no gate of the tree uses, left out of the model: " + name_list(left));
    }

    void define(std::map<std::string, pugi::xml_node> &kind, const pugi::xml_node &d)
    {
        const std::string name = full_name(d);
        if (name.empty()) refuse(std::string(d.name()) + " without a name");
        if (gates.count(name) || events.count(name) || parameters.count(name) || houses.count(name) ||
            ccf_member_of.count(name))
            refuse("the name " + quoted(name) + " is defined more than once");
        kind[name] = d;
    }

    /// The components around a node, outermost first, joined by dots ("" outside any).
    static std::string scope_of(pugi::xml_node n)
    {
        std::string scope;
        for (n = n.parent(); n; n = n.parent())
            if (named(n, "define-component"))
                scope = std::string(n.attribute("name").value()) + (scope.empty() ? "" : "." + scope);
        return scope;
    }

    /// The name a definition is known by: a private one (its role, or that of
    /// the nearest component around it that gives one) carries the path of
    /// its components, as references from outside them write it.
    static std::string full_name(const pugi::xml_node &d)
    {
        const std::string name = d.attribute("name").value();
        for (pugi::xml_node n = d; n; n = n.parent())
            if (pugi::xml_attribute role = n.attribute("role")) {
                if (std::strcmp(role.value(), "private") != 0 || name.empty()) break;
                const std::string scope = scope_of(d);
                return scope.empty() ? name : scope + "." + name;
            }
        return name;
    }

    /// The definition name a reference means: the name inside the components
    /// around the reference, innermost first, else the name as written.
    std::string key_of(const pugi::xml_node &ref) const
    {
        const std::string name = ref.attribute("name").value();
        std::string scope = scope_of(ref);
        while (!scope.empty()) {
            const std::string local = scope + "." + name;
            if (gates.count(local) || events.count(local) || houses.count(local) || ccf_member_of.count(local))
                return local;
            const auto dot = scope.rfind('.');
            scope = dot == std::string::npos ? "" : scope.substr(0, dot);
        }
        return name;
    }

    /// A CCF group: only the beta-factor model, of two or more members that no
    /// other definition names.
    void define_ccf_group(const pugi::xml_node &d, const std::string &place)
    {
        const std::string name = d.attribute("name").value();
        const std::string model = d.attribute("model").value();
        if (model != "beta-factor" && model != "MGL" && model != "alpha-factor")
            refuse("CCF group " + quoted(name) + " in " + place + " of model " + quoted(model) +
                   " (only beta-factor, MGL and alpha-factor groups are supported)");
        if (name.empty() || ccf_groups.count(name)) refuse("CCF group " + quoted(name) + " is defined more than once");
        ccf_groups[name] = d;
        for (pugi::xml_node m : d.child("members").children()) {
            if (m.type() != pugi::node_element) continue;
            const std::string member = m.attribute("name").value();
            if (gates.count(member) || events.count(member) || parameters.count(member) || houses.count(member) ||
                ccf_member_of.count(member))
                refuse("the name " + quoted(member) + " is defined more than once");
            ccf_member_of[member] = name;
        }
    }

    void collect_definitions(const pugi::xml_node &container, const std::string &place)
    {
        for (pugi::xml_node d : container.children()) {
            if (d.type() != pugi::node_element) continue;
            if (named(d, "define-gate")) {
                define(gates, d);
            } else if (named(d, "define-basic-event")) {
                define(events, d);
            } else if (named(d, "define-parameter")) {
                define(parameters, d);
            } else if (named(d, "define-house-event")) {
                define(houses, d);
            } else if (named(d, "label") || named(d, "attributes")) {
            } else if (named(d, "define-CCF-group")) {
                define_ccf_group(d, place);
            } else if (named(d, "define-component")) {
                // A component only groups definitions: its names are those of the model.
                collect_definitions(d, "component " + quoted(d.attribute("name").value()));
            } else {
                refuse("<" + std::string(d.name()) + "> in " + place + " is not supported");
            }
        }
    }

    void collect(const pugi::xml_node &mef)
    {
        if (!mef) refuse("the document has no <opsa-mef> element");
        model_attribute_holders.push_back(mef);
        int trees = 0;
        for (pugi::xml_node d : mef.children()) {
            if (d.type() != pugi::node_element) continue;
            if (named(d, "define-fault-tree")) {
                if (++trees > 1) refuse("more than one fault tree (" + quoted(d.attribute("name").value()) + ")");
                model_attribute_holders.push_back(d);
                collect_definitions(d, "fault tree " + quoted(d.attribute("name").value()));
            } else if (named(d, "model-data")) {
                collect_definitions(d, "<model-data>");
            } else if (named(d, "label") || named(d, "attributes")) {
            } else if (named(d, "define-event-tree") || named(d, "define-initiating-event") ||
                       named(d, "define-sequence") || named(d, "define-consequence") ||
                       named(d, "define-consequence-group")) {
                refuse("event tree construct <" + std::string(d.name()) + "> " +
                       quoted(d.attribute("name").value()) + " (event trees are not supported)");
            } else if (named(d, "define-CCF-group")) {
                define_ccf_group(d, "the document");
            } else {
                refuse("<" + std::string(d.name()) + "> " + quoted(d.attribute("name").value()) + " is not supported");
            }
        }
        if (gates.empty()) refuse("the document defines no gate");
    }

    /// The one gate that no formula refers to (an event may serve several gates).
    std::string top_gate()
    {
        for (const auto &[name, gate] : gates) {
            const pugi::xml_node formula = body(gate);
            if (!formula) continue;
            if (is_reference(formula)) ++uses[key_of(formula)];
            for_each_element_below(formula, [&](const pugi::xml_node &r) {
                if (is_reference(r)) ++uses[key_of(r)];
            });
        }
        std::vector<std::string> tops;
        for (const auto &[name, gate] : gates)
            if (!uses.count(name)) tops.push_back(name);
        if (tops.empty()) refuse("no top gate: every gate is used by another one");
        if (tops.size() > 1) {
            std::string list;
            for (const std::string &t : tops) list += (list.empty() ? "" : ", ") + quoted(t);
            refuse("more than one top gate: " + list);
        }
        return tops.front();
    }

    void add_sections(pugi::xml_document &out)
    {
        for (const char *section : {"maint", "print", "operation"}) {
            const std::string key = std::string("kestor-") + section;
            for (const pugi::xml_node &holder : model_attribute_holders) {
                pugi::xml_attribute text = own_attribute(holder, key.c_str());
                if (!text) continue;
                pugi::xml_document part;
                if (!part.load_string(text.value()) || !part.child(section))
                    refuse("attribute " + quoted(key) + " does not hold a <" + section + "> section");
                out.append_copy(part.child(section));
                break;
            }
        }
    }

    /// A constant value: float, int or a parameter defined as one.
    double constant(const pugi::xml_node &e, const std::string &place, int depth = 0)
    {
        if (depth > 100) refuse("parameters nested too deep in " + place);
        if (named(e, "float") || named(e, "int")) {
            const char *text = e.attribute("value").value();
            double v = 0;
            if (!xml_text_to_decimal(text, v))
                refuse("bad number " + quoted(text) + " in " + place + " (a finite decimal number is expected)");
            return v;
        }
        if (named(e, "parameter")) {
            const std::string name = e.attribute("name").value();
            const auto it = parameters.find(name);
            if (it == parameters.end()) refuse("undefined parameter " + quoted(name) + " in " + place);
            const pugi::xml_node value = body(it->second);
            if (!value) refuse("parameter " + quoted(name) + " has no value");
            return constant(value, "parameter " + quoted(name), depth + 1);
        }
        std::vector<double> args;
        for (pugi::xml_node a : e.children())
            if (a.type() == pugi::node_element) args.push_back(constant(a, place, depth + 1));
        if (!args.empty() && (named(e, "add") || named(e, "sub") || named(e, "mul") || named(e, "div"))) {
            double v = args[0];
            for (std::size_t i = 1; i < args.size(); ++i) {
                if (named(e, "add")) v += args[i];
                if (named(e, "sub")) v -= args[i];
                if (named(e, "mul")) v *= args[i];
                if (named(e, "div")) v /= args[i];
            }
            if (!std::isfinite(v)) refuse("the <" + std::string(e.name()) + "> in " + place + " is not a finite number");
            return v;
        }
        if (args.size() == 1 && named(e, "neg")) return -args[0];
        refuse("<" + std::string(e.name()) + "> in " + place + " is not a constant");
    }

    /// k of an "atleast" formula over a number of inputs, as its "min" gives it.
    static int atleast_min(const pugi::xml_node &formula, int inputs, const std::string &place)
    {
        const std::string allowed = "a whole number from 1 to " + std::to_string(inputs) + " (the number of its inputs)";
        const pugi::xml_attribute min = formula.attribute("min");
        if (!min) refuse("the <atleast> of " + place + " has no min, " + allowed);
        if (const std::optional<int> k = xml_text_to_whole(min.value())) return *k;
        refuse("the <atleast> of " + place + " has min=\"" + min.value() + "\", not " + allowed);
    }

    /// The time argument of a law must be the mission time itself.
    static void expect_mission_time(const pugi::xml_node &e, const std::string &place)
    {
        if (!named(e, "system-mission-time"))
            refuse("the time argument of the law of " + place + " is not <system-mission-time>");
    }

    /// Our model-file form of a node kept by the export, or an empty document.
    static bool own_form(const pugi::xml_node &definition, pugi::xml_document &form, const std::string &place)
    {
        pugi::xml_attribute text = own_attribute(definition, mef_attr::node);
        if (!text) return false;
        if (!form.load_string(text.value()) || !form.child("element") || form.child("element").child("element"))
            refuse("attribute " + quoted(mef_attr::node) + " of " + place + " does not hold one element node");
        return true;
    }

    static std::string label_of(const pugi::xml_node &definition)
    {
        const char *label = definition.child_value("label");
        return *label ? label : definition.attribute("name").value();
    }

    /// What a reference names.
    enum class Kind { gate, event, house, member };

    /// The definition a reference points at, and its kind.
    pugi::xml_node resolve(const pugi::xml_node &ref, Kind &kind, const std::string &place) const
    {
        const std::string name = key_of(ref);
        const bool any = named(ref, "event");
        if ((named(ref, "house-event") || any) && houses.count(name)) {
            kind = Kind::house;
            return houses.at(name);
        }
        if ((named(ref, "gate") || any) && gates.count(name)) {
            kind = Kind::gate;
            return gates.at(name);
        }
        if ((named(ref, "basic-event") || any) && events.count(name)) {
            kind = Kind::event;
            return events.at(name);
        }
        if ((named(ref, "basic-event") || any) && ccf_member_of.count(name)) {
            kind = Kind::member;
            return ccf_groups.at(ccf_member_of.at(name));
        }
        refuse("undefined " + std::string(ref.name()) + " " + quoted(name) + " in " + place);
    }

    /// The first node written for each definition used (by MEF name) and for
    /// each common-cause event (by a name of the group and its members): a
    /// later use becomes a reference to it.
    std::map<std::string, pugi::xml_node> written;
    /// Names given to nodes that no MEF definition names.
    std::set<std::string> made_names;

    /// A name for a node that no definition names, unique in the model.
    std::string new_name(const std::string &base)
    {
        std::string name = base;
        for (int i = 2; made_names.count(name) || gates.count(name) || events.count(name) || houses.count(name) ||
                        ccf_member_of.count(name) || parameters.count(name) || ccf_groups.count(name);
             ++i)
            name = base + "~" + std::to_string(i);
        made_names.insert(name);
        return name;
    }

    /// Writes under parent a reference to node first (written earlier), which
    /// gets its name then when it has none: wanted, or a new name made from it.
    void refer_to(pugi::xml_node first, const std::string &wanted, bool definition_name, pugi::xml_node parent,
                  const std::string &place)
    {
        if (std::strcmp(first.attribute("type").value(), "ref") == 0) {
            parent.append_copy(first);
            places.push_back(place);
            return;
        }
        pugi::xml_attribute name = first.attribute("name");
        if (!name) {
            name = first.insert_attribute_after("name", first.attribute("type"));
            name.set_value(definition_name ? wanted.c_str() : new_name(wanted).c_str());
        }
        pugi::xml_node r = parent.append_child("element");
        r.append_attribute("type").set_value("ref");
        r.append_attribute("ref").set_value(name.value());
        r.append_attribute("label").set_value(first.attribute("label").value());
        places.push_back(place);
    }

    /// An element of a fixed probability p.
    pugi::xml_node add_fixed(pugi::xml_node parent, const std::string &label, double p, const std::string &place)
    {
        if (!(p >= 0 && p <= 1)) refuse("the probability of " + place + " is not within [0, 1] (" + shortest_number_text(p) + ")");
        pugi::xml_node e = parent.append_child("element");
        e.append_attribute("type").set_value("element");
        e.append_attribute("label").set_value(label.c_str());
        e.append_attribute("count_or").set_value(1);
        pugi::xml_node fail = e.append_child("fail");
        fail.append_attribute("distr").set_value("fixed");
        fail.append_attribute("p").set_value(shortest_number_text(p).c_str());
        places.push_back(place);
        return e;
    }

    pugi::xml_node add_group(pugi::xml_node parent, const char *type, const std::string &label, const std::string &place)
    {
        pugi::xml_node g = parent.append_child("element");
        g.append_attribute("type").set_value(type);
        g.append_attribute("label").set_value(label.c_str());
        g.append_attribute("count_or").set_value(1);
        places.push_back(place);
        return g;
    }

    /// Writes the node of a definition known by name (for a member of a CCF
    /// group, definition is the group) under parent, or a reference to it
    /// when it was written before.
    void build(const pugi::xml_node &definition, Kind kind, const std::string &name, pugi::xml_node parent, int depth)
    {
        const std::string place = (kind == Kind::gate    ? "gate "
                                   : kind == Kind::house ? "house event "
                                                         : "basic event ") +
                                  quoted(name);
        if (depth > max_element_depth) refuse("gates nested deeper than " + std::to_string(max_element_depth) + " levels");
        if (const auto it = written.find(name); it != written.end()) {
            refer_to(it->second, name, true, parent, place);
            return;
        }
        if (kind == Kind::house) {
            pugi::xml_document form;
            if (own_form(definition, form, place)) {
                written[name] = parent.append_copy(form.child("element"));
                places.push_back(place);
                return;
            }
            const pugi::xml_node value = body(definition);
            const bool on = value && named(value, "constant") && boolean(value, place);
            if (value && !named(value, "constant")) refuse(place + " is not a constant true or false");
            written[name] = add_fixed(parent, label_of(definition), on ? 1 : 0, place);
            return;
        }
        if (kind == Kind::member) {
            build_member(definition, name, parent, depth);
            written[name] = parent.last_child();
            return;
        }
        const pugi::xml_node formula = body(definition);
        if (!formula) refuse(place + " has no " + (kind == Kind::gate ? "formula" : "probability"));
        if (kind == Kind::gate)
            build_gate(definition, formula, place, parent, depth);
        else
            build_event(definition, formula, place, parent);
        written[name] = parent.last_child();
    }

    static bool boolean(const pugi::xml_node &constant, const std::string &place)
    {
        const std::string v = constant.attribute("value").value();
        if (v == "true") return true;
        if (v == "false") return false;
        refuse("<constant value=\"" + v + "\"> in " + place + " (true or false is expected)");
    }

    /// Writes the node of a formula under parent: a reference, a constant, or
    /// a group of its kind over its arguments (xor, iff, nand and nor written
    /// with "and", "or" and "not").
    void build_formula(const pugi::xml_node &f, const std::string &label, const std::string &place,
                       pugi::xml_node parent, int depth)
    {
        if (depth > max_element_depth) refuse("gates nested deeper than " + std::to_string(max_element_depth) + " levels");
        if (is_reference(f)) {
            Kind kind = Kind::gate;
            const pugi::xml_node d = resolve(f, kind, place);
            build(d, kind, key_of(f), parent, depth + 1);
            return;
        }
        if (named(f, "constant")) {
            add_fixed(parent, label, boolean(f, place) ? 1 : 0, "the constant in " + place);
            return;
        }
        std::vector<pugi::xml_node> args;
        for (pugi::xml_node a : f.children())
            if (a.type() == pugi::node_element) args.push_back(a);
        const std::string kind = f.name();
        const std::string inner = label + "/" + kind;
        const std::string inner_place = "the <" + kind + "> in " + place;
        if (args.empty()) refuse(inner_place + " has no arguments");
        const auto each = [&](pugi::xml_node group) {
            for (const pugi::xml_node &a : args) build_formula(a, label, place, group, depth + 1);
        };
        if (kind == "or" || kind == "and") {
            each(add_group(parent, kind.c_str(), label, place));
        } else if (kind == "atleast") {
            pugi::xml_node g = add_group(parent, "vote", label, place);
            g.append_attribute("k").set_value(atleast_min(f, static_cast<int>(args.size()), place));
            each(g);
        } else if (kind == "not") {
            if (args.size() != 1) refuse(inner_place + " has " + std::to_string(args.size()) + " arguments (one is expected)");
            each(add_group(parent, "not", label, place));
        } else if (kind == "nand" || kind == "nor") {
            each(add_group(add_group(parent, "not", label, place), kind == "nand" ? "and" : "or", inner, inner_place));
        } else if (kind == "xor" || kind == "iff") {
            if (args.size() != 2) refuse(inner_place + " has " + std::to_string(args.size()) + " arguments (two are expected)");
            // a xor b = (a and not b) or (not a and b); iff is its negation.
            pugi::xml_node top = kind == "iff" ? add_group(parent, "not", label, place) : parent;
            pugi::xml_node either = add_group(top, "or", kind == "iff" ? inner : label, place);
            pugi::xml_node first = add_group(either, "and", inner + "/1", inner_place);
            build_formula(args[0], label, place, first, depth + 1);
            const pugi::xml_node a = first.last_child();
            pugi::xml_node not_b = add_group(first, "not", inner + "/not", inner_place);
            build_formula(args[1], label, place, not_b, depth + 1);
            const pugi::xml_node b = not_b.last_child();
            pugi::xml_node second = add_group(either, "and", inner + "/2", inner_place);
            refer_to(a, label + "/a", false, add_group(second, "not", inner + "/not", inner_place), inner_place);
            refer_to(b, label + "/b", false, second, inner_place);
        } else {
            refuse("gate kind <" + kind + "> in " + place +
                   " (supported: 'or', 'and', 'atleast', 'not', 'nand', 'nor', 'xor', 'iff')");
        }
    }

    /// The group of common-cause events of a CCF group whose members are
    /// used one by one: each event fails the members of its set at once, with
    /// the probability the group's model gives sets of that size.
    struct CommonCause {
        std::vector<std::string> members;
        std::vector<double> q_of_size;  // [k]: the probability of one event of k members
    };

    CommonCause common_cause(const pugi::xml_node &group, const std::string &place)
    {
        CommonCause c;
        for (pugi::xml_node m : group.child("members").children())
            if (m.type() == pugi::node_element) c.members.push_back(m.attribute("name").value());
        const int n = static_cast<int>(c.members.size());
        if (n < 2) refuse(place + " has fewer than two members");
        const pugi::xml_node law = group.child("distribution").first_child();
        if (!law) refuse(place + " has no distribution");
        if (!is_constant(law))
            refuse(place + " has a distribution that is not a constant, and its members are not all the inputs, and "
                           "the only ones, of one 'and' or 'atleast' gate (only such a beta-factor group has a law of time)");
        const double q = constant(law, place);
        std::vector<double> factors;  // by level
        std::vector<pugi::xml_node> given;
        if (group.child("factor")) given.push_back(group.child("factor"));
        for (pugi::xml_node f : group.child("factors").children("factor")) given.push_back(f);
        for (const pugi::xml_node &f : given) {
            if (!f.first_child()) refuse(place + " has a factor without a value");
            factors.push_back(constant(f.first_child(), place));
        }
        const std::string model = group.attribute("model").value();
        c.q_of_size.assign(static_cast<std::size_t>(n) + 1, 0.0);
        if (model == "beta-factor") {
            if (factors.size() != 1) refuse(place + " has " + std::to_string(factors.size()) + " factors (one is expected)");
            if (!(factors[0] >= 0 && factors[0] <= 1)) refuse("the factor of " + place + " is not between 0 and 1");
            c.q_of_size[1] = (1 - factors[0]) * q;
            c.q_of_size[static_cast<std::size_t>(n)] = factors[0] * q;
        } else if (model == "MGL") {
            // Factors of levels 2 .. n: Q_k = rho_1 ... rho_k (1 - rho_(k+1)) Q / C(n-1, k-1), rho_1 = 1, rho_(n+1) = 0.
            if (static_cast<int>(factors.size()) != n - 1)
                refuse(place + " has " + std::to_string(factors.size()) + " factors (" + std::to_string(n - 1) + " expected)");
            double product = 1;
            for (int k = 1; k <= n; ++k) {
                if (k > 1) product *= factors[static_cast<std::size_t>(k - 2)];
                const double next = k < n ? factors[static_cast<std::size_t>(k - 1)] : 0;
                c.q_of_size[static_cast<std::size_t>(k)] = product * (1 - next) * q / binomial(n - 1, k - 1);
            }
        } else if (model == "alpha-factor") {
            // Factors of levels 1 .. n: Q_k = k alpha_k Q / (C(n-1, k-1) sum_j j alpha_j).
            if (static_cast<int>(factors.size()) != n)
                refuse(place + " has " + std::to_string(factors.size()) + " factors (" + std::to_string(n) + " expected)");
            double total = 0;
            for (int j = 1; j <= n; ++j) total += j * factors[static_cast<std::size_t>(j - 1)];
            if (!(total > 0)) refuse(place + " has factors whose weighted sum is not positive");
            for (int k = 1; k <= n; ++k)
                c.q_of_size[static_cast<std::size_t>(k)] =
                    k * factors[static_cast<std::size_t>(k - 1)] * q / (binomial(n - 1, k - 1) * total);
        } else {
            refuse(place + " of model " + quoted(model) + " (supported: beta-factor, MGL, alpha-factor)");
        }
        if (model != "beta-factor" && n > max_ccf_members)
            refuse(place + " has " + std::to_string(n) + " members (an " + model + " group of more than " +
                   std::to_string(max_ccf_members) + " members has too many common-cause events)");
        return c;
    }

    static constexpr int max_ccf_members = 12;

    static double binomial(int n, int k)
    {
        double r = 1;
        for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
        return r;
    }

    /// A member of a CCF group used by itself: an "or" of the common-cause
    /// events that fail it, each written once and referred to by the other
    /// members of its set.
    void build_member(const pugi::xml_node &group, const std::string &member, pugi::xml_node parent, int depth)
    {
        const std::string group_name = group.attribute("name").value();
        const std::string place = "basic event " + quoted(member) + " of CCF group " + quoted(group_name);
        if (depth > max_element_depth) refuse("gates nested deeper than " + std::to_string(max_element_depth) + " levels");
        const CommonCause c = common_cause(group, "CCF group " + quoted(group_name));
        const int n = static_cast<int>(c.members.size());
        const int self = static_cast<int>(std::find(c.members.begin(), c.members.end(), member) - c.members.begin());
        pugi::xml_node either = add_group(parent, "or", member, place);
        for (unsigned set = 1; set < (1u << n); ++set) {
            const int k = __builtin_popcount(set);
            if (!(set >> self & 1u) || c.q_of_size[static_cast<std::size_t>(k)] == 0) continue;
            std::string key = group_name;
            for (int i = 0; i < n; ++i)
                if (set >> i & 1u) key += "/" + c.members[static_cast<std::size_t>(i)];
            const std::string event_place = "the common-cause event " + quoted(key);
            if (const auto it = written.find(key); it != written.end()) {
                refer_to(it->second, key, false, either, event_place);
                continue;
            }
            written[key] = add_fixed(either, k == 1 ? member : key, c.q_of_size[static_cast<std::size_t>(k)], event_place);
        }
    }

    /// Whether an expression is a constant: numbers, parameters defined as
    /// constants, and arithmetic on them.
    bool is_constant(const pugi::xml_node &e, int depth = 0) const
    {
        if (depth > 100) return false;
        if (named(e, "float") || named(e, "int")) return true;
        if (named(e, "parameter")) {
            const auto it = parameters.find(e.attribute("name").value());
            if (it == parameters.end()) return false;
            const pugi::xml_node value = body(it->second);
            return value && is_constant(value, depth + 1);
        }
        if (!(named(e, "add") || named(e, "sub") || named(e, "mul") || named(e, "div") || named(e, "neg"))) return false;
        bool any = false;
        for (pugi::xml_node a : e.children()) {
            if (a.type() != pugi::node_element) continue;
            if (!is_constant(a, depth + 1)) return false;
            any = true;
        }
        return any;
    }

    /// The beta-factor CCF group of a law of time whose members are all the
    /// inputs, and the only ones, of an "and" or "atleast" formula and are
    /// used nowhere else, or "": such a group is one element of a count of
    /// units. The members of other groups are read one by one.
    std::string ccf_group_of(const pugi::xml_node &formula) const
    {
        if (!named(formula, "and") && !named(formula, "atleast")) return "";
        std::string group;
        std::size_t inputs = 0;
        for (pugi::xml_node r : formula.children()) {
            if (r.type() != pugi::node_element) continue;
            ++inputs;
            const std::string name = key_of(r);
            const auto it = ccf_member_of.find(name);
            if (!is_reference(r) || it == ccf_member_of.end() || (!group.empty() && group != it->second) ||
                uses.at(name) != 1)
                return "";
            group = it->second;
        }
        if (group.empty()) return group;
        std::size_t members = 0;
        for (const auto &entry : ccf_member_of) members += entry.second == group;
        const pugi::xml_node g = ccf_groups.at(group);
        const pugi::xml_node law = g.child("distribution").first_child();
        if (inputs != members || std::strcmp(g.attribute("model").value(), "beta-factor") != 0 ||
            (law && is_constant(law) && !own_attribute(g, mef_attr::node)))
            return "";
        return group;
    }

    /// The members of a beta-factor CCF group under one gate: one element of
    /// a count of units ("and": all must fail; "atleast": k of them) with the
    /// group's law and its factor as beta. The MEF gives the shared cause the
    /// factor's share of the members' probability; our beta is its share of
    /// their failure rate, the same to first order in that probability.
    void build_common_cause(const std::string &name, const pugi::xml_node &formula, const std::string &gate_place,
                            pugi::xml_node parent)
    {
        const pugi::xml_node group = ccf_groups.at(name);
        const std::string place = "CCF group " + quoted(name);
        int n = 0;
        for (const auto &entry : ccf_member_of) n += entry.second == name;
        pugi::xml_document form;
        if (own_form(group, form, place)) {
            parent.append_copy(form.child("element"));
            places.push_back(place);
            return;
        }
        if (n < 2) refuse(place + " has one member (a common cause needs two or more units)");
        pugi::xml_node law = group.child("distribution").first_child();
        pugi::xml_node factor = group.child("factor");
        if (!factor) {
            pugi::xml_node factors = group.child("factors");
            factor = factors.child("factor");
            if (factor && factor.next_sibling("factor"))
                refuse(place + " has more than one factor (a beta-factor group has one)");
        }
        if (!law) refuse(place + " has no distribution");
        if (!factor || !factor.first_child()) refuse(place + " has no factor");
        const double beta = constant(factor.first_child(), place);
        if (!(beta >= 0 && beta <= 1)) refuse("the factor of " + place + " is not between 0 and 1");
        pugi::xml_node e = parent.append_child("element");
        e.append_attribute("type").set_value("element");
        e.append_attribute("label").set_value(label_of(group).c_str());
        if (named(formula, "and")) {
            e.append_attribute("count_and").set_value(n);
        } else if (named(formula, "atleast")) {
            e.append_attribute("count_vote").set_value(n);
            e.append_attribute("count_k").set_value(atleast_min(formula, n, gate_place));
        } else {
            refuse(gate_place + " is an <" + std::string(formula.name()) + "> gate over the members of " + place +
                   " (a common cause applies to parallel or voted units: 'and' or 'atleast')");
        }
        xml_set_real(e.append_attribute("beta"), beta);
        add_law(e, law, place);
        foreign_groups.push_back(name);
        places.push_back(place + " (a model file holds the figures of its law in single precision)");
    }

    void build_gate(const pugi::xml_node &gate, const pugi::xml_node &formula, const std::string &place,
                    pugi::xml_node parent, int depth)
    {
        if (const std::string group = ccf_group_of(formula); !group.empty()) {
            build_common_cause(group, formula, place, parent);
            return;
        }
        if (own_attribute(gate, mef_attr::copies)) {
            // The copies of one node: the first stands for all of them.
            pugi::xml_node first = formula.first_child();
            if (!first || !is_reference(first)) refuse(place + " holds no copies");
            build_formula(first, label_of(gate), place, parent, depth);
            return;
        }
        pugi::xml_document form;
        if (!own_form(gate, form, place)) {
            // A gate passing one event on is that event.
            build_formula(formula, label_of(gate), place, parent, depth);
            return;
        }
        pugi::xml_node group = parent.append_copy(form.child("element"));
        places.push_back(place);
        const std::string own_type = group.attribute("type").value();
        if (is_reference(formula)) {
            // An element node would drop the subtree below it.
            if (own_type != "or" && own_type != "and" && own_type != "vote")
                refuse(place + " passes one event on, its attribute " + quoted(mef_attr::node) + " a node of type " +
                       quoted(own_type) + " (a gate is an 'or', 'and' or 'vote' group)");
            build_formula(formula, label_of(gate), place, group, depth + 1);
            return;
        }
        if (named(formula, "not") && own_type == "not") {
            for (pugi::xml_node arg : formula.children())
                if (arg.type() == pugi::node_element) build_formula(arg, label_of(gate), place, group, depth + 1);
            return;
        }
        const bool is_atleast = named(formula, "atleast");
        if (!named(formula, "or") && !named(formula, "and") && !is_atleast)
            refuse(place + " is an <" + std::string(formula.name()) + "> gate, its attribute " +
                   quoted(mef_attr::node) + " a node of type " + quoted(own_type));
        // Our export writes a vote of k = 1 as "or" and one of k = n as "and".
        const char *type = is_atleast ? "vote" : formula.name();
        if (own_type != type && own_type != "vote")
            refuse(place + " is an " + formula.name() + " gate, its attribute " + quoted(mef_attr::node) +
                   " a node of type " + quoted(own_type));
        for (pugi::xml_node arg : formula.children())
            if (arg.type() == pugi::node_element) build_formula(arg, label_of(gate), place, group, depth + 1);
    }

    void build_event(const pugi::xml_node &event, const pugi::xml_node &law, const std::string &place,
                     pugi::xml_node parent)
    {
        pugi::xml_document form;
        if (own_form(event, form, place)) {
            if (std::strcmp(form.child("element").attribute("type").value(), "element") != 0)
                refuse("attribute " + quoted(mef_attr::node) + " of " + place + " is not an element");
            parent.append_copy(form.child("element"));
            places.push_back(place);
            return;
        }
        if (is_constant(law)) {
            add_fixed(parent, label_of(event), constant(law, place), place);
            return;
        }
        pugi::xml_node e = parent.append_child("element");
        e.append_attribute("type").set_value("element");
        e.append_attribute("label").set_value(label_of(event).c_str());
        e.append_attribute("count_or").set_value(1);
        add_law(e, law, place);
        places.push_back(place + " (a model file holds the figures of its law in single precision)");
    }
    /// The "fail" child of element e from an MEF law of the mission time.
    void add_law(pugi::xml_node e, const pugi::xml_node &law, const std::string &place)
    {
        std::vector<pugi::xml_node> args;
        for (pugi::xml_node a : law.children())
            if (a.type() == pugi::node_element) args.push_back(a);
        double med = 0, dev = 0;
        const char *distr = "exp";
        if (named(law, "exponential")) {
            if (args.size() != 2) refuse("the exponential law of " + place + " needs two arguments");
            const double rate = constant(args[0], place);
            if (!(rate > 0)) refuse("the failure rate of " + place + " is not positive");
            expect_mission_time(args[1], place);
            med = 1 / rate;
        } else if (named(law, "Weibull")) {
            if (args.size() != 4) refuse("the Weibull law of " + place + " needs four arguments");
            med = constant(args[0], place);
            dev = constant(args[1], place);
            if (!(med > 0) || !(dev > 0)) refuse("the Weibull scale or shape of " + place + " is not positive");
            if (constant(args[2], place) != 0) refuse("the Weibull law of " + place + " has a time shift (not supported)");
            expect_mission_time(args[3], place);
            distr = "weibull";
        } else if (named(law, "float") || named(law, "int") || named(law, "parameter")) {
            refuse("constant probability of " + place + " (only laws of the mission time are supported)");
        } else {
            refuse("law <" + std::string(law.name()) + "> of " + place +
                   " (only 'exponential' and 'Weibull' are supported)");
        }
        pugi::xml_node fail = e.append_child("fail");
        fail.append_attribute("distr").set_value(distr);
        xml_set_real(fail.append_attribute("med"), med);
        xml_set_real(fail.append_attribute("dev"), dev);
    }
};

/// Replaces the model's catalogues and tree by those of a model-file document,
/// with the readers and numbering of a model file load.
void read_model_document_e(const pugi::xml_document &doc, relModelingLight &model)
{
    relBaseLight::clear_global_count_elements();
    model.root.clear();
    model.maintenances.Clear();
    model.operations.Clear();
    model.prints.Clear();
    if (pugi::xml_node m = doc.child("maint")) model.maintenances.xml_to(m);
    if (pugi::xml_node o = doc.child("operation")) model.operations.xml_to(o);
    if (pugi::xml_node p = doc.child("print")) model.prints.xml_to(p);
    model.root.print_list = &model.prints;
    model.root.xml_to_e(&model.maintenances, doc.child("element"), nullptr);
    resolve_references_e(model.root);
}

/// The nodes of the tree in the order of their numbers (pre-order).
void nodes_in_order(const relBaseLight &node, std::vector<const relBaseLight *> &out)
{
    out.push_back(&node);
    for (const relBaseLight *child : node.children) nodes_in_order(*child, out);
}

/// The first node, children before their parent, whose own figures the
/// parameter check refuses (its children all passed), or null.
const relBaseLight *first_refused(const relBaseLight &node)
{
    for (const relBaseLight *child : node.children)
        if (const relBaseLight *found = first_refused(*child)) return found;
    try {
        check_tree_parameters(node);
    } catch (const relException &) {
        return &node;
    }
    return nullptr;
}

void MefReader::check_as_loaded(const pugi::xml_document &doc) const
{
    relModelingLight aside;
    try {
        read_model_document_e(doc, aside);
    } catch (const relException &e) {
        refuse("the model it describes cannot be read: " + e.getmessage());
    }
    try {
        check_model_parameters(aside);
    } catch (const relException &e) {
        const relBaseLight *node = first_refused(aside.root);
        if (!node)
            refuse("the model sections carried by the attributes " + quoted(mef_attr::maint) + " and " +
                   quoted(mef_attr::print) + ": " + e.getmessage());
        std::vector<const relBaseLight *> order;
        nodes_in_order(aside.root, order);
        std::size_t k = 0;
        while (order[k] != node) ++k;
        std::string detail;
        try {
            check_tree_parameters(*node);
        } catch (const relException &own) {
            detail = own.getmessage();
        }
        const std::string place = k < places.size() ? places[k] : "a node";
        refuse(place + " cannot be carried into the model: " + detail);
    }
}

}  // namespace

void mef_to_model_document_e(const pugi::xml_document &mef, pugi::xml_document &model_doc, MefImportWarnings *warnings)
{
    MefReader reader(mef.child("opsa-mef"));
    reader.translate(model_doc, warnings);
}

MefImportWarnings import_mef_e(const std::string &file_name, relModelingLight &model)
{
    return import_mef_e(std::vector<std::string>{file_name}, model);
}

MefImportWarnings import_mef_e(const std::vector<std::string> &file_names, relModelingLight &model)
{
    if (file_names.empty()) throw relException(relError::model_not_loaded, "MEF import: no MEF file given");
    // The definitions of every file in one document, in the order of the files.
    pugi::xml_document mef;
    pugi::xml_node all = mef.append_child("opsa-mef");
    for (const std::string &file_name : file_names) {
        std::string text = read_input_file_e(file_name, "MEF file", "an");
        pugi::xml_document part;
        const pugi::xml_parse_result parsed = part.load_buffer_inplace(text.data(), text.size());
        if (!parsed) throw relException(relError::model_not_loaded, file_name + ": " + parsed.description());
        const pugi::xml_node top = part.child("opsa-mef");
        if (!top) throw relException(relError::model_not_loaded, "MEF import: the document has no <opsa-mef> element (" + file_name + ")");
        for (pugi::xml_node d : top.children()) all.append_copy(d);
        for (pugi::xml_attribute a : top.attributes()) all.append_copy(a);
    }
    // The translation reads and checks the whole model aside, so that a
    // refused file leaves the model as it was.
    pugi::xml_document doc;
    MefImportWarnings warnings;
    mef_to_model_document_e(mef, doc, &warnings);
    read_model_document_e(doc, model);
    model.document.reset(doc);
    return warnings;
}

void save_model_checked_e(relModelingLight &model, const std::string &file_name)
{
    model.save_model_e(file_name);
}

}  // namespace rel
