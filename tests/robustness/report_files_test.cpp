// Report files never lose, expose or fake anything: a run that cannot write
// all of them fails before touching any, names in the way are never followed
// or deleted, a closed standard output cannot leak into a report, and errors
// say what is really wrong.
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_distribution.h"
#include "test_support.h"

using kestor_test::file_exists;
using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;
namespace fs = std::filesystem;

namespace {

const std::string two_elements = R"(<operation><item index="1" label="Day"/><item index="2" label="Night"/></operation>
<element type="or" label="Root">
  <element type="element" label="A"><fail distr="exp" med="1000"/><operation><item index="1"/></operation></element>
  <element type="element" label="B"><fail distr="exp" med="500"/><operation><item index="2"/></operation></element>
</element>)";

kestor_test::ProgramResult kestor(const ScratchDir &dir, std::vector<std::string> args)
{
    return run_program(KESTOR_ENGINE, args, dir.path().string());
}

kestor_test::ProgramResult in_shell(const ScratchDir &dir, const std::string &before, std::vector<std::string> args)
{
    args.insert(args.begin(), {"-c", before + "; exec \"$0\" \"$@\"", KESTOR_ENGINE});
    return run_program("/bin/sh", args, dir.path().string());
}

}  // namespace

TEST(ReportFiles, ARunTooLargeForTheDiskIsRefusedBeforeAnyReportIsTouched)
{
    ScratchDir dir;
    std::string children;
    for (int i = 0; i < 2000; ++i) children += "<element type=\"element\" label=\"E\"><fail distr=\"exp\" med=\"10\"/></element>";
    write_file(dir.file("m.xml"), "<element type=\"or\" label=\"Root\">" + children + "</element>");
    write_file(dir.file("m.xml.txt"), "old report");
    // 2,001 nodes x 90 million points x about 50 bytes: some 8 TiB. timeout(1)
    // ends the run, should it start to write after all.
    const kestor_test::ProgramResult r =
        run_program("/usr/bin/timeout", {"60", KESTOR_ENGINE, "--model=m.xml", "--et=9e7", "--dt=1"}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Fail write report file\nThe reports of this run would take about"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2001 nodes x 90000000 points"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("m.xml.txt")), "old report");
    EXPECT_FALSE(file_exists(dir.file("m.xml.1.txt")));
}

TEST(ReportFiles, TooFewOpenFilesIsFoundBeforeAnyReportIsTouched)
{
    ScratchDir dir;
    std::string children;
    for (int i = 0; i < 60; ++i) children += "<element type=\"element\" label=\"E\"><fail distr=\"exp\" med=\"10\"/></element>";
    write_file(dir.file("m.xml"), "<element type=\"or\" label=\"Root\">" + children + "</element>");
    write_file(dir.file("m.xml.txt"), "old report");
    // The hard limit too, so that the engine cannot lift it.
    const kestor_test::ProgramResult r = in_shell(dir, "ulimit -n 40", {"--model=m.xml", "--et=5"});
    // A process allowed to lift its hard limit does so, and then has room.
    if (r.status == 0) GTEST_SKIP() << "the engine could lift the open-file limit";
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("The model has 61 nodes and each keeps its report file open"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("m.xml.txt")), "old report");
    EXPECT_FALSE(file_exists(dir.file("m.xml.5.txt")));
}

