// The Monte Carlo experiments against values known without them: the
// calculation's P(t) where nothing is repaired, renewal-theory availabilities,
// the unavailability of a periodically inspected unit, and stock-outs worked
// out on paper; and the same file whatever the threads.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mc_test_support.h"
#include "rel_worker_pool.h"
#include "model_generator.h"
#include "rel_exception.h"
#include "rel_monte_carlo.h"
#include "rel_monte_carlo_curves.h"
#include "test_support.h"

using kestor_test::McReport;
using kestor_test::McRun;
using kestor_test::simulate;

namespace {

const char *const header = "<?xml version=\"1.0\"?>\n";

// One element with the law and maintenance given as XML attribute text.
std::string single_element(const std::string &fail, const std::string &maint_item, const std::string &element_maint,
                           const std::string &extra = "")
{
    return std::string(header) + "<maint>" + maint_item + "</maint><print/><operation/>\n" +
           "<element type=\"or\" label=\"System\" count_or=\"1\">" + "<element type=\"element\" label=\"Unit\" " +
           extra + " count_or=\"1\"><fail " + fail + "/>" + element_maint + "</element></element>\n";
}

// Groups of every kind, counts by "and" and "or", counts of 0, empty groups,
// and a normal law that has failed at time 0 with probability 0.31.
const char *const hand_model = R"(<?xml version="1.0"?>
<maint/><print/><operation/>
<element type="or" label="Plant" count_or="1">
  <element type="and" label="Redundant pair" count_or="1">
    <element type="element" label="Pump" count_and="3"><fail distr="weibull" med="300" dev="1.7"/></element>
    <element type="or" label="Drive" count_and="2">
      <element type="element" label="Motor" count_or="1"><fail distr="gamma" med="120" dev="2.6"/></element>
      <element type="element" label="Coupling" count_or="2"><fail distr="rayleigh" med="400" dev="0"/></element>
    </element>
    <element type="and" label="Nothing" count_or="1"/>
    <element type="element" label="Absent by and" count_and="0"><fail distr="exp" med="10" dev="0"/></element>
  </element>
  <element type="element" label="Sensor" count_or="1"><fail distr="normal" med="500" dev="1000"/></element>
  <element type="or" label="Empty" count_or="1"/>
  <element type="element" label="Absent by or" count_or="0"><fail distr="exp" med="1" dev="0"/></element>
  <element type="element" label="Valve" count_or="2"><fail distr="exp" med="4000" dev="0"/></element>
</element>
)";

double survival(rel::relModelingLight &model, double t)
{
    double q = 0;
    model.root.cdf_fail_e(q, t, false);
    return 1 - q;
}

}  // namespace

// Nothing is repaired: R(t) and A(t) are both the probability that the system
// has not failed by t, the calculated P(t) of the root. The band is the
// Dvoretzky-Kiefer-Wolfowitz bound on the empirical survival function, which
// holds at every grid point at once (here with probability 1 - 1e-4).
TEST(MonteCarlo, WithoutRepairsBothCurvesAreTheCalculatedSurvival)
{
    std::vector<std::pair<std::string, std::string>> models{{"hand-made", hand_model}};
    for (std::uint32_t seed : {3u, 11u, 2026u}) {
        kestor_bench::ModelShape shape;
        shape.nodes = 60;
        shape.max_depth = 4;
        shape.part_kinds = 12;
        shape.oddities = seed != 11;
        models.emplace_back("generated " + std::to_string(seed), kestor_bench::generate_model(seed, shape));
    }
    const long long n = 20000;
    const double band = std::sqrt(std::log(2 / 1e-4) / (2.0 * n));
    for (const auto &[name, xml] : models) {
        kestor_test::ScratchDir dir;
        rel::relModelingLight model;
        kestor_test::load_model(model, dir.path().string(), xml, true);
        // A grid over which the system goes from new to mostly failed.
        double end = 1;
        while (survival(model, end) > 0.05 && end < 1e12) end *= 2;
        McRun run;
        run.end = end;
        run.step = end / 40;
        run.experiments = n;
        run.no_maint = true;
        const McReport r = simulate(xml, run);
        ASSERT_EQ(r.table.size(), 40u) << name;
        for (const std::vector<double> &row : r.table) {
            const double p = survival(model, row[0]);
            EXPECT_NEAR(row[1], p, band) << name << " t=" << row[0];
            EXPECT_EQ(row[1], row[4]) << name << " t=" << row[0];
            EXPECT_LE(row[2], row[1]);
            EXPECT_GE(row[3], row[1]);
        }
    }
}

