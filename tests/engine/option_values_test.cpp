// Option values that would make a run write empty or meaningless output are
// refused before anything is touched: the separator of plotted reports, the
// figures of the acceptance-test plan, the file of an MEF export.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

using kestor_test::file_exists;
using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

// One element with an exponential failure law under an OR root; the test of text reports below
// runs it to status 0, so a refusal here comes from the option values alone.
const char *const small_model =
    R"(<element type="or" label="Root"><element type="element" label="A"><fail distr="exp" med="100" dev="0"/></element></element>)";

kestor_test::ProgramResult kestor(const ScratchDir &dir, std::vector<std::string> options)
{
    // The model option goes first, so options.back() stays the option each case is about, which
    // every failure message prints.
    options.insert(options.begin(), "--model=m.xml");
    return run_program(KESTOR_ENGINE, options, dir.path().string());
}

}  // namespace

TEST(OptionValues, RefusedBeforeAnyFileIsTouched)
{
    // Each message is matched as a substring of the error output, so a case may give only the
    // distinctive part of the text.
    const struct {
        std::vector<std::string> options;
        const char *message;
    } cases[] = {
        {{"--et=5", "--plot", "--report=s\n"}, "Option --plot: the column separator \"\\n\" ends the lines of the reports"},
        {{"--et=5", "--plot", "--report=s\r"}, "ends the lines of the reports"},
        {{"--et=5", "--plot", "--report=sp"}, "the column separator \"p\" is part of the column headers"},
        {{"--et=5", "--plot", "--report=s("}, "is part of the column headers"},
        {{"--et=5", "--plot", "--report=s)"}, "is part of the column headers"},
        {{"--et=5", "--plot", "--report=s5"}, "can be part of a number in the reports"},
        {{"--auto", "--inspectk=1", "--inspectl=0.05"}, "Option --inspectk: \"1\" is not a ratio above 1"},
        {{"--auto", "--inspectk=0.5", "--inspectl=0.05"}, "is not a ratio above 1"},
        {{"--auto", "--inspectk=2", "--inspectl=-5"}, "Option --inspectl: \"-5\" is not a risk from 0 to below 1"},
        {{"--auto", "--inspectk=2", "--inspectb=1"}, "Option --inspectb: \"1\" is not a risk from 0 to below 1"},
        {{"--auto", "--inspectk=2"}, "the acceptance-test plan needs a risk"},
        {{"--auto", "--inspectk=2", "--inspectl=0.5"}, "the risks 0.5 and 0.5 must add up to less than 1"},
        {{"--auto", "--inspectk=2", "--inspectl=0.3", "--inspectb=0.75"}, "must add up to less than 1"},
        {{"--et=5", "--export-mef="}, "--export-mef needs a file name"},
        {{"--et=5", "--calc=xyzmcnm"}, "Option --calc: \"xyzmcnm\" holds \"xy\", which is not a calculation code"},
    };
    for (const auto &c : cases) {
        // A fresh directory for each case, so a file one run leaves behind cannot satisfy or spoil
        // the checks of the next.
        ScratchDir dir;
        write_file(dir.file("m.xml"), small_model);
        // A stale main report: if it still reads "old report" after the run, the refusal came
        // before the report was written.
        write_file(dir.file("m.xml.txt"), "old report");
        const kestor_test::ProgramResult r = kestor(dir, c.options);
        EXPECT_EQ(r.status, 2) << c.options.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.options.back() << "\n" << r.err;
        EXPECT_EQ(read_file(dir.file("m.xml.txt")), "old report") << c.options.back();
        // The engine names element files <model>.<index>.txt, so the absence of the file of index
        // 1 shows that no element output was started either.
        EXPECT_FALSE(file_exists(dir.file("m.xml.1.txt"))) << c.options.back();
    }
}

TEST(OptionValues, SeparatorsRefusedForPlotsStillServeTextReports)
{
    // Each of these separators is refused with --plot in the test above; without --plot the same
    // value must let the run finish and write its element file.
    for (const char *report : {"--report=sp", "--report=s\n", "--report=s("}) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), small_model);
        const kestor_test::ProgramResult r = kestor(dir, {"--et=5", report});
        EXPECT_EQ(r.status, 0) << report << "\n" << r.err;
        EXPECT_TRUE(file_exists(dir.file("m.xml.1.txt"))) << report;
    }
}

TEST(OptionValues, AValidPlanHasFiniteLines)
{
    // k = 2, alpha = beta = 0.05: l0 = ln(0.95 / 0.05) / ln 2 = 4.24793,
    // r0 = -ln(0.05 / 0.95) / (2 - 1) = 2.94444.
    ScratchDir dir;
    write_file(dir.file("m.xml"), small_model);
    // Only --inspectl is given, so beta takes the same 0.05, which gives the alpha = beta figures
    // of the comment above.
    const kestor_test::ProgramResult r = kestor(dir, {"--auto", "--inspectk=2", "--inspectl=0.05"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report = read_file(dir.file("m.xml.txt"));
    // Only the text from the plan heading on is searched, so an "inf" or "nan" elsewhere in the
    // report can neither fail nor pass these checks.
    const std::size_t at = report.find("Sequential control parameters:");
    ASSERT_NE(at, std::string::npos) << report;
    const std::string plan = report.substr(at);
    EXPECT_NE(plan.find("l0\t4.24793"), std::string::npos) << plan;
    EXPECT_NE(plan.find("r0\t2.94444"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("inf"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("nan"), std::string::npos) << plan;
}

TEST(OptionValues, AnExportIsNotHeldToTheGridOfACalculation)
{
    // The default step of 1 h is not below an end time of 0.5 h, but an
    // export only takes that end time as its mission time.
    ScratchDir dir;
    write_file(dir.file("m.xml"), small_model);
    const kestor_test::ProgramResult r = kestor(dir, {"--et=0.5", "--export-mef=out.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    // This only checks that the text 0.5 occurs somewhere in the exported file, where the end time
    // given with --et is expected as the mission time.
    EXPECT_NE(read_file(dir.file("out.xml")).find("0.5"), std::string::npos);
    // An export run writes the export file and no main report.
    EXPECT_FALSE(file_exists(dir.file("m.xml.txt")));
}
