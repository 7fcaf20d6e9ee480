#pragma once
// What every output of a run will take, on disk and in memory, judged from
// the model and the grid before any file is touched: the element files and
// the main report, and, when asked for, the XML report (and the points it
// keeps on disk until it is written), the importance report, the Monte Carlo
// report, the plots and the HTML report. The figures are generous: a row is counted at the
// widest its numbers are written in, so that a run the check lets through
// has the room it needs.
#include <cstddef>
#include <string>

namespace rel {

class relModelingLight;

/// The outputs a run writes besides the main report and the element files.
struct relRunOutputs {
    std::string separator = "\t";     ///< of the element files' cells
    bool xml_report = false;          ///< --report=xl
    std::size_t importance_times = 0;  ///< times of the importance report; 0: none
    bool monte_carlo = false;
    int monte_carlo_threads = 1;
    bool plots = false;
    bool html = false;
};

/// Bytes of each output, and the most the outputs hold in memory at once.
struct relOutputEstimate {
    double element_files = 0;
    double main_report = 0;
    double xml_report = 0;
    double xml_waiting = 0;  ///< the XML report's points, kept on disk during the calculation
    double importance = 0;
    double monte_carlo = 0;
    double plots = 0;
    double html = 0;
    double memory = 0;

    /// Disk the run needs at its peak.
    double disk() const
    {
        return element_files + main_report + xml_report + xml_waiting + importance + monte_carlo + plots + html;
    }
};

/// Widest grid row of an element file whose times stay below t_end, with
/// this separator: the time and four figures in "%g" form, separators and
/// the line end.
double element_row_bytes(double t_end, std::size_t separator_bytes);

/// The outputs of a run of the model on `points` grid points ending before
/// t_end hours.
relOutputEstimate estimate_outputs(const relModelingLight &model, double points, double t_end,
                                   const relRunOutputs &outputs);

/// Memory this process may still take: the smaller of what the system has
/// available and what its address-space limit leaves; infinity when neither
/// is known.
double available_memory();

}  // namespace rel
