// Minimal cut sets of the root: hand-made trees (a single point of failure,
// a vote group, a common cause), the limits and refusals, and random fault
// trees with shared events and "atleast" gates, and the analyser's shipped
// trees, against the reference analyser's products and their probabilities.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exchange_test_util.h"
#include "rel_cut_set_report.h"
#include "rel_cut_sets.h"
#include "rel_exception.h"
#include "rel_importance_report.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using namespace kestor_exchange_test;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

using LabelSet = std::set<std::string>;

// Builds a one-unit element ("count_or" 1) whose failure law is the constant probability p.
// std::to_string writes p with six decimals, so 0.19 becomes "0.190000"; a p below 0.0000005 would
// be written as zero.
std::string fixed(const std::string &label, double p)
{
    return "<element type=\"element\" label=\"" + label + "\" count_or=\"1\"><fail distr=\"fixed\" p=\"" +
           std::to_string(p) + "\" /></element>";
}
// Wraps child element text, built beforehand, in an element of the given type. extra is pasted raw
// into the start tag, so it must begin with a space, as in " k=\"2\"".
std::string group(const std::string &type, const std::string &label, const std::string &children,
                  const std::string &extra = "")
{
    return "<element type=\"" + type + "\" label=\"" + label + "\" count_or=\"1\"" + extra + ">" + children +
           "</element>";
}

// Maps a set's event indices to labels through sets.events, so a set compares by its names
// whatever the index order. Two events with the same label would collapse into one entry.
LabelSet labels(const rel::relCutSets &sets, const rel::relCutSet &s)
{
    LabelSet l;
    for (const int e : s.events) l.insert(rel::event_label(sets.events[static_cast<std::size_t>(e)]));
    return l;
}

// One set a test expects, given as its event labels and its probability.
struct Expected {
    LabelSet events;
    double probability;
};

// The sets of the tree at t = 1, in the order they are listed.
rel::relCutSets cut_sets_of(rel::relModelingLight &m, const std::string &tree, const rel::relCutSetLimits &limits = {})
{
    // The caller owns m, and the tree is loaded into it as one text after an XML declaration. The
    // sets are then made from m.root at t = 1, with default limits unless the caller gives some.
    m.load_model_text_e("<?xml version=\"1.0\"?>\n" + tree);
    return rel::minimal_cut_sets_e(m.root, 1, limits);
}

void expect_sets(const rel::relCutSets &sets, const std::vector<Expected> &expected, const std::string &what)
{
    // The ASSERT returns early when the counts differ, so the loop below never indexes past either
    // vector.
    ASSERT_EQ(sets.sets.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Sets are compared by position, so the expected vector also fixes the listing order. In
        // these cases that order is falling probability: for the vote group, B,C is 0.2 x 0.3 =
        // 0.06, then A,C is 0.03, then A,B is 0.02.
        EXPECT_EQ(labels(sets, sets.sets[i]), expected[i].events) << what << " set " << i;
        // The tolerance is absolute: products of constant probabilities must come back nearly
        // exactly.
        EXPECT_NEAR(sets.sets[i].probability, expected[i].probability, 1e-15) << what << " set " << i;
    }
}

// Pump A and B in parallel, in series with the controller C.
const std::string single_point = group("or", "Plant", group("and", "Pumps", fixed("A", 0.1) + fixed("B", 0.2)) +
                                                          fixed("C", 0.01));

}  // namespace

