#pragma once
// An exact sum of values in [0, 1], kept in fixed point (units of 2^-62):
// integer additions do not depend on their order, so sums gathered by any
// number of threads in any order give the same bits.
#include <cstdint>

namespace rel {

class relFixedSum {
public:
    /// Adds v, clamped to [0, 1] and rounded to a multiple of 2^-62.
    void add(double v)
    {
        if (!(v > 0)) return;
        if (v > 1) v = 1;
        sum += static_cast<std::uint64_t>(v * 0x1p62 + 0.5);
    }
    void merge(const relFixedSum &other) { sum += other.sum; }
    long double value() const { return static_cast<long double>(sum) * 0x1p-62L; }

private:
    unsigned __int128 sum = 0;
};

}  // namespace rel
