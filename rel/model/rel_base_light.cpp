/*
 * Builds, copies and walks the tree of relBaseLight nodes. Every construction draws a fresh index
 * from the process-wide counter. Copying duplicates a subtree recursively with new indices, and
 * add links a child while passing down its parent's callbacks and print list. The remaining
 * methods are recursive pre-order walks over children: a lookup by index, clearing groups of
 * fields, propagating callbacks and maintenance systems, and pruning children by operation or by
 * restorability.
 */
#include "rel_base_light.h"

#include <climits>
#include <cstdio>
#include <vector>

#include "rel_output_sink.h"

namespace rel {

// Incremented before use, so after clear_global_count_elements the next node constructed gets
// index 1.
int rel_elements_count = 0;
bool enable_change_model = false;

void relBaseLight::clear_global_count_elements() { rel_elements_count = 0; }

int relBaseLight::get_global_count_elements_incr() { return ++rel_elements_count; }

relBaseLight::relBaseLight() : index(get_global_count_elements_incr()) {}

relBaseLight::relBaseLight(const std::string &l, rel_type t) : index(get_global_count_elements_incr()), type(t), label(l)
{
}

relBaseLight::relBaseLight(const std::string &l, const relDistrElement &d)
    : index(get_global_count_elements_incr()), type(rel_type_element), label(l)
{
    distr.type = d.type;
    distr.med = d.med;
    distr.dev = d.dev;
}

// The node takes the parent's callbacks, print list and operations but is not among parent's
// children until add is called. add then sets the callbacks and print list again.
relBaseLight::relBaseLight(relBaseLight *p) : parent(p), index(get_global_count_elements_incr())
{
    if (p) {
        OnCalcTo = p->OnCalcTo;
        OnCalcFail = p->OnCalcFail;
        print_list = p->print_list;
        operations = p->operations;
    }
}

void relBaseLight::copy_attributes(relBaseLight &src)
{
    auto_change = src.auto_change;
    OnCalcTo = src.OnCalcTo;
    OnCalcFail = src.OnCalcFail;
    exp_or_spta = src.exp_or_spta;
    min_spta = src.min_spta;
    calc_min_spta = src.calc_min_spta;
    mttf = src.mttf;
    tlim = src.tlim;
    tolim = src.tolim;
    search_cut = src.search_cut;
    mttf_closed_form = src.mttf_closed_form;
    repair_time = src.repair_time;
    count = src.count;
    count_and = src.count_and;
    count_k = src.count_k;
    vote_k = src.vote_k;
    beta = src.beta;
    label = src.label;
    type = src.type;
    distr.type = src.distr.type;
    distr.med = src.distr.med;
    distr.dev = src.distr.dev;
    maint = src.maint;
    print_list = src.print_list;
    // The copy points at the source's parent without being among its children. In the copy
    // constructor, add resets this for each child copy.
    parent = src.parent;
    operations = src.operations;
    name = src.name;
    ref = src.ref;
    surely_fails = src.surely_fails;
    // The node a reference stands for, and the exact structure, belong to the
    // source's tree: they are resolved again in the copy's tree.
    source = nullptr;
    exact = nullptr;
    exact_function = -1;
}

relBaseLight::relBaseLight(relBaseLight &src) : index(get_global_count_elements_incr())
{
    copy_attributes(src);
    // Each child copy is built by this same constructor, so every node of the new subtree gets a
    // fresh index, and the recursion goes as deep as the tree.
    for (relBaseLight *child : src.children) add(new relBaseLight(*child));
}

relBaseLight &relBaseLight::operator=(relBaseLight &src)
{
    if (&src == this) return *this;
    copy_attributes(src);
    // Unlike the copy constructor, assignment gives the node the source's index. If both nodes are
    // in one tree, find meets that index at whichever comes first in pre-order.
    index = src.index;
    // Copy first: src may live inside the subtree that is about to be destroyed.
    std::vector<relBaseLight *> copies;
    copies.reserve(src.children.size());
    for (relBaseLight *child : src.children) copies.push_back(new relBaseLight(*child));
    children.Clear();
    for (relBaseLight *c : copies) add(c);
    return *this;
}

relBaseLight::~relBaseLight()
{
    if (out_file.is_open()) out_file.close();
    children.Clear();
    operations.Clear();
}

int relBaseLight::add(relBaseLight *child)
{
    // The child's callbacks and print list are overwritten with this node's, but its operations
    // are left as they were. The return value is the child's position among the children.
    child->parent = this;
    child->OnCalcTo = OnCalcTo;
    child->OnCalcFail = OnCalcFail;
    child->print_list = print_list;
    children.push_back(child);
    return static_cast<int>(children.size()) - 1;
}

void relBaseLight::del_element(relBaseLight *e)
{
    if (!e) return;
    // The node is looked up by index, not by pointer, so the first node in pre-order with e's
    // index is the one removed. Nothing happens when no node has that index.
    relBaseLight *found = find(e->index);
    if (!found || !found->parent) return;  // the root itself is never deleted
    auto &siblings = found->parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == found) {
            siblings.Delete(i);
            return;
        }
    }
}