TEST(CutSets, HandTrees)
{
    struct Case {
        std::string what;
        std::string tree;
        std::vector<Expected> sets;
    };
    // In the voted-unit case every pair is 0.5 x 0.5 = 0.25. With probabilities tied, the expected
    // order #1#2, #1#3, #2#3 is the one the listing must keep.
    const Case cases[] = {
        {"single point of failure", single_point, {{{"A", "B"}, 0.02}, {{"C"}, 0.01}}},
        {"2 out of 3", group("vote", "2oo3", fixed("A", 0.1) + fixed("B", 0.2) + fixed("C", 0.3), " k=\"2\""),
         {{{"B", "C"}, 0.06}, {{"A", "C"}, 0.03}, {{"A", "B"}, 0.02}}},
        // p = 0.19, beta 1/2: both parts survive sqrt(0.81) = 0.9, so the
        // common cause and each unit's own failure are 0.1.
        {"common cause of two units",
         "<element type=\"element\" label=\"Pump\" count_and=\"2\" beta=\"0.5\"><fail distr=\"fixed\" p=\"0.19\" />"
         "</element>",
         {{{"Pump common cause"}, 0.1}, {{"Pump #1", "Pump #2"}, 0.01}}},
        {"2 of 3 voted units", "<element type=\"element\" label=\"Fan\" count_vote=\"3\" count_k=\"2\">"
                               "<fail distr=\"fixed\" p=\"0.5\" /></element>",
         {{{"Fan #1", "Fan #2"}, 0.25}, {{"Fan #1", "Fan #3"}, 0.25}, {{"Fan #2", "Fan #3"}, 0.25}}},
    };
    for (const Case &c : cases) {
        // A fresh model for each case, so nothing of an earlier tree is left in it.
        rel::relModelingLight m;
        expect_sets(cut_sets_of(m, c.tree), c.sets, c.what);
    }
}

TEST(CutSets, OrderLimitAndCutOff)
{
    struct Case {
        int order;
        double cut_off;
        std::vector<Expected> sets;
    };
    // The single_point tree has {A,B} at 0.02 and {C} at 0.01. Order 1 keeps only the one-event
    // set. Order 0 with cut-off 0.015 drops {C} (0.01 < 0.015) yet keeps an order-2 set, so order
    // 0 sets no order limit. Order 2 with cut-off 0.01 keeps both.
    const Case cases[] = {
        {1, 0, {{{"C"}, 0.01}}},
        {0, 0.015, {{{"A", "B"}, 0.02}}},
        {2, 0.01, {{{"A", "B"}, 0.02}, {{"C"}, 0.01}}},  // at the cut-off itself a set stays
    };
    for (const Case &c : cases) {
        rel::relModelingLight m;
        rel::relCutSetLimits limits;
        limits.order = c.order;
        limits.cut_off = c.cut_off;
        // The message names both limits, so a failing case can be told apart.
        expect_sets(cut_sets_of(m, single_point, limits), c.sets,
                    "order " + std::to_string(c.order) + " cut-off " + std::to_string(c.cut_off));
    }
}

TEST(CutSets, ReportText)
{
    rel::relModelingLight m;
    // The common-cause pair of the hand trees: 0.1 for the common cause, 0.01 for both units. Each
    // share is its probability over the rare-event sum 0.11: 0.1 / 0.11 = 0.909091 and 0.01 / 0.11
    // = 0.0909091. The 0.109 passed in is printed as Exact Q just as given.
    const rel::relCutSets sets = cut_sets_of(m, "<element type=\"element\" label=\"Pump\" count_and=\"2\" beta=\"0.5\">"
                                                "<fail distr=\"fixed\" p=\"0.19\" /></element>");
    // Exact Q = 0.1 + 0.9 x 0.01; shares of the sum 0.11.
    EXPECT_EQ(rel::cut_set_report_text(sets, 0.109), "Cut sets\t2\nOrder 1\t1\nOrder 2\t1\nRare-event sum\t0.11\n"
                                                     "Exact Q\t0.109\nRank\tOrder\tProbability\tShare\tEvents\n"
                                                     "1\t1\t0.1\t0.909091\tPump common cause\n"
                                                     "2\t2\t0.01\t0.0909091\tPump #1\tPump #2\n");
}

