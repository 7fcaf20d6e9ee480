// The engine with --calc=mc: the calculation's reports and standard output as
// without it, the report on the grid the calculation stepped, the model's
// simplifications applied first, and bad values refused before anything is touched.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mc_test_support.h"
#include "test_support.h"

using kestor_test::read_file;
using kestor_test::ScratchDir;

namespace {

struct EngineRun {
    kestor_test::ProgramResult result;
    std::map<std::string, std::string> files;
};

// Runs the engine on the example model copied into dir (unless already there).
EngineRun run_example(const std::string &dir, const std::vector<std::string> &args)
{
    std::filesystem::create_directories(dir);
    if (!kestor_test::file_exists(dir + "/m.xml"))
        kestor_test::write_file(dir + "/m.xml", read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml"));
    std::vector<std::string> all{"--model=m.xml"};
    all.insert(all.end(), args.begin(), args.end());
    EngineRun r{kestor_test::run_program(KESTOR_ENGINE, all, dir), {}};
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        r.files[entry.path().filename().string()] = read_file(entry.path().string());
    return r;
}

// The rows of a table after its header line, first column only.
std::vector<std::string> first_column_after(const std::string &text, const std::string &header)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (inside && !line.empty()) out.push_back(line.substr(0, line.find('\t')));
        if (line.rfind(header, 0) == 0) inside = true;
    }
    return out;
}

}  // namespace

TEST(EngineMonteCarlo, TheCalculationIsUntouched)
{
    ScratchDir dir;
    const std::vector<std::string> grid{"--et=8760", "--dt=100"};
    std::filesystem::create_directories(dir.file("plain"));
    kestor_test::write_file(dir.file("plain") + "/m.xml.mc.txt", "stale");
    const EngineRun plain = run_example(dir.file("plain"), grid);
    std::vector<std::string> with_mc = grid;
    with_mc.push_back("--calc=mc");
    with_mc.push_back("--mc-runs=500");
    const EngineRun mc = run_example(dir.file("mc"), with_mc);

    ASSERT_EQ(plain.result.status, 0) << plain.result.err;
    ASSERT_EQ(mc.result.status, 0) << mc.result.err;
    // A run without mc removes an old Monte Carlo report and writes none.
    EXPECT_EQ(plain.files.count("m.xml.mc.txt"), 0u);
    ASSERT_EQ(mc.files.count("m.xml.mc.txt"), 1u);
    EXPECT_EQ(mc.files.size(), plain.files.size() + 1);
    for (const auto &[name, text] : plain.files) {
        ASSERT_EQ(mc.files.count(name), 1u) << name;
        EXPECT_TRUE(mc.files.at(name) == text) << name << " differs";
    }
    // Standard output: the same, then the progress lines of the experiments.
    ASSERT_EQ(mc.result.out.compare(0, plain.result.out.size(), plain.result.out), 0);
    const std::string tail = mc.result.out.substr(plain.result.out.size());
    std::string progress;  // one line at every per cent: 5, 10, ... 500 experiments
    for (int done = 5; done <= 500; done += 5) progress += "Monte Carlo experiments:" + std::to_string(done) + " of 500\r";
    EXPECT_EQ(tail, progress + "\n");
    EXPECT_EQ(plain.result.out.find("Monte Carlo"), std::string::npos);
    EXPECT_EQ(mc.result.err, "");

    // The same run again gives the same report, another seed another one.
    const EngineRun again = run_example(dir.file("mc"), with_mc);
    EXPECT_TRUE(again.files.at("m.xml.mc.txt") == mc.files.at("m.xml.mc.txt"));
    with_mc.push_back("--mc-seed=7");
    const EngineRun other = run_example(dir.file("mc"), with_mc);
    EXPECT_FALSE(other.files.at("m.xml.mc.txt") == mc.files.at("m.xml.mc.txt"));
}

// The automatic grid stops where the root saturates: the Monte Carlo table
// has exactly the time points of the element files.
TEST(EngineMonteCarlo, TableOnTheGridTheCalculationStepped)
{
    ScratchDir dir;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--auto=0", "--calc=mc", "--mc-runs=200"},
          std::vector<std::string>{"--st=100", "--et=2000", "--dt=7.5", "--calc=mc", "--mc-runs=200"}}) {
        const EngineRun r = run_example(dir.file(args[0].substr(2, 2)), args);
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        const std::vector<std::string> element_times = first_column_after(r.files.at("m.xml.0.txt"), "t\tp(t)");
        const std::vector<std::string> mc_times = first_column_after(r.files.at("m.xml.mc.txt"), "t\tR\t");
        EXPECT_GT(mc_times.size(), 10u);
        EXPECT_EQ(mc_times, element_times) << args[0];
    }
}

// --calc=nmmc: the maintenance is dropped before the experiments too, so
// nothing is repaired (no element table) and A(t) is R(t).
TEST(EngineMonteCarlo, SimplificationsComeFirst)
{
    ScratchDir dir;
    const EngineRun r = run_example(dir.path().string(), {"--et=8760", "--dt=200", "--calc=nmmc", "--mc-runs=300"});
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const kestor_test::McReport report = kestor_test::parse_mc_report(r.files.at("m.xml.mc.txt"));
    EXPECT_TRUE(report.elements.empty());
    ASSERT_FALSE(report.table.empty());
    for (const std::vector<double> &row : report.table) EXPECT_EQ(row[1], row[4]) << row[0];
}

TEST(EngineMonteCarlo, BadValuesStopBeforeAnyReportIsTouched)
{
    ScratchDir dir;
    for (const char *bad : {"--mc-runs=0", "--mc-runs=ten", "--mc-seed=-3"}) {
        kestor_test::write_file(dir.file("m.xml.txt"), "old report");
        kestor_test::write_file(dir.file("m.xml.mc.txt"), "old mc report");
        const EngineRun r = run_example(dir.path().string(), {"--calc=mc", bad});
        EXPECT_EQ(r.result.status, 2) << bad;
        EXPECT_NE(r.result.err.find(std::string(bad).substr(0, 9)), std::string::npos) << r.result.err;
        EXPECT_EQ(r.files.at("m.xml.txt"), "old report") << bad;
        EXPECT_EQ(r.files.at("m.xml.mc.txt"), "old mc report") << bad;
    }
}
