// The main report "%s.txt": grid header, catalogues, the three tables of the
// element tree with their legends and, for the automatic grid, the search
// header and the sequential-control plan. The cells come from
// rel_report_tables.h, which the HTML report shares.
#include <cstdio>

#include "rel_modeling_light.h"
#include "rel_report_tables.h"

namespace rel {

namespace {

void write_node_table(relOutputStream &out, relModelingLight &model, relNodeTable table, bool automatic)
{
    const relNodeTableShape shape = node_table_shape(table, automatic);
    out << shape.title << ":" << std::endl;
    for (const std::string &column : shape.columns) out << column << model.separator;
    out << std::endl;
    switch (table) {
    case relNodeTable::model:
        model.root.show_model(out);
        break;
    case relNodeTable::calculation:
        model.root.show_calc(out);
        break;
    case relNodeTable::maintenance:
        model.root.show_maint(out);
        break;
    }
    for (const std::string &line : shape.legend) out << line << std::endl;
    out << std::endl;
}

}  // namespace

void relModelingLight::write_main_report(bool automatic, int precision, double end, double delta)
{
    if (!report.is_open()) return;
    relOutputStream &out = report;
    const std::string &sep = separator;

    for (const ReportTable &t : main_report_head_tables(*this, automatic, precision, end, delta)) {
        if (t.title == "Settings") {
            for (const auto &row : t.rows) out << row[0] << sep << row[1] << std::endl;
            out << std::endl;
            continue;
        }
        // A catalogue: its header without a closing separator, each cell of a row with one.
        out << t.title << ":" << std::endl;
        for (std::size_t i = 0; i < t.columns.size(); ++i) out << (i ? sep : "") << t.columns[i];
        out << std::endl;
        for (const auto &row : t.rows) {
            for (const std::string &cell : row) out << cell << sep;
            out << std::endl;
        }
        if (automatic && t.title == "Extra options for reports") out << "Kogt(t) = Kaf x Kaf(spta) x P(t)" << std::endl;
        out << std::endl;
    }

    write_node_table(out, *this, relNodeTable::model, automatic);
    write_node_table(out, *this, relNodeTable::calculation, automatic);
    write_node_table(out, *this, relNodeTable::maintenance, automatic);

    if (automatic) {
        if (seq_ratio > 0) show_exp_sequential_control(out, root.mttf);
        out << std::endl;
    }
}

}  // namespace rel