// One exponential unit found at once and repaired: an alternating renewal
// process, available MTTF / (MTTF + mean down time) of the time in the long
// run, whatever the law of the down time; the stationary number of failures
// in a window of length W is W / (MTTF + mean down time).
TEST(MonteCarlo, RepairedUnitIsAnAlternatingRenewalProcess)
{
    const struct {
        double detect, coming;
    } cases[] = {{0, 0}, {3, 5}};
    for (const auto &c : cases) {
        const double mttf = 100, mttr = 10;
        const std::string item = "<item id=\"1\" label=\"m\" interval=\"0\" detect=\"" + std::to_string(c.detect) +
                                 "\" coming=\"" + std::to_string(c.coming) + "\" supply=\"0\"/>";
        const std::string xml =
            single_element("distr=\"exp\" med=\"100\" dev=\"0\"", item, "<maint id=\"1\" repair_time=\"10\"/>");
        McRun run;
        run.start = 2000;  // past the start-up of the process
        run.end = 22000;
        run.step = 1000;
        run.experiments = 400;
        const McReport r = simulate(xml, run);
        const double down = c.detect + c.coming + mttr;
        const std::vector<double> &a = r.summary.at("Availability");
        EXPECT_LE(a[1], mttf / (mttf + down)) << c.detect;
        EXPECT_GE(a[2], mttf / (mttf + down)) << c.detect;
        EXPECT_LT(a[2] - a[1], 0.005);
        // The count is a side check: within three standard errors (the 95 %
        // interval's half-width is 1.96 of them).
        const std::vector<double> &f = r.summary.at("System failures");
        EXPECT_NEAR(f[0], 20000 / (mttf + down), (f[2] - f[0]) * 3 / 1.96) << c.detect;
    }
}

// An exponential unit inspected every T hours and renewed at once when found
// failed: every period starts with a working unit, and the mean unavailability
// over a period is 1 - (1 - e^(-lambda T)) / (lambda T).
TEST(MonteCarlo, PeriodicInspectionUnavailability)
{
    const struct {
        double mttf, period;
    } cases[] = {{1000, 200}, {500, 300}};
    for (const auto &c : cases) {
        const std::string item =
            "<item id=\"1\" label=\"m\" interval=\"" + std::to_string(c.period) + "\" detect=\"0\" coming=\"0\" supply=\"0\"/>";
        const std::string xml = single_element("distr=\"exp\" med=\"" + std::to_string(c.mttf) + "\" dev=\"0\"", item,
                                               "<maint id=\"1\" repair_time=\"0\"/>");
        McRun run;
        run.end = 50 * c.period;
        run.step = c.period;
        run.experiments = 2000;
        const McReport r = simulate(xml, run);
        const double lt = c.period / c.mttf;
        const double unavailability = 1 - (1 - std::exp(-lt)) / lt;
        const std::vector<double> &a = r.summary.at("Availability");
        EXPECT_LE(1 - a[2], unavailability) << c.period;
        EXPECT_GE(1 - a[1], unavailability) << c.period;
        // At the inspections themselves the unit has just been renewed.
        for (const std::vector<double> &row : r.table) EXPECT_EQ(row[4], 1) << row[0];
    }
}

