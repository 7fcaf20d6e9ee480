// Whole runs of the kestor program on hostile models and options: each ends
// with a result or a clear error and a failing status, and the model file is
// never left damaged.
#include <filesystem>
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

// Splices the given attribute text and fail-law text into one leaf of type "element" as raw XML,
// so callers must pass well-formed attribute lists such as label="E"; nothing is escaped, which is
// what lets the byte-level label cases through unchanged.
std::string element(const std::string &attributes, const std::string &fail)
{
    return "<element type=\"element\" " + attributes + "><fail " + fail + "/></element>";
}

// The result has no maint section, so it only suits elements without a maint child; the search
// test prepends its own maint item for that.
std::string model_of(const std::string &children) { return "<element type=\"or\" label=\"Root\">" + children + "</element>"; }

// The count includes the leaf: levels - 1 "and" groups wrap it, so 100000 gives a leaf 100000
// deep. The outermost group becomes the root itself, since the result is not passed through
// model_of.
std::string deeply_nested(int levels)
{
    std::string text;
    for (int i = 1; i < levels; ++i) text += "<element type=\"and\">";
    text += element("label=\"leaf\"", "distr=\"exp\" med=\"10\"");
    for (int i = 1; i < levels; ++i) text += "</element>";
    return text;
}

// Labels E0 to E(n-1) keep the elements apart; the means cycle through 1 to 5 as 1 + i % 5, so E7
// gets med="3".
std::string many_elements(int n)
{
    std::string children;
    for (int i = 0; i < n; ++i)
        children += element("label=\"E" + std::to_string(i) + "\"", "distr=\"exp\" med=\"" + std::to_string(1 + i % 5) + "\"");
    return model_of(children);
}

}  // namespace

// Status 2 is the engine's failing status and 0 its success; a case with an empty in_stderr always
// passes the stderr check, because find("") returns 0.
TEST(HostileRuns, EveryRunEndsWithAResultOrAClearError)
{
    // Fixture files are read from the source tree, so the test does not depend on the build
    // directory's contents.
    const std::string fixtures = std::string(KESTOR_SOURCE_DIR) + "/tests/robustness/fixtures/";
    const struct {
        const char *name;
        std::string model;
        std::vector<std::string> options;
        int status;
        const char *in_stderr;
    } cases[] = {
        {"nested a hundred thousand levels", deeply_nested(100000), {}, 2, "nested deeper than 1000 levels"},
        {"gamma shape not a number", model_of(element("", "distr=\"gamma\" med=\"100\" dev=\"nan\"")), {}, 2,
         "not a finite number"},
        {"infinite mean", model_of(element("", "distr=\"exp\" med=\"inf\"")), {}, 2, "not a finite number"},
        {"mean beyond single precision", model_of(element("", "distr=\"weibull\" med=\"1e39\" dev=\"2\"")), {}, 2,
         "not a finite number"},
        {"counts and stock limits at the ends of int", read_file(fixtures + "extreme_counts.xml"), {"--et=10", "-w"}, 2,
         "Low limit: min_spta (replenishment threshold) must not be negative (found -2147483648)"},
        {"empty and non-UTF-8 labels",
         model_of(element("label=\"\"", "distr=\"exp\" med=\"10\"") + element("label=\"\xff\xfe\"", "distr=\"exp\" med=\"10\"")),
         {"--et=5"}, 0, ""},
        {"grid end far away", model_of(element("", "distr=\"exp\" med=\"10\"")), {"--et=1e300"}, 2, "100000000 points"},
        {"grid step tiny", model_of(element("", "distr=\"exp\" med=\"10\"")), {"--dt=1e-300"}, 2, "100000000 points"},
        {"infinite option value", model_of(element("", "distr=\"exp\" med=\"10\"")), {"--et=inf"}, 2,
         "not a finite number"},
        {"twelve thousand elements", many_elements(12000), {"--et=10"}, 0, ""},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), c.model);
        std::vector<std::string> args{"--model=m.xml"};
        // The model option always comes first, followed by the case's own options in the order
        // given.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const kestor_test::ProgramResult r = run_program(KESTOR_ENGINE, args, dir.path().string());
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(c.in_stderr), std::string::npos) << c.name << "\n" << r.err;
        // Neither successful case passes -w, so the model file must come out byte-for-byte as
        // written and the main report must exist beside it.
        if (c.status == 0) {
            EXPECT_TRUE(file_exists(dir.file("m.xml.txt"))) << c.name;
            EXPECT_EQ(read_file(dir.file("m.xml")), c.model) << c.name;  // nothing to write back
        }
    }
}

