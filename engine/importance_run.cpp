/*
 * Builds the time list of the importance report and writes that report for a calculated model.
 * write_importance hands the times from importance_times, with the model root and the output mode
 * of the model file, to the library's report writer, then prints each time the writer left out.
 */
#include "importance_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rel_importance_report.h"
#include "rel_report_files.h"

namespace kestor {

std::vector<double> importance_times(const rel::relModelingLight &model, const RunSettings &s)
{
    std::vector<double> times = s.importance_times;
    if (times.empty()) {
        times.push_back(model.grid_end);
        for (const rel::relPrint *p : model.prints) {
            // The model file may hold any number; only real times make rows.
            if (p->type == rel::rel_print_pt && std::isfinite(p->time) && p->time >= 0) times.push_back(p->time);
        }
    }
    // std::unique only drops neighbouring duplicates, so sorting comes first: {8760, 1000, 8760}
    // becomes {1000, 8760, 8760}, then {1000, 8760}.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

std::vector<std::string> write_importance(rel::relModelingLight &model, const RunSettings &s)
{
    const auto skipped = rel::write_importance_report_e(rel::importance_report_name(model.model_file), model.root,
                                                        importance_times(model, s), rel::output_mode_for(model.model_file));
    std::vector<std::string> lines;
    for (const rel::relSkippedTime &k : skipped) {
        char time[32];
        std::snprintf(time, sizeof time, "%g", k.time);
        lines.push_back("Importance t:" + std::string(time) + " left out: " + k.reason);
        std::printf("%s\n", lines.back().c_str());
    }
    // Flushed so the lines reach standard output before the caller goes on.
    std::fflush(stdout);
    return lines;
}

}  // namespace kestor
