/*
 * Returns the first non-null record with the wanted id, else null.
 */
#include "rel_maintenance.h"

namespace rel {

relMaintenance *relMaintenanceList::find(int wanted) const
{
    for (relMaintenance *m : *this)
        if (m && m->id == wanted) return m;
    return nullptr;
}

}  // namespace rel
