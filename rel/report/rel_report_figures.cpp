#include "rel_report_figures.h"

namespace rel {

double availability_factor(relBaseLight &node)
{
    return node.mttf / (node.mttf + node.get_repair_To() + node.maint->detect + node.maint->coming);
}

}  // namespace rel
