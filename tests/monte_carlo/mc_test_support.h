#pragma once
// Monte Carlo runs of the library on model text, and their reports read back.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rel_modeling_light.h"

namespace kestor_test {

struct McReport {
    std::string text;
    std::map<std::string, std::vector<double>> summary;         ///< label -> its numbers ("-" gives NaN)
    std::map<int, std::vector<double>> elements;                 ///< element number -> SPTA, repairs, parts, waited, wait
    std::vector<std::vector<double>> table;                      ///< t R R_low R_high A A_low A_high
};

/// Parses the text of a Monte Carlo report.
McReport parse_mc_report(const std::string &text);

struct McRun {
    double start = 0;
    double end = 100;
    double step = 1;
    long long experiments = 1000;
    std::uint64_t seed = 1;
    int threads = 0;
    bool no_maint = false;  ///< as --calc=nm
    std::function<void(rel::relModelingLight &)> adjust;  ///< changes the loaded model
    std::function<void(int)> thread_started;             ///< as relMonteCarloSettings::thread_started
};

/// Loads the model text in a scratch folder, simulates it on the grid of run
/// and returns the report.
McReport simulate(const std::string &model_xml, const McRun &run);

/// What simulating the model threw: the relException's code and message
/// (code 0 and no message when it ran).
struct McRefusal {
    int code = 0;
    std::string message;
};
McRefusal refusal(const std::string &model_xml, const McRun &run);

/// The same model loaded (and stripped of maintenance when asked), for the calculation's values.
void load_model(rel::relModelingLight &model, const std::string &dir, const std::string &model_xml, bool no_maint);

}  // namespace kestor_test
