// The engine's command line: option parsing into the run settings, the help
// text and the time-interval check, and a few runs of the real program.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <regex>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_run.h"
#include "rel_exception.h"
#include "run_settings.h"
#include "test_support.h"

using kestor::ParseOutcome;
using kestor::RunSettings;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::StdoutCapture;

namespace {

// The help text of the original options, unchanged; the lines of options
// added since follow it.
const char *const original_help_text =
    "Version:00000C\n"
    "Params:\n"
    "--model|-m\t- name model file xml;\n"
    "\t\t \t--model=\"model.xml\" or -m \"model.xml\"\n"
    "--write|-w\t- enable autochange model and write to current file\n"
    "\t\t \t--write or -w \n"
    "--st|-s\t-   start time;\n"
    "\t\t \t--st=10 or -s 10\n"
    "--et|-e\t-   end time;\n"
    "\t\t \t--et=1000 or -e 1000\n"
    "--dt|-d\t-   delta time;\n"
    "\t\t \t--dt=1 or -d 1\n"
    "--calc|-c\t-   calculation params;\n"
    "\t\t \t--calc or -c\n"
    "\t\t \tcaclulation options\n"
    "\t\t \tnr - do not use restore element.\n"
    "\t\t \tnm - do not use maintenance.\n"
    "\t\t \tns - do not use SPTA.\n"
    "\t\t \tnc - do not use count elements.\n"
    "\t\t \tmc - Monte Carlo experiments.\n"
    "--auto|-a\t-   find end time and setting scale;\n"
    "\t\t \t--auto or -a or --auto=2\n"
    "--operation|-o\t-   use element with operation;\n"
    "\t\t \t--operation=1 or -o 1\n"
    "--inspectk|-i\t- T0/T1 ratio for sequential monitoring;\n"
    "\t\t \t--inspectk=2.45 or -i 2.45 or \n"
    "--inspectl|-l\t- sequential control of supplier risk (\xCE\xB1);\n"
    "\t\t \t--inspectl=0.05 or -l 0.05 or \n"
    "--inspectb|-b\t- \xD1\x81onsumer risk during sequential monitoring (\xCE\xB2);\n"
    "\t\t \t--inspectb=0.05 or -b 0.05 or \n"
    "--report|-r\t-   report options;\n"
    "\t\t \t--report=\"options\" or -r \"options\"\n"
    "\t\t \treport options:\n"
    "\t\t \txl - as xml.\n"
    "\t\t \tsx - x - field separator.\n"
    "\t\t \t\t if x=t then separator as tab\n"
    "\t\t \t\t example --report=\"s;\"\n"
    // Options added later, after the original text.
    "--version\t-   program version and build commit;\n"
    "\t\t \t--version\n"
    // model exchange
    "--export-mef\t- write the model as an Open-PSA MEF fault tree and exit;\n"
    "\t\t \t--export-mef=\"model.mef.xml\" (mission time: --et, else 8760)\n"
    "--import-mef\t- read an Open-PSA MEF fault tree into the new model file --model and exit;\n"
    "\t\t \t--import-mef=\"tree.mef.xml\" --model=\"model.xml\"\n"
    // The Monte Carlo options, after the original text.
    "--mc-runs\t-   number of Monte Carlo experiments (calc mc);\n"
    "\t\t \t--mc-runs=10000\n"
    "--mc-seed\t-   seed of the Monte Carlo experiments;\n"
    "\t\t \t--mc-seed=1\n";
// help_text is what print_help must write byte for byte: original_help_text followed by the lines
// of the later options, in this order.
const std::string help_text = std::string(original_help_text) +
                              "--threads\t- threads of the calculation (default: every core);\n"
                              "\t\t \t--threads=2; the reports are the same for any number\n"
                              "--plot\t-   also write an SVG plot of P(t) for every element file;\n"
                              "\t\t \t--plot (files <model file>.<n>.svg)\n"
                              "--importance\t-   importance measures of every node (Birnbaum, criticality, diagnostic, RAW, RRW);\n"
                              "\t\t \t--importance or --importance=1000,8760\n"
                              "\t\t \twithout times: the end time and the report times of the model.\n"
                              "--html\t-   also write the report as one HTML document with plots and tables;\n"
                              "\t\t \t--html (file <model file>.report.html)\n"
                              "--import-mef (repeated)\t- a fault tree given in several MEF files: one option per file;\n"
                              "\t\t \t--import-mef=\"tree.xml\" --import-mef=\"basic-events.xml\" --model=\"model.xml\"\n"
                              "--cut-sets\t-   also write the minimal cut sets of the root at the end time;\n"
                              "\t\t \t--cut-sets or --cut-sets=3 (at most 3 events a set; file <model file>.cutsets.txt)\n"
                              "--cut-off\t-   leave out the cut sets of a lower probability (--cut-sets);\n"
                              "\t\t \t--cut-off=1e-12\n";


// Result of one parse: the outcome and settings as parse_command_line left them, plus whatever it
// printed to standard output.
struct Parsed {
    ParseOutcome outcome = ParseOutcome::run;
    RunSettings settings;
    std::string out;  // standard output while parsing
};

// Parses "kestor" followed by args; library errors propagate.
Parsed parse(const std::vector<const char *> &args)
{
    // argv[0] is the program name, so the options start at index 1, as they do for main.
    std::vector<std::string> storage{"kestor"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers point into storage, which is not resized after this loop, so they stay valid
    // for the call. storage holds writable strings because the parser takes char *.
    for (std::string &a : storage) argv.push_back(a.data());
    // A null pointer closes argv, as it closes the argv that main receives.
    argv.push_back(nullptr);
    Parsed p;
    StdoutCapture capture;
    try {
        p.outcome = kestor::parse_command_line(static_cast<int>(storage.size()), argv.data(), p.settings);
    } catch (...) {
        // The captured text is taken before the exception goes on, as on the normal path below. It
        // is then dropped, since callers that expect an exception check only the exception.
        capture.take();
        throw;
    }
    p.out = capture.take();
    return p;
}

// Returns the code of a relException thrown while parsing, or 0 when parsing succeeds. Any other
// exception is not caught and reaches the test.
int interval_error_code(const std::vector<const char *> &args)
{
    try {
        parse(args);
    } catch (const rel::relException &e) {
        return e.getcode();
    }
    return 0;
}

}  // namespace

TEST(CommandLine, NoArgumentsGiveTheDefaults)
{
    // With no arguments, the outcome is run and nothing is printed. auto_level and operation hold
    // -1 for "not given".
    const Parsed p = parse({});
    EXPECT_EQ(p.outcome, ParseOutcome::run);
    EXPECT_EQ(p.out, "");
    const RunSettings &s = p.settings;
    EXPECT_EQ(s.model_file, "model.xml");
    EXPECT_FALSE(s.write_model);
    EXPECT_EQ(s.start_time, 0);
    EXPECT_EQ(s.end_time, 100);
    EXPECT_EQ(s.delta_time, 1);
    EXPECT_FALSE(s.no_restore);
    EXPECT_FALSE(s.no_maint);
    EXPECT_FALSE(s.no_spta);
    EXPECT_FALSE(s.no_count);
    EXPECT_EQ(s.auto_level, -1);
    EXPECT_EQ(s.operation, -1);
    EXPECT_EQ(s.seq_ratio, 0);
    EXPECT_EQ(s.seq_alpha, 0);
    EXPECT_EQ(s.seq_beta, 0);
    EXPECT_FALSE(s.report_xml);
    // The default field separator is a tab.
    EXPECT_EQ(s.separator, "\t");
}

TEST(CommandLine, ValuedOptionsInLongAndShortForms)
{
    // Long options take values after "=" or, as for --dt and --inspectb, as the next word. "10h"
    // reads as 10, so text after the start time's number is not refused.
    const Parsed p = parse({"--model=plant.xml", "--write", "--st=10h", "--et=1000", "--dt", "0.5", "--inspectk=2.45",
                            "--inspectl=0.05", "--inspectb", "0.1", "--operation=2", "--auto=3"});
    const RunSettings &s = p.settings;
    EXPECT_EQ(s.model_file, "plant.xml");
    EXPECT_TRUE(s.write_model);
    EXPECT_EQ(s.start_time, 10);
    EXPECT_EQ(s.end_time, 1000);
    EXPECT_EQ(s.delta_time, 0.5);
    EXPECT_EQ(s.seq_ratio, 2.45);
    EXPECT_EQ(s.seq_alpha, 0.05);
    EXPECT_EQ(s.seq_beta, 0.1);
    EXPECT_EQ(s.operation, 2);
    EXPECT_EQ(s.auto_level, 3);

    // Short forms take the next word as their value, and a value may hold a blank. The stray word
    // "extra" is stepped over silently, and the options after it still apply.
    const Parsed q = parse({"-m", "other model.xml", "-w", "-e", "500", "-i", "1.5", "extra", "-c", "nr"});
    EXPECT_EQ(q.settings.model_file, "other model.xml");
    EXPECT_TRUE(q.settings.write_model);
    EXPECT_EQ(q.settings.end_time, 500);
    EXPECT_EQ(q.settings.seq_ratio, 1.5);
    EXPECT_TRUE(q.settings.no_restore);
    EXPECT_EQ(q.out, "");  // the stray argument is ignored
}

// --auto and --operation take a value only after "=", so -a 3 and --auto 3 leave level 0 and -o 2
// leaves operation at -1. --auto alone sets 0, while --operation alone leaves -1. The last --auto
// wins, and "= 7x" reads as 7.
TEST(CommandLine, OptionalValues)
{
    const struct {
        std::vector<const char *> args;
        int auto_level;
        int operation;
    } cases[] = {
        {{"--auto"}, 0, -1},
        {{"--auto=3"}, 3, -1},
        {{"-a", "3"}, 0, -1},
        {{"--auto", "3"}, 0, -1},
        {{"--operation"}, -1, -1},
        {{"--operation=2"}, -1, 2},
        {{"-o", "2"}, -1, -1},
        {{"--auto=2", "--auto"}, 0, -1},
        {{"--auto= 7x"}, 7, -1},
    };
    for (const auto &c : cases) {
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.settings.auto_level, c.auto_level) << c.args[0];
        EXPECT_EQ(p.settings.operation, c.operation) << c.args[0];
        EXPECT_EQ(p.out, "");
    }
}

