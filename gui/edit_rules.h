#pragma once
// The rules of the editor's commands that need no window: duplicate checks of
// the three catalogues, numbering of new maintenance systems, the spare-part
// Limit, the size of a subtree and what a deletion would take from shared
// components. The handlers call these and show messages.
#include <string>
#include <vector>

#include "rel_base_light.h"
#include "rel_maintenance.h"
#include "rel_operation.h"
#include "rel_print.h"

/// True when a system of the list has exactly this label.
bool maint_label_used(const rel::relMaintenanceList &list, const std::string &label);
/// A number no system of the list has: one past the highest.
int next_maint_id(const rel::relMaintenanceList &list);

enum class OperationConflict { none, index, label };
/// Adding (position -1) or changing the operation at position: the index is
/// taken when an operation holds it (when changing: one whose label differs
/// from the changed operation's label); the label is taken when another
/// operation has it. The index is checked first.
OperationConflict operation_conflict(const rel::relOperationList &list, int index, const std::string &label,
                                     int position = -1);

enum class PrintConflict { none, label, type_and_time };
/// Adding a report parameter (position -1): the first parameter in list order
/// with the same label, or else the same kind and time, conflicts. Changing
/// the one at position: only the label of another parameter conflicts.
PrintConflict print_conflict(const rel::relPrintList &list, rel::rel_type_print type, double time,
                             const std::string &label, int position = -1);

/// The Limit stored with spare parts: below the spare parts when there are any.
int spare_limit(int spare_parts, int limit);

/// The nodes below e, at every depth.
int nodes_below(const rel::relBaseLight &e);

/// The names of the tree's nodes that references may stand for, in pre-order.
std::vector<std::string> shared_names(const rel::relBaseLight &root);

/// The node of the tree carrying name, or null.
const rel::relBaseLight *named_node(const rel::relBaseLight &root, const std::string &name);

/// The references of the tree that stand for the node named name.
std::vector<rel::relBaseLight *> references_named(rel::relBaseLight &root, const std::string &name);

/// The references of the tree, outside gone, that stand for gone or a node
/// below it: they would be left standing for nothing if gone were deleted.
std::vector<const rel::relBaseLight *> references_into(const rel::relBaseLight &root, const rel::relBaseLight &gone);