// A unit that lives 100 h (a normal law with a spread of 1e-6 h), one spare
// part, parts delivered 250 h after they are used, crew and repair at once.
// On paper: fails at 100, takes the part (delivered again at 350), works at
// once; fails at 200 and waits for the part until 350 (delivered again at
// 600); fails at 450, waits until 600 (again at 850); fails at 700, waits
// until 850 (the next delivery, 1100, is past the end); fails at 950 and
// waits past the end at 1000. Down: 150 + 150 + 150 + 50 = 500 h of 1000.
TEST(MonteCarlo, StockOutWorkedOutOnPaper)
{
    const std::string item = "<item id=\"1\" label=\"m\" interval=\"0\" detect=\"0\" coming=\"0\" supply=\"250\"/>";
    const std::string xml =
        single_element("distr=\"normal\" med=\"100\" dev=\"1e-6\"", item, "<maint id=\"1\" repair_time=\"0\"/>");
    McRun run;
    run.start = 0;
    run.end = 1000;
    run.step = 50;
    run.experiments = 50;
    // Model files hold spare parts only for exponential laws.
    run.adjust = [](rel::relModelingLight &m) { m.root.children[0]->exp_or_spta = 1; };
    const McReport r = simulate(xml, run);
    EXPECT_NEAR(r.summary.at("Availability")[0], 0.5, 1e-6);
    EXPECT_EQ(r.summary.at("System failures")[0], 5);  // 100 (repaired at once), 200, 450, 700, 950
    EXPECT_NEAR(r.summary.at("First system failure")[0], 100, 1e-4);
    EXPECT_EQ(r.summary.at("Experiments with a failure")[0], 50);
    const std::vector<double> &e = r.elements.at(1);  // SPTA, repairs, parts used, waited, mean wait
    EXPECT_EQ(e[0], 1);
    EXPECT_EQ(e[1], 4);     // at 100, 350, 600, 850
    EXPECT_EQ(e[2], 4);     // the same four parts
    EXPECT_EQ(e[3], 0.8);   // 4 of the 5 repairs (200, 450, 700, 950) found no part
    EXPECT_NEAR(e[4], 150, 1e-4);  // the three waits that ended
    // A(t) on the grid: down on [200, 350), [450, 600), [700, 850), [950, 1000).
    for (const std::vector<double> &row : r.table) {
        const double t = row[0];
        if (t == 100 || t == 200 || t == 350 || t == 450 || t == 600 || t == 700 || t == 850 || t == 950) continue;
        const bool down = (t > 200 && t < 350) || (t > 450 && t < 600) || (t > 700 && t < 850) || t > 950;
        EXPECT_EQ(row[4], down ? 0 : 1) << t;
        EXPECT_EQ(row[1], t < 100 ? 1 : 0) << t;
    }
}

// Exponential lives (mean m), one spare, delivery time L, repairs at once.
// After every repair the stock is empty with a part L hours away; the next
// life X ends a cycle of length max(X, L) holding X working hours, and the
// unit waited when X < L. So A = m / (L + m e^(-L/m)), a fraction
// 1 - e^(-L/m) of repairs wait, on average (L - m (1 - e^(-L/m))) / (1 - e^(-L/m)) hours.
TEST(MonteCarlo, StockOutRenewalCycles)
{
    const double m = 100, supply = 50;
    const std::string item = "<item id=\"1\" label=\"m\" interval=\"0\" detect=\"0\" coming=\"0\" supply=\"50\"/>";
    const std::string xml = single_element("distr=\"exp\" med=\"100\" dev=\"0\"", item,
                                           "<maint id=\"1\" repair_time=\"0\"/>", "exp_or_spta=\"1\"");
    McRun run;
    run.start = 1000;
    run.end = 21000;
    run.step = 1000;
    run.experiments = 500;
    const McReport r = simulate(xml, run);
    const double e = std::exp(-supply / m);
    const std::vector<double> &a = r.summary.at("Availability");
    EXPECT_LE(a[1], m / (supply + m * e));
    EXPECT_GE(a[2], m / (supply + m * e));
    // Waits are independent from cycle to cycle: a binomial share of about
    // 500 * 20000 / 110 repairs, within four standard deviations.
    const std::vector<double> &el = r.elements.at(1);
    const double p = 1 - e;
    const double repairs = el[1] * 500;
    EXPECT_NEAR(el[3], p, 4 * std::sqrt(p * (1 - p) / repairs));
    EXPECT_NEAR(el[4], (supply - m * (1 - e)) / p, 0.5);
}

TEST(MonteCarlo, SameSeedSameFileWhateverTheThreads)
{
    const std::string xml = kestor_test::read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml");
    McRun run;
    run.end = 8760;
    run.step = 73;
    run.experiments = 3001;
    run.threads = 1;
    const McReport one = simulate(xml, run);
    run.threads = 2;
    const McReport two = simulate(xml, run);
    run.threads = 5;
    const McReport five = simulate(xml, run);
    EXPECT_TRUE(one.text == two.text);
    EXPECT_TRUE(one.text == five.text);
    run.seed = 2;
    const McReport other = simulate(xml, run);
    EXPECT_FALSE(one.text == other.text);
    EXPECT_EQ(other.summary.at("Seed")[0], 2);
    EXPECT_EQ(other.summary.at("Experiments")[0], 3001);
}

