/*
 * Formats the cut-set report and writes it to a file. The writer first computes the root's failure
 * probability at t, spare parts included, and passes it as the exact Q. It then builds the whole
 * text and writes it in one piece through the report stream, closing the file with an error check.
 */
#include "rel_cut_set_report.h"

#include <map>

#include "rel_number_format.h"
#include "rel_output_stream.h"
#include "rel_report_files.h"

namespace rel {

std::string cut_set_report_text(const relCutSets &sets, double exact_q)
{
    const std::map<std::size_t, std::size_t> by_order = counts_by_order(sets);
    const double sum = rare_event_sum(sets);
    std::string text = "Cut sets\t" + std::to_string(sets.sets.size()) + "\n";
    // The map is ordered, so the order lines come out by rising order.
    for (const auto &[order, count] : by_order)
        text += "Order " + std::to_string(order) + "\t" + std::to_string(count) + "\n";
    text += "Rare-event sum\t";
    append_general6(text, sum);
    text += "\nExact Q\t";
    append_general6(text, exact_q);
    text += "\nRank\tOrder\tProbability\tShare\tEvents\n";
    std::size_t rank = 0;
    for (const relCutSet &s : sets.sets) {
        text += std::to_string(++rank) + "\t" + std::to_string(s.events.size()) + "\t";
        append_general6(text, s.probability);
        text += '\t';
        // A zero sum gives every share 0 and avoids dividing by zero. A set of 0.02 in a sum of
        // 0.1 gets a share of 0.2.
        append_general6(text, sum > 0 ? s.probability / sum : 0);
        for (const int e : s.events) {
            text += '\t';
            // The numbers in each set's events are indices into sets.events.
            text += event_label(sets.events[static_cast<std::size_t>(e)]);
        }
        text += '\n';
    }
    return text;
}

void write_cut_set_report_e(const std::string &file_name, const relCutSets &sets, relBaseLight &root, double t,
                            mode_t mode)
{
    double q = 0;
    root.cdf_fail_e(q, t, false);
    const std::string text = cut_set_report_text(sets, q);
    relOutputStream file;
    open_report_stream_e(file, file_name, mode);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    close_output_file_e(file, file_name, report_file_kind);
}

}  // namespace rel
