// Element report files: the summary block written once per node during the
// To pass, and one row per grid point written during the grid pass (the row
// itself is formatted in rel_element_rows.cpp).
#include <ostream>

#include "rel_element_rows.h"
#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_report_figures.h"
#include "rel_search_cut.h"

namespace rel {

// Writes the head of one node's element file once: identity, structure, figures, maintenance,
// extra points and the column header above the rows OverOnCalcFail adds. A node whose file is not
// open is skipped.
void relModelingLight::OverOnCalcTo(relBaseLight *node)
{
    relOutputStream &out = node->out_file;
    if (!out.is_open()) return;
    const std::string &sep = node->separator;

    // Computed once; the Kogt points below reuse its Kaf and Kspta.
    const relSummaryFigures f = summary_figures(*node);

    out << "ID" << sep << node->index << std::endl;
    // The root has no parent, so its file has no PID line.
    if (node->parent) {
        const relBaseLight *p = node->parent;
        out << "PID" << sep << p->index << " (" << p->label << " " << rel_type_to_string(p->type) << ")" << std::endl;
    }
    out << "Type" << sep << rel_type_to_string(node->type) << std::endl;
    out << "Label" << sep << node->label << std::endl;
    if (node->type == rel_type_vote) out << "Vote k" << sep << node->vote_k << std::endl;
    // Written only for more than one copy, with how the copies combine: voted with count_k, and,
    // or or.
    if (node->count > 1) {
        out << "Count" << sep << node->count;
        if (node->count_voted())
            out << " (vote " << node->count_k << ")";
        else
            out << (node->count_and ? " (and)" : " (or)");
        out << std::endl;
    }
    if (node->beta > 0) out << "Beta" << sep << node->beta << std::endl;
    // LimSPTA is written only together with a positive SPTA.
    if (node->exp_or_spta > 0) {
        out << "SPTA" << sep << node->exp_or_spta << std::endl;
        out << "LimSPTA" << sep << node->min_spta << std::endl;
    }
    out << std::endl;
    if (node->is_element()) {
        out << "Prob." << sep << rel_type_probability_to_string(node->distr.type) << "(" << node->distr.med << ","
            << node->distr.dev << ")" << std::endl;
    }
    out << "P(1)" << sep << f.p1 << std::endl;
    if (node->maint) {
        out << "P(Tm)" << sep << f.p_tm << std::endl;
        out << "Kiaf" << sep << f.kiaf << std::endl;
        out << "Kiaf(1)" << sep << f.kiaf1 << std::endl;
        out << "Kaf." << sep << f.kaf_spta << std::endl;
        out << "Kaf" << sep << f.kaf << std::endl;
        out << "Kspta" << sep << f.kspta << std::endl;
    }
    out << "MTTF" << sep << node->mttf << mttf_mark(*node) << std::endl;
    // No line end here: an element continues with Tolim on the next line, and the one at the end
    // closes whichever line came last.
    out << "Tlim" << sep << node->tlim << tlim_mark(*node);
    if (node->is_element()) out << std::endl << "Tolim" << sep << node->tolim;
    out << std::endl;
    if (node->maint) {
        const relMaintenance *m = node->maint;
        out << std::endl;
        out << "Maint." << sep << m->label << std::endl;
        out << "MTBF" << sep << f.mtbf << mttf_mark(*node) << std::endl;
        out << "MTTR" << sep << f.mttr;
        // For an element of several copies the repair time of a single one follows.
        if (node->is_element() && node->count > 1) out << " (one element:" << node->repair_time << ")";
        out << std::endl;
        out << "Period" << sep << m->interval << std::endl;
        out << "Detect" << sep << m->detect << std::endl;
        out << "MTTA" << sep << m->coming << std::endl;
        if (node->is_element()) {
            out << "Supply" << sep << m->supply << std::endl;
            out << "MinSPTA" << sep << node->calc_min_spta << std::endl;
        }
    }
    if (node->print_list) {
        out << std::endl;
        for (const relPrint *p : *node->print_list) {
            // P(t) points write 1 - q with q filled by cdf_fail_e for the point's time; Kogt
            // points scale that by Kaf and Kspta and appear only for maintained nodes; other print
            // types write nothing.
            if (p->type == rel_print_pt) {
                double q = 0;
                node->cdf_fail_e(q, p->time, false);
                out << p->label << sep << (1 - q) << std::endl;
            } else if (p->type == rel_print_kogt && node->maint) {
                double q = 0;
                node->cdf_fail_e(q, p->time, false);
                out << p->label << sep << (1 - q) * f.kaf * f.kspta << std::endl;
            }
        }
    }
    out << std::endl;
    for (const relOperation *op : node->operations)
        out << "OID" << sep << op->index << " (" << op->label << ")" << std::endl;
    if (!node->operations.empty()) out << std::endl;
    // The header of the grid rows; the last two names are written as raw UTF-8 bytes.
    out << "t" << sep << "p(t)" << sep << "q(t)" << sep << "\xCF\x89(t)" << sep << "\xCE\xBB(t)" << std::endl;
}

// One row for the node per grid point; the value passed in is not used here.
void relModelingLight::OverOnCalcFail(relBaseLight *node, relValue &) { write_element_row(*node); }

}  // namespace rel
