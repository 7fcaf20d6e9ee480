#pragma once
// The random numbers of one Monte Carlo experiment. Every experiment has its
// own stream, fixed by the seed and the experiment's number alone: word j of
// experiment e is word j mod 4 of the counter-based generator Philox4x64-10
// (Random123) keyed by (seed, 0) and applied to the counter (j div 4, e, 0, 0).
// No state passes between experiments, so the results do not depend on which
// thread ran an experiment or in which order.
#include <cstdint>

#include <Random123/philox.h>

namespace rel {

class relRandomStream {
public:
    relRandomStream(std::uint64_t seed, std::uint64_t experiment)
    {
        key = {{seed, 0}};
        counter = {{0, experiment, 0, 0}};
    }

    /// The next 64 random bits.
    std::uint64_t next_word()
    {
        if (used == 4) {
            block = generator(counter, key);
            ++counter.v[0];
            used = 0;
        }
        return block.v[used++];
    }

    /// Uniform on (0, 1]: never 0, so its logarithm is always finite.
    double uniform() { return static_cast<double>((next_word() >> 11) + 1) * 0x1p-53; }

private:
    using Generator = r123::Philox4x64;
    Generator generator;
    Generator::key_type key;
    Generator::ctr_type counter;
    Generator::ctr_type block{};
    int used = 4;
};

}  // namespace rel
