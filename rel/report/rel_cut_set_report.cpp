#include "rel_cut_set_report.h"

#include <map>

#include "rel_number_format.h"
#include "rel_output_stream.h"
#include "rel_report_files.h"

namespace rel {

std::string cut_set_report_text(const relCutSets &sets, double exact_q)
{
    std::map<std::size_t, std::size_t> by_order;
    double sum = 0;
    for (const relCutSet &s : sets.sets) {
        ++by_order[s.events.size()];
        sum += s.probability;
    }
    std::string text = "Cut sets\t" + std::to_string(sets.sets.size()) + "\n";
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
        append_general6(text, sum > 0 ? s.probability / sum : 0);
        for (const int e : s.events) text += "\t" + event_label(sets.events[static_cast<std::size_t>(e)]);
        text += '\n';
    }
    return text;
}

void write_cut_set_report_e(const std::string &file_name, relBaseLight &root, double t,
                            const relCutSetLimits &limits, mode_t mode)
{
    const relCutSets sets = minimal_cut_sets_e(root, t, limits);
    double q = 0;
    root.cdf_fail_e(q, t, false);
    const std::string text = cut_set_report_text(sets, q);
    relOutputStream file;
    open_report_stream_e(file, file_name, mode);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    close_output_file_e(file, file_name, report_file_kind);
}

}  // namespace rel
