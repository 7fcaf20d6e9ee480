#include "run_settings.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>

#include <getopt.h>

#include "rel_exception.h"
#include "rel_parameter_check.h"
#include "version_info.h"
#include "rel_report_files.h"

namespace kestor {

namespace {

constexpr int version = 12;

// Long-only options get values outside the range of option letters.
constexpr int opt_version = 0x1000;
// Long options without a short form.
constexpr int option_mc_runs = 0x100;
constexpr int option_mc_seed = 0x101;
constexpr int opt_importance = 0x1001;

const char *const help_lines[] = {
    "Version:%06X\n",
    "Params:\n",
    "--model|-m\t- name model file xml;\n",
    "\t\t \t--model=\"model.xml\" or -m \"model.xml\"\n",
    "--write|-w\t- enable autochange model and write to current file\n",
    "\t\t \t--write or -w \n",
    "--st|-s\t-   start time;\n",
    "\t\t \t--st=10 or -s 10\n",
    "--et|-e\t-   end time;\n",
    "\t\t \t--et=1000 or -e 1000\n",
    "--dt|-d\t-   delta time;\n",
    "\t\t \t--dt=1 or -d 1\n",
    "--calc|-c\t-   calculation params;\n",
    "\t\t \t--calc or -c\n",
    "\t\t \tcaclulation options\n",
    "\t\t \tnr - do not use restore element.\n",
    "\t\t \tnm - do not use maintenance.\n",
    "\t\t \tns - do not use SPTA.\n",
    "\t\t \tnc - do not use count elements.\n",
    "\t\t \tmc - Monte Carlo experiments.\n",
    "--auto|-a\t-   find end time and setting scale;\n",
    "\t\t \t--auto or -a or --auto=2\n",
    "--operation|-o\t-   use element with operation;\n",
    "\t\t \t--operation=1 or -o 1\n",
    "--inspectk|-i\t- T0/T1 ratio for sequential monitoring;\n",
    "\t\t \t--inspectk=2.45 or -i 2.45 or \n",
    "--inspectl|-l\t- sequential control of supplier risk (α);\n",
    "\t\t \t--inspectl=0.05 or -l 0.05 or \n",
    "--inspectb|-b\t- сonsumer risk during sequential monitoring (β);\n",
    "\t\t \t--inspectb=0.05 or -b 0.05 or \n",
    "--report|-r\t-   report options;\n",
    "\t\t \t--report=\"options\" or -r \"options\"\n",
    "\t\t \treport options:\n",
    "\t\t \txl - as xml.\n",
    "\t\t \tsx - x - field separator.\n",
    "\t\t \t\t if x=t then separator as tab\n",
    "\t\t \t\t example --report=\"s;\"\n",
    "--version\t-   program version and build commit;\n",
    "\t\t \t--version\n",
    "--export-mef\t- write the model as an Open-PSA MEF fault tree and exit;\n",
    "\t\t \t--export-mef=\"model.mef.xml\" (mission time: --et, else 8760)\n",
    "--import-mef\t- read an Open-PSA MEF fault tree into the new model file --model and exit;\n",
    "\t\t \t--import-mef=\"tree.mef.xml\" --model=\"model.xml\"\n",
    "--mc-runs\t-   number of Monte Carlo experiments (calc mc);\n",
    "\t\t \t--mc-runs=10000\n",
    "--mc-seed\t-   seed of the Monte Carlo experiments;\n",
    "\t\t \t--mc-seed=1\n",
    // Options added later: their lines follow the original text.
    "--threads\t- threads of the calculation (default: every core);\n",
    "\t\t \t--threads=2; the reports are the same for any number\n",
    "--plot\t-   also write an SVG plot of P(t) for every element file;\n",
    "\t\t \t--plot (files <model file>.<n>.svg)\n",
    "--importance\t-   importance measures of every node (Birnbaum, criticality, diagnostic, RAW, RRW);\n",
    "\t\t \t--importance or --importance=1000,8760\n",
    "\t\t \twithout times: the end time and the report times of the model.\n",
    "--html\t-   also write the report as one HTML document with plots and tables;\n",
    "\t\t \t--html (file <model file>.report.html)\n",
    "--import-mef (repeated)\t- a fault tree given in several MEF files: one option per file;\n",
    "\t\t \t--import-mef=\"tree.xml\" --import-mef=\"basic-events.xml\" --model=\"model.xml\"\n",
    "--cut-sets\t-   also write the minimal cut sets of the root at the end time;\n",
    "\t\t \t--cut-sets or --cut-sets=3 (at most 3 events a set; file <model file>.cutsets.txt)\n",
    "--cut-off\t-   leave out the cut sets of a lower probability (--cut-sets);\n",
    "\t\t \t--cut-off=1e-12\n",
};

// Long options without a short form.
enum : int { opt_export_mef = 1000, opt_import_mef };
constexpr int option_threads = 0x102;
constexpr int option_plot = 0x103;
// Not in the help text: the benchmark script and the differential test choose the evaluation with it.
constexpr int option_evaluation = 0x104;
constexpr int option_html = 0x105;
constexpr int option_cut_sets = 0x106;
constexpr int option_cut_off = 0x107;

int to_int(const char *option, const char *text)
{
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text) throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is not an integer");
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is out of range");
    return static_cast<int>(v);
}

double to_real(const char *option, const char *text)
{
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is not a number");
    if (!std::isfinite(v))
        throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is not a finite number");
    return v;
}

// Monte Carlo options: a whole number in range, nothing after it.
long long to_count(const char *option, const char *text, long long lowest, long long highest)
{
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0')
        throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is not a whole number");
    if (errno == ERANGE || v < lowest || v > highest)
        throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is not in " +
                             std::to_string(lowest) + " ... " + std::to_string(highest));
    return v;
}

