// Sequential acceptance test plan for an item with exponential failure law:
// the reject line l and the acceptance line r of the probability ratio test.
#include <cmath>

#include "rel_modeling_light.h"

namespace rel {

namespace {

/// The plane of the plan with both decision lines and their intercepts.
const char *const sequential_diagram =
    "     L ^   .\n"
    "       |  .\n"
    "       | .        .\n"
    "       |.        .\n"
    "     l0+        .\n"
    "      .|       .\n"
    "     . |      .\n"
    "    .  |     .\n"
    "   .   |    .\n"
    " -+----+---+-------> \n"
    " l0'   |  . r0     R\n"
    "       | .\n"
    "       |.\n"
    "    r0'+\n"
    "       |";

}  // namespace

void relModelingLight::calc_exp_sequential_control(double k, double alpha, double beta, double &a, double &l0,
                                                   double &r0, double &l0_neg, double &r0_neg, double &rmin)
{
    // a is the common slope of both lines; with k = 2, a = 1 / ln 2 ≈ 1.443.
    a = (k - 1) / std::log(k);
    // With k = 2 and alpha = beta = 0.1, l0 = ln 9 / ln 2 ≈ 3.17.
    l0 = std::log((1 - beta) / alpha) / std::log(k);
    // With the same numbers, r0 = -ln(0.1 / 0.9) / 1 = ln 9 ≈ 2.197.
    r0 = -std::log(beta / (1 - alpha)) / (k - 1);
    // The intercepts on the other axis, l0' and r0', shown in the diagram left of and below the
    // origin.
    l0_neg = -l0 / a;
    r0_neg = -r0 * a;
    // With k = 2 and alpha = beta = 0.1: (0.9 ln 9 - 0.1 ln 9) / (1 - ln 2) ≈ 1.758 / 0.307 ≈
    // 5.73.
    rmin = ((1 - alpha) * std::log((1 - alpha) / beta) - alpha * std::log((1 - beta) / alpha)) /
           ((k - 1) - std::log(k));
}

void relModelingLight::show_exp_sequential_control(relOutputStream &out, double)
{
    // Writes nothing when the stream is not open.
    if (out.is_open()) write_exp_sequential_control(out);
}

void relModelingLight::write_exp_sequential_control(std::ostream &out)
{
    double a = 0, l0 = 0, r0 = 0, l0_neg = 0, r0_neg = 0, rmin = 0;
    // seq_ratio is passed as k, the ratio printed below as Rα/Rβ.
    calc_exp_sequential_control(seq_ratio, seq_alpha, seq_beta, a, l0, r0, l0_neg, r0_neg, rmin);
    const std::string &sep = separator;

    out << "Sequential control parameters:" << std::endl;
    out << std::endl;
    out << sequential_diagram << std::endl;
    out << std::endl;
    out << "l - reject line" << std::endl;
    out << "r - acceptance line" << std::endl;
    out << std::endl;
    out << "Rα/Rβ" << sep << seq_ratio << std::endl;
    out << "α" << sep << seq_alpha << std::endl;
    out << "β" << sep << seq_beta << std::endl;
    out << "a" << sep << a << " (angle tangent)" << std::endl;
    // Each intercept is printed with its other-axis intercept in parentheses, matching the primed
    // labels of the diagram.
    out << "l0" << sep << l0 << " (l0'" << l0_neg << ")" << std::endl;
    out << "r0" << sep << r0 << " (r0'" << r0_neg << ")" << std::endl;
    out << "Rmin" << sep << rmin << " (minimal running hours or reject for Rα'=R')" << std::endl;
    out << std::endl;
    out << "R' - required value: running hours or probability." << std::endl;
    out << "Rα' - value accept: running hours or probability." << std::endl;
    out << "Rβ' - value reject: running hours or probability." << std::endl;
    out << "Rβ' <= R' <= Rα'" << std::endl;
    out << "α - supplier risk." << std::endl;
    out << "β - consumer risk." << std::endl;
}

}  // namespace rel
