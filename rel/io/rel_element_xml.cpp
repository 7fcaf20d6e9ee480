// Reading and writing the element tree as "element" nodes of model and node files.
#include <pugixml.hpp>

#include "rel_base_file.h"
#include "rel_base_light.h"
#include "rel_exception.h"
#include "rel_parameter_check.h"
#include "rel_xml_file.h"
#include "rel_xml_number.h"

namespace rel {

// True only for a plain element whose count is not an "and" count or a voted count and whose law
// is exponential-like; the reader and the writer both test it, so exp_or_spta and min_spta are
// read and written only for such nodes.
bool spare_parts_in_file(const relBaseLight &node)
{
    return node.is_element() && !node.count_and && !node.count_voted() && node.distr.is_exponential_like();
}

namespace {

// How the reader's refusals name a node.
std::string element_name(const relBaseLight &e) { return "Element [" + std::to_string(e.index) + "] " + e.label; }

// Throws invalid_parameter prefixed with the node's index and label; the reference and fixed-law
// readers use it as well as the voting checks.
[[noreturn]] void refuse_voting(const relBaseLight &e, const std::string &what)
{
    throw relException(relError::invalid_parameter, element_name(e) + ": " + what);
}

// The voting attributes of a node: k of a "vote" group, a voted count and its
// k, the common-cause beta. Each belongs to one form and is refused elsewhere.
void read_voting(relBaseLight &e, const pugi::xml_node &node)
{
    const std::string owner = element_name(e);
    // Starts every voting field at zero, so a form whose attributes are absent keeps 0 rather than
    // a value left from an earlier read into the same node.
    e.vote_k = e.count_k = 0;
    e.beta = 0;
    // k and type="vote" require each other: type="element" with k="2" is refused, and so is a
    // "vote" group without k.
    if (pugi::xml_attribute a = node.attribute("k")) {
        if (e.type != rel_type_vote) refuse_voting(e, "k is read only on a group of type=\"vote\"");
        e.vote_k = xml_attr_int_e(a, owner);
    } else if (e.type == rel_type_vote) {
        refuse_voting(e, "a group of type=\"vote\" needs k, the number of failed children that fail it");
    }
    // count_vote excludes count_or and count_and, which xml_to_e has already read into count, so
    // count is never taken from two attributes.
    if (pugi::xml_attribute a = node.attribute("count_vote")) {
        if (node.attribute("count_or") || node.attribute("count_and"))
            refuse_voting(e, "count_vote cannot stand beside count_or or count_and");
        pugi::xml_attribute k = node.attribute("count_k");
        if (!k) refuse_voting(e, "count_vote needs count_k, the number of failed units that fail the element");
        e.count = xml_attr_int_e(a, owner);
        e.count_k = xml_attr_int_e(k, owner);
        // Only the lower bound is tested here: count_k="0" is refused whatever count_vote is.
        if (e.count_k < 1)
            refuse_voting(e, "count_k must be between 1 and count_vote " + std::to_string(e.count) + " (found " +
                                 k.value() + ")");
    } else if (node.attribute("count_k")) {
        // count_k without count_vote is refused rather than ignored.
        refuse_voting(e, "count_k is read only beside count_vote");
    }
    // beta is read for any node type; no form check is made on it here.
    if (pugi::xml_attribute a = node.attribute("beta")) e.beta = xml_attr_real(a);
}

// A reference names the node it stands for and nothing of its own: the
// parameters, the state and the failure are those of that node.
void read_reference(relBaseLight &e, const pugi::xml_node &node)
{
    pugi::xml_attribute target = node.attribute("ref");
    // An absent ref and an empty ref="" are refused alike.
    if (!target || !*target.value())
        refuse_voting(e, "a node of type=\"ref\" needs ref, the name of the node it stands for");
    e.ref = target.value();
    // count_or and count_and were already read by xml_to_e before this call; finding them here
    // still refuses the node.
    for (const char *own : {"count_or", "count_and", "count_vote", "beta", "exp_or_spta", "min_spta"})
        if (node.attribute(own))
            refuse_voting(e, std::string("a reference takes ") + own + " from the node it stands for (ref=\"" + e.ref +
                                 "\"); it has none of its own");
    // Any child element, law, maintenance or operation list on a reference is refused, not
    // ignored.
    if (node.child("element") || node.child("fail") || node.child("maint") || node.child("operation"))
        refuse_voting(e, "a reference has no children, failure law, maintenance or operations of its own (ref=\"" +
                             e.ref + "\")");
    // xml_to_e has already copied name before this call; its presence here still refuses the node.
    if (node.attribute("name")) refuse_voting(e, "a reference has no name of its own (ref=\"" + e.ref + "\")");
}

// The fixed law: q(t) = p at every time, p written as the attribute p.
void read_fixed_law(relBaseLight &e, const pugi::xml_node &fail)
{
    pugi::xml_attribute p = fail.attribute("p");
    // A missing p is refused rather than read as 0, which would make the element never fail.
    if (!p) refuse_voting(e, "a fixed law needs p, its failure probability (0 <= p <= 1)");
    // Read to the full double: a probability of 1e-300 is a figure, not a 0.
    if (!xml_text_to_decimal(p.value(), e.distr.med))
        refuse_voting(e, std::string("p of a fixed law must be a decimal number (found \"") + p.value() + "\")");
    // A fixed law has no spread, so dev is set to 0.
    e.distr.dev = 0;
}

}  // namespace

// Without a "maint" child the node keeps its maintenance and repair time. With an id and a list,
// an id missing from the list throws; with no list given, maint becomes null. repair_time is read
// whether or not an id is present.
void relBaseLight::read_maint_xml(relMaintenanceList *maintenances, const pugi::xml_node &node)
{
    pugi::xml_node m = node.child("maint");
    if (!m) return;
    if (pugi::xml_attribute id = m.attribute("id")) {
        maint = maintenances ? maintenances->find(xml_attr_int_e(id, element_name(*this) + " <maint>")) : nullptr;
        // A reference that leads nowhere would silently lose the element's maintenance.
        if (maintenances && !maint)
            throw relException(relError::maintenance_not_defined, "Element [" + std::to_string(index) + "] " + label +
                                                                      ": maintenance system " + id.value() +
                                                                      " is not in the model's maintenance list");
    }
    if (pugi::xml_attribute rt = m.attribute("repair_time")) repair_time = xml_attr_real(rt);
}

// Fills target when given, else this node. Label, type and count attributes are read before the
// type is checked, then the voting attributes and the name, and only then the part that depends on
// the type.
void relBaseLight::xml_to_e(relMaintenanceList *maintenances, const pugi::xml_node &node, relBaseLight *target)
{
    relBaseLight *e = target ? target : this;
    e->label = node.attribute("label").value();
    e->type = string_to_rel_type(node.attribute("type").value());
    if (pugi::xml_attribute a = node.attribute("count_or")) e->count = xml_attr_int_e(a, element_name(*e));
    if (pugi::xml_attribute a = node.attribute("count_and")) {
        e->count_and = true;
        e->count = xml_attr_int_e(a, element_name(*e));
    }
    // The node is printed before the refusal so the user sees the offending XML.
    if (e->type == rel_type_unknown) {
        print_xml_diagnostic(node);
        throw relException(relError::unknown_element_type,
                           "Type element unknown, attribute: type=element|or|and (found type=\"" +
                               std::string(node.attribute("type").value()) + "\" in element \"" + e->label + "\")");
    }
    read_voting(*e, node);
    e->name = node.attribute("name").value();
    // A reference stops here: it reads no maintenance, law or children, and check_voting is not
    // run for it.
    if (e->type == rel_type_ref) {
        read_reference(*e, node);
        return;
    }
    if (e->type == rel_type_element) {
        if (pugi::xml_node ops = node.child("operation")) e->operations.xml_to(ops);
        pugi::xml_node fail = node.child("fail");
        // An element without a "fail" child is refused; groups need none.
        if (!fail) {
            print_xml_diagnostic(node);
            throw relException(relError::unknown_distribution, "Node <fail> not found. (element \"" + e->label + "\")");
        }
        e->distr.type = string_to_rel_type_probability(fail.attribute("distr").value());
        // Other laws read med and dev before the type is tested, so an unknown distr is refused
        // only after its figures are read.
        if (e->distr.type == rel_distr_fixed) {
            read_fixed_law(*e, fail);
        } else {
            e->distr.med = xml_attr_real(fail.attribute("med"));
            e->distr.dev = xml_attr_real(fail.attribute("dev"));
        }
        if (e->distr.type == rel_distr_unknown) {
            print_xml_diagnostic(node);
            throw relException(relError::unknown_distribution,
                               "Fail distribution unknown, attribute: distr=weibull|normal (found distr=\"" +
                                   std::string(fail.attribute("distr").value()) + "\" in element \"" + e->label +
                                   "\")");
        }
        // Placed after the law is read, because spare_parts_in_file tests the law's type;
        // elsewhere these attributes are skipped.
        if (node.attribute("exp_or_spta") && spare_parts_in_file(*e)) {
            e->exp_or_spta = xml_attr_int_e(node.attribute("exp_or_spta"), element_name(*e));
            e->min_spta = xml_attr_int_e(node.attribute("min_spta"), element_name(*e));
        }
        e->read_maint_xml(maintenances, node);
        check_voting(*e);
        return;
    }
    e->read_maint_xml(maintenances, node);
    // Each child is attached to e before it is read, so its parent chain exists while its own
    // subtree is read.
    for (pugi::xml_node child : node.children("element")) {
        auto *c = new relBaseLight();
        e->add(c);
        c->xml_to_e(maintenances, child, nullptr);
    }
    check_voting(*e);
}

// The depth allowed in the file shrinks by the node's depth in the tree: a node with a parent and
// a grandparent checks the file against max_element_depth - 2.
void relBaseLight::xml_to_e(const std::string &file_name, relMaintenanceList *maintenances)
{
    if (file_name.empty()) return;
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_file(file_name.c_str());
    if (!result) throw relException(relError::model_not_loaded, result.description());
    // The file's top node is this node itself; its children go below it.
    int levels_above = 0;
    for (const relBaseLight *p = parent; p; p = p->parent) ++levels_above;
    check_element_depth_e(doc, max_element_depth - levels_above);
    pugi::xml_node node = doc.child("element");
    if (!node) {
        print_xml_diagnostic(doc);
        throw relException(relError::model_not_defined, file_name + " has no <element> node at its top level");
    }
    xml_to_e(maintenances, node, nullptr);
}

// Writes attributes in the reverse sense of xml_to_e: type unless unknown, spare parts only when
// nonzero and allowed, and for a reference only label and ref. Every other node gets exactly one
// of count_vote (with count_k), count_and or count_or.
void relBaseLight::to_xml_e(pugi::xml_node &parent_node)
{
    pugi::xml_node node = parent_node.append_child("element");
    if (type != rel_type_unknown) node.append_attribute("type").set_value(rel_type_to_string(type).c_str());
    if (exp_or_spta != 0 && spare_parts_in_file(*this)) {
        node.append_attribute("exp_or_spta").set_value(exp_or_spta);
        node.append_attribute("min_spta").set_value(min_spta);
    }
    node.append_attribute("label").set_value(label.c_str());
    if (is_reference()) {
        node.append_attribute("ref").set_value(ref.c_str());
        return;
    }
    if (!name.empty()) node.append_attribute("name").set_value(name.c_str());
    if (count_voted()) {
        node.append_attribute("count_vote").set_value(count);
        node.append_attribute("count_k").set_value(count_k);
    } else {
        node.append_attribute(count_and ? "count_and" : "count_or").set_value(count);
    }
    if (type == rel_type_vote) node.append_attribute("k").set_value(vote_k);
    // beta 0 is left out; the reader then sets it to 0 again, so the round trip keeps it.
    if (beta != 0) xml_set_real(node.append_attribute("beta"), beta);
    if (is_element()) {
        pugi::xml_node fail = node.append_child("fail");
        fail.append_attribute("distr").set_value(rel_type_probability_to_string(distr.type).c_str());
        if (distr.type == rel_distr_fixed) {
            // shortest_number_text pairs with xml_text_to_decimal in read_fixed_law, so a tiny p
            // such as 1e-300 survives the round trip.
            fail.append_attribute("p").set_value(shortest_number_text(distr.med).c_str());
        } else {
            xml_set_real(fail.append_attribute("med"), distr.med);
            xml_set_real(fail.append_attribute("dev"), distr.dev);
        }
    }
    if (maint) {
        pugi::xml_node m = node.append_child("maint");
        m.append_attribute("id").set_value(maint->id);
        xml_set_real(m.append_attribute("repair_time"), repair_time);
    }
    if (is_element() && !operations.empty()) operations.to_xml(node);
    // Children are written after the node's own attributes and child nodes, recursively in tree
    // order.
    for (relBaseLight *child : children) child->to_xml_e(node);
}

void relBaseLight::to_xml_e(const std::string &file_name)
{
    // An empty file name writes nothing; otherwise the declaration is added before the tree is
    // appended.
    if (file_name.empty()) return;
    pugi::xml_document doc;
    add_xml_declaration(doc);
    to_xml_e(doc);
    save_xml_document(doc, xml_file_name(file_name));
}

}  // namespace rel
