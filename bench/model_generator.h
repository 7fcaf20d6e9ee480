#pragma once
// Seeded generator of realistic model files: nested and/or groups of
// components from a parts catalogue, with counts, maintenance systems,
// spare parts, operations and extra report points.
#include <cstdint>
#include <string>

namespace kestor_bench {

struct ModelShape {
    int nodes = 1000;      ///< about this many nodes in all
    int max_depth = 8;     ///< levels below the root
    int part_kinds = 40;   ///< distinct components in the catalogue
    double time_scale = 1; ///< multiplies every mean time (smaller: faster saturation)
    bool oddities = false; ///< also empty groups, counts of 0 and "and" counts
    /// Only long-tailed laws in the catalogue: Weibull shapes 0.7 to 3, gamma
    /// shapes 1 to 3, means 300 h to 12,000 h (times time_scale).
    bool long_tailed = false;
    /// Also "vote" groups, voted counts and common-cause (beta) elements.
    bool voting = false;
};

/// The XML text of a model file.
std::string generate_model(std::uint32_t seed, const ModelShape &shape);

}  // namespace kestor_bench