TEST(CommandLine, ShortTimeOptionsTakeNoValue)
{
    // -s and -d take no value. 10 and 5 are stepped over as stray words, start and step keep their
    // defaults, and nothing is printed.
    const Parsed p = parse({"-s", "10", "-d", "5", "--et=50"});
    EXPECT_EQ(p.settings.start_time, 0);
    EXPECT_EQ(p.settings.delta_time, 1);
    EXPECT_EQ(p.settings.end_time, 50);
    EXPECT_EQ(p.out, "");
}

TEST(CommandLine, CalculationFlags)
{
    // Each --calc replaces the flags of any earlier one: nrnc then nm leaves only nm, and an empty
    // --calc= clears all. Codes may run together or be split by blanks, tabs, commas and
    // semicolons, and may repeat.
    const struct {
        std::vector<const char *> args;
        bool nr, nm, ns, nc, mc;
    } cases[] = {
        {{"--calc=nmns"}, false, true, true, false, false},
        {{"--calc=mc"}, false, false, false, false, true},
        {{"--calc=nr,nm;ns nc"}, true, true, true, true, false},
        {{"--calc=nrnc", "--calc=nm"}, false, true, false, false, false},
        {{"-c", "nc"}, false, false, false, true, false},
        {{"--calc=nmmc"}, false, true, false, false, true},
        {{"--calc=mc", "--calc=nr"}, true, false, false, false, false},
        {{"--calc=nrnmnsncmc"}, true, true, true, true, true},
        {{"--calc= nr\tnr, ;mc "}, true, false, false, false, true},
        {{"--calc=nr", "--calc="}, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        const RunSettings s = parse(c.args).settings;
        const std::string label = c.args.back();
        EXPECT_EQ(s.no_restore, c.nr) << label;
        EXPECT_EQ(s.no_maint, c.nm) << label;
        EXPECT_EQ(s.no_spta, c.ns) << label;
        EXPECT_EQ(s.no_count, c.nc) << label;
        EXPECT_EQ(s.monte_carlo, c.mc) << label;
    }
}

// A calculation code is one of the five written out: anything else is refused
// by name, never searched for inside a longer word ("xyzmcnm" is not "mc nm").
TEST(CommandLine, UnknownCalculationCodesAreRefusedByName)
{
    // codes is the fixed tail of every refusal. Before it come the quoted value and up to two
    // characters from where no code matches. For example, "xyzmcnm" fails at its start and quotes
    // "xy", and "nrn" quotes the leftover "n".
    const char *const codes = "which is not a calculation code (the codes: nr, nm, ns, nc, mc; written together or "
                              "apart with blanks, commas or semicolons)";
    const struct {
        std::vector<const char *> args;
        const char *value, *found;
    } cases[] = {
        {{"--calc=xyzmcnm"}, "xyzmcnm", "xy"},
        {{"-c", "xncx"}, "xncx", "xn"},
        {{"--calc=NR"}, "NR", "NR"},
        {{"--calc=MC"}, "MC", "MC"},
        {{"--calc=nrn"}, "nrn", "n"},
        {{"--calc=nr-nm"}, "nr-nm", "-n"},
        {{"--calc=nr,bogus"}, "nr,bogus", "bo"},
        {{"--calc=nm", "--calc=mcx"}, "mcx", "x"},
    };
    // Upper-case codes are refused like any other text. A later --calc is checked on its own, as
    // mcx after nm shows.
    for (const auto &c : cases) {
        try {
            parse(c.args);
            ADD_FAILURE() << c.value << " was accepted";
        } catch (const kestor::BadOptionValue &e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Option --calc: \"") + c.value + "\" holds \"" + c.found + "\", " + codes);
        }
    }
    // A refused value changes nothing already given.
    RunSettings s;
    // apply_calc_text reads the whole text before applying it. The refused "nr x" does not set
    // no_restore, and no_maint and monte_carlo keep their values from the earlier call.
    rel::apply_calc_text("nm mc", s);
    EXPECT_THROW(rel::apply_calc_text("nr x", s), rel::relSettingError);
    EXPECT_FALSE(s.no_restore);
    EXPECT_TRUE(s.no_maint && s.monte_carlo);
}

