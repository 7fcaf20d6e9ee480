// The element file of one maintained element with spare parts, report points
// and an operation: every figure of its summary and two grid rows, against
// values worked out by hand from the formulas below.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;

namespace {

// Pump: exponential, mean 100 h (λ = 0.01 /h), one unit with 2 spare parts;
// maintenance period 50 h, detection 2 h, arrival 4 h, supply 10 h; repair 6 h.
// The grid step of 1000 h makes every search end at a point known by hand.
const char *const model = R"xml(<maint><item id="1" label="Round" interval="50" detect="2" coming="4" supply="10"/></maint>
<print><item pt="10" label="P(10)"/><item kogt="20" label="Koaf(20)"/></print>
<operation><item index="1" label="Normal"/></operation>
<element type="or" label="System">
  <element type="element" label="Pump" exp_or_spta="2">
    <fail distr="exp" med="100"/>
    <maint id="1" repair_time="6"/>
    <operation><item index="1" label="Normal"/></operation>
  </element>
</element>)xml";

// With 2 spare parts the element has failed once 2 units have: with a = λt,
// Q(t) = 1 - (1 + a)e^-a (Poisson), so
//   P(1)  = 1.01 e^-0.01                      = 0.9999503321
//   P(Tm) = P(50) = 1.5 e^-0.5                = 0.9097959896
//   P(10) = 1.1 e^-0.1                        = 0.9953211598
// Tlim search at 0, 1000, 2000 ... h: 1 - Q = 11e^-10, 21e^-20, 31e^-30,
// 41e^-40 (1.7e-16: Q is the double just below 1), 51e^-50 (Q rounds to 1),
// and at 6000 h Q repeats above 0.9: Tlim = 6000 h, and
//   MTTF = 1000 (1 + 11e^-10 + 21e^-20 + 31e^-30 + ...) = 1000.4994425 h.
// Tolim (the bare exponential 1 - e^-t/100): 1 at 4000 h and again at 5000 h.
//   MTTR = (repair 6 x 1 unit + arrival 4 + detection 2) x (1 - e^-0.5) = 4.7216321 h
//   MTBF = MTTF + MTTR = 1005.2210746 h
//   Kaf  = MTTF / (MTTF + MTTR + 2 + 4) = 0.9893973411
//   Kspta: ρ = 1 x 0.01 x 10 = 0.1; 1 - ρ² / ((ρ + 1)(2 - 0) + ρ²) = 1 - 0.01/2.21 = 0.9954751131
//   Kaf. = Kaf x Kspta = 0.9849204301;  Kiaf = P(Tm) Kaf. = 0.8960766573;  Kiaf(1) = P(1) Kaf. = 0.9848715112
//   Koaf(20) = P(20) Kaf. = 1.2 e^-0.2 x 0.9849204301 = 0.9676615745
//   MinSPTA = (period / (Tlim / 1 unit)) / (1 - e^-(period/supply)) = (50/6000) / (1 - e^-5) = 0.0083898638
struct Figure {
    const char *label;
    double value;
};
const std::vector<Figure> summary = {
    {"ID", 1},           {"SPTA", 2},           {"LimSPTA", 0},          {"P(1)", 0.9999503321},
    {"P(Tm)", 0.9097959896}, {"Kiaf", 0.8960766573}, {"Kiaf(1)", 0.9848715112}, {"Kaf.", 0.9849204301},
    {"Kaf", 0.9893973411},  {"Kspta", 0.9954751131}, {"MTTF", 1000.4994425},  {"Tlim", 6000},
    {"Tolim", 5000},        {"MTBF", 1005.2210746},  {"MTTR", 4.7216321},     {"Period", 50},
    {"Detect", 2},          {"MTTA", 4},             {"Supply", 10},          {"MinSPTA", 0.0083898638},
    {"P(10)", 0.9953211598}, {"Koaf(20)", 0.9676615745},
};

// Grid rows t, p, q, ω = (Q(t) - Q(t - 1000)) / 1000, λ = ω / p:
//   1000 h: p = 11e^-10 = 4.99399227e-4, ω = Q(1000)/1000 = 9.99500601e-4, λ = 2.00140598
//   2000 h: p = 21e^-20 = 4.32842261e-8, ω = (11e^-10 - 21e^-20)/1000 = 4.99355943e-7, λ = 11.5366726
const std::vector<std::vector<double>> rows = {
    {1000, 4.99399227e-4, 0.999500600773, 9.99500601e-4, 2.00140598},
    {2000, 4.32842261e-8, 0.999999956716, 4.99355943e-7, 11.5366726},
};

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> cells_of(const std::string &line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) out.push_back(cell);
    return out;
}

// The numbers are written with six significant digits.
void expect_written(const std::string &text, double expected, const std::string &what)
{
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    ASSERT_TRUE(end && *end == '\0' && !text.empty()) << what << ": \"" << text << "\"";
    EXPECT_LE(std::fabs(v - expected), 5e-6 * std::fabs(expected)) << what << ": " << text << " against " << expected;
}

}  // namespace

TEST(ElementFile, SummaryAndRowsOfAMaintainedElementWithSpareParts)
{
    ScratchDir dir;
    kestor_test::write_file(dir.file("m.xml"), model);
    const auto run = run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=3000", "--dt=1000"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(read_file(dir.file("m.xml.1.txt")));

    for (const Figure &f : summary) {
        const std::string head = std::string(f.label) + "\t";
        int found = 0;
        for (const std::string &line : lines) {
            if (line.rfind(head, 0) != 0) continue;
            ++found;
            expect_written(line.substr(head.size()), f.value, f.label);
        }
        EXPECT_EQ(found, 1) << f.label;
    }
    for (const char *line : {"PID\t0 (System or)", "Type\telement", "Label\tPump", "Prob.\texp(100,0)", "Maint.\tRound",
                             "OID\t1 (Normal)"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;

    // The column heads, then one row per grid point: 0, 1000 and 2000 h.
    const auto head = std::find(lines.begin(), lines.end(), "t\tp(t)\tq(t)\t\xCF\x89(t)\t\xCE\xBB(t)");
    ASSERT_NE(head, lines.end());
    ASSERT_EQ(lines.end() - head, 4);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string &line = *(head + 2 + static_cast<std::ptrdiff_t>(r));
        ASSERT_EQ(line.back(), '\t') << line;  // every cell is followed by the separator
        const std::vector<std::string> cells = cells_of(line);
        ASSERT_EQ(cells.size(), 5u) << line;
        for (std::size_t c = 0; c < cells.size(); ++c)
            expect_written(cells[c], rows[r][c], "row " + std::to_string(r + 2) + " cell " + std::to_string(c));
    }
}
