#pragma once
// The 95 % intervals of the Monte Carlo report.

namespace rel {

/// Two-sided 95 % quantile of Student's t with df degrees of freedom
/// (textbook values up to 30, the Cornish-Fisher expansion beyond).
double student_t_975(long long df);

/// Wilson score interval at 95 % for a proportion of k in n (n > 0).
void proportion_interval(long long k, long long n, double &low, double &high);

/// mean -/+ t(0.975, n - 1) * sqrt(variance / n); NaN for n < 2.
void mean_interval(double mean, double variance, long long n, double &low, double &high);

}  // namespace rel