TEST(ReportFiles, NamesInTheWayAreNeitherFollowedNorDeleted)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), two_elements);
    // A link named like a report: replaced by the report, its target untouched.
    write_file(dir.file("precious.txt"), "keep me");
    fs::create_symlink("precious.txt", dir.file("m.xml.1.txt"));
    kestor_test::ProgramResult r = kestor(dir, {"--model=m.xml", "--et=5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("precious.txt")), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir.file("m.xml.1.txt")));
    EXPECT_NE(read_file(dir.file("m.xml.1.txt")).find("Label\tA"), std::string::npos);

    // An empty directory named like a report stays, and the run says why it cannot go on.
    fs::remove(dir.file("m.xml.2.txt"));
    fs::create_directory(dir.file("m.xml.2.txt"));
    write_file(dir.file("m.xml.txt"), "old report");
    r = kestor(dir, {"--model=m.xml", "--et=5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("m.xml.2.txt: a directory has that name"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(dir.file("m.xml.2.txt")));
    EXPECT_EQ(read_file(dir.file("m.xml.txt")), "old report");
}

TEST(ReportFiles, AClosedStandardOutputNeverReachesAReport)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), two_elements);
    const kestor_test::ProgramResult r = in_shell(dir, "exec >&-", {"--model=m.xml", "--et=5"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string report = read_file(dir.file("m.xml.txt"));
    EXPECT_EQ(report.find("Model file:"), std::string::npos);
    EXPECT_EQ(report.find("Calculation model t:"), std::string::npos);
    for (const char *name : {"m.xml.0.txt", "m.xml.1.txt", "m.xml.2.txt"})
        EXPECT_EQ(read_file(dir.file(name)).find("Calculation model t:"), std::string::npos) << name;
}

TEST(ReportFiles, AnOperationNoElementTakesPartInIsRefused)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), two_elements);
    const kestor_test::ProgramResult r = kestor(dir, {"--model=m.xml", "--et=5", "--operation=99"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("No element takes part in operation 99; the model's operations: 1 (Day), 2 (Night)"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(file_exists(dir.file("m.xml.txt")));
    EXPECT_EQ(kestor(dir, {"--model=m.xml", "--et=5", "--operation=2"}).status, 0);
}

TEST(ReportFiles, MessagesSayWhatIsWrong)
{
    ScratchDir dir;
    fs::create_directory(dir.file("dir.xml"));
    kestor_test::ProgramResult r = kestor(dir, {"--model=dir.xml", "--et=5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Fail load model from file\ndir.xml is a directory, not a model file"), std::string::npos) << r.err;

    fs::create_symlink("loop2.xml", dir.file("loop1.xml"));
    fs::create_symlink("loop1.xml", dir.file("loop2.xml"));
    r = kestor(dir, {"--model=loop1.xml", "--et=5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("loop1.xml: too many levels of symbolic links"), std::string::npos) << r.err;

    write_file(dir.file("nan.xml"), R"(<maint><item id="1" interval="nan" supply="5"/></maint>
<element type="or" label="Root"><element type="element" label="A"><fail distr="exp" med="10"/></element></element>)");
    r = kestor(dir, {"--model=nan.xml", "--et=5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Invalid model parameter\nMaintenance system 1 : interval is not a finite number (found nan)"),
              std::string::npos)
        << r.err;

    write_file(dir.file("pt.xml"), R"(<print><item pt="1e309" label="Far"/></print>
<element type="or" label="Root"><element type="element" label="A"><fail distr="exp" med="10"/></element></element>)");
    r = kestor(dir, {"--model=pt.xml", "--et=5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Report parameter Far: time is not a finite number (found inf)"), std::string::npos) << r.err;
}

TEST(ReportFiles, TheErrorDumpOfAHostileFileIsBounded)
{
    // Thirty thousand nested unknown tags and no element section: the file's
    // dump would be close to a gigabyte with its indentation.
    ScratchDir dir;
    std::string text;
    for (int i = 0; i < 30000; ++i) text += "<x>";
    for (int i = 0; i < 30000; ++i) text += "</x>";
    write_file(dir.file("m.xml"), text);
    const kestor_test::ProgramResult r = kestor(dir, {"--model=m.xml", "--et=5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_LT(r.out.size(), 2u << 20);
    EXPECT_NE(r.out.find("[the rest of the node is not shown"), std::string::npos);
}

TEST(SparePartsFactor, LargeStocksGiveANumberWhereThePowersOverflow)
{
    // rho = count x rate x supply = 1000 x 0.01 x 100 = 1000; m = 200: rho^(m+2)
    // overflows. Divided through: Kspta = 1 - 1 / ((1001/1000)^201 / 1000 x (spta - m) + 1)
    // = 1 - 1 / (e^(201 ln 1.001) / 1000 x 10 + 1) = 1 - 1 / 1.012225 = 0.012077... (by hand, ln 1.001 = 0.00099950)
    double k = 0;
    rel::calc_kaf_spta(k, 0.01, 1000, 210, 200, 100);
    EXPECT_NEAR(k, 1 - 1 / (std::exp(201 * 0.000999500333) / 1000 * 10 + 1), 1e-12);
    EXPECT_NEAR(k, 0.012077, 1e-5);
    // Where the powers stay finite the form is the plain one: rho = 2, m = 1, spta = 3:
    // 1 - 2^3 / (3^2 x 2 + 2^3) = 1 - 8 / 26.
    rel::calc_kaf_spta(k, 0.5, 1, 3, 1, 4);
    EXPECT_DOUBLE_EQ(k, 1 - 8.0 / 26.0);
}
