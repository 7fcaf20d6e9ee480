#include "edit_rules.h"

#include <algorithm>

bool maint_label_used(const rel::relMaintenanceList &list, const std::string &label)
{
    return std::any_of(list.begin(), list.end(), [&](const rel::relMaintenance *m) { return m->label == label; });
}

int next_maint_id(const rel::relMaintenanceList &list)
{
    int id = -1;
    for (const rel::relMaintenance *m : list) id = std::max(id, m->id);
    return id + 1;
}

OperationConflict operation_conflict(const rel::relOperationList &list, int index, const std::string &label,
                                     int position)
{
    const rel::relOperation *changed =
        position >= 0 && position < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(position)] : nullptr;
    for (const rel::relOperation *o : list)
        if (o->index == index && (!changed || o->label != changed->label)) return OperationConflict::index;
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
        if (position < 0 && p->type == type && p->time == time) return PrintConflict::type_and_time;
    }
    return PrintConflict::none;
}

int spare_limit(int spare_parts, int limit)
{
    return limit >= spare_parts && spare_parts > 0 ? spare_parts - 1 : limit;
}

int nodes_below(const rel::relBaseLight &e)
{
    int n = 0;
    for (const rel::relBaseLight *child : e.children) n += 1 + nodes_below(*child);
    return n;
}
