/*
 * Builds the model around an empty root whose calculation hooks go to the report callbacks, and
 * tears it down tree first before the catalogues.
 */
#include "rel_modeling_light.h"

namespace rel {

relModelingLight::relModelingLight() : root(static_cast<relBaseLight *>(nullptr))
{
    root.OnCalcTo = &relModelingLight::OverOnCalcTo;
    root.OnCalcFail = &relModelingLight::OverOnCalcFail;
    // The count starts at zero for a model with no elements read yet.
    rel_elements_count = 0;
}

relModelingLight::~relModelingLight()
{
    if (report.is_open()) report.close();
    // The tree points into the lists: it goes first.
    root.clear();
    operations.Clear();
    maintenances.Clear();
    prints.Clear();
}

void relModelingLight::use_only_operation(int op)
{
    // Both the model and its tree get the selected operation.
    operation = op;
    root.use_only_operation(op);
}

void relModelingLight::set_enable_write_change_model(bool enable) { enable_change_model = enable; }

}  // namespace rel