std::uint64_t to_seed(const char *option, const char *text)
{
    errno = 0;
    char *end = nullptr;
    const bool digits = *text >= '0' && *text <= '9';
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (!digits || end == text || *end != '\0')
        throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is not a whole number >= 0");
    if (errno == ERANGE)
        throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is out of range");
    return v;
}

// The ratio of the acceptance-test plan: 0 or below writes no plan; a plan
// compares an acceptable value with a worse one, so its ratio is above 1
// (at 1 both of its lines divide by log 1 = 0).
double to_inspection_ratio(const char *text)
{
    const double k = to_real("inspectk", text);
    if (k > 0 && !(k > 1))
        throw BadOptionValue(std::string("Option --inspectk: \"") + text +
                             "\" is not a ratio above 1 (0 or below writes no acceptance-test plan)");
    return k;
}

// A risk of the plan is a probability below 1; 0 stands for a risk not given.
double to_risk(const char *option, const char *text)
{
    const double v = to_real(option, text);
    if (v < 0 || v >= 1)
        throw BadOptionValue(std::string("Option --") + option + ": \"" + text + "\" is not a risk from 0 to below 1");
    return v;
}

void apply_report(const char *text, RunSettings &s)
{
    s.report_xml = std::strstr(text, "xl") != nullptr;
    if (const char *p = std::strchr(text, 's')) s.separator = rel::separator_from_option(p + 1);
}

// The times of --importance=t1,t2,...
std::vector<double> to_times(const char *text)
{
    std::string error;
    if (std::optional<std::vector<double>> times = rel::importance_times_from_text(text, error)) return std::move(*times);
    throw BadOptionValue(error);
}

rel::relEvaluation to_evaluation(const char *text)
{
    for (const rel::relEvaluation e : {rel::relEvaluation::fast, rel::relEvaluation::reference})
        if (std::strcmp(text, rel::evaluation_name(e)) == 0) return e;
    if (std::strcmp(text, "literal") == 0) return rel::relEvaluation::reference;  // as KESTOR_EVALUATION takes it
    throw BadOptionValue(std::string("Option --evaluation: \"") + text + "\" is not fast or reference");
}

const char *const short_options = "oahwdsm:e:r:c:i:";

