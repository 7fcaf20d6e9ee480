// Work and memory a hostile model or option could make unbounded: the MEF
// export of nested counts, simulation histories that barely advance, threads
// far above the cores, and outputs larger than the disk or the memory. Each
// run ends promptly with a clear error before anything is written, or does
// the work within its bound.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_worker_pool.h"
#include "test_support.h"

using kestor_test::file_exists;
using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

kestor_test::ProgramResult kestor(const ScratchDir &dir, const std::vector<std::string> &args)
{
    return run_program(KESTOR_ENGINE, args, dir.path().string());
}

kestor_test::ProgramResult in_shell(const ScratchDir &dir, const std::string &before, std::vector<std::string> args)
{
    args.insert(args.begin(), {"-c", before + "; exec \"$0\" \"$@\"", KESTOR_ENGINE});
    return run_program("/bin/sh", args, dir.path().string());
}

// Groups of count n nested `levels` deep around one exponential element.
std::string nested_counts(int n, int levels)
{
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<element type=\"and\" label=\"G" + std::to_string(i) + "\" count_or=\"" + std::to_string(n) + "\">";
        close += "</element>";
    }
    return "<element type=\"or\" label=\"Root\">" + open +
           "<element type=\"element\" label=\"Cell\"><fail distr=\"exp\" med=\"1000\"/></element>" + close + "</element>";
}

std::string maintained_unit(const std::string &fail, const std::string &repair_time)
{
    return "<maint><item id=\"1\" label=\"crew\" interval=\"0\" detect=\"0\" coming=\"0\" supply=\"0\"/></maint>"
           "<element type=\"or\" label=\"Root\"><element type=\"element\" label=\"Unit\"><fail " +
           fail + "/><maint id=\"1\" repair_time=\"" + repair_time + "\"/></element></element>";
}

}  // namespace

