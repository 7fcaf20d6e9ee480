/*
 * Turns an element's failure law into a checked relLifeLaw, then draws lifetimes from it and gives
 * their mean. Most laws are drawn by inverting their distribution function at one uniform. The
 * normal law uses Box-Muller, and the gamma law, in Erlang form, uses either a product of uniforms
 * or a rejection loop. Neither draw_life nor mean_life checks parameters, so a law must come from
 * life_law_of first.
 */
#include "rel_life_sampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rel_exception.h"

namespace rel {

namespace {

void require(bool ok, const std::string &what, const char *check)
{
    if (!ok) throw relException(relError::unknown_distribution, what + ": " + check);
}

// Standard normal by the Box-Muller transform: always two uniforms, so the
// number of words an experiment takes does not depend on a rejection.
double draw_standard_normal(relRandomStream &random)
{
    // u1 feeds the logarithm, so a uniform on (0, 1] keeps it finite, as the fixed law below also
    // relies on. Only the cosine of the pair is used.
    const double u1 = random.uniform();
    const double u2 = random.uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

// Erlang (gamma with a whole shape k) with scale theta: the sum of k
// exponentials for small k, Marsaglia and Tsang's method (ACM TOMS 26, 2000)
// for larger ones.
double draw_erlang(double k, double theta, relRandomStream &random)
{
    // Up to 12 stages the life is -theta times the log of a product of k uniforms, which is the
    // sum of k exponential stages; k = 3 takes exactly three uniforms. Beyond 12, the rejection
    // loop below may take a varying number of draws.
    if (k <= 12) {
        double product = 1;
        for (int i = 0; i < static_cast<int>(k); ++i) product *= random.uniform();
        return -theta * std::log(product);
    }
    const double d = k - 1.0 / 3;
    const double c = 1 / std::sqrt(9 * d);
    for (;;) {
        const double z = draw_standard_normal(random);
        const double v0 = 1 + c * z;
        // For v0 <= 0, neither v nor its logarithm is usable, so the candidate is redrawn.
        if (v0 <= 0) continue;
        const double v = v0 * v0 * v0;
        const double u = random.uniform();
        if (std::log(u) < 0.5 * z * z + d - d * v + d * std::log(v)) return theta * d * v;
    }
}

}  // namespace

relLifeLaw life_law_of(const relDistrElement &distr, const std::string &what)
{
    relLifeLaw law;
    law.kind = distr.type;
    law.first = distr.med;
    law.second = distr.dev;
    require(std::isfinite(distr.med) && std::isfinite(distr.dev), what, "distribution parameter is not a finite number");
    switch (distr.type) {
    case rel_distr_exp:
        require(distr.med > 0, what, "mean <= 0");
        break;
    case rel_distr_weibull:
        require(distr.med > 0, what, "scale <= 0");
        require(distr.dev > 0, what, "shape <= 0");
        break;
    case rel_distr_normal:
        require(distr.dev > 0, what, "variance <= 0");
        break;
    case rel_distr_gamma:
        require(distr.med > 0, what, "scale <= 0");
        require(distr.dev > 0, what, "shape <= 0");
        // A shape of 2.7 gives 2 stages, and a shape of 0.4 gives 1.
        law.erlang_stages = distr.dev < 1 ? 1 : std::floor(distr.dev);
        break;
    case rel_distr_rayleigh:
        require(distr.med > 0, what, "scale <= 0");
        break;
    case rel_distr_fixed:
        require(distr.med >= 0 && distr.med <= 1, what, "p of a fixed law is not between 0 and 1");
        break;
    default:
        // Every other type throws, so a returned law always has one of the six kinds above.
        require(false, what, "unknown distribution");
    }
    return law;
}

double draw_life(const relLifeLaw &law, relRandomStream &random)
{
    switch (law.kind) {
    case rel_distr_exp:
        return -law.first * std::log(random.uniform());
    case rel_distr_weibull:
        // This inverts F(x) = 1 - exp(-(x / scale)^shape).
        return law.first * std::pow(-std::log(random.uniform()), 1 / law.second);
    case rel_distr_normal: {
        const double life = law.first + law.second * draw_standard_normal(random);
        return life > 0 ? life : 0.0;
    }
    case rel_distr_gamma:
        return draw_erlang(law.erlang_stages, law.first, random);
    case rel_distr_rayleigh:
        // F(x) = 1 - exp(-x^2 / (2 scale^2)).
        return law.first * std::sqrt(-2 * std::log(random.uniform()));
    case rel_distr_fixed:
        // Failed from time 0 with probability p (one uniform on (0, 1]), else never.
        return random.uniform() <= law.first ? 0.0 : INFINITY;
    default:
        return 0;
    }
}

double mean_life(const relLifeLaw &law)
{
    switch (law.kind) {
    case rel_distr_exp:
        return law.first;
    case rel_distr_weibull:
        // Shape 1 gives scale * Gamma(2) = scale, the mean of the exponential law.
        return law.first * std::tgamma(1 + 1 / law.second);
    case rel_distr_normal: {
        // E[max(0, X)] = mu Phi(mu / sigma) + sigma phi(mu / sigma).
        const double z = law.first / law.second;
        const double cdf = 0.5 * std::erfc(-z / std::sqrt(2.0));
        const double density = std::exp(-0.5 * z * z) / std::sqrt(2 * std::numbers::pi);
        return std::max(0.0, law.first * cdf + law.second * density);
    }
    case rel_distr_gamma:
        return law.first * law.erlang_stages;
    case rel_distr_rayleigh:
        return law.first * std::sqrt(std::numbers::pi / 2);
    case rel_distr_fixed:
        // With p below 1, some lives are infinite, so the mean is infinite. With p = 1, every unit
        // fails at 0.
        return law.first < 1 ? INFINITY : 0.0;
    default:
        return 0;
    }
}

}  // namespace rel
