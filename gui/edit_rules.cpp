/*
 * Rules over the model's catalogues and node trees, free of any window, for the editor's handlers
 * to call before changing the model. None of them changes what it is given; the tree functions
 * walk the nodes recursively in pre-order and return counts, names or pointers into the tree they
 * were passed, references_named handing back non-const pointers for the caller to edit.
 */
#include "edit_rules.h"

#include <algorithm>

bool maint_label_used(const rel::relMaintenanceList &list, const std::string &label)
{
    // An exact, case-sensitive comparison.
    return std::any_of(list.begin(), list.end(), [&](const rel::relMaintenance *m) { return m->label == label; });
}

int next_maint_id(const rel::relMaintenanceList &list)
{
    // Starting at -1 gives 0 for an empty list; numbers 0, 3 and 1 give 4, and gaps are never
    // reused.
    int id = -1;
    for (const rel::relMaintenance *m : list) id = std::max(id, m->id);
    return id + 1;
}

OperationConflict operation_conflict(const rel::relOperationList &list, int index, const std::string &label,
                                     int position)
{
    // A position outside the list, such as -1 when adding, means no operation is being changed, so
    // any holder of the index conflicts.
    const rel::relOperation *changed =
        position >= 0 && position < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(position)] : nullptr;
    // When changing, holders with the changed operation's label are exempt, the operation itself
    // included, so keeping its own index is no conflict; another holder of index 2 labelled
    // otherwise does conflict.
    for (const rel::relOperation *o : list)
        if (o->index == index && (!changed || o->label != changed->label)) return OperationConflict::index;
    // The operation at position may keep its own label.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != position && list[i]->label == label) return OperationConflict::label;
    return OperationConflict::none;
}

PrintConflict print_conflict(const rel::relPrintList &list, rel::rel_type_print type, double time,
                             const std::string &label, int position)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        const rel::relPrint *p = list[i];
        if (static_cast<int>(i) == position) continue;
        if (p->label == label) return PrintConflict::label;
        // Only when adding; the times must be exactly equal doubles.
        if (position < 0 && p->type == type && p->time == time) return PrintConflict::type_and_time;
    }
    return PrintConflict::none;
}

int spare_limit(int spare_parts, int limit)
{
    // Spare parts 3 with limit 5 give 2, with limit 2 give 2; no spare parts leave the limit as
    // typed.
    return limit >= spare_parts && spare_parts > 0 ? spare_parts - 1 : limit;
}

int nodes_below(const rel::relBaseLight &e)
{
    int n = 0;
    // Each child counts itself and all below it; a node without children gives 0.
    for (const rel::relBaseLight *child : e.children) n += 1 + nodes_below(*child);
    return n;
}

namespace {

void collect_names(const rel::relBaseLight &e, std::vector<std::string> &out)
{
    // Nodes without a name are skipped; a repeated name is listed each time.
    if (!e.name.empty()) out.push_back(e.name);
    for (const rel::relBaseLight *child : e.children) collect_names(*child, out);
}

void collect_references(const rel::relBaseLight &e, const rel::relBaseLight &gone,
                        const std::vector<std::string> &names, std::vector<const rel::relBaseLight *> &out)
{
    // References inside gone go with it, so its subtree is not searched.
    if (&e == &gone) return;
    if (e.is_reference() && std::find(names.begin(), names.end(), e.ref) != names.end()) out.push_back(&e);
    for (const rel::relBaseLight *child : e.children) collect_references(*child, gone, names, out);
}

}  // namespace

std::vector<std::string> shared_names(const rel::relBaseLight &root)
{
    std::vector<std::string> out;
    collect_names(root, out);
    return out;
}

const rel::relBaseLight *named_node(const rel::relBaseLight &root, const std::string &name)
{
    // An empty name matches nothing, not even the nodes that carry no name.
    if (name.empty()) return nullptr;
    if (root.name == name) return &root;
    for (const rel::relBaseLight *child : root.children)
        if (const rel::relBaseLight *found = named_node(*child, name)) return found;
    return nullptr;
}

std::vector<rel::relBaseLight *> references_named(rel::relBaseLight &root, const std::string &name)
{
    std::vector<rel::relBaseLight *> out;
    // The root itself counts, ahead of the references below it.
    if (root.is_reference() && root.ref == name) out.push_back(&root);
    for (rel::relBaseLight *child : root.children) {
        const std::vector<rel::relBaseLight *> below = references_named(*child, name);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

std::vector<const rel::relBaseLight *> references_into(const rel::relBaseLight &root, const rel::relBaseLight &gone)
{
    std::vector<const rel::relBaseLight *> out;
    const std::vector<std::string> names = shared_names(gone);
    // A subtree with no names can have no references into it, so the walk is skipped.
    if (!names.empty()) collect_references(root, gone, names, out);
    return out;
}
