/*
 * Converts element, distribution and print-parameter kinds to and from their text names. It uses
 * parallel tables indexed by the enum value, with slot 0 as the answer for anything out of range
 * or unrecognised.
 */
#include "rel_types.h"

namespace rel {

namespace {
const char *const type_names[] = {"unknown", "element", "and", "or", "vote", "ref", "not"};
const char *const distr_names[] = {"unknown", "exp", "weibull", "normal", "gamma", "rayleigh", "fixed"};
const char *const distr_first[] = {"", "time", "scale", "mean", "scale", "scale", "probability"};
const char *const distr_second[] = {"", "", "shape", "dev", "shape", "", ""};
const char *const print_names[] = {"unknown", "pt", "kogt"};

// Slot 0 is skipped, yet "unknown" and any unlisted or differently cased text still all give 0.
template <std::size_t N>
int parse_name(const char *const (&names)[N], const std::string &s)
{
    for (std::size_t i = 1; i < N; ++i)
        if (s == names[i]) return static_cast<int>(i);
    return 0;
}
}  // namespace

std::string rel_type_to_string(rel_type t)
{
    // The range check keeps a cast-in value such as 7 or -1 from indexing past the table.
    return (t >= 1 && t <= 6) ? type_names[t] : type_names[0];
}

rel_type string_to_rel_type(const std::string &s)
{
    return static_cast<rel_type>(parse_name(type_names, s));
}

std::string rel_type_probability_to_string(rel_type_probability t)
{
    return (t >= 1 && t <= 6) ? distr_names[t] : distr_names[0];
}

rel_type_probability string_to_rel_type_probability(const std::string &s)
{
    return static_cast<rel_type_probability>(parse_name(distr_names, s));
}

void rel_type_probability_to_string_params(rel_type_probability t, std::string &first, std::string &second)
{
    // Index 0 holds empty captions. exp has one caption, time, while weibull has two, scale and
    // shape.
    const int i = (t >= 1 && t <= 6) ? t : 0;
    first = distr_first[i];
    second = distr_second[i];
}

std::string rel_type_print_to_string(rel_type_print t)
{
    return (t >= 1 && t <= 2) ? print_names[t] : print_names[0];
}

rel_type_print string_to_rel_type_print(const std::string &s)
{
    return static_cast<rel_type_print>(parse_name(print_names, s));
}

}  // namespace rel
