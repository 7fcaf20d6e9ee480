#pragma once
// The progress of an engine run, read from the engine's own progress lines on
// its standard output: "Calc. end time t:<end>" (the end of an automatic grid)
// and "Calculation model t:<t>" (each grid point), ended by CR or LF.
#include <string>

class EngineProgress {
public:
    /// The grid from start_time to end_time; an end of 0 (an automatic grid)
    /// is taken from the engine's own statement of it.
    explicit EngineProgress(double start_time = 0, double end_time = 0) : start_time_(start_time), end_time_(end_time)
    {
    }

    /// Takes the next piece of the engine's standard output.
    void feed(const std::string &output);

    double end_time() const { return end_time_; }
    /// The last grid time reached; negative before the first.
    double time() const { return time_; }
    /// Share of the grid done, 0 to 1; 0 while the end is not known.
    double fraction() const;

private:
    void line(const std::string &text);

    double start_time_;
    double end_time_;
    double time_ = -1;
    std::string partial_;
};
