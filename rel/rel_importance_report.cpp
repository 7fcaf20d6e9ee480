// The importance report's rows.
#include "rel_importance_report.h"

#include <fstream>

#include "rel_exception.h"
#include "rel_importance.h"
#include "rel_number_format.h"

namespace rel {

// The column order must match append_rows: time, node index, parent index (empty for the root),
// label, then the six measure cells, each led by its own tab.
const char *const importance_report_header = "t\tID\tPID\tLabel\tQ\tBirnbaum\tCriticality\tDiagnostic\tRAW\tRRW";

namespace {

// An absent measure still adds its tab, so the cell is left empty and the later columns keep their
// place.
void append_cell(std::string &row, const std::optional<double> &v)
{
    row += '\t';
    if (v) append_general6(row, *v);
}

// A label holding a tab or a line end would break the table's rows.
void append_label(std::string &row, const std::string &label)
{
    for (char c : label) row += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

// The time is repeated on every row, and rows follow the order in which importance_e returns the
// measures.
void append_rows(std::string &out, double t, const std::vector<relImportance> &measures)
{
    for (const relImportance &m : measures) {
        append_general6(out, t);
        out += '\t';
        out += std::to_string(m.node->index);
        out += '\t';
        // The root has no parent, so its PID cell stays empty between two tabs.
        if (m.node->parent) out += std::to_string(m.node->parent->index);
        out += '\t';
        append_label(out, m.node->label);
        append_cell(out, m.q);
        append_cell(out, m.birnbaum);
        append_cell(out, m.criticality());
        append_cell(out, m.diagnostic());
        append_cell(out, m.raw());
        append_cell(out, m.rrw());
        out += '\n';
    }
}

}  // namespace

std::vector<relSkippedTime> write_importance_report_e(const std::string &file_name, relBaseLight &root,
                                                      const std::vector<double> &times)
{
    // The file is opened and truncated before any evaluation, so a path that cannot be created
    // throws before any work is done.
    std::ofstream file(file_name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file.is_open()) throw relException(36, "Cannot create report file " + file_name);
    std::vector<relSkippedTime> skipped;
    std::string text = importance_report_header;
    text += '\n';
    for (double t : times) {
        try {
            append_rows(text, t, importance_e(root, t));
        } catch (const relException &e) {
            std::string reason = e.what();
            // For a what() of "X" and a message of "Y", the reason becomes "X: Y".
            if (!e.getmessage().empty()) reason += ": " + e.getmessage();
            skipped.push_back({t, reason});
        }
    }
    // The whole report is built in memory and written in one call; the flush and the state check
    // below then catch a failed write.
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.flush();
    if (!file) throw relException(36, "Cannot write report file " + file_name);
    return skipped;
}

}  // namespace rel
