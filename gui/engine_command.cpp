/*
 * Turns EngineOptions into the library's run settings, into the engine's argument vector and into
 * the one-line command shown to the user, and finds the engine program on disk. run_settings is
 * the shared step: complete_risks, simplifies_model and the -w decision in engine_arguments all
 * ask the library through it, so the editor applies the same rules as the engine.
 * engine_command_line only reformats a vector that engine_arguments has already built. find_engine
 * tries an environment variable, then two places beside the executable, then each PATH directory.
 */
#include "engine_command.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// snprintf stops at the buffer's end and never writes past it; "%f" of the largest double gives
// about 316 characters, which fit in 512.
std::string format(const char *format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Any int in "%d" takes at most a dozen characters, well inside 64.
std::string format(const char *format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Codes are joined in a fixed order with no separator, e.g. no_maint with monte_carlo gives
// "nmmc"; none set gives "", and engine_arguments then leaves out --calc.
std::string calc_codes(const EngineOptions &o)
{
    std::string codes;
    if (o.no_maint) codes += "nm";
    if (o.no_spta) codes += "ns";
    if (o.no_restore) codes += "nr";
    if (o.monte_carlo) codes += "mc";
    return codes;
}

// True only for an existing regular file this process may execute; stat follows symbolic links, so
// a link to such a file counts, while an executable directory does not.
bool is_program(const std::string &path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

// The model is always marked as given. With auto_grid, auto_level carries precision and the grid
// times keep the library's defaults; otherwise auto_level is -1 and the three times are set. The
// Monte Carlo texts are parsed in base 10, so "12abc" gives 12 and text with no leading digits
// gives 0.
rel::relRunSettings run_settings(const EngineOptions &o)
{
    rel::relRunSettings s;
    s.model_file = o.model_file;
    s.model_given = true;
    s.write_model = o.write_model;
    s.auto_level = o.auto_grid ? o.precision : -1;
    if (!o.auto_grid) {
        s.start_time = o.start_time;
        s.end_time = o.end_time;
        s.end_time_given = true;
        s.delta_time = o.delta_time;
    }
    if (!o.separator.empty()) s.separator = o.separator;
    s.no_maint = o.no_maint;
    s.no_spta = o.no_spta;
    s.no_restore = o.no_restore;
    s.seq_ratio = o.ratio;
    s.seq_alpha = o.alpha;
    s.seq_beta = o.beta;
    s.operation = o.use_operation ? o.operation : -1;
    s.monte_carlo = o.monte_carlo;
    if (o.monte_carlo) {
        s.mc_runs = std::strtoll(o.mc_runs.c_str(), nullptr, 10);
        s.mc_seed = std::strtoull(o.mc_seed.c_str(), nullptr, 10);
    }
    return s;
}

void complete_risks(EngineOptions &o)
{
    // The library's resolved pair is written back into the options, so the arguments and the shown
    // command carry the completed risks.
    std::tie(o.alpha, o.beta) = rel::resolved_risks(run_settings(o));
}

bool simplifies_model(const EngineOptions &o) { return rel::simplifies_model(run_settings(o)); }

std::vector<std::string> engine_arguments(const EngineOptions &o)
{
    std::vector<std::string> args{"--model=" + o.model_file};
    // -w is passed only when the library allows write-back for these settings, so write_model
    // alone does not guarantee it.
    if (rel::write_back_allowed(run_settings(o))) args.push_back("-w");
    if (o.auto_grid) {
        args.push_back("--auto=" + format("%d", o.precision));
    } else {
        // "%f" always prints six decimals, e.g. 1.5 becomes --st=1.500000.
        args.push_back("--st=" + format("%f", o.start_time));
        args.push_back("--et=" + format("%f", o.end_time));
        args.push_back("--dt=" + format("%f", o.delta_time));
    }
    if (!o.separator.empty()) args.push_back("--report=s" + o.separator);
    const std::string codes = calc_codes(o);
    if (!codes.empty()) args.push_back("--calc=" + codes);
    // The three sequential-plan options go together and only for a positive ratio; alpha and beta
    // are then sent even when 0.
    if (o.ratio > 0) {
        args.push_back("--inspectk=" + format("%f", o.ratio));
        args.push_back("--inspectl=" + format("%f", o.alpha));
        args.push_back("--inspectb=" + format("%f", o.beta));
    }
    if (o.use_operation) args.push_back("--operation=" + format("%d", o.operation));
    if (o.monte_carlo) {
        // The typed texts are passed unchanged, not the numbers run_settings parsed from them.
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
    // The text after the first '=' of --model, --report and --calc is put in quotes for display
    // only, with no escaping. Example: {"--model=a b.xml", "--st=1.000000"} gives kestor
    // --model="a b.xml"  --st=1.000000 with two blanks between the options.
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
    // The variable's value is returned as it is, without the is_program check the other candidates
    // get.
    if (const char *env = std::getenv("KESTOR_ENGINE"); env && *env) return env;
    if (!exe_dir.empty()) {
        for (const char *relative : {"/kestor", "/../engine/kestor"})
            if (is_program(exe_dir + relative)) return exe_dir + relative;
    }
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    // The <= runs one more pass after the last colon. For "/bin:" the passes are "/bin", then ""
    // taken as ".". An unset PATH gives one pass over ".", so the current directory is searched.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        if (is_program(dir + "/kestor")) return dir + "/kestor";
        start = end + 1;
    }
    // Empty when no candidate is an executable file.
    return "";
}
