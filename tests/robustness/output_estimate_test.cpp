// The estimate of every output of a run, made before anything is touched,
// measured against the files a real run writes: never below them, and not
// so far above that a run that fits would be refused (within three times).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_modeling_light.h"
#include "rel_output_estimate.h"
#include "rel_report_room.h"
#include "test_support.h"

using kestor_test::run_program;
using kestor_test::ScratchDir;
namespace fs = std::filesystem;

namespace {

// Bytes of the files "m.xml.<n><suffix>" in dir, n a node number.
double numbered_bytes(const ScratchDir &dir, const std::string &suffix)
{
    double total = 0;
    for (const auto &entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= 6 + suffix.size() || name.rfind("m.xml.", 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string middle = name.substr(6, name.size() - 6 - suffix.size());
        if (middle.find_first_not_of("0123456789") == std::string::npos) total += static_cast<double>(entry.file_size());
    }
    return total;
}

double size_of(const ScratchDir &dir, const std::string &name) { return static_cast<double>(fs::file_size(dir.file(name))); }

void expect_close_above(double estimate, double actual, const std::string &what)
{
    EXPECT_GT(actual, 0) << what;
    EXPECT_GE(estimate, actual) << what;
    EXPECT_LE(estimate, 3 * actual) << what;
}

}  // namespace

TEST(OutputEstimate, EveryOutputOfARealRunIsWithinItsEstimate)
{
    const struct {
        const char *what;
        const char *example;
        double start, end, step;
    } cases[] = {
        {"pumping station, a year by the hour", "pumping_station", 0, 8760, 1},
        {"pumping station from 10^6 h on: wider times", "pumping_station", 1e6, 1e6 + 2000, 1},
        {"series-parallel, fractions of an hour", "series_parallel", 0, 300, 0.125},
        {"spare parts", "spare_parts", 0, 5000, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        fs::copy_file(std::string(KESTOR_SOURCE_DIR) + "/examples/" + c.example + ".xml", dir.file("m.xml"));
        char grid[128];
        std::snprintf(grid, sizeof grid, "--st=%.17g --et=%.17g --dt=%.17g", c.start, c.end, c.step);
        const std::string st = grid;
        std::vector<std::string> args = {"--model=m.xml", "--report=xl", "--importance=10,100,1000",
                                         "--calc=mc",     "--mc-runs=20", "--plot"};
        for (std::size_t from = 0; from < st.size();) {
            const std::size_t space = st.find(' ', from);
            args.push_back(st.substr(from, space == std::string::npos ? std::string::npos : space - from));
            from = space == std::string::npos ? st.size() : space + 1;
        }
        const auto r = run_program(KESTOR_ENGINE, args, dir.path().string());
        ASSERT_EQ(r.status, 0) << r.err;

        rel::relModelingLight model;
        model.model_file = dir.file("m.xml");
        model.load_model_e();
        rel::relRunOutputs outputs;
        outputs.xml_report = true;
        outputs.importance_times = 3;
        outputs.monte_carlo = true;
        outputs.plots = true;
        const double points = rel::grid_points(c.start, c.end, c.step);
        const rel::relOutputEstimate e = rel::estimate_outputs(model, points, c.end, outputs);

        expect_close_above(e.element_files, numbered_bytes(dir, ".txt"), "element files");
        expect_close_above(e.main_report, size_of(dir, "m.xml.txt"), "main report");
        expect_close_above(e.xml_report, size_of(dir, "m.xml.report.xml"), "XML report");
        expect_close_above(e.importance, size_of(dir, "m.xml.importance.txt"),
                           "importance report");
        expect_close_above(e.monte_carlo, size_of(dir, "m.xml.mc.txt"), "Monte Carlo report");
        expect_close_above(e.plots, numbered_bytes(dir, ".svg"), "plots");
        // The XML report's points wait on disk, 16 bytes each, until it is written.
        EXPECT_DOUBLE_EQ(e.xml_waiting, 16 * points * static_cast<double>(rel::count_nodes(model)));
    }
}

// The HTML report holds every label several times over, and escaping makes a
// '"' six bytes: the estimate is an upper bound of the document all the same.
TEST(OutputEstimate, TheHtmlReportOfLabelsOfQuotesIsWithinItsEstimate)
{
    ScratchDir dir;
    std::string quotes;
    for (int i = 0; i < 16 * 1024; ++i) quotes += "&quot;";
    kestor_test::write_file(dir.file("m.xml"),
                            "<?xml version=\"1.0\"?>\n<element type=\"or\" label=\"" + quotes +
                                "\"><element type=\"element\" label=\"" + quotes +
                                "\"><fail distr=\"exp\" med=\"1000\"/></element><element type=\"element\" label=\"" +
                                quotes + "\"><fail distr=\"exp\" med=\"100\"/></element></element>\n");
    const auto r = run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=10", "--dt=1", "--html", "--importance=1,2,3,4,5"},
                               dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    rel::relModelingLight model;
    model.model_file = dir.file("m.xml");
    model.load_model_e();
    rel::relRunOutputs outputs;
    outputs.html = true;
    outputs.importance_times = 5;
    const rel::relOutputEstimate e = rel::estimate_outputs(model, rel::grid_points(0, 10, 1), 10, outputs);
    expect_close_above(e.html, size_of(dir, "m.xml.report.html"), "HTML report");
}

// What the HTML report keeps in memory (here the importance rows of many
// times) is judged before anything is touched: a run that could not hold it
// is refused, and the reports of the run before stay.
TEST(OutputEstimate, AnHtmlReportTooLargeForMemoryIsRefusedBeforeAnythingIsRemoved)
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves terabytes of shadow memory at start: no
    // engine of that build starts under an address-space limit.
    GTEST_SKIP() << "an address-space limit stops the sanitizer's runtime first";
#endif
    ScratchDir dir;
    std::string elements;
    for (int i = 0; i < 1000; ++i) elements += "<element type=\"element\"><fail distr=\"exp\" med=\"1000\"/></element>";
    kestor_test::write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n<element type=\"or\">" + elements + "</element>\n");
    std::string times = "--importance=1";
    for (int t = 2; t <= 4000; ++t) times += "," + std::to_string(t);
    for (const char *old : {"m.xml.txt", "m.xml.0.txt", "m.xml.report.html", "m.xml.importance.txt"})
        kestor_test::write_file(dir.file(old), "the run before\n");
    // About 2 GB of importance rows against an address space of 1 GiB.
    const auto r = run_program("/bin/sh", {"-c", "ulimit -v 1048576; exec \"$0\" \"$@\"", KESTOR_ENGINE, "--model=m.xml",
                                           "--et=5000", "--dt=1", "--html", times},
                               dir.path().string());
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("in memory at once"), std::string::npos) << r.err;
    for (const char *old : {"m.xml.txt", "m.xml.0.txt", "m.xml.report.html", "m.xml.importance.txt"})
        EXPECT_EQ(kestor_test::read_file(dir.file(old)), "the run before\n") << old;
}
