/*
 * Copies, searches and lists the operation records that the list holds by pointer.
 */
#include "rel_operation.h"

namespace rel {

relOperationList &relOperationList::operator=(const relOperationList &src)
{
    if (this == &src) return *this;
    // The current entries go first, then each source record becomes a new object of its own.
    Clear();
    for (const relOperation *op : src) push_back(new relOperation(*op));
    return *this;
}

relOperation *relOperationList::find(int wanted) const
{
    for (relOperation *op : *this)
        if (op && op->index == wanted) return op;
    return nullptr;
}

std::string relOperationList::show() const
{
    std::string out;
    for (const relOperation *op : *this) {
        // Indices joined by commas with no trailing separator; an empty list gives an empty
        // string.
        if (!out.empty()) out += ",";
        out += std::to_string(op->index);
    }
    return out;
}

}  // namespace rel