TEST(CommandLine, MonteCarloOptions)
{
    const RunSettings d = parse({}).settings;
    EXPECT_FALSE(d.monte_carlo);
    // The defaults are 10000 experiments with Monte Carlo off.
    EXPECT_EQ(d.mc_runs, 10000);
    // The seed accepts the full unsigned 64-bit range, here given as the next word. The run count
    // accepts 1 up to 2147483647.
    const RunSettings s = parse({"--mc-runs=250", "--mc-seed", "18446744073709551615"}).settings;
    EXPECT_EQ(s.mc_runs, 250);
    EXPECT_EQ(s.mc_seed, 18446744073709551615ULL);
    EXPECT_EQ(parse({"--mc-runs=2147483647", "--mc-seed=0"}).settings.mc_runs, 2147483647);
    // Refused: 0, negatives, trailing text, one past each limit, an empty value, and for the seed
    // a leading blank or a decimal point. Unlike --auto, these values must be read whole.
    const std::vector<std::vector<const char *>> bad = {
        {"--mc-runs=0"}, {"--mc-runs=-5"}, {"--mc-runs=10x"}, {"--mc-runs=2147483648"}, {"--mc-runs="},
        {"--mc-seed=-1"}, {"--mc-seed=seed"}, {"--mc-seed=18446744073709551616"}, {"--mc-seed= 5"}, {"--mc-seed=1.5"}};
    for (const auto &args : bad) EXPECT_THROW(parse(args), kestor::BadOptionValue) << args[0];
}

TEST(CommandLine, ReportFlags)
{
    // "s" followed by one character sets the separator; t stands for a tab, and nothing after s
    // gives an empty separator. "xl" sets XML. Each --report sets report_xml afresh but keeps the
    // separator unless it names one. Within one value only the first s counts, and upper-case S is
    // no separator code.
    const struct {
        std::vector<const char *> args;
        bool xml;
        const char *separator;
    } cases[] = {
        {{"--report=s;"}, false, ";"},
        {{"--report=st"}, false, "\t"},
        {{"--report=s"}, false, ""},
        {{"--report=xl"}, true, "\t"},
        {{"--report=xls,"}, true, ","},
        {{"--report=s;s,"}, false, ";"},
        {{"--report=s;", "--report=xl"}, true, ";"},
        {{"--report=xl", "-r", "s|"}, false, "|"},
        {{"--report=S;"}, false, "\t"},
    };
    for (const auto &c : cases) {
        const RunSettings s = parse(c.args).settings;
        const std::string label = c.args.back();
        EXPECT_EQ(s.report_xml, c.xml) << label;
        EXPECT_EQ(s.separator, c.separator) << label;
    }
}