TEST(CutSets, Refusals)
{
    rel::relModelingLight m;
    // A tree holding a "not" group must throw run_refused, with the group's label in quotes and
    // "prime implicants" in the message. Reaching ADD_FAILURE means the tree was accepted.
    try {
        cut_sets_of(m, group("or", "Top", group("not", "Not A", fixed("A", 0.1)) + fixed("B", 0.2)));
        ADD_FAILURE() << "a tree with a not group was accepted";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.error(), rel::relError::run_refused);
        EXPECT_NE(e.getmessage().find("\"Not A\""), std::string::npos) << e.getmessage();
        EXPECT_NE(e.getmessage().find("prime implicants"), std::string::npos) << e.getmessage();
    }
    // Four trains of ten parts: 10^4 sets of order 4.
    std::string trains;
    // Labels run P00 to P39. Any one part from each of the four "or" trains fails the "and", so
    // there are 10 x 10 x 10 x 10 = 10^4 minimal sets, all of order 4.
    for (int i = 0; i < 4; ++i) {
        std::string parts;
        for (int j = 0; j < 10; ++j) parts += fixed("P" + std::to_string(i) + std::to_string(j), 0.1);
        trains += group("or", "Train " + std::to_string(i), parts);
    }
    const std::string tree = group("and", "Trains", trains);
    rel::relCutSetLimits limits;
    // The 10^4 sets exceed max_products 2000, so the run must be refused with the limit in the
    // message.
    limits.max_products = 2000;
    try {
        cut_sets_of(m, tree, limits);
        ADD_FAILURE() << "10^4 sets were made beyond a limit of 2000";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.error(), rel::relError::run_refused);
        EXPECT_NE(e.getmessage().find("more than 2000 sets"), std::string::npos) << e.getmessage();
    }
    // The order limit drops the sets of order 4 as they are made: they are not counted.
    limits.order = 3;
    // Every set holds one part of each train, so order 3 leaves nothing. The result is an empty
    // list rather than a refusal, although max_products is still 2000.
    EXPECT_TRUE(cut_sets_of(m, tree, limits).sets.empty());
    // 500 of 1000 voted units: far more choices than sets allowed, refused
    // before any is made; none within an order limit of 3.
    const std::string voted = "<element type=\"element\" label=\"Cell\" count_vote=\"1000\" count_k=\"500\">"
                              "<fail distr=\"fixed\" p=\"0.5\" /></element>";
    // With default limits the 500-of-1000 vote must throw; only the exception type is checked.
    EXPECT_THROW(cut_sets_of(m, voted, {}), rel::relException);
    // limits still holds order 3 and max 2000 from above. A set needs at least k = 500 units, so
    // none fits and the list is empty.
    EXPECT_TRUE(cut_sets_of(m, voted, limits).sets.empty());
}

namespace {

// One product from the reference analyser's XML report: the names of its basic events and its
// printed probability.
struct AnalyserProduct {
    LabelSet events;
    double probability;
};

// The reference analyser's products of the MEF files at the mission time t, of order up to 20 or the limit.
std::vector<AnalyserProduct> analyser_products(const ScratchDir &dir, const std::vector<std::string> &files, double t,
                                               int order)
{
    const std::string report = dir.file("products.xml");
    // A cut-off of 0 stops the analyser from dropping products by probability. An order of 0 (no
    // limit on our side) is sent as "-l 20"; order 5 is sent as "-l 5".
    std::vector<std::string> args{"--mocus",    "--probability", "1", "--mission-time", std::to_string(t),
                                  "--cut-off", "0",             "-l", std::to_string(order > 0 ? order : 20)};
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"-o", report});
    // The analyser runs with dir as its working directory. A nonzero status is recorded, but the
    // report is still read.
    const kestor_test::ProgramResult r = kestor_test::run_program(mef_analyser(), args, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    pugi::xml_document doc;
    // This is an EXPECT, not an ASSERT, so a report that fails to load leaves doc empty. The loop
    // below then yields no products.
    EXPECT_TRUE(doc.load_file(report.c_str())) << report;
    std::vector<AnalyserProduct> products;
    for (const pugi::xml_node p : doc.child("report").child("results").child("sum-of-products").children("product")) {
        // A product with no probability attribute gets -1.
        AnalyserProduct a{{}, p.attribute("probability").as_double(-1)};
        // Events go into a set keyed by name, so their order inside a product does not matter.
        for (const pugi::xml_node e : p.children("basic-event")) a.events.insert(e.attribute("name").value());
        products.push_back(a);
    }
    return products;
}

