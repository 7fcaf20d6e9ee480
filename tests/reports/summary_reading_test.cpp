// The figures the editor's Summary page reads back: a line of an element
// file's summary block, and the summary of a Monte Carlo report.
#include <gtest/gtest.h>

#include "rel_report_reading.h"

namespace {

const char *const element_text =
    "ID\t0\nType\tor\nLabel\tStation\n\nP(1)\t0.99\nMTTF\t1200 (not reached: step bound; a lower bound)\n"
    "Tlim\t5000\n\nt\tp(t)\tq(t)\tw(t)\tl(t)\n0\t1\t0\tnan\tnan\n10\t0.9\t0.1\t0.01\t0.0105\n";

// The layout of a Monte Carlo report: settings, the two figures with their
// intervals, the first failure, a table per maintained element, the curves.
const char *const monte_carlo_text =
    "Monte Carlo experiments\nExperiments\t10000\nSeed\t7\nStart\t0\nEnd\t8760\nEvents\t127231\n\n"
    "\tmean\tlow 95%\thigh 95%\nAvailability\t0.936528276\t0.933595244\t0.939461308\n"
    "System failures\t0.2291\t0.220372524\t0.237827476\n\nFirst system failure\t4561.56949\n"
    "Experiments with a failure\t2183\n\n"
    "Element\tLabel\tSPTA\tRepairs\tSpare parts used\tWaited for a part\tMean wait for a part\n"
    "3\tMotor\t2\t0.4344\t0.4344\t0\t-\n\n"
    "t\tR\tR_low\tR_high\tA\tA_low\tA_high\n0\t1\t0.99\t1\t1\t0.99\t1\n";

}  // namespace

TEST(SummaryReading, ElementSummaryLinesAsWritten)
{
    const rel::ElementReport r = rel::parse_element_report(element_text, "\t");
    EXPECT_EQ(rel::summary_value(r, "Label"), "Station");
    EXPECT_EQ(rel::summary_value(r, "P(1)"), "0.99");
    // A figure marked as a lower bound keeps its mark.
    EXPECT_EQ(rel::summary_value(r, "MTTF"), "1200 (not reached: step bound; a lower bound)");
    // Lines the block lacks (no maintenance: no MTBF) and the rows' header are no summary lines.
    EXPECT_EQ(rel::summary_value(r, "MTBF"), std::nullopt);
    EXPECT_EQ(rel::summary_value(r, "t"), std::nullopt);
}

TEST(SummaryReading, MonteCarloSummaryWithItsIntervals)
{
    const rel::MonteCarloSummary s = rel::monte_carlo_summary(monte_carlo_text);
    EXPECT_EQ(s.experiments, 10000);
    EXPECT_EQ(s.seed, 7);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.end, 8760);
    ASSERT_TRUE(s.availability);
    EXPECT_EQ(s.availability->mean, 0.936528276);
    EXPECT_EQ(s.availability->low, 0.933595244);
    EXPECT_EQ(s.availability->high, 0.939461308);
    ASSERT_TRUE(s.system_failures);
    EXPECT_EQ(s.system_failures->mean, 0.2291);
    EXPECT_EQ(s.system_failures->low, 0.220372524);
    EXPECT_EQ(s.system_failures->high, 0.237827476);

    // A text that is no such report gives nothing.
    const rel::MonteCarloSummary none = rel::monte_carlo_summary("main report\nAvailability\tmany\tsome\tall\n");
    EXPECT_FALSE(none.experiments);
    EXPECT_FALSE(none.availability);
    EXPECT_FALSE(none.system_failures);
}
