/*
 * Joins the engine's output into lines across feed calls, keeps the latest grid time and the
 * stated grid end from them, and turns the two into a share of the grid done.
 */
#include "engine_progress.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The number after the prefix at the start of text; false when there is none.
bool number_after(const std::string &text, const char *prefix, double &value)
{
    const std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0) return false;
    const char *start = text.c_str() + p.size();
    char *end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start) return false;
    value = v;
    return true;
}

}  // namespace

void EngineProgress::feed(const std::string &output)
{
    for (char c : output) {
        if (c == '\r' || c == '\n') {
            line(partial_);
            partial_.clear();
        } else if (partial_.size() < 256) {
            partial_ += c;
        }
    }
}

void EngineProgress::line(const std::string &text)
{
    double v = 0;
    if (number_after(text, "Calculation model t:", v))
        time_ = v;
    else if (number_after(text, "Calc. end time t:", v))
        end_time_ = v;
}

double EngineProgress::fraction() const
{
    // Example: start 0, end 1000, time 250 gives 0.25. An unknown end (0) or no time yet (-1)
    // gives 0.
    if (!(end_time_ > start_time_) || time_ < 0) return 0;
    return std::clamp((time_ - start_time_) / (end_time_ - start_time_), 0.0, 1.0);
}