// Imports the MEF files into our model and makes our sets at t with the same order limit the
// analyser gets. It then compares the two families of sets and, for each common set, its
// probability.
void expect_analyser_products(const std::vector<std::string> &files, double t, const std::string &what, int order = 0)
{
    ScratchDir dir;
    rel::relModelingLight m;
    rel::import_mef_e(files, m);
    rel::relCutSetLimits limits;
    limits.order = order;
    const rel::relCutSets ours = rel::minimal_cut_sets_e(m.root, t, limits);
    const std::vector<AnalyserProduct> reference = analyser_products(dir, files, t, order);
    // Both sides become sets of label sets, so listing order and repeats are ignored. The ASSERT
    // stops before the probabilities when the families differ.
    std::set<LabelSet> our_sets;
    for (const rel::relCutSet &s : ours.sets) our_sets.insert(labels(ours, s));
    std::set<LabelSet> reference_sets;
    for (const AnalyserProduct &p : reference) reference_sets.insert(p.events);
    ASSERT_EQ(our_sets, reference_sets) << what;
    // Each of our sets is matched to the reference product with the same labels. The match is then
    // held to the analyser's six printed significant digits.
    for (const rel::relCutSet &s : ours.sets)
        for (const AnalyserProduct &p : reference)
            if (p.events == labels(ours, s)) expect_same_printed_probability(s.probability, p.probability, what);
}

}  // namespace

TEST(CutSets, SeededRandomTreesGiveTheReferenceProducts)
{
    if (mef_analyser().empty()) GTEST_SKIP() << "the reference analyser is not installed";
    // Sixteen seeds. Each tree is the coherent kind, with no house events and no "not" gates,
    // which the Refusals test shows are refused.
    for (unsigned seed = 1; seed <= 16; ++seed) {
        ScratchDir dir;
        const std::string file = dir.file("random.mef");
        write_file(file, random_fault_tree(seed, true));
        // Mission time 1000 and the default order 0, so the analyser is run with "-l 20".
        expect_analyser_products({file}, 1000, "seed " + std::to_string(seed));
    }
}

TEST(CutSets, ShippedTwoTrainTree)
{
    // A tree shipped with the reference analyser. The test is skipped when the file or the
    // analyser is missing.
    const std::string file = "/usr/share/scram/input/TwoTrain/two_train.xml";
    if (mef_analyser().empty() || !std::filesystem::exists(file)) GTEST_SKIP() << "the reference analyser is not installed";
    rel::relModelingLight m;
    rel::import_mef_e({file}, m);
    const rel::relCutSets sets = rel::minimal_cut_sets_e(m.root, 1, {});
    ASSERT_EQ(sets.sets.size(), 4u);
    for (const rel::relCutSet &s : sets.sets) EXPECT_EQ(s.events.size(), 2u);
    // valves 0.5, pumps 0.7
    EXPECT_DOUBLE_EQ(sets.sets.front().probability, 0.49);
    EXPECT_DOUBLE_EQ(sets.sets.back().probability, 0.25);
    // t = 1, the same time as our own run above.
    expect_analyser_products({file}, 1, "two trains");
}

// Larger shipped trees with shared gates, within an order limit.
TEST(CutSets, ShippedTreesWithAnOrderLimit)
{
    const std::string input = "/usr/share/scram/input/";
    if (mef_analyser().empty() || !std::filesystem::exists(input)) GTEST_SKIP() << "the reference analyser is not installed";
    // the cut-set benchmark's limit: 1, 1, 70 and 400 sets of order 2 to 5
    expect_analyser_products({input + "Baobab/baobab1.xml", input + "Baobab/baobab1-basic-events.xml"}, 8760,
                             "baobab1", 5);
    // Each model is two files, the tree and its basic events; both go to our import and to the
    // analyser. Mission time is 8760 and the order limits are 5, 4 and 3.
    expect_analyser_products({input + "Baobab/baobab2.xml", input + "Baobab/baobab2-basic-events.xml"}, 8760,
                             "baobab2", 4);
    expect_analyser_products({input + "Chinese/chinese.xml", input + "Chinese/chinese-basic-events.xml"}, 8760,
                             "chinese", 3);
}