// The threads asked for take part and no others, the calling thread among
// them; never more threads than experiments or cores; none asked for: one per
// core.
TEST(MonteCarlo, ExactlyTheThreadsAskedForSimulate)
{
    const std::string xml = kestor_test::read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml");
    const long long cores = rel::relWorkerPool::cores();
    const struct {
        int threads;
        long long experiments;
        long long expected;
    } cases[] = {{1, 300, 1},
                 {2, 300, std::min(cores, 2LL)},
                 {3, 300, std::min(cores, 3LL)},
                 {5, 2, std::min(cores, 2LL)},
                 {1024, 300, std::min(cores, 300LL)},
                 {0, 300, std::min(cores, 300LL)}};
    for (const auto &c : cases) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + ", experiments " + std::to_string(c.experiments));
        std::mutex mutex;
        std::set<std::thread::id> ids;
        std::vector<int> numbers;
        McRun run;
        run.experiments = c.experiments;
        run.threads = c.threads;
        run.thread_started = [&](int number) {
            std::lock_guard<std::mutex> lock(mutex);
            ids.insert(std::this_thread::get_id());
            numbers.push_back(number);
        };
        simulate(xml, run);
        EXPECT_EQ(static_cast<long long>(ids.size()), c.expected);
        EXPECT_EQ(ids.count(std::this_thread::get_id()), 1u);
        std::sort(numbers.begin(), numbers.end());
        std::vector<int> expected_numbers(static_cast<std::size_t>(c.expected));
        std::iota(expected_numbers.begin(), expected_numbers.end(), 0);
        EXPECT_EQ(numbers, expected_numbers);
    }
}

TEST(MonteCarlo, ModelsAndSettingsItCannotTake)
{
    const std::string now = "<item id=\"1\" label=\"m\" interval=\"0\" detect=\"0\" coming=\"0\" supply=\"0\"/>";
    const struct {
        const char *what;
        std::string xml;
        long long experiments;
        int code;
        const char *detail;
    } cases[] = {
        {"no experiments", single_element("distr=\"exp\" med=\"100\" dev=\"0\"", now, ""), 0, 1, "number of experiments"},
        {"too many units",
         std::string(header) + "<maint/><print/><operation/><element type=\"or\" label=\"S\" count_or=\"100000\">" +
             "<element type=\"element\" label=\"U\" count_or=\"1000\"><fail distr=\"exp\" med=\"1\" dev=\"0\"/>" +
             "</element></element>",
         10, 1, "more than 10000000"},
        {"lives of zero length repaired at once",
         single_element("distr=\"normal\" med=\"-1e6\" dev=\"1\"", now, "<maint id=\"1\" repair_time=\"0\"/>"), 10, 1,
         "element [1] Unit would fail and be repaired about inf times"},
        {"negative scale", single_element("distr=\"weibull\" med=\"-3\" dev=\"2\"", now, ""), 10, 33,
         "element [1] Unit: scale <= 0"},
    };
    for (const auto &c : cases) {
        McRun run;
        run.experiments = c.experiments;
        try {
            simulate(c.xml, run);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const rel::relException &e) {
            EXPECT_EQ(e.getcode(), c.code) << c.what;
            EXPECT_NE(e.getmessage().find(c.detail), std::string::npos) << c.what << ": " << e.getmessage();
        }
    }
}

TEST(MonteCarloCurves, TheTableOfTheReportAsThreeCurves)
{
    const std::string text = "Experiments\t4\n\nt\tR\tR_low\tR_high\tA\tA_low\tA_high\n"
                             "0\t1\t0.5\t1\t1\t0.5\t1\n"
                             "10\t0.75\t0.3\t0.95\t0.5\t0.2\t0.8\n";
    const std::vector<rel::PlotSeries> r = rel::monte_carlo_curves(text, rel::MonteCarloCurve::reliability);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].name, "R(t)");
    EXPECT_EQ(r[0].x, (std::vector<double>{0, 10}));
    EXPECT_EQ(r[0].y, (std::vector<double>{1, 0.75}));
    EXPECT_EQ(r[1].y, (std::vector<double>{0.5, 0.3}));
    EXPECT_EQ(r[2].y, (std::vector<double>{1, 0.95}));
    const std::vector<rel::PlotSeries> a = rel::monte_carlo_curves(text, rel::MonteCarloCurve::availability);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].name, "A(t)");
    EXPECT_EQ(a[1].name, "A(t) low 95 %");
    EXPECT_EQ(a[0].y, (std::vector<double>{1, 0.5}));
    EXPECT_EQ(a[2].y, (std::vector<double>{1, 0.8}));
    EXPECT_TRUE(rel::monte_carlo_curves("no table here\n", rel::MonteCarloCurve::availability).empty());
}
