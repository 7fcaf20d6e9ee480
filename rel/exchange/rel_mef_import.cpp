// Reading an Open-PSA MEF fault tree: the gates and basic events reachable
// from its one top gate become the element tree of a model file document,
// which the model-file readers then turn into the model.
#include "rel_mef_import.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "rel_exception.h"
#include "rel_input_file.h"
#include "rel_mef_export.h"
#include "rel_parameter_check.h"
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
        build(gates.at(top), true, out, 0);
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
                const std::string name = r.attribute("name").value();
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
        const std::string name = d.attribute("name").value();
        if (name.empty()) refuse(std::string(d.name()) + " without a name");
        if (gates.count(name) || events.count(name) || parameters.count(name) || houses.count(name) ||
            ccf_member_of.count(name))
            refuse("the name " + quoted(name) + " is defined more than once");
        kind[name] = d;
    }

    /// A CCF group: only the beta-factor model, of two or more members that no
    /// other definition names.
    void define_ccf_group(const pugi::xml_node &d, const std::string &place)
    {
        const std::string name = d.attribute("name").value();
        const std::string model = d.attribute("model").value();
        if (model != "beta-factor")
            refuse("CCF group " + quoted(name) + " in " + place + " of model " + quoted(model) +
                   " (only beta-factor groups are supported)");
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
                refuse("component " + quoted(d.attribute("name").value()) + " in " + place +
                       " (components are not supported)");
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

    /// The one gate that no formula refers to; every event referred to once at most.
    std::string top_gate()
    {
        std::map<std::string, std::string> used_in;
        for (const auto &[name, gate] : gates) {
            const pugi::xml_node formula = body(gate);
            if (!formula) continue;
            std::vector<pugi::xml_node> refs;
            if (is_reference(formula)) refs.push_back(formula);
            for (pugi::xml_node r : formula.children())
                if (is_reference(r)) refs.push_back(r);
            for (const pugi::xml_node &r : refs) {
                const std::string target = r.attribute("name").value();
                const auto [it, fresh] = used_in.emplace(target, name);
                if (!fresh)
                    refuse("event " + quoted(target) + " is used in more than one place (gates " + quoted(it->second) +
                           " and " + quoted(name) + "); a model is a tree");
            }
        }
        std::vector<std::string> tops;
        for (const auto &[name, gate] : gates)
            if (!used_in.count(name)) tops.push_back(name);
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

    /// The definition a reference points at; is_gate tells which kind.
    pugi::xml_node resolve(const pugi::xml_node &ref, bool &is_gate, const std::string &place)
    {
        const std::string name = ref.attribute("name").value();
        const bool any = named(ref, "event");
        if (named(ref, "house-event") || (any && houses.count(name)))
            refuse("house event " + quoted(name) + " in " + place + " (constant events are not supported)");
        if ((named(ref, "gate") || any) && gates.count(name)) {
            is_gate = true;
            return gates.at(name);
        }
        if ((named(ref, "basic-event") || any) && events.count(name)) {
            is_gate = false;
            return events.at(name);
        }
        if ((named(ref, "basic-event") || any) && ccf_member_of.count(name))
            refuse("basic event " + quoted(name) + " of CCF group " + quoted(ccf_member_of.at(name)) + " in " + place +
                   ": the members of a CCF group must be the only inputs of one gate");
        refuse("undefined " + std::string(ref.name()) + " " + quoted(name) + " in " + place);
    }

    void build(const pugi::xml_node &definition, bool is_gate, pugi::xml_node parent, int depth)
    {
        const std::string name = definition.attribute("name").value();
        const std::string place = (is_gate ? "gate " : "basic event ") + quoted(name);
        if (depth > max_element_depth) refuse("gates nested deeper than " + std::to_string(max_element_depth) + " levels");
        const pugi::xml_node formula = body(definition);
        if (!formula) refuse(place + " has no " + (is_gate ? "formula" : "probability"));
        if (is_gate)
            build_gate(definition, formula, place, parent, depth);
        else
            build_event(definition, formula, place, parent);
    }

    /// The CCF group whose members are the inputs of the formula, or "" when
    /// none of them is a member; refuses a formula that mixes members with
    /// other inputs or leaves members out.
    std::string ccf_group_of(const pugi::xml_node &formula, const std::string &place) const
    {
        std::vector<std::string> inputs;
        if (is_reference(formula)) inputs.push_back(formula.attribute("name").value());
        for (pugi::xml_node r : formula.children())
            if (is_reference(r)) inputs.push_back(r.attribute("name").value());
        std::string group;
        bool others = false;
        for (const std::string &input : inputs) {
            const auto it = ccf_member_of.find(input);
            if (it == ccf_member_of.end()) {
                others = true;
                continue;
            }
            if (!group.empty() && group != it->second)
                refuse(place + " holds members of CCF groups " + quoted(group) + " and " + quoted(it->second) +
                       ": the members of a CCF group must be the only inputs of one gate");
            group = it->second;
        }
        if (group.empty()) return group;
        std::size_t members = 0;
        for (const auto &entry : ccf_member_of) members += entry.second == group;
        if (others || inputs.size() != members)
            refuse("CCF group " + quoted(group) + " is spread across gates (" + place +
                   " holds some of its members): the members of a CCF group must be the only inputs of one gate");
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
        if (const std::string group = ccf_group_of(formula, place); !group.empty()) {
            build_common_cause(group, formula, place, parent);
            return;
        }
        if (own_attribute(gate, mef_attr::copies)) {
            // The copies of one node: the first stands for all of them.
            pugi::xml_node first = formula.first_child();
            if (!first || !is_reference(first)) refuse(place + " holds no copies");
            bool first_is_gate = false;
            const pugi::xml_node copy = resolve(first, first_is_gate, place);
            build(copy, first_is_gate, parent, depth + 1);
            return;
        }
        pugi::xml_document form;
        const bool ours = own_form(gate, form, place);
        if (is_reference(formula)) {
            bool child_is_gate = false;
            const pugi::xml_node child = resolve(formula, child_is_gate, place);
            if (!ours) {
                // A gate passing one event on is that event.
                build(child, child_is_gate, parent, depth + 1);
                return;
            }
            pugi::xml_node group = parent.append_copy(form.child("element"));
            const std::string type = group.attribute("type").value();
            // An element node would drop the subtree below it.
            if (type != "or" && type != "and" && type != "vote")
                refuse(place + " passes one event on, its attribute " + quoted(mef_attr::node) + " a node of type " +
                       quoted(type) + " (a gate is an 'or', 'and' or 'vote' group)");
            places.push_back(place);
            build(child, child_is_gate, group, depth + 1);
            return;
        }
        const bool is_atleast = named(formula, "atleast");
        if (!named(formula, "or") && !named(formula, "and") && !is_atleast)
            refuse("gate kind <" + std::string(formula.name()) + "> in " + place +
                   " (only 'or', 'and' and 'atleast' are supported)");
        const char *type = is_atleast ? "vote" : formula.name();
        pugi::xml_node group;
        if (ours) {
            group = parent.append_copy(form.child("element"));
            // Our export writes a vote of k = 1 as "or" and one of k = n as "and".
            const std::string own_type = group.attribute("type").value();
            if (own_type != type && own_type != "vote")
                refuse(place + " is an " + formula.name() + " gate, its attribute " + quoted(mef_attr::node) +
                       " a node of type " + quoted(own_type));
        } else {
            group = parent.append_child("element");
            group.append_attribute("type").set_value(type);
            group.append_attribute("label").set_value(label_of(gate).c_str());
            group.append_attribute("count_or").set_value(1);
            if (is_atleast) {
                int inputs = 0;
                for (pugi::xml_node arg : formula.children()) inputs += arg.type() == pugi::node_element;
                group.append_attribute("k").set_value(atleast_min(formula, inputs, place));
            }
        }
        places.push_back(place);
        for (pugi::xml_node arg : formula.children()) {
            if (arg.type() != pugi::node_element) continue;
            if (!is_reference(arg))
                refuse("<" + std::string(arg.name()) + "> inside the formula of " + place +
                       " (only references to gates and basic events are supported)");
            bool child_is_gate = false;
            const pugi::xml_node child = resolve(arg, child_is_gate, place);
            build(child, child_is_gate, group, depth + 1);
        }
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
    // Parsed in place: the document's strings point into text, which outlives it.
    std::string text = read_input_file_e(file_name, "MEF file", "an");
    pugi::xml_document mef;
    const pugi::xml_parse_result parsed = mef.load_buffer_inplace(text.data(), text.size());
    if (!parsed) throw relException(relError::model_not_loaded, file_name + ": " + parsed.description());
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