// Two pump trains sharing one supply (examples/shared_supply.xml): pumps of
// MTTF 5000 h, the supply 50000 h. At t = 1000 the supply alone fails the
// station, 1 - e^-0.02 = 0.0198013, and both pumps together, (1 - e^-0.2)^2
// = 0.0328585; exact Q = 1 - e^-0.02 (2 e^-0.2 - e^-0.4) = 0.0520092.
TEST(CutSets, EngineWritesTheReportAtTheLastGridPoint)
{
    ScratchDir dir;
    const std::string model = dir.file("station.xml");
    // KESTOR_SOURCE_DIR comes from the build. The example model is copied, so the engine writes
    // its reports into the scratch directory.
    std::filesystem::copy_file(std::string(KESTOR_SOURCE_DIR) + "/examples/shared_supply.xml", model);
    // A stale report, there to show what a run without --cut-sets does to it.
    write_file(model + ".cutsets.txt", "old");
    // With --et=1001 and --dt=100 the grid is 0, 100, ..., 1000; its last point, 1000, is where
    // the report is made.
    const auto plain = run_kestor(dir, {"--model=station.xml", "--et=1001", "--dt=100"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(std::filesystem::exists(model + ".cutsets.txt")) << "an old cut-set report stays";
    // The report is ranked by probability, so the order-2 pump set (0.0328585) comes before the
    // supply (0.0198013). The sum is 0.0328585 + 0.0198013 = 0.0526599, and the pumps' share is
    // 0.0328585 / 0.0526599 = 0.623977.
    const auto r = run_kestor(dir, {"--model=station.xml", "--et=1001", "--dt=100", "--cut-sets=2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(kestor_test::read_file(model + ".cutsets.txt"),
              "Cut sets\t2\nOrder 1\t1\nOrder 2\t1\nRare-event sum\t0.0526599\nExact Q\t0.0520092\n"
              "Rank\tOrder\tProbability\tShare\tEvents\n"
              "1\t2\t0.0328585\t0.623977\tPump A\tPump B\n"
              "2\t1\t0.0198013\t0.376023\tPower supply\n");
}

TEST(CutSets, EngineRefusesANotGroupBeforeWritingAnything)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n" +
                                      group("or", "Top", group("not", "Not A", fixed("A", 0.1)) + fixed("B", 0.2)));
    // --cut-sets is given without a value here.
    const auto r = run_kestor(dir, {"--model=m.xml", "--et=10", "--cut-sets"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("prime implicants"), std::string::npos) << r.err;
    // The main report m.xml.txt must not have been made.
    EXPECT_FALSE(std::filesystem::exists(dir.file("m.xml.txt")));
}

// A vote of 30 of 60 units has about 1.2e17 sets: refused before the run
// removes or writes any report.
TEST(CutSets, EngineRefusesTooManySetsBeforeWritingAnything)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), "<?xml version=\"1.0\"?>\n<element type=\"element\" label=\"Bank\" count_vote=\"60\" "
                                  "count_k=\"30\"><fail distr=\"exp\" med=\"1000\" dev=\"0\" /></element>");
    // Each report name is seeded with "old", so the check below can tell whether the refused run
    // removed or rewrote any of them.
    for (const char *old : {"m.xml.txt", "m.xml.0.txt", "m.xml.cutsets.txt", "m.xml.importance.txt"})
        write_file(dir.file(old), "old");
    // The run asks for importance and cut sets together; both must be refused before either report
    // is touched.
    const auto r = run_kestor(dir, {"--model=m.xml", "--et=10", "--dt=1", "--importance", "--cut-sets"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("sets would be made"), std::string::npos) << r.err;
    for (const char *old : {"m.xml.txt", "m.xml.0.txt", "m.xml.cutsets.txt", "m.xml.importance.txt"})
        EXPECT_EQ(kestor_test::read_file(dir.file(old)), "old") << old;
}

