#pragma once
// Failure-time distributions of leaf elements and the numeric helpers the
// calculation rests on. Times are hours; results come back through the first
// double& parameter; functions ending in _e throw relException.
#include <vector>

#include "rel_types.h"

namespace rel {

/// out = e^x; an underflow gives exp's value (0 or subnormal), an overflow
/// throws code 1, an overflow flag without range error throws code 19.
void rel_f_exp_e(double &out, double x);
void rel_cdf_exp_e(double &out, double x, double scale);
void rel_cdf_weib_e(double &out, double x, double scale, double shape);
void rel_cdf_normal_e(double &out, double x, double mean, double sigma);
/// Erlang form: the shape is in effect rounded down (any shape below 2 is exponential).
void rel_cdf_gamma_e(double &out, double x, double scale, double shape);
void rel_cdf_rayleigh_e(double &out, double x, double scale);

/// The denominators k! scale^k of the Erlang sum of one gamma law, computed
/// once each and kept for the next evaluations of that law: a term computed
/// from a kept denominator is the very value computed afresh.
class relGammaTerms {
public:
    /// factorial(k) * pow(scale, k) for this scale (the scale of the first call).
    long double denominator(double scale, int k)
    {
        return static_cast<std::size_t>(k) < kept.size() ? kept[static_cast<std::size_t>(k)] : extend(scale, k);
    }

private:
    long double extend(double scale, int k);
    std::vector<long double> kept;
};
/// rel_cdf_gamma_e with the denominators kept in terms (one law per object).
void rel_cdf_gamma_e(double &out, double x, double scale, double shape, relGammaTerms &terms);

/// n! in extended precision; 0 for negative n.
long double factorial(int n);
/// Binomial coefficient C(n, k) as a rounded floating value.
long double bcd(int n, int k);
/// Availability factor of a spare-parts stock (rate per hour, supply in whole hours).
void calc_kaf_spta(double &out, double rate, int count, int spta, int min_spta, int supply);

/// Failure distribution of one element: kind, first parameter med, second parameter dev.
class relDistrElement {
public:
    relDistrElement() = default;
    relDistrElement(rel_type_probability kind, double first, double second) : type(kind), med(first), dev(second) {}
    virtual ~relDistrElement() = default;
    relDistrElement(const relDistrElement &) = default;
    relDistrElement &operator=(const relDistrElement &) = default;

    /// Exponential-like: exp, or Weibull with shape exactly 1.
    bool is_exponential_like() const { return type == rel_distr_exp || (type == rel_distr_weibull && dev == 1.0); }

    /// Probability of failure by x; out is left as it was for an unknown kind.
    void cdf_e(double &out, double x) const;
    /// The same, keeping what does not change between calls in terms (one
    /// object per distribution); the result is the same, bit for bit.
    void cdf_e(double &out, double x, relGammaTerms &terms) const;
    /// count working units and spta spares ageing together (binomial form).
    void cdf_spta_e(double &out, int count, int spta, double x) const;
    /// The same in Poisson form for an exponential-like distribution.
    void cdf_exp_spta_e(double &out, int count, int spta, double x) const;

    rel_type_probability type = rel_distr_unknown;
    double med = 0.0;
    double dev = 0.0;
};

}  // namespace rel
