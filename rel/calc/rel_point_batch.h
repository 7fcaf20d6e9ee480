#pragma once
// A batch of grid points evaluated together: the flattened evaluation
// (rel_fast_tree.h) hands it out, the batched writer of the element-file rows
// (rel_element_rows.h) reports it.
#include <cstddef>

namespace rel {

/// Grid points evaluated together, to be reported at once: node i's (pre-
/// order) Q at point p is q[p * nodes + i]; only the points marked taken are
/// reported (the others failed, or lie past the end of the pass).
struct relPointBatch {
    const double *times = nullptr;
    const char *taken = nullptr;
    const double *q = nullptr;
    std::size_t points = 0;
    std::size_t nodes = 0;
};

}  // namespace rel
