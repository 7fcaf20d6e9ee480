// Searches for Tlim and MTTF that long stocks of spare parts and large gamma
// shapes make long: they reach their figures within bounded work, or the
// figures are given as the law's mean or marked as lower bounds, never a
// figure cut short printed as a result.
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

// A root holding one element "e" with the given attributes and law, served by a crew.
std::string unit(const std::string &attributes, const std::string &law)
{
    return R"(<maint><item id="1" label="m" interval="100" detect="1" coming="1" supply="10"/></maint>)"
           R"(<element type="or" label="Root"><element type="element" label="e" )" +
           attributes + R"(><maint id="1" repair_time="1"/><fail )" + law + "/></element></element>";
}

// The text after "name<tab>" on its line of an element file.
std::string figure(const std::string &element_file, const std::string &name)
{
    const std::size_t at = element_file.find("\n" + name + "\t");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 2;
    return element_file.substr(from, element_file.find('\n', from) - from);
}

struct CutRun {
    kestor_test::ProgramResult result;
    std::string root, element;  // the element files of the root and of "e"
};

// A run of the engine's fast evaluation, or of its reference evaluation.
CutRun run(const std::string &model, const char *evaluation = "fast")
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), model);
    CutRun r;
    r.result = run_program("/usr/bin/env",
                           {std::string("KESTOR_EVALUATION=") + evaluation, "/usr/bin/timeout", "120", KESTOR_ENGINE,
                            "--model=m.xml", "--et=5"},
                           dir.path().string());
    r.root = read_file(dir.file("m.xml.0.txt"));
    r.element = read_file(dir.file("m.xml.1.txt"));
    return r;
}

}  // namespace

TEST(CutSearches, LongStocksAndLargeShapesReachTheirMean)
{
    // Three units of mean life 2,000 h drawing on 1,000 spare parts: the
    // 1,000th failure of a Poisson stream of rate 3 / 2,000 h, mean
    // 1000 x 2000 / 3 = 666,667 h. Gamma shape 2,000, scale 100 h: mean
    // 2000 x 100 = 200,000 h. The search sums P over steps of 1 h from 0,
    // which adds half a step to the mean.
    const struct {
        std::string model;
        double mean;
    } cases[] = {
        {unit(R"(count_or="3" exp_or_spta="1000" min_spta="5")", R"(distr="exp" med="2000" dev="0")"), 2000.0 * 1000 / 3},
        {unit("", R"(distr="gamma" med="100" dev="2000")"), 200000},
    };
    for (const auto &c : cases) {
        const CutRun r = run(c.model);
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        EXPECT_NEAR(std::stod(figure(r.element, "MTTF")), c.mean, 0.5 + 1e-5 * c.mean) << figure(r.element, "MTTF");
        EXPECT_NEAR(std::stod(figure(r.root, "MTTF")), c.mean, 0.5 + 1e-5 * c.mean) << figure(r.root, "MTTF");
        EXPECT_EQ(r.element.find("not reached"), std::string::npos);
        // The rows after the first (whose rates at t = 0 have no earlier point) are numbers.
        EXPECT_EQ(r.element.find("nan", r.element.find("\n1\t", r.element.find("\nt\tp(t)"))), std::string::npos);
        EXPECT_EQ(r.result.err.find("Warning"), std::string::npos) << r.result.err;
    }
}