TEST(CommandLine, UnknownOptionsAndMissingValuesAreReportedAndSkipped)
{
    // -l and -b are reported as unknown, and their values 0.05 and 0.1 are stepped over. Each
    // unknown option prints one line.
    const Parsed p = parse({"-l", "0.05", "--bogus", "--et=20", "-b", "0.1", "-x"});
    EXPECT_EQ(p.out, "Found unknown option\nFound unknown option\nFound unknown option\nFound unknown option\n");
    EXPECT_EQ(p.settings.seq_alpha, 0);
    EXPECT_EQ(p.settings.seq_beta, 0);
    EXPECT_EQ(p.settings.end_time, 20);

    // A required value missing at the end counts as an unknown option. The model stays model.xml
    // and the outcome is still run.
    const Parsed q = parse({"--et=20", "--model"});
    EXPECT_EQ(q.out, "Found unknown option\n");
    EXPECT_EQ(q.settings.model_file, "model.xml");
    EXPECT_EQ(q.outcome, ParseOutcome::run);
}

// Every abbreviation of the original long options: a prefix that begins one
// of them alone names it, as it did before options were added, even where an
// added option begins the same way (e: et and export-mef; m: model, mc-runs
// and mc-seed); a prefix several of them share is refused. Values after "="
// and, for a required value, as the next word.
TEST(CommandLine, AbbreviationsOfTheOriginalOptionsKeepTheirMeaning)
{
    // originals and cases list the same thirteen options in the same order, as the assertion below
    // checks. required marks those whose value may also be given as the next word.
    const std::vector<std::string> originals = {"help",   "calc",  "auto",     "operation", "model",    "dt",      "et",
                                                "st",     "report", "write",   "inspectk",  "inspectl", "inspectb"};
    struct Case {
        const char *name;
        const char *value;  // null: none
        std::function<bool(const Parsed &)> applied;
    };
    const Case cases[] = {
        {"help", nullptr, [](const Parsed &p) { return p.outcome == ParseOutcome::help; }},
        {"calc", "nr", [](const Parsed &p) { return p.settings.no_restore; }},
        {"auto", "3", [](const Parsed &p) { return p.settings.auto_level == 3; }},
        {"operation", "2", [](const Parsed &p) { return p.settings.operation == 2; }},
        {"model", "plant.xml", [](const Parsed &p) { return p.settings.model_file == "plant.xml"; }},
        {"dt", "0.5", [](const Parsed &p) { return p.settings.delta_time == 0.5; }},
        {"et", "40", [](const Parsed &p) { return p.settings.end_time == 40; }},
        {"st", "10", [](const Parsed &p) { return p.settings.start_time == 10; }},
        {"report", "s;", [](const Parsed &p) { return p.settings.separator == ";"; }},
        {"write", nullptr, [](const Parsed &p) { return p.settings.write_model; }},
        {"inspectk", "2.45", [](const Parsed &p) { return p.settings.seq_ratio == 2.45; }},
        {"inspectl", "0.05", [](const Parsed &p) { return p.settings.seq_alpha == 0.05; }},
        {"inspectb", "0.1", [](const Parsed &p) { return p.settings.seq_beta == 0.1; }},
    };
    ASSERT_EQ(std::size(cases), originals.size());
    const bool required[] = {false, true, false, false, true, true, true, true, true, false, true, true, true};
    int named = 0;
    int refused = 0;
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const std::string name = cases[c].name;
        for (std::size_t length = 1; length <= name.size(); ++length) {
            const std::string prefix = name.substr(0, length);
            int sharing = 0;
            // sharing counts the options in originals that begin with prefix; rfind at position 0
            // is a starts-with test. Only et begins with "e", so --e names et even though
            // export-mef also begins with e. Every prefix from "i" to "inspect" is shared by three
            // options.
            for (const std::string &o : originals) sharing += o.rfind(prefix, 0) == 0;
            std::vector<std::vector<std::string>> forms;
            if (!cases[c].value) {
                forms.push_back({"--" + prefix});
            } else {
                forms.push_back({"--" + prefix + "=" + cases[c].value});
                // auto and operation have an optional value, so they are tried only with "=": a
                // next word is not taken as their value.
                if (required[c]) forms.push_back({"--" + prefix, cases[c].value});
            }
            for (const auto &form : forms) {
                SCOPED_TRACE(form[0] + (form.size() > 1 ? " " + form[1] : ""));
                std::vector<const char *> args;
                for (const std::string &w : form) args.push_back(w.c_str());
                const Parsed p = parse(args);
                // A prefix that only one option in originals begins must apply that option and
                // print no unknown-option line. A shared prefix must apply nothing and print that
                // line once, with the value word after it stepped over silently.
                if (sharing == 1) {
                    ++named;
                    EXPECT_TRUE(cases[c].applied(p));
                    EXPECT_EQ(p.out.find("Found unknown option"), std::string::npos) << p.out;
                } else {
                    ++refused;
                    EXPECT_FALSE(cases[c].applied(p));
                    EXPECT_EQ(p.out, "Found unknown option\n");
                }
            }
        }
    }
    // "inspect" and its prefixes begin the three inspect options: refused in both forms.
    EXPECT_EQ(refused, 3 * 7 * 2);
    // The refused count is seven prefixes ("i" to "inspect") for each of three options, each in
    // two forms. Every other prefix names its option, giving more than 50 forms.
    EXPECT_GT(named, 50);
}