// A status of 124 from timeout would fail the check for 0, so a search that is not cut by its work
// shows up as a failure here rather than as a hang.
TEST(HostileRuns, SearchesThatCannotSaturateEndInSeconds)
{
    // Huge spare-part stocks and gamma shapes make every point of a search a
    // long sum; such searches are cut by their work and say so. The bound in
    // seconds is kept by timeout(1), outside the engine (exit status 124).
    const std::string maint = R"(<maint><item id="1" label="m" interval="100" detect="1" coming="1" supply="10"/></maint>)";
    // Item id 1 in the maint section is what the element's maint child refers to, so each case
    // keeps a crew serving e.
    const auto unit = [&](const std::string &attributes, const std::string &fail) {
        return maint + model_of("<element type=\"element\" label=\"e\" " + attributes + "><maint id=\"1\" repair_time=\"1\"/><fail " +
                                fail + "/></element>");
    };
    const struct {
        const char *name;
        std::string model;
    } cases[] = {
        {"exponential, the largest spare-part count",
         unit(R"(exp_or_spta="2147483647" min_spta="5")", R"(distr="exp" med="1000" dev="0")")},
        {"exponential, a hundred thousand spare parts",
         unit(R"(exp_or_spta="100000" min_spta="5")", R"(distr="exp" med="1" dev="0")")},
        {"Weibull of shape 1, the largest spare-part count",
         unit(R"(exp_or_spta="2147483647" min_spta="5")", R"(distr="weibull" med="1000" dev="1")")},
        {"gamma of shape one billion", unit("", R"(distr="gamma" med="1000" dev="1e9")")},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), c.model);
        const kestor_test::ProgramResult r =
            run_program("/usr/bin/timeout", {"60", KESTOR_ENGINE, "--model=m.xml", "--et=5"}, dir.path().string());
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        // Index [1] is the element e, the root being [0]; the line must be in stdout, not stderr.
        EXPECT_NE(r.out.find("Search of [1] stopped at t:"), std::string::npos) << c.name;
        EXPECT_NE(r.out.find("work limit reached"), std::string::npos) << c.name;
    }
}

TEST(HostileRuns, LabelsReachTheReportsByteForByte)
{
    ScratchDir dir;
    // The bytes 0xff 0xfe are not valid UTF-8.
    write_file(dir.file("m.xml"), model_of(element("label=\"\xff\xfe\"", "distr=\"exp\" med=\"10\"")));
    const kestor_test::ProgramResult r = run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=3"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    // The label has to reach the element report exactly as written, after "Label" and a tab, with
    // no replacement or escaping.
    EXPECT_NE(read_file(dir.file("m.xml.1.txt")).find("Label\t\xff\xfe\n"), std::string::npos);
}

TEST(HostileRuns, ReportNamesLongerThanTheSystemAllowsFail)
{
    // The main report "<name>.txt" still fits in 255 characters, the element
    // reports "<name>.N.txt" do not.
    ScratchDir dir;
    // 247 characters plus ".xml" make a 251-character name; "<name>.txt" is then 255 characters
    // and fits, while "<name>.0.txt" is 257 and does not.
    const std::string name = std::string(247, 'm') + ".xml";
    write_file(dir.file(name), model_of(element("", "distr=\"exp\" med=\"10\"")));
    const kestor_test::ProgramResult r = run_program(KESTOR_ENGINE, {"--model=" + name, "--et=3"}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Cannot create report file"), std::string::npos) << r.err;
}

TEST(HostileRuns, WriteBackOnAFullDiskKeepsTheOldModel)
{
    // A file size limit stands in for a full disk: every write beyond it fails.
    // The reports are small; the model, with a long comment kept by the
    // write-back, is not.
    ScratchDir dir;
    // The 20,000-character comment alone outruns a limit of 16 blocks, so only the model
    // write-back, not the small reports, meets the limit.
    const std::string model = "<!-- " + std::string(20000, 'P') +
                              " -->\n<maint><item id=\"1\" interval=\"720\" detect=\"1\" coming=\"2\" supply=\"48\"/></maint>" +
                              model_of("<element type=\"element\" label=\"Pump\"><fail distr=\"exp\" med=\"20\"/><maint id=\"1\" "
                                       "repair_time=\"3\"/></element>");
    write_file(dir.file("p.xml"), model);
    // Ignoring SIGXFSZ turns an oversized write into a failing write instead of killing the
    // process. exec replaces the shell with the engine, with KESTOR_ENGINE as $0 and the remaining
    // arguments as "$@".
    const kestor_test::ProgramResult r =
        run_program("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$@\"", KESTOR_ENGINE, "--model=p.xml",
                                "--et=10", "--dt=0.5", "-w"},
                    dir.path().string());
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("Cannot write the model file p.xml"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("p.xml")), model);
    // A leftover name containing ".kestor-" would be a temporary file that the failed write-back
    // did not remove.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".kestor-"), std::string::npos) << entry.path();
}

TEST(HostileRuns, ReportWriteErrorsEndTheRunWithAFailure)
{
    // Rows beyond the file size limit cannot be written: the run must not end as a success.
    ScratchDir dir;
    const std::string model = model_of(element("label=\"E\"", "distr=\"exp\" med=\"100000\""));
    write_file(dir.file("m.xml"), model);
    // 5000 steps of 1 make the report rows run past the size limit, so a report write must fail
    // partway through.
    const kestor_test::ProgramResult r =
        run_program("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$@\"", KESTOR_ENGINE, "--model=m.xml",
                                "--et=5000", "--dt=1"},
                    dir.path().string());
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    // Both messages must appear, on consecutive lines and in this order.
    EXPECT_NE(r.err.find("Fail write report file\nCannot write report file m.xml."), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("m.xml")), model);
}