// The options of the first command line, help ... inspectb, lead the table.
const option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"calc", required_argument, nullptr, 'c'},
    {"auto", optional_argument, nullptr, 'a'},
    {"operation", optional_argument, nullptr, 'o'},
    {"model", required_argument, nullptr, 'm'},
    {"dt", required_argument, nullptr, 'd'},
    {"et", required_argument, nullptr, 'e'},
    {"st", required_argument, nullptr, 's'},
    {"report", required_argument, nullptr, 'r'},
    {"write", no_argument, nullptr, 'w'},
    {"inspectk", required_argument, nullptr, 'i'},
    {"inspectl", required_argument, nullptr, 'l'},
    {"inspectb", required_argument, nullptr, 'b'},
    // Options added later.
    {"version", no_argument, nullptr, opt_version},
    {"export-mef", required_argument, nullptr, opt_export_mef},
    {"import-mef", required_argument, nullptr, opt_import_mef},
    {"mc-runs", required_argument, nullptr, option_mc_runs},
    {"mc-seed", required_argument, nullptr, option_mc_seed},
    {"threads", required_argument, nullptr, option_threads},
    {"plot", no_argument, nullptr, option_plot},
    {"importance", optional_argument, nullptr, opt_importance},
    {"evaluation", required_argument, nullptr, option_evaluation},
    {"html", no_argument, nullptr, option_html},
    {"cut-sets", optional_argument, nullptr, option_cut_sets},
    {"cut-off", required_argument, nullptr, option_cut_off},
    {nullptr, 0, nullptr, 0},
};
constexpr std::size_t original_options = 13;

bool begins_with(const char *name, std::string_view prefix)
{
    return std::string_view(name).substr(0, prefix.size()) == prefix;
}

// The option a long-option word names under getopt_long's rules (its full
// name, else the one option its abbreviation begins), except that an
// abbreviation begun by exactly one original option names that one whatever
// options were added later: "--e=40" is --et although --export-mef also
// begins with "e". Null when the word names no option or several.
// `original` tells whether the abbreviation was settled by that rule.
const option *option_named(std::string_view name, bool &original)
{
    original = false;
    for (const option *o = long_options; o->name; ++o)
        if (name == o->name) return o;
    const option *found = nullptr;
    int matches = 0;
    for (std::size_t i = 0; i < original_options; ++i) {
        if (begins_with(long_options[i].name, name)) {
            found = &long_options[i];
            ++matches;
        }
    }
    if (matches == 1) {
        original = true;
        return found;
    }
    if (matches > 1) return nullptr;
    for (const option *o = long_options + original_options; o->name; ++o) {
        if (begins_with(o->name, name)) {
            found = o;
            ++matches;
        }
    }
    return matches == 1 ? found : nullptr;
}

// Spells out, in a copy of argv, every long option abbreviated as the
// original command line knew it, so that getopt_long meets it by its full
// name; everything else it judges as it always has. The words are walked as
// getopt_long walks them: a value may be the next word, "--" ends the
// options, and other words are stepped over (or end the options under
// POSIXLY_CORRECT).
std::vector<char *> spell_out_abbreviations(int argc, char **argv, std::deque<std::string> &storage)
{
    std::vector<char *> words(argv, argv + argc);
    words.push_back(nullptr);
    const bool in_order = std::getenv("POSIXLY_CORRECT") != nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word(argv[i]);
        if (word == "--") break;
        if (word.size() < 2 || word[0] != '-') {
            if (in_order) break;
            continue;
        }
        if (word[1] != '-') {  // short options, the value of the last one perhaps in the next word
            for (std::size_t k = 1; k < word.size(); ++k) {
                const char *p = word[k] == ':' ? nullptr : std::strchr(short_options, word[k]);
                if (p && p[1] == ':') {
                    if (k + 1 == word.size()) ++i;
                    break;
                }
            }
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        bool original = false;
        const option *o = option_named(name, original);
        if (!o) continue;
        if (original) {
            storage.push_back("--" + std::string(o->name) +
                              std::string(equals == std::string_view::npos ? std::string_view() : word.substr(equals)));
            words[static_cast<std::size_t>(i)] = storage.back().data();
        }
        if (o->has_arg == required_argument && equals == std::string_view::npos) ++i;
    }
    return words;
}

}  // namespace

void print_help()
{
    std::printf(help_lines[0], version);
    for (std::size_t i = 1; i < sizeof help_lines / sizeof help_lines[0]; ++i) std::fputs(help_lines[i], stdout);
    std::fflush(stdout);
}