// Options added later: by their full names, or by an abbreviation that no
// original option begins; an abbreviation that several added ones share is
// refused, and values after an abbreviation are taken as usual.
TEST(CommandLine, AddedOptionsByFullNameOrAnAbbreviationOfTheirOwn)
{
    // An added option is found by its full name or by a prefix that no option in originals begins:
    // t, ex, mc-r, p, v. Prefixes e and m still go to et and model, so --e=40 sets no export file
    // and --m=plant.xml leaves mc_runs alone.
    EXPECT_EQ(parse({"--threads=3"}).settings.threads, 3);
    EXPECT_EQ(parse({"--t=2"}).settings.threads, 2);
    EXPECT_EQ(parse({"--export-mef=tree.xml"}).settings.export_mef, "tree.xml");
    EXPECT_EQ(parse({"--ex", "tree.xml"}).settings.export_mef, "tree.xml");
    EXPECT_EQ(parse({"--mc-r=7"}).settings.mc_runs, 7);
    EXPECT_EQ(parse({"--mc-seed=9"}).settings.mc_seed, 9u);
    EXPECT_TRUE(parse({"--p"}).settings.plot);
    EXPECT_EQ(parse({"--v"}).outcome, ParseOutcome::version);
    EXPECT_EQ(parse({"--e=40"}).settings.export_mef, "");
    EXPECT_EQ(parse({"--m=plant.xml"}).settings.mc_runs, 10000);
    // Prefixes shared by added options are refused: mc and mc- by mc-runs and mc-seed, imp and
    // import by import-mef and importance. The word 5 after --mc- is not read as a value.
    for (const std::vector<const char *> &args :
         {std::vector<const char *>{"--mc=5"}, {"--mc-", "5"}, {"--imp=x.xml"}, {"--import=x.xml"}}) {
        SCOPED_TRACE(args[0]);
        const Parsed p = parse(args);
        EXPECT_EQ(p.out, "Found unknown option\n");
        EXPECT_EQ(p.settings.mc_runs, 10000);
        EXPECT_EQ(p.settings.import_mef, "");
        EXPECT_FALSE(p.settings.importance);
    }
    // The words are read as before: a value in the next word is not an
    // option, "--" ends the options, and other words are stepped over.
    const Parsed p = parse({"--m", "--e=7", "extra", "--e", "30", "--", "--s=5"});
    // --m takes the next word as the model file even though it looks like an option. extra is
    // stepped over, and --e takes 30. "--" ends the options, so --s=5 never applies.
    EXPECT_EQ(p.settings.model_file, "--e=7");
    EXPECT_EQ(p.settings.end_time, 30);
    EXPECT_EQ(p.settings.start_time, 0);
    EXPECT_EQ(p.out, "");
    // A short option's value may follow it directly: -e50 sets 50. The later --d=2 sets the step.
    const Parsed q = parse({"-m", "--d=3", "-e50", "--d=2"});
    EXPECT_EQ(q.settings.model_file, "--d=3");
    EXPECT_EQ(q.settings.end_time, 50);
    EXPECT_EQ(q.settings.delta_time, 2);
}

TEST(CommandLine, HelpStopsParsing)
{
    // The calc value before -h is read, but the outcome is help, and --et=0 after -h is never
    // read.
    const Parsed p = parse({"--calc=nr", "-h", "--et=0"});
    EXPECT_EQ(p.outcome, ParseOutcome::help);
    EXPECT_EQ(p.out, help_text);

    // The interval is checked only after all options, so a bad one before --help is not reported.
    const Parsed q = parse({"--et=0", "--help"});  // no interval check before the help
    EXPECT_EQ(q.outcome, ParseOutcome::help);
    EXPECT_EQ(q.out, help_text);
}

TEST(CommandLine, PrintHelpWritesTheThirtySevenLinesAndTheMonteCarloOptions)
{
    StdoutCapture capture;
    // print_help writes the same text that the help option prints.
    kestor::print_help();
    EXPECT_EQ(capture.take(), help_text);
}

TEST(CommandLine, RepeatedImportMefNamesTheFilesOfOneModel)
{
    // The first --import-mef fills import_mef; each further one is appended to import_mef_more in
    // the order given.
    const Parsed one = parse({"--import-mef=tree.xml"});
    EXPECT_EQ(one.settings.import_mef, "tree.xml");
    EXPECT_TRUE(one.settings.import_mef_more.empty());
    const Parsed three = parse({"--import-mef=tree.xml", "--import-mef=events.xml", "--import-mef=more.xml"});
    EXPECT_EQ(three.settings.import_mef, "tree.xml");
    EXPECT_EQ(three.settings.import_mef_more, (std::vector<std::string>{"events.xml", "more.xml"}));
}

TEST(CommandLine, BadTimeIntervalRaisesCode34)
{
    // The step is compared with the end time, not with the length of the interval. Start -10 with
    // end 1 is refused because step 1 is not shorter than 1, though the interval is 11 long. Step
    // 99.5 against end 100 passes, and a step of 0 or below passes parsing.
    const struct {
        std::vector<const char *> args;
        int code;
    } cases[] = {
        {{"--et=0"}, 34},
        {{"--st=50", "--et=50"}, 34},
        {{"--dt=100"}, 34},
        {{"--st=100"}, 34},
        {{"--dt=200", "--et=150"}, 34},
        {{"--dt=99.5"}, 0},
        {{"--dt=-1"}, 0},
        {{"--dt=0"}, 0},
        {{"--st=-10", "--et=5"}, 0},
        {{"--st=-10", "--et=1"}, 34},
    };
    for (const auto &c : cases) EXPECT_EQ(interval_error_code(c.args), c.code) << c.args[0] << " " << c.args.back();
}

