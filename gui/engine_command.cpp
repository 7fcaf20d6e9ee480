#include "engine_command.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string format(const char *format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string format(const char *format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string calc_codes(const EngineOptions &o)
{
    std::string codes;
    if (o.no_maint) codes += "nm";
    if (o.no_spta) codes += "ns";
    if (o.no_restore) codes += "nr";
    if (o.monte_carlo) codes += "mc";
    return codes;
}

bool is_program(const std::string &path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

void complete_risks(EngineOptions &o)
{
    if (o.alpha > 0 && o.beta == 0) o.beta = o.alpha;
    if (o.beta > 0 && o.alpha == 0) o.alpha = o.beta;
}

bool simplifies_model(const EngineOptions &o)
{
    return o.no_maint || o.no_spta || o.no_restore || o.use_operation;
}

std::vector<std::string> engine_arguments(const EngineOptions &o)
{
    std::vector<std::string> args{"--model=" + o.model_file};
    if (o.write_model && !simplifies_model(o)) args.push_back("-w");
    if (o.auto_grid) {
        args.push_back("--auto=" + format("%d", o.precision));
    } else {
        args.push_back("--st=" + format("%f", o.start_time));
        args.push_back("--et=" + format("%f", o.end_time));
        args.push_back("--dt=" + format("%f", o.delta_time));
    }
    if (!o.separator.empty()) args.push_back("--report=s" + o.separator);
    const std::string codes = calc_codes(o);
    if (!codes.empty()) args.push_back("--calc=" + codes);
    if (o.ratio > 0) {
        args.push_back("--inspectk=" + format("%f", o.ratio));
        args.push_back("--inspectl=" + format("%f", o.alpha));
        args.push_back("--inspectb=" + format("%f", o.beta));
    }
    if (o.use_operation) args.push_back("--operation=" + format("%d", o.operation));
    if (o.monte_carlo) {
        args.push_back("--mc-runs=" + o.mc_runs);
        args.push_back("--mc-seed=" + o.mc_seed);
    }
    if (!o.importance_times.empty()) args.push_back("--importance=" + o.importance_times);
    return args;
}

// Each argument as it appears in the displayed line: the model, the report
// separator and the calculation codes in quotes, the other options with a
// blank on each side.
std::string engine_command_line(const std::vector<std::string> &arguments)
{
    std::string line = "kestor ";
    for (const std::string &a : arguments) {
        const std::size_t equals = a.find('=');
        const std::string name = a.substr(0, equals);
        if (name == "--model" || name == "--report" || name == "--calc")
            line += name + "=\"" + a.substr(equals + 1) + "\" ";
        else if (name == "-w")
            line += "-w ";
        else
            line += " " + a + " ";
    }
    return line;
}

std::string find_engine(const std::string &exe_dir)
{
    if (const char *env = std::getenv("KESTOR_ENGINE"); env && *env) return env;
    if (!exe_dir.empty()) {
        for (const char *relative : {"/kestor", "/../engine/kestor"})
            if (is_program(exe_dir + relative)) return exe_dir + relative;
    }
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        if (is_program(dir + "/kestor")) return dir + "/kestor";
        start = end + 1;
    }
    return "";
}
