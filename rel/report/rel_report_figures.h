#pragma once
// Figures shared by the element files and the main report's tables.
#include "rel_base_light.h"

namespace rel {

/// Availability factor Kaf of a node with its own maintenance system: MTTF
/// over MTBF plus the detection and arrival times once more.
double availability_factor(relBaseLight &node);

/// The figures of an element file's summary block, as it writes them. The
/// maintenance figures (kaf and after) are those of a node with its own
/// maintenance system; they are 0 (kspta 1) for a node without one.
struct relSummaryFigures {
    double p1 = 0;       ///< P(1)
    double mttf = 0;     ///< MTTF
    double tlim = 0;     ///< Tlim
    double tolim = 0;    ///< Tolim (an element's)
    bool maintained = false;
    double p_tm = 0;     ///< P(Tm), Tm the maintenance period
    double kaf = 0;      ///< Kaf
    double kspta = 1;    ///< Kspta
    double kaf_spta = 0; ///< "Kaf.": Kaf · Kspta
    double kiaf = 0;     ///< Kiaf: P(Tm) · Kaf · Kspta
    double kiaf1 = 0;    ///< Kiaf(1): P(1) · Kaf · Kspta
    double mttr = 0;     ///< MTTR
    double mtbf = 0;     ///< MTBF: MTTF + MTTR
};
/// The summary figures of a node the To pass has calculated.
relSummaryFigures summary_figures(relBaseLight &node);

}  // namespace rel
