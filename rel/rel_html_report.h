#pragma once
// The HTML report "<model file>.report.html": one self-contained document
// for people (no script, no external reference, inline CSS and SVG) made
// from a calculated model's report files: the title block with every setting
// of the run, a summary, the element tree, P(t) plots, the main report's
// tables, and, when the run made them, the importance measures, the Monte
// Carlo curves, the acceptance-test plan and the searches that were stopped.
// The engine writes it after a run with --html; the editor after a calculation.
#include <string>
#include <vector>

#include "rel_modeling_light.h"
#include "rel_run_settings.h"

namespace rel {

/// What the document tells about the run besides the model and its reports.
struct relHtmlReportRun {
    relRunSettings settings;  ///< the settings the reports were written with
    std::string program;      ///< the program and its version, "kestor 1.0.0 (commit 0abc123)"
    std::string date;         ///< when the run ended; empty: now, in UTC
    /// What the run reported besides its reports, one finding a line (an
    /// importance time left out, ...); the stopped searches are read from the
    /// main report's tables.
    std::vector<std::string> notes;
};

/// The P(t) plots show the system and at most this many other nodes.
inline constexpr int html_report_plotted_nodes = 10;
/// A plotted curve keeps at most this many of its points (evenly spaced,
/// the last one always), so that the document stays small for any grid.
inline constexpr std::size_t html_report_curve_points = 1500;

/// The document for the model as calculated, read from its report files
/// (the main report, the element files and, as the settings ask, the
/// importance and Monte Carlo reports) and from its model file (checksum).
/// The model's tree is the one the reports were written for. Throws
/// relException 35 naming a file that cannot be read.
std::string html_report_e(const relModelingLight &model, const relHtmlReportRun &run);

/// Writes html_report_e to "<model file>.report.html" (rel_report_files.h),
/// a new plain file with the mode of the model's reports. Throws relException
/// 35 when a report cannot be read, 52 when the document cannot be written.
void write_html_report_e(const relModelingLight &model, const relHtmlReportRun &run);

}  // namespace rel
