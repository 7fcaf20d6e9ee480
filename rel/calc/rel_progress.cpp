/*
 * Formats the calculation's progress lines for the output sink. The grid line is appended to a
 * caller's string, so several can be gathered before one output.
 */
#include "rel_progress.h"

#include <cstdio>

#include "rel_output_sink.h"

namespace rel {

void print_to_start(int index) { output_printf("Calc. %d To t:\r", index); }

void print_to_end(int index, double t) { output_printf("Calc. %d To t:%06.0f\n", index, t); }

void print_search_stop(int index, double t, const char *reason)
{
    output_printf("Search of [%d] stopped at t:%06.0f: %s\n", index, t, reason);
}

void append_grid_progress(std::string &out, double t)
{
    // A time as large as 1e308 is written with all its 309 digits.
    const char *const format = "Calculation model t:%06.0f\r";
    // The first call only measures. Writing needs n + 1 bytes for the terminator, which the final
    // resize drops.
    const int n = std::snprintf(nullptr, 0, format, t);
    if (n <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, t);
    out.resize(at + static_cast<std::size_t>(n));
}

void print_grid_progress(double t)
{
    std::string line;
    append_grid_progress(line, t);
    output_text(line);
}

}  // namespace rel
