/*
 * Checks and resolves shared-component references in an element tree. checked_targets gathers the
 * names and the reference nodes in one pre-order pass and maps each reference to the node carrying
 * its name. Only when there is at least one reference does it search the graph of children plus
 * reference targets for loops and excess depth, and refuse counted groups that hold shared parts.
 * check_references_e discards the map, and resolve_references_e writes it into each reference's
 * source. Every fault throws relException invalid_parameter naming the node.
 */
#include "rel_references.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "rel_exception.h"

namespace rel {

namespace {

std::string node_name(const relBaseLight &e) { return "Element [" + std::to_string(e.index) + "] " + e.label; }

[[noreturn]] void refuse(const relBaseLight &e, const std::string &what)
{
    throw relException(relError::invalid_parameter, node_name(e) + ": " + what);
}

void collect(const relBaseLight &node, std::map<std::string, const relBaseLight *> &named,
             std::vector<const relBaseLight *> &references)
{
    if (!node.name.empty()) {
        // The first node in pre-order keeps a name, and a second node with it is refused, naming
        // both. Unnamed nodes are skipped, so any number of them may exist.
        auto [at, fresh] = named.emplace(node.name, &node);
        if (!fresh)
            refuse(node, "the name \"" + node.name + "\" is already given to " + node_name(*at->second) +
                             "; a name must be unique in the model");
    }
    if (node.is_reference()) references.push_back(&node);
    for (const relBaseLight *child : node.children) collect(*child, named, references);
}

// Does the subtree, looking through references, hold a reference or a node
// in shared? Memoised per node; the graph is known to be free of loops here.
bool holds_shared(const relBaseLight *node, const std::set<const relBaseLight *> &shared,
                  const std::map<const relBaseLight *, const relBaseLight *> &target,
                  std::map<const relBaseLight *, bool> &memo)
{
    if (auto it = memo.find(node); it != memo.end()) return it->second;
    // A reference counts as shared by itself, so its target need not be entered.
    bool holds = node->is_reference() || shared.count(node) > 0;
    // The recursive call comes before "|| holds", so every child is visited and memoised even once
    // holds is already true.
    for (const relBaseLight *child : node->children) holds = holds_shared(child, shared, target, memo) || holds;
    memo[node] = holds;
    return holds;
}

// A loop through references: a reference whose node holds, looking through
// references, that same reference; and a tree nested too deep through its
// references. Depth-first with an explicit stack (the chains through
// references may be longer than the tree is deep).
void refuse_loops_and_depth(const relBaseLight &root,
                            const std::map<const relBaseLight *, const relBaseLight *> &target)
{
    // open marks a node on the current path, done a node whose successors are all finished.
    // Reaching an open node closes a loop; reaching a done node adds nothing new.
    enum class Mark { open, done };
    std::map<const relBaseLight *, Mark> marks;
    struct Frame {
        const relBaseLight *node;
        std::size_t next;  // the next of its successors to visit
    };
    // A node's successors are its children plus, for a reference, its target node, so a chain of
    // references counts toward depth like nesting.
    auto successors = [&](const relBaseLight *n) {
        std::vector<const relBaseLight *> out(n->children.begin(), n->children.end());
        if (auto it = target.find(n); it != target.end()) out.push_back(it->second);
        return out;
    };
    std::map<const relBaseLight *, int> depth;  // of a node done: the longest way down from it
    std::vector<Frame> stack{{&root, 0}};
    marks[&root] = Mark::open;
    while (!stack.empty()) {
        // f is not used after the push_back below, which may move the stack's storage.
        Frame &f = stack.back();
        const std::vector<const relBaseLight *> next = successors(f.node);
        // Every successor is done by now, since reaching an open one throws, so depth holds all of
        // them. An element with no children gets 1, a group over it gets 2, and so on; a value
        // above max_shared_depth is refused.
        if (f.next == next.size()) {
            int below = 0;
            for (const relBaseLight *n : next) below = std::max(below, depth[n]);
            if (below + 1 > max_shared_depth)
                refuse(*f.node, "its parts nest, through references, more than " + std::to_string(max_shared_depth) +
                                    " levels deep; the calculation goes one step deeper per level");
            depth[f.node] = below + 1;
            marks[f.node] = Mark::done;
            stack.pop_back();
            continue;
        }
        const relBaseLight *n = next[f.next++];
        auto it = marks.find(n);
        if (it == marks.end()) {
            marks[n] = Mark::open;
            stack.push_back({n, 0});
        } else if (it->second == Mark::open) {
            // The loop closes at n: name the reference on the way that leads back.
            const relBaseLight *culprit = f.node;
            // The search runs from the top of the stack down to the reference nearest the loop's
            // closing point. If the path holds none, the current node is named.
            for (auto s = stack.rbegin(); s != stack.rend(); ++s)
                if (s->node->is_reference()) {
                    culprit = s->node;
                    break;
                }
            refuse(*culprit, "ref=\"" + culprit->ref + "\" stands for a node that holds this reference itself (" +
                                 node_name(*n) + "): a component cannot be part of itself");
        }
    }
}

std::map<const relBaseLight *, const relBaseLight *> checked_targets(const relBaseLight &root)
{
    std::map<std::string, const relBaseLight *> named;
    std::vector<const relBaseLight *> references;
    collect(root, named, references);
    std::map<const relBaseLight *, const relBaseLight *> target;
    std::set<const relBaseLight *> shared;
    for (const relBaseLight *r : references) {
        auto it = named.find(r->ref);
        if (it == named.end()) refuse(*r, "ref=\"" + r->ref + "\" names no node of the model");
        target[r] = it->second;
        shared.insert(it->second);
    }
    // With no references the graph is just the tree, so no loop and no shared part can exist.
    if (references.empty()) return target;
    refuse_loops_and_depth(root, target);
    std::map<const relBaseLight *, bool> memo;
    std::vector<const relBaseLight *> todo{&root};
    while (!todo.empty()) {
        const relBaseLight *n = todo.back();
        todo.pop_back();
        // Only a node of count 1 that is neither "and" nor voted stands for one unit. A group with
        // count_or="2" that holds a reference is refused.
        const bool one_unit = n->count == 1 && !n->count_voted() && !n->count_and;
        if (n->is_group() && !one_unit && holds_shared(n, shared, target, memo))
            refuse(*n, "a group that holds a shared component (a reference or a node referred to) stands for one "
                       "unit: its copies could not tell which parts they share (use count_or=\"1\")");
        for (const relBaseLight *c : n->children) todo.push_back(c);
    }
    return target;
}

}  // namespace

void check_references_e(const relBaseLight &root) { checked_targets(root); }

void resolve_references_e(relBaseLight &root)
{
    // The map holds const pointers, but each belongs to root, which is not const here, so casting
    // the const away is sound.
    for (const auto &[reference, node] : checked_targets(root))
        const_cast<relBaseLight *>(reference)->source = const_cast<relBaseLight *>(node);
}

bool holds_reference(const relBaseLight &node)
{
    // The search returns at the first reference and never enters a reference's target.
    if (node.is_reference()) return true;
    for (const relBaseLight *child : node.children)
        if (holds_reference(*child)) return true;
    return false;
}

}  // namespace rel
