// kestor_make_model: writes a generated model file.
//   kestor_make_model <seed> <nodes> <file> [max depth] [part kinds] [time scale] [long]
// "long" as the seventh argument: only long-tailed laws (Weibull and gamma).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "model_generator.h"

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <seed> <nodes> <file> [max depth] [part kinds] [time scale] [long]\n", argv[0]);
        return 2;
    }
    kestor_bench::ModelShape shape;
    shape.nodes = std::atoi(argv[2]);
    if (argc > 4) shape.max_depth = std::atoi(argv[4]);
    if (argc > 5) shape.part_kinds = std::atoi(argv[5]);
    if (argc > 6) shape.time_scale = std::atof(argv[6]);
    if (argc > 7) shape.long_tailed = std::string(argv[7]) == "long";
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << kestor_bench::generate_model(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)), shape);
    return out.good() ? 0 : 1;
}