// The station at t = 500 and 1000 (see above): the pumps' set and the
// supply's take (1 - e^-0.1)^2 / S = 0.476475 and (1 - e^-0.01) / S = 0.523525
// of the sum S at t = 500, 0.623977 and 0.376023 at t = 1000; a train, the
// root and the reference to the supply hold events of both sets or the supply's.
TEST(CutSets, FussellVeselyInTheImportanceReport)
{
    ScratchDir dir;
    const std::string model = dir.file("station.xml");
    std::filesystem::copy_file(std::string(KESTOR_SOURCE_DIR) + "/examples/shared_supply.xml", model);
    // Without --cut-sets the importance header has no Fussell-Vesely column; the first line is
    // kept for comparison.
    const auto plain = run_kestor(dir, {"--model=station.xml", "--et=1001", "--dt=100", "--importance=500,1000"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string without = kestor_test::read_file(model + ".importance.txt");
    EXPECT_EQ(without.substr(0, without.find('\n')), rel::importance_report_header);
    // The main report is kept, to check that adding --cut-sets leaves it byte for byte the same.
    const std::string main_report = kestor_test::read_file(model + ".txt");

    const auto r =
        run_kestor(dir, {"--model=station.xml", "--et=1001", "--dt=100", "--importance=500,1000", "--cut-sets"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(kestor_test::read_file(model + ".txt"), main_report);
    const std::string with = kestor_test::read_file(model + ".importance.txt");
    // With --cut-sets the header gains one tab-separated column, "Fussell-Vesely".
    EXPECT_EQ(with.substr(0, with.find('\n')), std::string(rel::importance_report_header) + "\tFussell-Vesely");
    const std::vector<rel::relImportanceRow> rows = rel::read_importance_report_e(model + ".importance.txt");
    const struct {
        const char *label;
        double at_500, at_1000;
    } expected[] = {{"Pump station", 1, 1}, {"Train A", 1, 1},           {"Train B", 1, 1},
                    {"Pump A", 0.476475, 0.623977}, {"Pump B", 0.476475, 0.623977},
                    {"Power supply", 0.523525, 0.376023}};
    std::size_t checked = 0;
    // Rows are matched by label. Every row with a listed label is checked at its own time: 500
    // takes the first figure, any other time the second.
    for (const rel::relImportanceRow &row : rows)
        for (const auto &e : expected)
            if (row.label == e.label) {
                // 5e-7 is half a unit in the sixth significant digit of figures such as 0.476475.
                EXPECT_NEAR(row.fussell_vesely, row.time == 500 ? e.at_500 : e.at_1000, 5e-7)
                    << e.label << " at " << row.time;
                ++checked;
            }
    EXPECT_EQ(checked, 14u);  // the supply twice (and its reference) at each time
}

// The XML results: the counts, the sums and each set with its events.
TEST(CutSets, XmlResultsHoldTheSets)
{
    ScratchDir dir;
    const std::string model = dir.file("station.xml");
    std::filesystem::copy_file(std::string(KESTOR_SOURCE_DIR) + "/examples/shared_supply.xml", model);
    // --report=xl writes model + ".report.xml" with the root "kestor-report".
    const auto r = run_kestor(dir, {"--model=station.xml", "--et=1001", "--dt=100", "--report=xl", "--cut-sets"});
    ASSERT_EQ(r.status, 0) << r.err;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((model + ".report.xml").c_str()));
    const pugi::xml_node sets = doc.child("kestor-report").child("cut-sets");
    ASSERT_TRUE(sets);
    // The sets are again those of the last grid point, 1000.
    EXPECT_EQ(sets.attribute("t").as_double(), 1000);
    EXPECT_EQ(sets.attribute("count").as_int(), 2);
    EXPECT_NEAR(sets.attribute("rare-event-sum").as_double(), 0.0526599, 5e-8);
    EXPECT_NEAR(sets.attribute("exact-q").as_double(), 0.0520092, 5e-8);
    std::vector<std::pair<int, int>> orders;
    // Order entries are read in document order, so order 1 must come before order 2.
    for (const pugi::xml_node o : sets.children("order")) orders.emplace_back(o.attribute("order").as_int(), o.attribute("count").as_int());
    EXPECT_EQ(orders, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    // Rank 1 is the pump pair, the most probable set, as in the text report.
    const pugi::xml_node first = sets.child("cut-set");
    EXPECT_EQ(first.attribute("rank").as_int(), 1);
    EXPECT_EQ(first.attribute("order").as_int(), 2);
    EXPECT_NEAR(first.attribute("probability").as_double(), 0.0328585, 5e-8);
    EXPECT_NEAR(first.attribute("share").as_double(), 0.623977, 5e-7);
    std::vector<std::string> events;
    for (const pugi::xml_node e : first.children("event")) {
        events.push_back(e.attribute("label").value());
        // No event of this model carries a "unit" attribute.
        EXPECT_FALSE(e.attribute("unit"));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Pump A", "Pump B"}));
    const pugi::xml_node second = first.next_sibling("cut-set");
    EXPECT_EQ(second.child("event").attribute("label").as_string(), std::string("Power supply"));
    EXPECT_EQ(second.child("event").attribute("node").as_int(), 3);
}