// The refused interval's detail names the values at fault under the fixed
// text of code 34.
TEST(CommandLine, BadTimeIntervalNamesItsValues)
{
    // The detail uses short number forms (2.5, -3). It joins two failed conditions with "; ", the
    // start-time condition first.
    const struct {
        std::vector<const char *> args;
        const char *detail;
    } cases[] = {
        {{"--et=100", "--dt=200"}, "the time step 200 is not shorter than the end time 100"},
        {{"--dt=100"}, "the time step 100 is not shorter than the end time 100"},
        {{"--st=50", "--et=50"}, "the start time 50 is not before the end time 50"},
        {{"--st=2.5", "--et=0.5", "--dt=0.25"}, "the start time 2.5 is not before the end time 0.5"},
        {{"--st=7", "--et=-3"},
         "the start time 7 is not before the end time -3; the time step 1 is not shorter than the end time -3"},
    };
    for (const auto &c : cases) {
        try {
            parse(c.args);
            ADD_FAILURE() << c.detail << ": accepted";
        } catch (const rel::relException &e) {
            EXPECT_EQ(e.getcode(), 34);
            EXPECT_STREQ(e.what(), "Fail setting time interval");
            EXPECT_EQ(e.getmessage(), c.detail);
        }
    }
}

TEST(CommandLine, ValuesThatAreNotNumbersStopBeforeTheRun)
{
    // Values that are not numbers, or that do not fit (1e999 for a double, 99999999999 for an
    // integer), throw BadOptionValue while parsing.
    const std::vector<std::vector<const char *>> cases = {
        {"--et=abc"}, {"--st="}, {"--dt=x1"}, {"--auto=many"},
        {"--operation=first"}, {"--inspectk=high"}, {"-e", "ten"}, {"--et=1e999"}, {"--auto=99999999999"}};
    for (const auto &args : cases) {
        EXPECT_THROW(parse(args), kestor::BadOptionValue) << args[0];
    }
}

// Runs of the real program.

TEST(EngineProgram, HelpInBothFormsPrintsTheTextAndEndsWithZero)
{
    ScratchDir dir;
    for (const char *option : {"--help", "-h"}) {
        // run_program starts the engine named by KESTOR_ENGINE in the scratch directory. The help
        // exits with 0 and writes only to standard output.
        const auto r = run_program(KESTOR_ENGINE, {option}, dir.path().string());
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_EQ(r.out, help_text) << option;
        EXPECT_EQ(r.err, "") << option;
    }
    // after other options the help still wins and the model is not touched
    const auto r = run_program(KESTOR_ENGINE, {"--model=absent.xml", "--et=0", "-h"}, dir.path().string());
    // A bad interval and an absent model file do not matter once -h is seen.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, help_text);
}

TEST(EngineProgram, BadIntervalFailsBeforeTheModel)
{
    ScratchDir dir;
    const auto r = run_program(KESTOR_ENGINE, {"--et=0"}, dir.path().string());
    // The run exits with status 2, with the fixed text of code 34 on standard error, and no Model
    // file line is printed.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Fail setting time interval"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Model file:"), std::string::npos) << r.out;
}

