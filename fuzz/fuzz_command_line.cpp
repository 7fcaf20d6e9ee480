// The engine's command line: the input is split at zero bytes into the
// arguments after the program name. Parsing ends with settings, the help or
// the version text, or an error for a bad value or time interval; settings of a
// calculation that come back have a usable interval (a model exchange has no grid).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <getopt.h>

#include "fuzz_support.h"
#include "rel_exception.h"
#include "rel_run_settings.h"
#include "run_settings.h"

using namespace kestor_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    opterr = 0;  // the parser's own diagnostics would flood the log
    std::vector<std::string> args{"kestor"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && args.size() < 64) args.push_back(current);
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    kestor::RunSettings s;
    try {
        // The help and the version text end the parsing where they stand.
        if (kestor::parse_command_line(static_cast<int>(args.size()), argv.data(), s) != kestor::ParseOutcome::run)
            return 0;
    } catch (const kestor::BadOptionValue &) {
        return 0;
    } catch (const rel::relException &e) {
        if (e.error() != rel::relError::bad_time_interval) fail("unexpected library error", e.what());
        return 0;
    }
    if (!rel::is_exchange(s) && (!(s.start_time < s.end_time) || !(s.delta_time < s.end_time)))
        fail("a bad time interval passed", std::to_string(s.start_time) + " " + std::to_string(s.end_time) + " " +
                                               std::to_string(s.delta_time));
    if (s.separator.size() > 1) fail("separator longer than one character", s.separator);
    return 0;
}