relBaseLight *relBaseLight::find(int wanted)
{
    // Pre-order search: this node first, then each child's subtree in order. It returns null when
    // no node matches.
    if (index == wanted) return this;
    for (relBaseLight *child : children)
        if (relBaseLight *f = child->find(wanted)) return f;
    return nullptr;
}

int relBaseLight::get_count_all() const
{
    // The product of counts can leave the int range: it saturates at its ends.
    long long n = count;
    // With counts 2 under 3 under 4 the result is 24. A count of 100000 under a parent of 100000
    // gives 10000000000, which clamps to INT_MAX.
    for (const relBaseLight *p = parent; p; p = p->parent) {
        n *= p->count;
        if (n > INT_MAX) n = INT_MAX;
        if (n < INT_MIN) n = INT_MIN;
    }
    return static_cast<int>(n);
}

std::string relBaseLight::get_label() const
{
    std::string out;
    // One space per ancestor indents the label by depth. A mark for the parent's kind follows: '|'
    // for or, '&' for and, '#' for vote, ':' for the root and other kinds. An element Pump under
    // an "or" group just below the root reads "  | Pump".
    for (const relBaseLight *p = parent; p; p = p->parent) out += ' ';
    if (parent && parent->type == rel_type_or) {
        out += '|';
    } else if (parent && parent->type == rel_type_and) {
        out += '&';
    } else if (parent && parent->type == rel_type_vote) {
        out += '#';
    } else {
        out += ':';
    }
    out += is_element() ? ' ' : ':';
    out += label;
    return out;
}

void relBaseLight::clear()
{
    exp_or_spta = min_spta = 0;
    calc_min_spta = mttf = tlim = tolim = repair_time = 0;
    search_cut = nullptr;
    mttf_closed_form = false;
    count = 1;
    count_k = vote_k = 0;
    beta = 0;
    index = 0;
    auto_change = count_and = false;
    maint = nullptr;
    parent = nullptr;
    type = rel_type_unknown;
    label.clear();
    distr.type = rel_distr_unknown;
    distr.med = distr.dev = 0;
    operations.Clear();
    // Each child is reset recursively before the list is emptied.
    for (relBaseLight *child : children) child->clear();
    children.Clear();
}

// This and the three resets below it run over the whole subtree, not only this node.
void relBaseLight::count_element_clear()
{
    count = 1;
    count_and = false;
    count_k = 0;
    beta = 0;
    for (relBaseLight *child : children) child->count_element_clear();
}

void relBaseLight::count_spta_clear()
{
    exp_or_spta = min_spta = 0;
    for (relBaseLight *child : children) child->count_spta_clear();
}

void relBaseLight::maint_clear()
{
    maint = nullptr;
    repair_time = 0;
    for (relBaseLight *child : children) child->maint_clear();
}

void relBaseLight::clear_auto_change()
{
    auto_change = false;
    for (relBaseLight *child : children) child->clear_auto_change();
}

bool relBaseLight::get_auto_change() const
{
    // The walk stops at the first flagged node of the subtree.
    if (auto_change) return true;
    for (const relBaseLight *child : children)
        if (child->get_auto_change()) return true;
    return false;
}

void relBaseLight::SetOnCalcTo(relCalcToCallback f)
{
    OnCalcTo = f;
    for (relBaseLight *child : children) child->SetOnCalcTo(f);
}

void relBaseLight::SetOnCalcFail(relCalcFailCallback f)
{
    OnCalcFail = f;
    for (relBaseLight *child : children) child->SetOnCalcFail(f);
}

void relBaseLight::replace_all_maint(int id, relMaintenance *m)
{
    // Every node in the subtree whose system has this id is pointed at m. Nodes without a system
    // are skipped.
    if (maint && maint->id == id) maint = m;
    for (relBaseLight *child : children) child->replace_all_maint(id, m);
}

void relBaseLight::use_only_operation(int op)
{
    // i advances only when the child stays, since Delete moves the next child into place i.
    for (std::size_t i = 0; i < children.size();) {
        relBaseLight *child = children[i];
        // An element with an empty operation list works in every operation and is kept. Groups are
        // never removed here, even when pruning leaves them empty.
        if (child->is_element() && !child->operations.empty() && !child->operations.find(op)) {
            output_printf("Remove not selected operation %d element [%d]\n", op, child->index);
            children.Delete(i);
            continue;
        }
        child->use_only_operation(op);
        ++i;
    }
}

void relBaseLight::remove_all_restore_element()
{
    for (std::size_t i = 0; i < children.size();) {
        relBaseLight *child = children[i];
        if (child->is_element()) {
            if (child->is_restorable()) {
                output_printf("Remove restore element [%d]\n", child->index);
                children.Delete(i);
                continue;
            }
        } else {
            child->remove_all_restore_element();
            // A group left without children, or empty from the start, is removed too. For example,
            // an "and" group whose only children are restorable elements disappears along with
            // them.
            if (child->children.empty()) {
                children.Delete(i);
                continue;
            }
        }
        ++i;
    }
}

}  // namespace rel