// Three nested counts of 100, each within the per-node bound, would write a
// million copies of the element (over half a gigabyte); refused before any
// of it is built, with the element and the product named. Counts of 10 write
// 1 + 10 (1 + 10 (1 + 10 (1 + 1))) + 1 parts and export.
TEST(BoundedWork, TheMefExportOfNestedCountsIsBounded)
{
    ScratchDir dir;
    write_file(dir.file("bomb.xml"), nested_counts(100, 3));
    const auto refused = kestor(dir, {"--model=bomb.xml", "--export-mef=bomb.mef"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("would write 2020202 events and gates, more than 100000"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("[4] Cell: 1000000 copies (counts 100 x 100 x 100)"), std::string::npos) << refused.err;
    EXPECT_FALSE(file_exists(dir.file("bomb.mef")));

    write_file(dir.file("fine.xml"), nested_counts(10, 3));
    const auto exported = kestor(dir, {"--model=fine.xml", "--export-mef=fine.mef"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string mef = read_file(dir.file("fine.mef"));
    std::size_t events = 0;
    for (std::size_t at = mef.find("<define-basic-event"); at != std::string::npos;
         at = mef.find("<define-basic-event", at + 1))
        ++events;
    EXPECT_EQ(events, 1000u);
}

// A common-cause element of n units writes its count gate, the shared cause,
// the gate over its units and the n units: n + 3 parts. A root over a group
// of 100 copies of such an element of 996 units writes 2 + 100 (1 + 996 + 3)
// = 100,002 parts, refused before any is built (without the shared causes and
// their gates it would be 99,802, within the bound).
TEST(BoundedWork, TheMefExportCountsTheCommonCauseParts)
{
    ScratchDir dir;
    write_file(dir.file("over.xml"),
               "<element type=\"or\" label=\"Root\"><element type=\"or\" label=\"Trains\" count_or=\"100\">"
               "<element type=\"element\" label=\"Valves\" count_vote=\"996\" count_k=\"2\" beta=\"0.1\">"
               "<fail distr=\"exp\" med=\"1000\"/></element></element></element>");
    const auto refused = kestor(dir, {"--model=over.xml", "--export-mef=over.mef"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("would write 100002 events and gates, more than 100000"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(file_exists(dir.file("over.mef")));
}

// Histories that would run for minutes or never end: one experiment on one
// thread each, refused before the first with the element named; no report.
TEST(BoundedWork, SimulationsThatBarelyAdvanceEndWithAnError)
{
    const struct {
        const char *what;
        std::string model;
    } cases[] = {
        {"normal life of mean -1e30, repairs of 1e-30 h", maintained_unit("distr=\"normal\" med=\"-1e30\" dev=\"1\"", "1e-30")},
        {"exponential life of mean 1e-6 h", maintained_unit("distr=\"exp\" med=\"1e-6\"", "1e-6")},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), c.model);
        const auto r = kestor(dir, {"--model=m.xml", "--et=8760", "--dt=876", "--calc=mc", "--mc-runs=1", "--threads=1"});
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find("Monte Carlo: element [1] Unit would fail and be repaired about"), std::string::npos)
            << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("the simulation would not end"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_FALSE(file_exists(dir.file("m.xml.mc.txt"))) << c.what;
    }
}

// 1,024 threads asked for on a machine of fewer cores: the run uses one per
// core, says so once on standard error, and its reports are those of one thread.
TEST(BoundedWork, ThreadsFarAboveTheCoresAreCappedAndSaidOnce)
{
    const int cores = rel::relWorkerPool::cores();
    ASSERT_LT(cores, 1024);
    const std::string model = nested_counts(2, 2);
    ScratchDir one, many;
    write_file(one.file("m.xml"), model);
    write_file(many.file("m.xml"), model);
    const auto single = kestor(one, {"--model=m.xml", "--et=100", "--threads=1"});
    const auto capped = kestor(many, {"--model=m.xml", "--et=100", "--threads=1024"});
    ASSERT_EQ(single.status, 0) << single.err;
    ASSERT_EQ(capped.status, 0) << capped.err;
    EXPECT_EQ(single.err, "");
    const std::string c = std::to_string(cores);
    EXPECT_EQ(capped.err, "--threads=1024: this process may run on " + c + " cores; the run uses " + c + " threads\n");
    EXPECT_EQ(capped.out, single.out);
    EXPECT_EQ(read_file(many.file("m.xml.txt")), read_file(one.file("m.xml.txt")));
    EXPECT_EQ(read_file(many.file("m.xml.3.txt")), read_file(one.file("m.xml.3.txt")));
}

// The Monte Carlo tallies of ten million points on one thread hold 56 bytes
// a point, 534.1 MiB, at once: under an address-space limit of 300 MB the run
// is refused before any report is touched. Plots of a million points keep at
// most 1500 points a curve, and fit.
TEST(BoundedWork, OutputsThatWouldNotFitInMemoryAreRefusedFirst)
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves terabytes of shadow memory at start: no
    // program built with it starts under an address-space limit. The normal
    // build runs this test.
    GTEST_SKIP() << "an address-space limit stops a sanitized engine before it starts";
#endif
    ScratchDir dir;
    write_file(dir.file("m.xml"), nested_counts(1, 1));
    write_file(dir.file("m.xml.txt"), "old report");
    const auto r =
        in_shell(dir, "ulimit -v 300000", {"--model=m.xml", "--et=1e7", "--dt=1", "--calc=mc", "--threads=1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("The outputs of this run would hold about 534.1 MiB in memory at once (3 nodes x 10000000 points)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir.file("m.xml.txt")), "old report");
    EXPECT_FALSE(file_exists(dir.file("m.xml.0.txt")));

    const auto plots = in_shell(dir, "ulimit -v 300000", {"--model=m.xml", "--et=1e6", "--dt=1", "--plot"});
    EXPECT_EQ(plots.status, 0) << plots.err;
    EXPECT_TRUE(file_exists(dir.file("m.xml.2.svg")));
}
