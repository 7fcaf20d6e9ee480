/*
 * Edits a node's name or a reference's target in place, then re-resolves the references from the
 * tree's root. A refused change is undone before the exception propagates, so the tree keeps its
 * old value.
 */
#include "rel_node_naming.h"

#include <utility>

#include "rel_exception.h"
#include "rel_references.h"

namespace rel {

namespace {

relBaseLight &root_of(relBaseLight &node)
{
    // Resolution covers the whole tree, so climb parent links to the top.
    relBaseLight *root = &node;
    while (root->parent) root = root->parent;
    return *root;
}

[[noreturn]] void refuse(const relBaseLight &node, const std::string &what)
{
    throw relException(relError::invalid_parameter,
                       "Element [" + std::to_string(node.index) + "] " + node.label + ": " + what);
}

// Sets field to value and resolves the tree's references; on a refusal the
// field gets its old value back.
void change_and_resolve(relBaseLight &node, std::string &field, const std::string &value)
{
    std::string old = std::exchange(field, value);
    try {
        resolve_references_e(root_of(node));
    } catch (...) {
        // Put the old text back, then rethrow the same exception unchanged.
        field = std::move(old);
        throw;
    }
}

}  // namespace

void set_node_name_e(relBaseLight &node, const std::string &name)
{
    // Clearing a reference's name is allowed; only a non-empty name is refused.
    if (node.is_reference() && !name.empty())
        refuse(node, "a reference has no name of its own (ref=\"" + node.ref + "\")");
    change_and_resolve(node, node.name, name);
}

void set_node_ref_e(relBaseLight &node, const std::string &target)
{
    if (!node.is_reference()) refuse(node, "only a node of type=\"ref\" stands for another node");
    if (target.empty()) refuse(node, "a node of type=\"ref\" needs ref, the name of the node it stands for");
    change_and_resolve(node, node.ref, target);
}

}  // namespace rel