// Every refusal names what is wrong: the fixed text of its code first, then
// a line with the values at fault (options refused as they are read have
// only that line). Nothing runs: no "Model file:" line where the command
// line alone is at fault.
TEST(EngineProgram, RefusalsNameTheValuesAtFault)
{
    const char *const header = "<?xml version=\"1.0\"?>\n";
    // The limits these cases show: a step of 1e-05 from 0 to 5000 gives 5e8 points, over the limit
    // of 1e8. --write with any calc code or with --operation is refused, listing what was given.
    // --import-mef needs --model and cannot go with --export-mef.
    const struct {
        std::vector<std::string> args;
        const char *model;  // written to m.xml when given
        const char *err;
    } cases[] = {
        {{"--et=100", "--dt=200"}, nullptr,
         "Fail setting time interval\nthe time step 200 is not shorter than the end time 100\n"},
        {{"--st=50", "--et=50"}, nullptr, "Fail setting time interval\nthe start time 50 is not before the end time 50\n"},
        {{"--et=0"}, nullptr,
         "Fail setting time interval\nthe start time 0 is not before the end time 0; the time step 1 is not shorter "
         "than the end time 0\n"},
        {{"--st=-10", "--et=1"}, nullptr, "Fail setting time interval\nthe time step 1 is not shorter than the end time 1\n"},
        {{"--dt=0"}, nullptr, "Fail setting time interval\n--dt=0: delta time must be greater than 0\n"},
        {{"--dt=-0.5", "--et=3"}, nullptr, "Fail setting time interval\n--dt=-0.5: delta time must be greater than 0\n"},
        {{"--et=5000", "--dt=0.00001"}, nullptr,
         "Fail setting time interval\nthe time grid from 0 to 5000 by 1e-05 has more than 100000000 points\n"},
        {{"--write", "--calc=nmns", "--operation=2"}, nullptr,
         "Run refused\n--write cannot be combined with --calc=nr, nm, ns, nc or --operation: the model file would "
         "receive figures calculated on a simplified model (given: --calc nm ns, --operation=2)\n"},
        {{"-w", "--calc=nr"}, nullptr,
         "Run refused\n--write cannot be combined with --calc=nr, nm, ns, nc or --operation: the model file would "
         "receive figures calculated on a simplified model (given: --calc nr)\n"},
        {{"--import-mef=t.mef"}, nullptr,
         "Fail save model from file\n--import-mef needs the new model file named by --model (--import-mef=t.mef)\n"},
        {{"--import-mef=t.mef", "--export-mef=x.mef", "-m", "new.xml"}, nullptr,
         "Fail save model from file\n--import-mef and --export-mef cannot be used in one run (--import-mef=t.mef, "
         "--export-mef=x.mef)\n"},
        {{"--et=abc"}, nullptr, "Option --et: \"abc\" is not a number\n"},
        {{"--mc-runs=0"}, nullptr, "Option --mc-runs: \"0\" is not in 1 ... 2147483647\n"},
        {{"--threads=0"}, nullptr, "Option --threads: \"0\" is not a number of threads from 1 to 1024\n"},
        {{"--cut-sets=0"}, nullptr, "Option --cut-sets: \"0\" is not in 1 ... 2147483647\n"},
        {{"--cut-off=2"}, nullptr, "Option --cut-off: \"2\" is not a probability from 0 to 1\n"},
        {{"--model=m.xml"}, "<maint/>\n", "Model not definede\nm.xml has no <element> node at its top level\n"},
        {{"--model=m.xml"}, "<element type=\"or\" label=\"S\"><element type=\"Element\" label=\"Cap\"/></element>\n",
         "Unknown type element\nType element unknown, attribute: type=element|or|and (found type=\"Element\" in "
         "element \"Cap\")\n"},
        {{"--model=m.xml"},
         "<element type=\"or\" label=\"S\"><element type=\"element\" label=\"Pump\"><fail distr=\"lognormal\" "
         "med=\"1\"/></element></element>\n",
         "Unknown distribution\nFail distribution unknown, attribute: distr=weibull|normal (found distr=\"lognormal\" "
         "in element \"Pump\")\n"},
        {{"--model=m.xml"}, "<element type=\"or\" label=\"S\"><element type=\"element\" label=\"Pump\"/></element>\n",
         "Unknown distribution\nNode <fail> not found. (element \"Pump\")\n"},
    };
    // Each case gets a fresh scratch directory, so one case's m.xml never reaches another.
    for (const auto &c : cases) {
        ScratchDir dir;
        std::string what;
        for (const std::string &a : c.args) what += a + " ";
        SCOPED_TRACE(what);
        if (c.model) kestor_test::write_file(dir.file("m.xml"), std::string(header) + c.model);
        const auto r = run_program(KESTOR_ENGINE, c.args, dir.path().string());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        if (!c.model) {
            EXPECT_EQ(r.out.find("Model file:"), std::string::npos) << r.out;
        }
    }
}

TEST(EngineProgram, MissingModelFileFailsToLoad)
{
    ScratchDir dir;
    const std::string model = dir.file("absent.xml");
    const auto r = run_program(KESTOR_ENGINE, {"--model=" + model}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    // rfind at position 0 checks that standard output begins with the Model file line, so the name
    // is printed before loading fails.
    EXPECT_EQ(r.out.rfind("Model file:" + model + "\n", 0), 0u) << r.out;
    EXPECT_NE(r.err.find("Fail load model from file"), std::string::npos) << r.err;

    // Without --model, the default model.xml is looked for in the working directory, which holds
    // none here.
    const auto d = run_program(KESTOR_ENGINE, {}, dir.path().string());  // the default model.xml
    EXPECT_EQ(d.status, 2);
    EXPECT_EQ(d.out.rfind("Model file:model.xml\n", 0), 0u) << d.out;
    EXPECT_NE(d.err.find("Fail load model from file"), std::string::npos) << d.err;
}

TEST(EngineProgram, NonNumericValueFailsWithAClearMessage)
{
    ScratchDir dir;
    for (const char *option : {"--et=abc", "--auto=x"}) {
        const auto r = run_program(KESTOR_ENGINE, {option}, dir.path().string());
        EXPECT_EQ(r.status, 2) << option;
        // value is the text after "=", and the error must quote it.
        const std::string value = std::string(option).substr(std::string(option).find('=') + 1);
        EXPECT_NE(r.err.find('"' + value + '"'), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Model file:"), std::string::npos) << r.out;
    }
}

// --version: the project's version and, in a build from a git checkout, the commit.
TEST(EngineProgram, VersionPrintsTheReleaseAndTheCommitAndEndsWithZero)
{
    // The first line carries the version number. The optional second line carries the commit as 12
    // hex digits, which may be followed by -modified.
    const std::regex form("kestor ([0-9.]+)\n(commit ([0-9a-f]{12})(-modified)?\n)?");
    ScratchDir dir;
    // The second argument list puts --version before --help and after a bad interval and an absent
    // model. Parsing stops at --version, so it still prints the version and exits 0.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--version"}, {"--et=0", "--model=absent.xml", "--version", "--help"}}) {
        const auto r = run_program(KESTOR_ENGINE, args, dir.path().string());
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.out, m, form)) << r.out;
        EXPECT_EQ(m[1].str(), KESTOR_PROJECT_VERSION);
        // Where git can read the source tree, the build names one of its commits.
        const auto head = run_program("/usr/bin/git", {"-C", KESTOR_SOURCE_DIR, "rev-parse", "HEAD"}, dir.path().string());
        // A commit line is required only where git can read the source tree. cat-file -e with
        // ^{commit} exits 0 only when that commit exists in the repository.
        if (head.status == 0) {
            ASSERT_TRUE(m[2].matched) << "a build from a git checkout names its commit";
            const auto known = run_program("/usr/bin/git", {"-C", KESTOR_SOURCE_DIR, "cat-file", "-e", m[3].str() + "^{commit}"},
                                           dir.path().string());
            EXPECT_EQ(known.status, 0) << m[3].str();
        }
    }
    // The version outcome also skips the interval check.
    EXPECT_EQ(parse({"--version", "--et=0"}).outcome, ParseOutcome::version);
}

