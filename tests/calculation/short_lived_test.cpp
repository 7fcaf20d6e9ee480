// Elements whose survival probability falls below the smallest double: their
// failure probability is 1, and no search, table or grid stops early because of them.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "rel_modeling_light.h"
#include "test_support.h"

using namespace rel;
using kestor_test::read_file;
using kestor_test::ScratchDir;
using kestor_test::StdoutCapture;

namespace {

relBaseLight *element(const char *label, rel_type_probability kind, double med, double dev)
{
    return new relBaseLight(label, relDistrElement(kind, med, dev));
}

// A redundant pair: a short-lived element beside a long-lived one.
void build_pair(relModelingLight &m, double fast_mean, relBaseLight *slow)
{
    m.root.type = rel_type_and;
    m.root.label = "Pair";
    m.root.add(element("Short", rel_distr_exp, fast_mean, 0));
    m.root.add(slow);
}

int count_rows(const std::string &element_file)
{
    const std::string rows = element_file.substr(element_file.find("\u03bb(t)\n") + 6);
    return static_cast<int>(std::count(rows.begin(), rows.end(), '\n'));
}

}  // namespace

TEST(ShortLivedTest, FixedGridRunIsComplete)
{
    ScratchDir dir;
    kestor_test::write_file(dir.file("pair.xml"), R"(<element type="and" label="Pair">
  <element type="element" label="Short"><fail distr="exp" med="2"/></element>
  <element type="element" label="Motor"><fail distr="weibull" med="5000" dev="2"/></element>
</element>)");
    relModelingLight m;
    m.model_file = dir.file("pair.xml");
    m.load_model_e();
    m.end_time = 2000;
    m.delta_time = 10;
    m.open_outfile("\t");
    StdoutCapture out;
    m.modeling_e(false);
    out.take();

    const std::string report = read_file(dir.file("pair.xml.txt"));
    // The short-lived element's row is there, with P(720) and P(2160) of 0.
    EXPECT_NE(report.find("1\t0\t \t \t0.6065\t0.0000\t0.0000\t"), std::string::npos) << report;
    EXPECT_NE(report.find("Maintenance model:"), std::string::npos);
    // The pair lives about as long as the motor: 5000 * Gamma(1.5) = 4431 h.
    const double motor_mttf = 5000 * std::tgamma(1.5);
    EXPECT_NEAR(m.root.mttf, motor_mttf, 20);
    EXPECT_EQ(m.root.tlim, m.root.children[1]->tlim);
    // Every grid point 0 .. 1990 is in every element file.
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ(count_rows(read_file(dir.file("pair.xml." + std::to_string(i) + ".txt"))), 200) << i;
}

TEST(ShortLivedTest, EndTimeSearchReachesTheSlowElement)
{
    relModelingLight m;
    build_pair(m, 0.001, element("Slow", rel_distr_exp, 100, 0));
    double end = 1.0, delta = 0.01;
    StdoutCapture out;
    m.find_fail_end_time_e(end, delta);
    out.take();
    // The grid stretches by 10 % per attempt until the slow element saturates
    // (its Q stops changing near 37 means).
    EXPECT_GT(end, 3000);
    EXPECT_LT(end, 4500);
    EXPECT_NEAR(delta, end / 100, 1e-9 * end);
}

TEST(ShortLivedTest, SearchesStopWhenNothingCanChange)
{
    // A count of 0 "or" copies never fails: the end-time search ends as soon
    // as its element has certainly failed instead of stretching without end.
    relModelingLight m;
    m.root.type = rel_type_or;
    relBaseLight *e = element("Never", rel_distr_exp, 1, 0);
    e->count = 0;
    m.root.add(e);
    double end = 1.0, delta = 0.01;
    StdoutCapture out;
    m.find_fail_end_time_e(end, delta);
    out.take();
    EXPECT_GT(end, 30);
    EXPECT_LT(end, 100);
}
