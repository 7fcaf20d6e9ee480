// The main report "%s.txt": grid header, catalogues, the three tables of the
// element tree with their legends and, for the automatic grid, the search
// header and the sequential-control plan.
#include <cstdio>

#include "rel_modeling_light.h"

namespace rel {

void relModelingLight::write_main_report(bool automatic, int precision, double end, double delta)
{
    if (!report.is_open()) return;
    relOutputStream &out = report;
    const std::string &sep = separator;

    if (automatic) out << "Sim." << sep << "auto" << " (prec.:" << precision << ")" << std::endl;
    out << "Start" << sep << start_time << std::endl;
    out << "End" << sep << end << std::endl;
    out << "Delta" << sep << delta << std::endl;
    if (automatic && operation != -1) {
        // No operation with the selected index: the parentheses stay empty.
        const relOperation *selected = operations.find(operation);
        out << "Operat." << sep << operation << " (" << (selected ? selected->label : std::string()) << ") or null"
            << std::endl;
    }
    out << std::endl;

    if (!maintenances.empty()) {
        out << "Maintenance system:" << std::endl;
        out << "MID" << sep << "Interv." << sep << "Detect" << sep << "MTTA" << sep << "Sypply" << sep << "Label"
            << std::endl;
        for (const relMaintenance *m : maintenances)
            out << m->id << sep << m->interval << sep << m->detect << sep << m->coming << sep << m->supply << sep
                << m->label << sep << std::endl;
        out << std::endl;
    }

    if (!prints.empty()) {
        out << "Extra options for reports:" << std::endl;
        out << "Type" << sep << "t" << sep << "Label" << std::endl;
        for (const relPrint *p : prints)
            out << rel_type_print_to_string(p->type) << sep << p->time << sep << p->label << sep << std::endl;
        if (automatic) out << "Kogt(t) = Kaf x Kaf(spta) x P(t)" << std::endl;
        out << std::endl;
    }

    if (!operations.empty()) {
        out << "Operations:" << std::endl;
        out << "OID" << sep << "Label" << std::endl;
        for (const relOperation *o : operations) out << o->index << sep << o->label << sep << std::endl;
        out << std::endl;
    }

    out << "Model:" << std::endl;
    out << "ID" << sep << "PID" << sep << "OID" << sep << "Type" << sep << "Count" << sep << "SPTA" << sep << "Prob."
        << sep << "Med." << sep << "Dev." << sep << "MID" << sep << "MTTR" << sep << "Label" << sep << std::endl;
    root.show_model(out);
    out << "MTTR - one element." << std::endl;
    out << std::endl;

    out << "Calculation model:" << std::endl;
    out << "ID" << sep << "PID" << sep << "Tm" << sep << "P(Tm)" << sep << "P(1)" << sep << "P(720)" << sep
        << "P(2160)" << sep << "Kiaf" << sep << "Kiaf(1)" << sep << "Kaf." << sep << "Kaf" << sep << "MTTF" << sep
        << "MTBF" << sep << "Tlim" << sep << "Label" << sep << std::endl;
    root.show_calc(out);
    out << "Tm - Maintenance period." << std::endl;
    out << "Kiaf = Kaf. x P(Tm)" << std::endl;
    out << "Kiaf(1) = Kaf. x P(1)" << std::endl;
    out << "Kaf. = Kaf x Kaf(spta)." << std::endl;
    out << "Kaf - availability factor (MTTF/MTBF)." << std::endl;
    out << "MTBF = MTTF+MTTR" << std::endl;
    out << "Tlim - ω(t)=0 " << std::endl;
    out << std::endl;

    out << "Maintenance model:" << std::endl;
    char name[32];
    std::snprintf(name, sizeof name, automatic ? "%-20s" : "%-15s", "Name");
    out << "ID" << sep << "PID" << sep << name << sep << "Period" << sep << "Detect" << sep << "MTTA" << sep
        << "Sypply" << sep << "MTTR" << sep << "Cspta" << sep << "Kaf" << sep << "SPTA" << sep << "SPTA%" << sep
        << "Limit" << sep << "Element" << sep << std::endl;
    root.show_maint(out);
    out << "Cspta - calculation count SPTA." << std::endl;
    out << "Kaf - availability factor SPTA." << std::endl;
    out << "Limit - replenishment threshold SPTA" << std::endl;
    out << "MTTR = (MTTR(one) х Count + Detect + MTTA) х (1-P(Tm))" << std::endl;
    out << std::endl;

    if (automatic) {
        if (seq_ratio > 0) show_exp_sequential_control(out, root.mttf);
        out << std::endl;
    }
}

}  // namespace rel