TEST(CommandLine, EvaluationFromTheEnvironment)
{
    struct Case {
        const char *value;  // null: the variable is not set
        rel::relEvaluation expected;
    };
    // Only the exact lower-case words literal and reference select reference. An unset, empty,
    // other or differently cased value gives fast.
    const Case cases[] = {
        {nullptr, rel::relEvaluation::fast},         {"", rel::relEvaluation::fast},
        {"fast", rel::relEvaluation::fast},          {"Literal", rel::relEvaluation::fast},
        {"literal", rel::relEvaluation::reference},  {"reference", rel::relEvaluation::reference},
    };
    for (const Case &c : cases) {
        if (c.value) {
            // setenv with 1 replaces any earlier value of the variable.
            setenv("KESTOR_EVALUATION", c.value, 1);
        } else {
            unsetenv("KESTOR_EVALUATION");
        }
        EXPECT_EQ(kestor::evaluation_from_environment(), c.expected) << (c.value ? c.value : "(unset)");
    }
    // The variable is unset after the loop so that later tests see it absent. RunSettings defaults
    // to fast on its own.
    unsetenv("KESTOR_EVALUATION");
    EXPECT_EQ(RunSettings{}.evaluation, rel::relEvaluation::fast);
}

TEST(CommandLine, Threads)
{
    // 0 means every core. Values 1 to 1024 are accepted, after "=" or as the next word.
    EXPECT_EQ(parse({}).settings.threads, 0);  // every core
    EXPECT_EQ(parse({"--threads=1"}).settings.threads, 1);
    EXPECT_EQ(parse({"--threads", "3"}).settings.threads, 3);
    EXPECT_EQ(parse({"--threads=1024"}).settings.threads, 1024);
    // Out-of-range, non-numeric and overflowing values are refused, and each error names
    // --threads.
    for (const char *bad : {"--threads=0", "--threads=-2", "--threads=1025", "--threads=two", "--threads=99999999999"}) {
        try {
            parse({bad});
            ADD_FAILURE() << bad << " was accepted";
        } catch (const kestor::BadOptionValue &e) {
            EXPECT_NE(std::string(e.what()).find("--threads"), std::string::npos) << e.what();
        }
    }
}

// The Monte Carlo experiments run on the threads of --threads (0: every
// core), as every other pass does.
TEST(CommandLine, ThreadsReachTheMonteCarloExperiments)
{
    const struct {
        std::vector<const char *> args;
        int threads;
    } cases[] = {
        {{"--calc=mc"}, 0},
        {{"--threads=1", "--calc=mc"}, 1},
        {{"--calc=mc", "--threads", "3", "--mc-runs=40", "--mc-seed=7"}, 3},
    };
    for (const auto &c : cases) {
        // monte_carlo_settings carries threads into the Monte Carlo settings unchanged, 0
        // included, whatever the order of --calc and --threads. Runs and seed come through as
        // given.
        const rel::relMonteCarloSettings mc = kestor::monte_carlo_settings(parse(c.args).settings);
        EXPECT_EQ(mc.threads, c.threads) << c.args[0];
    }
    const rel::relMonteCarloSettings mc = kestor::monte_carlo_settings(parse(cases[2].args).settings);
    EXPECT_EQ(mc.experiments, 40);
    EXPECT_EQ(mc.seed, 7u);
}

TEST(CommandLine, HtmlIsALongOptionThatNeedsASeparatorNumbersCannotHold)
{
    EXPECT_FALSE(parse({}).settings.html);
    EXPECT_TRUE(parse({"--html"}).settings.html);
    // --ht is enough for html, while --h stays help.
    EXPECT_TRUE(parse({"--ht", "--report=s;"}).settings.html);
    // "--h" is --help, as it always was.
    EXPECT_EQ(parse({"--h"}).outcome, ParseOutcome::help);
    // An empty separator from --report=s is refused once --html is given.
    EXPECT_THROW(parse({"--report=s", "--html"}), kestor::BadOptionValue);
}

TEST(CommandLine, PlotIsALongOptionThatNeedsASeparatorNumbersCannotHold)
{
    EXPECT_FALSE(parse({}).settings.plot);
    EXPECT_TRUE(parse({"--plot"}).settings.plot);
    // The check holds whichever of --report and --plot comes first; a tab or a semicolon is
    // accepted.
    EXPECT_TRUE(parse({"--report=s;", "--plot"}).settings.plot);
    EXPECT_TRUE(parse({"--plot", "--report=st"}).settings.plot);
    // No short form: "-p" is an unknown option.
    const Parsed p = parse({"-p"});
    EXPECT_FALSE(p.settings.plot);
    EXPECT_EQ(p.out, "Found unknown option\n");
    // Rows written with these separators do not split back into numbers.
    for (const char *report : {"--report=s", "--report=s.", "--report=s5", "--report=s-", "--report=se"}) {
        // Empty, point, digit, minus and e separators can each appear inside a written number.
        // Each is refused with --plot but accepted without it.
        SCOPED_TRACE(report);
        EXPECT_THROW(parse({report, "--plot"}), kestor::BadOptionValue);
        EXPECT_NO_THROW(parse({report}));
    }
}
