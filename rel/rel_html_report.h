#pragma once
// The HTML report "<model file>.report.html": one self-contained document
// for people (no script, no external reference, inline CSS and SVG) made
// from a calculated model and what its run produced, never from reading its
// report files back: the title block with every setting of the run, a
// summary, the element tree, P(t) plots, the main report's tables, and, when
// the run made them, the importance measures, the Monte Carlo curves, the
// acceptance-test plan and the searches that were stopped. It is written to
// its stream as it is made. The engine writes it after a run with --html;
// the editor after calculating the model in memory.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rel_curve_points.h"
#include "rel_cut_sets.h"
#include "rel_importance_report.h"
#include "rel_modeling_light.h"
#include "rel_monte_carlo.h"
#include "rel_report_reading.h"
#include "rel_run_settings.h"

namespace rel {

/// The P(t) plots show the system and at most this many other nodes.
inline constexpr int html_report_plotted_nodes = 10;
/// A plotted curve keeps at most this many of its points (evenly spaced,
/// the last one always), so that the document stays small for any grid.
inline constexpr std::size_t html_report_curve_points = 1500;

/// The Monte Carlo experiments as the document shows them.
struct relHtmlMonteCarlo {
    std::vector<ReportTable> tables;       ///< monte_carlo_report_tables
    std::vector<PlotSeries> reliability;   ///< R(t), its low and high 95 % bounds
    std::vector<PlotSeries> availability;  ///< A(t), its low and high 95 % bounds
};
/// What the document shows of the experiments' outcome.
relHtmlMonteCarlo html_monte_carlo(const relMonteCarloOutcome &outcome, std::uint64_t seed);

/// What the document tells about the run besides the model.
struct relHtmlReportRun {
    relRunSettings settings;  ///< the settings the run was made with
    std::string program;      ///< the program and its version, "kestor 1.0.0 (commit 0abc123)"
    std::string date;         ///< when the run ended; empty: now, in UTC
    /// What the run reported besides its figures, one finding a line (an
    /// importance time left out, ...); the stopped searches are the tree's.
    std::vector<std::string> notes;
    /// The run's rows as the plots need them: the curves of
    /// html_plotted_nodes at least. None: no curve is shown.
    const relCurvePoints *curves = nullptr;
    /// The importance measures the run computed (when settings.importance).
    std::vector<relImportanceRow> importance;
    /// The Monte Carlo experiments (when settings.monte_carlo).
    std::optional<relHtmlMonteCarlo> monte_carlo;
    /// The root's minimal cut sets (when settings.cut_sets), made at cut_set_time.
    const relCutSets *cut_sets = nullptr;
    double cut_set_time = 0;
};

/// The nodes whose P(t) the document plots: the root, then at most
/// html_report_plotted_nodes others by number.
std::vector<const relBaseLight *> html_plotted_nodes(const relBaseLight &root);

/// Writes the document of the model as the run left it (its calculated tree
/// and grid) to out as it is made; every figure is the model's or the run's
/// own. The checksum is of the bytes the model was read from
/// (relModelingLight::loaded_sha256).
void write_html_report_e(relModelingLight &model, const relHtmlReportRun &run, std::ostream &out);

/// The document as one text.
std::string html_report_e(relModelingLight &model, const relHtmlReportRun &run);

/// Writes the document into "<model file>.report.html" (rel_report_files.h),
/// a new plain file with the mode of the model's reports. Throws relException
/// 52 when it cannot be written.
void write_html_report_e(relModelingLight &model, const relHtmlReportRun &run);

}  // namespace rel
