#pragma once
// Lifetimes and durations drawn for the Monte Carlo experiments: the failure
// laws of the elements exactly as the calculation defines them (the fixed law
// of a failure on demand, the gamma law
// in Erlang form with its shape rounded down, at least 1), and the exponential
// durations of crew arrivals and repairs. Hours throughout.
#include <cmath>
#include <string>

#include "rel_distribution.h"
#include "rel_random_stream.h"

namespace rel {

/// An element's failure law, checked and prepared for drawing.
struct relLifeLaw {
    rel_type_probability kind = rel_distr_unknown;
    double first = 0;   ///< mean (exp, normal) or scale (Weibull, gamma, Rayleigh)
    double second = 0;  ///< shape (Weibull), standard deviation (normal)
    double erlang_stages = 1;  ///< gamma: the shape rounded down, at least 1
};

/// The law of distr; throws relException 33 naming the element (what) and the
/// failed check when a parameter is out of its range or not a finite number.
relLifeLaw life_law_of(const relDistrElement &distr, const std::string &what);

/// A lifetime drawn from the law: never negative (a normal life below 0 is a
/// unit that has failed at once, as the calculation's Q(0) > 0 says). A fixed
/// law gives 0 (failed from the start) with its probability p, else infinity.
double draw_life(const relLifeLaw &law, relRandomStream &random);

/// The mean of the lifetimes draw_life gives (a normal life cut at 0 has
/// the mean of max(0, X)); 0 or a denormal for lives that are nearly all 0.
double mean_life(const relLifeLaw &law);

/// An exponential duration with that mean (0 for a mean of 0).
inline double draw_exponential(double mean, relRandomStream &random)
{
    return mean > 0 ? -mean * std::log(random.uniform()) : 0.0;
}

}  // namespace rel