TEST(CutSearches, UnreachableFiguresAreTheLawsMeanOrMarkedAsLowerBounds)
{
    // The largest stock: mean 2147483647 x 2000 / 3 h = 1.43166e12 h;
    // gamma shape one billion, scale 1000 h: mean 1e12 h. No search of steps
    // of 1 h gets there: Tlim and the root's MTTF are lower bounds.
    const struct {
        std::string model;
        const char *mttf;
        bool with_reference;  // the reference evaluation's gamma sums take half a minute here
    } cases[] = {
        {unit(R"(count_or="3" exp_or_spta="2147483647" min_spta="5")", R"(distr="exp" med="2000" dev="0")"), "1.43166e+12",
         true},
        {unit("", R"(distr="gamma" med="1000" dev="1e9")"), "1e+12", false},
    };
    for (const auto &c : cases) {
        const CutRun r = run(c.model);
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        EXPECT_EQ(figure(r.element, "MTTF"), c.mttf);
        EXPECT_NE(figure(r.element, "Tlim").find(" (not reached: work limit reached; a lower bound)"), std::string::npos)
            << figure(r.element, "Tlim");
        EXPECT_NE(figure(r.root, "MTTF").find(" (not reached: work limit reached; a lower bound)"), std::string::npos)
            << figure(r.root, "MTTF");
        EXPECT_NE(r.result.err.find("Warning: [0] Root: search stopped at t="), std::string::npos) << r.result.err;
        EXPECT_NE(r.result.err.find("Tlim and MTTF in the reports are lower bounds"), std::string::npos) << r.result.err;
        EXPECT_NE(r.result.err.find("[1] e: search stopped"), std::string::npos) << r.result.err;

        // Both evaluations cut at the same point and mark the same figures.
        if (!c.with_reference) continue;
        const CutRun reference = run(c.model, "reference");
        EXPECT_EQ(reference.element, r.element);
        EXPECT_EQ(reference.root, r.root);
        EXPECT_EQ(reference.result.err, r.result.err);
    }
}

TEST(CutSearches, TheXmlReportGivesTheReasonOnTheFiguresNotReached)
{
    // The largest stock again: the element's MTTF is the law's mean (no mark),
    // its Tlim and the root's Tlim and MTTF are lower bounds.
    ScratchDir dir;
    write_file(dir.file("m.xml"),
               unit(R"(count_or="3" exp_or_spta="2147483647" min_spta="5")", R"(distr="exp" med="2000" dev="0")"));
    const auto r = run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=5", "--report=xl"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string xml = read_file(dir.file("m.xml.report.xml"));
    const std::size_t table = xml.find("<calculation-table");
    ASSERT_NE(table, std::string::npos);
    const auto row = [&](const std::string &start) {
        const std::size_t at = xml.find(start, table);
        return at == std::string::npos ? std::string() : xml.substr(at, xml.find('>', at) - at);
    };
    const std::string calc_root = row("<row id=\"0\""), calc_element = row("<row id=\"1\"");
    ASSERT_FALSE(calc_root.empty());
    ASSERT_FALSE(calc_element.empty());
    EXPECT_NE(calc_root.find("tlim-not-reached=\"work limit reached\""), std::string::npos) << calc_root;
    EXPECT_NE(calc_root.find("mttf-not-reached=\"work limit reached\""), std::string::npos) << calc_root;
    EXPECT_NE(calc_element.find("tlim-not-reached=\"work limit reached\""), std::string::npos) << calc_element;
    EXPECT_EQ(calc_element.find("mttf-not-reached"), std::string::npos) << calc_element;
    // Every node's summary says the same.
    std::size_t summaries = 0;
    for (std::size_t at = xml.find("<summary"); at != std::string::npos; at = xml.find("<summary", at + 1)) {
        const std::string s = xml.substr(at, xml.find('>', at) - at);
        EXPECT_NE(s.find("tlim-not-reached=\"work limit reached\""), std::string::npos) << s;
        ++summaries;
    }
    EXPECT_EQ(summaries, 2u);
}

TEST(CutSearches, AVoteOfThousandsIsCutByItsWork)
{
    // 2,000 units of mean life 5,000 h voted 1,000: every point adds each
    // unit to 1,000 running counts, 2e6 terms, so the root's search stops
    // after 1e9 / 2e6 = 500 steps of 1 h, where no more than a tenth of the
    // units have failed and Q is still 0 (it saturates only thousands of
    // hours later). The units' own searches end by their law.
    std::string units;
    for (int i = 0; i < 2000; ++i) units += R"(<element type="element" label="u"><fail distr="exp" med="5000" dev="0"/></element>)";
    const CutRun r = run(R"(<element type="vote" label="Root" k="1000">)" + units + "</element>");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(figure(r.root, "Tlim"), "500 (not reached: work limit reached; a lower bound)");
    EXPECT_NE(figure(r.root, "MTTF").find(" (not reached: work limit reached; a lower bound)"), std::string::npos)
        << figure(r.root, "MTTF");
    EXPECT_NE(r.result.out.find("Search of [0] stopped at t:"), std::string::npos);
    EXPECT_EQ(figure(r.element, "Tlim").find("not reached"), std::string::npos) << figure(r.element, "Tlim");
}