ParseOutcome parse_command_line(int argc, char **argv, RunSettings &s)
{
    std::deque<std::string> spelled;  // the words spelled out, alive while getopt_long reads them
    std::vector<char *> words = spell_out_abbreviations(argc, argv, spelled);
    optind = 0;  // full re-initialisation, so the parser can run more than once per process
    for (;;) {
        const int c = getopt_long(argc, words.data(), short_options, long_options, nullptr);
        if (c == -1) break;
        switch (c) {
        case 'h':
            print_help();
            return ParseOutcome::help;
        case 'c':
            if (optarg) rel::apply_calc_text(optarg, s);
            break;
        case 'a':
            s.auto_level = optarg ? to_int("auto", optarg) : 0;
            break;
        case 'o':
            if (optarg) s.operation = to_int("operation", optarg);
            break;
        case 'm':
            if (optarg) s.model_file = optarg;
            s.model_given = true;
            break;
        case 'd':
            if (optarg) s.delta_time = to_real("dt", optarg);
            break;
        case 'e':
            if (optarg) s.end_time = to_real("et", optarg);
            s.end_time_given = true;
            break;
        case 's':
            if (optarg) s.start_time = to_real("st", optarg);
            break;
        case 'r':
            if (optarg) apply_report(optarg, s);
            break;
        case 'w':
            s.write_model = true;
            break;
        case 'i':
            if (optarg) s.seq_ratio = to_inspection_ratio(optarg);
            break;
        case 'l':
            if (optarg) s.seq_alpha = to_risk("inspectl", optarg);
            break;
        case 'b':
            if (optarg) s.seq_beta = to_risk("inspectb", optarg);
            break;
        case opt_version:
            std::fputs(version_text().c_str(), stdout);
            std::fflush(stdout);
            return ParseOutcome::version;
        case opt_export_mef:
            if (!*optarg) throw BadOptionValue("--export-mef needs a file name");
            s.export_mef = optarg;
            break;
        case opt_import_mef:
            // Repeated: a model given in several files.
            if (s.import_mef.empty())
                s.import_mef = optarg;
            else
                s.import_mef_more.push_back(optarg);
            break;
        case option_mc_runs:
            if (optarg) s.mc_runs = to_count("mc-runs", optarg, 1, INT_MAX);
            break;
        case option_mc_seed:
            if (optarg) s.mc_seed = to_seed("mc-seed", optarg);
            break;
        case option_threads:
            s.threads = to_int("threads", optarg);
            if (s.threads < 1 || s.threads > rel::max_threads)
                throw BadOptionValue(std::string("Option --threads: \"") + optarg +
                                     "\" is not a number of threads from 1 to " + std::to_string(rel::max_threads));
            break;
        case option_plot:
            s.plot = true;
            break;
        case opt_importance:
            s.importance = true;
            s.importance_times = optarg ? to_times(optarg) : std::vector<double>{};
            break;
        case option_evaluation:
            s.evaluation = to_evaluation(optarg);
            break;
        case option_html:
            s.html = true;
            break;
        case option_cut_sets:
            s.cut_sets = true;
            s.cut_sets_order = optarg ? static_cast<int>(to_count("cut-sets", optarg, 1, INT_MAX)) : 0;
            break;
        case option_cut_off:
            s.cut_off = to_real("cut-off", optarg);
            if (s.cut_off < 0 || s.cut_off > 1)
                throw BadOptionValue(std::string("Option --cut-off: \"") + optarg + "\" is not a probability from 0 to 1");
            break;
        default:
            std::printf("Found unknown option\n");
            break;
        }
    }
    // A model exchange calculates nothing: the time grid is not used (--et is the export's mission time).
    rel::check_time_interval(s);
    rel::check_plot_separator(s);
    rel::check_inspection_risks(s);
    return ParseOutcome::run;
}

rel::relEvaluation evaluation_from_environment()
{
    const char *mode = std::getenv("KESTOR_EVALUATION");
    if (mode && (std::strcmp(mode, "reference") == 0 || std::strcmp(mode, "literal") == 0))
        return rel::relEvaluation::reference;
    return rel::relEvaluation::fast;
}

}  // namespace kestor
