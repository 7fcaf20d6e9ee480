// The run-settings value: its one validation, what follows from each setting,
// and the engine arguments that give the same settings back.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rel_exception.h"
#include "rel_run_settings.h"
#include "rel_worker_pool.h"
#include "run_settings.h"
#include "test_support.h"

using rel::relRunSettings;

namespace {

// Parses args as the engine would see its command line, with "kestor" as the program name, and
// returns the settings; an outcome other than run fails the test, but the settings are still
// returned.
relRunSettings parse_arguments(const std::vector<std::string> &args)
{
    std::vector<std::string> storage{"kestor"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // data() on a non-const string gives the writable char * that argv needs; the pointers stay
    // valid because storage is not resized after this loop and lives until the function returns.
    for (std::string &a : storage) argv.push_back(a.data());
    // In a real main, argv[argc] is a null pointer, so the parser gets the same terminated array.
    argv.push_back(nullptr);
    relRunSettings s;
    kestor_test::StdoutCapture quiet;
    EXPECT_EQ(kestor::parse_command_line(static_cast<int>(storage.size()), argv.data(), s), kestor::ParseOutcome::run);
    return s;
}

// The text of the error validate_run_settings throws, headline first for a
// library error; empty when the settings are accepted.
std::string refusal(const relRunSettings &s)
{
    try {
        rel::validate_run_settings(s);
    } catch (const rel::relException &e) {
        return rel::error_text(e);
    } catch (const rel::relSettingError &e) {
        return e.what();
    }
    // No exception means the settings are accepted; an exception of any other type leaves this
    // function and fails the calling test.
    return "";
}

}  // namespace

TEST(RunSettingsValue, ValidationRefusesWhatCannotRun)
{
    // Each case starts from default settings and changes them with its lambda. The defaults span 0
    // to 100 h, so a step of 1e-6 gives 1e8 steps and is accepted, while a step of 1e-7 gives 1e9
    // and is refused.
    const struct {
        const char *name;
        std::function<void(relRunSettings &)> change;
        // The exact refusal text, or empty for acceptance. In the risk case only seq_alpha is set
        // to 0.5, the beta not given takes that value, and 0.5 + 0.5 reaches 1.
        const char *expected;
    } cases[] = {
        {"defaults", [](relRunSettings &) {}, ""},
        {"start after end", [](relRunSettings &s) { s.start_time = 200; },
         "Fail setting time interval\nthe start time 200 is not before the end time 100"},
        {"step 0", [](relRunSettings &s) { s.delta_time = 0; },
         "Fail setting time interval\n--dt=0: delta time must be greater than 0"},
        {"1e8 points are allowed", [](relRunSettings &s) { s.delta_time = 1e-6; }, ""},
        {"more than 1e8 points", [](relRunSettings &s) { s.delta_time = 1e-7; },
         "Fail setting time interval\nthe time grid from 0 to 100 by 1e-07 has more than 100000000 points"},
        {"an export ignores the grid", [](relRunSettings &s) { s.export_mef = "out.mef.xml"; s.delta_time = 0; }, ""},
        {"write-back after a simplification",
         [](relRunSettings &s) { s.write_model = s.no_maint = true; s.operation = 2; },
         "Run refused\n--write cannot be combined with --calc=nr, nm, ns, nc or --operation: the model file would "
         "receive figures calculated on a simplified model (given: --calc nm, --operation=2)"},
        {"plan without a risk", [](relRunSettings &s) { s.auto_level = 0; s.seq_ratio = 2; },
         "Option --inspectk: the acceptance-test plan needs a risk: give --inspectl or --inspectb"},
        {"risks adding up to 1", [](relRunSettings &s) { s.auto_level = 0; s.seq_ratio = 2; s.seq_alpha = 0.5; },
         "Options --inspectl and --inspectb: the risks 0.5 and 0.5 must add up to less than 1"},
        {"a plan without --auto needs no risk", [](relRunSettings &s) { s.seq_ratio = 2; }, ""},
        {"plot without a separator", [](relRunSettings &s) { s.plot = true; s.separator = ""; },
         "Option --plot: the reports need a column separator (--report=\"s\" leaves none)"},
        {"HTML report with a separator of numbers", [](relRunSettings &s) { s.html = true; s.separator = "e"; },
         "Option --html: the column separator \"e\" can be part of a number in the reports"},
    };
    for (const auto &c : cases) {
        relRunSettings s;
        // Setting auto_level to 0 is what turns a plan into an --auto one: with the default
        // auto_level, the same seq_ratio needs no risk, as the case without --auto shows.
        c.change(s);
        EXPECT_EQ(refusal(s), c.expected) << c.name;
    }
}

// Every comparison with NaN is false, so each time that is not a finite
// number must be refused by name, whatever else the settings hold.
TEST(RunSettingsValue, ValidationRefusesEveryTimeThatIsNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An end time that is not finite is refused even for an export, which the step checks leave
    // out, and with an automatic grid.
    const struct {
        const char *name;
        std::function<void(relRunSettings &)> change;
        const char *expected;
    } cases[] = {
        {"start NaN", [&](relRunSettings &s) { s.start_time = nan; },
         "Fail setting time interval\n--st=nan: the start time must be a finite number of hours"},
        {"start -inf", [&](relRunSettings &s) { s.start_time = -inf; },
         "Fail setting time interval\n--st=-inf: the start time must be a finite number of hours"},
        {"end NaN", [&](relRunSettings &s) { s.end_time = nan; },
         "Fail setting time interval\n--et=nan: the end time must be a finite number of hours"},
        {"end inf", [&](relRunSettings &s) { s.end_time = inf; },
         "Fail setting time interval\n--et=inf: the end time must be a finite number of hours"},
        {"step NaN", [&](relRunSettings &s) { s.delta_time = nan; },
         "Fail setting time interval\n--dt=nan: the time step must be a finite number of hours"},
        {"step inf", [&](relRunSettings &s) { s.delta_time = inf; },
         "Fail setting time interval\n--dt=inf: the time step must be a finite number of hours"},
        {"end NaN with an automatic grid", [&](relRunSettings &s) { s.auto_level = 2; s.end_time = nan; },
         "Fail setting time interval\n--et=nan: the end time must be a finite number of hours"},
        {"end NaN for an export", [&](relRunSettings &s) { s.export_mef = "out.mef.xml"; s.end_time = nan; },
         "Fail setting time interval\n--et=nan: the end time must be a finite number of hours"},
        {"importance time NaN", [&](relRunSettings &s) { s.importance = true; s.importance_times = {10, nan}; },
         "Fail setting time interval\n--importance time nan: an importance time must be a finite number of hours"},
        {"importance time inf", [&](relRunSettings &s) { s.importance = true; s.importance_times = {inf}; },
         "Fail setting time interval\n--importance time inf: an importance time must be a finite number of hours"},
        {"finite times pass", [&](relRunSettings &s) { s.start_time = -5; s.importance_times = {0, 1e300}; }, ""},
    };
    // The last case shows that only finiteness is required here: a negative start and a time of
    // 1e300 pass.
    for (const auto &c : cases) {
        relRunSettings s;
        c.change(s);
        EXPECT_EQ(refusal(s), c.expected) << c.name;
    }
}

TEST(RunSettingsValue, Implications)
{
    relRunSettings s;
    EXPECT_FALSE(rel::is_automatic(s));
    s.auto_level = 3;
    // Precision follows auto_level up to a cap of 7: 3 gives 3, and 12 gives 7.
    EXPECT_EQ(rel::precision(s), 3);
    s.auto_level = 12;  // finer than the search can go
    EXPECT_EQ(rel::precision(s), 7);

    // A risk not given takes the other's value.
    s.seq_alpha = 0.1;
    // Zero counts as not given: alpha 0.1 with beta 0 resolves to (0.1, 0.1), alpha 0 with beta
    // 0.2 to (0.2, 0.2), and two given risks are kept as (alpha, beta).
    EXPECT_EQ(rel::resolved_risks(s), std::make_pair(0.1, 0.1));
    s.seq_alpha = 0;
    s.seq_beta = 0.2;
    EXPECT_EQ(rel::resolved_risks(s), std::make_pair(0.2, 0.2));
    s.seq_alpha = 0.05;
    EXPECT_EQ(rel::resolved_risks(s), std::make_pair(0.05, 0.2));

    s.write_model = true;
    EXPECT_TRUE(rel::write_back_allowed(s));
    // no_count is one of the simplifications that the validation test refuses together with
    // --write, so once it is set, write-back is no longer allowed.
    s.no_count = true;
    EXPECT_FALSE(rel::write_back_allowed(s));

    // 0 threads: one per core; never more than the cores.
    const int cores = rel::relWorkerPool::cores();
    s.threads = 0;
    EXPECT_EQ(rel::used_threads(s), cores);
    EXPECT_FALSE(rel::threads_capped(s));
    // A request for one thread more than there are cores is cut back to the core count and
    // reported as capped.
    s.threads = cores + 1;
    EXPECT_EQ(rel::used_threads(s), cores);
    EXPECT_TRUE(rel::threads_capped(s));

    s.mc_runs = 250;
    s.mc_seed = 9;
    const rel::relMonteCarloSettings mc = rel::monte_carlo_settings(s);
    EXPECT_EQ(mc.experiments, 250);
    EXPECT_EQ(mc.seed, 9u);
    // The Monte Carlo settings carry the thread request as given, cores + 1, not the capped count
    // that used_threads returns.
    EXPECT_EQ(mc.threads, cores + 1);
}

TEST(RunSettingsValue, EngineArgumentsParseBackToTheSameSettings)
{
    // Each case builds settings, turns them into engine arguments and parses those back; the whole
    // value must compare equal, so any field the arguments fail to carry fails the case.
    const std::vector<std::function<void(relRunSettings &)>> cases = {
        [](relRunSettings &) {},
        [](relRunSettings &s) {
            s.model_file = "plant model.xml";
            s.model_given = true;
            s.write_model = true;
            s.start_time = 10.5;
            s.end_time = 1000;
            s.end_time_given = true;
            s.delta_time = 0.1;
            s.auto_level = 2;
            s.seq_ratio = 2.45;
            s.seq_alpha = 0.05;
            s.seq_beta = 0.1;
            s.report_xml = true;
            s.separator = ";";
            s.plot = true;
            s.html = true;
            s.threads = 3;
            s.evaluation = rel::relEvaluation::reference;
            s.importance = true;
            s.importance_times = {1000, 8760.25};
            s.cut_sets = true;
            s.cut_sets_order = 3;
            s.cut_off = 1e-12;
        },
        [](relRunSettings &s) {
            // Every simplifying switch at once, the largest unsigned 64-bit seed and an empty
            // separator, so extreme and empty values must survive the text form.
            s.no_restore = s.no_maint = s.no_spta = s.no_count = s.monte_carlo = true;
            s.operation = 4;
            s.mc_runs = 1234;
            s.mc_seed = 18446744073709551615u;
            s.separator = "";
            s.start_time = -5;
            s.importance = true;
            s.cut_sets = true;
        },
        [](relRunSettings &s) {
            s.export_mef = "out.mef.xml";
            s.separator = "x";
        },
        [](relRunSettings &s) {
            s.import_mef = "tree.mef.xml";
            s.model_file = "new.xml";
            s.model_given = true;
            s.report_xml = true;
        },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        relRunSettings s;
        cases[i](s);
        const std::vector<std::string> args = rel::engine_arguments(s);
        std::string shown;
        // The arguments are joined only for the failure message.
        for (const std::string &a : args) shown += " " + a;
        EXPECT_TRUE(parse_arguments(args) == s) << "case " << i << ":" << shown;
    }
}

TEST(RunSettingsValue, HiddenEvaluationOption)
{
    EXPECT_EQ(parse_arguments({"--evaluation=reference"}).evaluation, rel::relEvaluation::reference);
    EXPECT_EQ(parse_arguments({"--evaluation=fast"}).evaluation, rel::relEvaluation::fast);
    // "literal" is accepted as another spelling of the reference evaluation, while an unknown
    // value such as "quick" throws BadOptionValue.
    EXPECT_EQ(parse_arguments({"--evaluation=literal"}).evaluation, rel::relEvaluation::reference);
    EXPECT_THROW(parse_arguments({"--evaluation=quick"}), kestor::BadOptionValue);
    // Default settings give no arguments at all, not even an --evaluation one.
    EXPECT_EQ(rel::engine_arguments(relRunSettings{}), std::vector<std::string>{});
}

// The XML results name the evaluation when the hidden option chose the
// reference one, and leave the setting out for the usual evaluation.
TEST(RunSettingsValue, XmlResultsRecordTheChosenEvaluation)
{
    kestor_test::ScratchDir dir;
    // The series-parallel example is copied in as m.xml, so each run has a real model to evaluate.
    kestor_test::write_file(dir.file("m.xml"), kestor_test::read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/series_parallel.xml"));
    for (const auto &[option, expected] : {std::pair{"--evaluation=reference", true}, std::pair{"--evaluation=fast", false}}) {
        // --report=xl is what makes the run write m.xml.report.xml, which is read below.
        const auto r = kestor_test::run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=10", "--report=xl", option},
                                                dir.path().string());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string xml = kestor_test::read_file(dir.file("m.xml.report.xml"));
        // The setting element must match exactly, including its spacing and its self-closing form.
        EXPECT_EQ(xml.find("<setting name=\"evaluation\" value=\"reference\" />") != std::string::npos, expected)
            << option;
    }
}
