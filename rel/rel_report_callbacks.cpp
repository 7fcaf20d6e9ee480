// Element report files: the summary block and the per-point rows written
// through the calculation callbacks.
#include "rel_modeling_light.h"

namespace rel {

void relModelingLight::OverOnCalcTo(relBaseLight *) {}
void relModelingLight::OverOnCalcFail(relBaseLight *, relValue &) {}

}  // namespace rel
