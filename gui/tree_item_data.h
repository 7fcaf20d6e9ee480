#pragma once
// The payload of every item of the model tree and the element base tree.
#include <wx/treectrl.h>

#include "rel_base_light.h"

class KestorTreeItemData : public wxTreeItemData {
public:
    explicit KestorTreeItemData(rel::relBaseLight *e) : element(e) {}
    ~KestorTreeItemData() override {}

    rel::relBaseLight *element;  ///< not owned: points into a model's tree
};

/// The element of a tree item; null for no item or an item without one.
inline rel::relBaseLight *item_element(const wxTreeCtrl *tree, const wxTreeItemId &item)
{
    if (!item.IsOk()) return nullptr;
    auto *data = static_cast<KestorTreeItemData *>(tree->GetItemData(item));
    return data ? data->element : nullptr;
}

/// The element of the tree's selected item, or null.
inline rel::relBaseLight *selected_element(const wxTreeCtrl *tree)
{
    return item_element(tree, tree->GetSelection());
}
