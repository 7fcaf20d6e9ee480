#pragma once

namespace rel {

/// One calculated point of a node, handed to the per-point callback.
struct relValue {
    double fail_probability = 0;       ///< Q(t) at time
    double time = 0;                   ///< hours
    double prev_time = 0;              ///< hours
    double prev_fail_probability = 0;  ///< Q at prev_time

    /// Stores a new point: the previous one shifts back, and t = 0 restarts the series.
    void store(double t, double q)
    {
        prev_time = time;
        time = t;
        if (t != 0) {
            prev_fail_probability = fail_probability;
        } else {
            time = prev_time = prev_fail_probability = 0;
        }
        fail_probability = q;
    }
    void reset() { fail_probability = time = prev_time = prev_fail_probability = 0; }
};

}  // namespace rel
