// Export as an Open-PSA MEF fault tree: every supported law gives, in an
// independent MEF analyser, the textbook q(t) and the q(t) of our own root
// element file; laws without an exact MEF form are refused by name.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exchange_test_util.h"
#include "rel_exception.h"
#include "rel_mef_export.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using namespace kestor_exchange_test;
using kestor_test::file_exists;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

// One maintenance item with id 1. The spare-part cases refer to it through <maint id="1" .../>.
const char *const maint_section = R"(<maint><item id="1" label="Crew" interval="720" detect="1" coming="2" supply="48"/></maint>)";

// Joins an XML declaration, the maintenance section and the tree into one model text.
std::string model(const std::string &tree) { return std::string("<?xml version=\"1.0\"?>\n") + maint_section + tree; }

// A unit labelled X. fail holds the law attributes pasted into <fail .../>, extra the count
// attributes (one "or" unit by default), and inner any child text such as a maintenance reference.
std::string element(const std::string &fail, const std::string &extra = "count_or=\"1\"", const std::string &inner = "")
{
    return "<element type=\"element\" label=\"X\" " + extra + "><fail " + fail + "/>" + inner + "</element>";
}

// Exports with --et=1000, so the MEF mission time is 1000, and requires an empty standard output.
// The analyser's curve runs 0, 500, 1000, and its last q is returned. An empty curve gives -1,
// which cannot match a case.
double analyser_q_at_1000(const ScratchDir &dir, const std::string &model_text, const std::string &what)
{
    write_file(dir.file("m.xml"), model_text);
    const auto r = run_kestor(dir, {"-m", "m.xml", "--export-mef=m.mef", "--et=1000"});
    EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
    EXPECT_EQ(r.out, "") << what;
    const Curve curve = analyser_curve(dir, "m.mef", 1000, 500);
    return curve.empty() ? -1 : curve.back().second;
}

}  // namespace

// Textbook failure probabilities at t = 1000 h of every law the export writes,
// through the reference analyser and through our own root element file.
TEST(MefExport, EveryLawGivesTheTextbookProbability)
{
    if (mef_analyser().empty()) GTEST_SKIP() << "the reference MEF analyser (scram) is not installed";
    // The expected figures are written as powers of e. In the Erlang case t / scale = 2, so the
    // terms are 2^0/0! + 2^1/1! + 2^2/2! = 1 + 2 + 2.
    const double e = std::exp(1.0);
    const struct {
        const char *what;
        std::string tree;
        double q1000;
    } cases[] = {
        {"lone exponential element, mean 2000", element(R"(distr="exp" med="2000" dev="0")"), 1 - std::pow(e, -0.5)},
        {"Weibull scale 1000 shape 2",
         "<element type=\"or\" label=\"R\">" + element(R"(distr="weibull" med="1000" dev="2")") + "</element>",
         1 - 1 / e},
        {"Rayleigh sigma 1000: 1 - exp(-t^2 / 2 sigma^2)",
         "<element type=\"or\" label=\"R\">" + element(R"(distr="rayleigh" med="1000" dev="0")") + "</element>",
         1 - std::pow(e, -0.5)},
        {"Erlang scale 500 shape 3: 1 - e^-2 (1 + 2 + 2)",
         "<element type=\"or\" label=\"R\">" + element(R"(distr="gamma" med="500" dev="3")") + "</element>",
         1 - 5 / (e * e)},
        {"gamma shape 1 is exponential",
         "<element type=\"or\" label=\"R\">" + element(R"(distr="gamma" med="1000" dev="1")") + "</element>", 1 - 1 / e},
        {"2 units, 1 spare part, mean 1000: Poisson 1 - e^-2",
         "<element type=\"or\" label=\"R\">" +
             element(R"(distr="exp" med="1000" dev="0")", R"(exp_or_spta="1" min_spta="0" count_or="2")",
                     R"(<maint id="1" repair_time="2"/>)") +
             "</element>",
         1 - 1 / (e * e)},
        {"2 units, 2 spare parts, mean 1000: 1 - e^-2 (1 + 2)",
         "<element type=\"or\" label=\"R\">" +
             element(R"(distr="exp" med="1000" dev="0")", R"(exp_or_spta="2" min_spta="0" count_or="2")",
                     R"(<maint id="1" repair_time="2"/>)") +
             "</element>",
         1 - 3 / (e * e)},
        {"spare parts without maintenance count for nothing: 2 'or' units",
         "<element type=\"or\" label=\"R\">" +
             element(R"(distr="exp" med="1000" dev="0")", R"(exp_or_spta="2" min_spta="0" count_or="2")") + "</element>",
         1 - 1 / (e * e)},
        {"3 'and' units of mean 1000", "<element type=\"or\" label=\"R\">" +
                                           element(R"(distr="exp" med="1000" dev="0")", R"(count_and="3")") +
                                           "</element>",
         std::pow(1 - 1 / e, 3)},
        {"'and' group of two, mean 1000 and 2000",
         "<element type=\"and\" label=\"R\">" + element(R"(distr="exp" med="1000" dev="0")") +
             element(R"(distr="exp" med="2000" dev="0")") + "</element>",
         (1 - 1 / e) * (1 - std::pow(e, -0.5))},
        {"'or' group of 2 copies of a one-child 'and' group",
         "<element type=\"or\" label=\"R\"><element type=\"and\" label=\"A\" count_or=\"2\">" +
             element(R"(distr="exp" med="2000" dev="0")") + "</element></element>",
         1 - std::pow(e, -1.0)},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        // The tolerance is relative, 1e-5 of the expected q, so small and large figures are held
        // to the same digits.
        EXPECT_NEAR(analyser_q_at_1000(dir, model(c.tree), c.what), c.q1000, 1e-5 * c.q1000) << c.what;
        // --et=1001 with --dt=500 gives the grid 0, 500, 1000; the root element file must hold
        // those three rows, the last at 1000.
        const auto r = run_kestor(dir, {"-m", "m.xml", "--et=1001", "--dt=500"});
        ASSERT_EQ(r.status, 0) << r.err;
        const Curve ours = element_file_curve(dir.file("m.xml.0.txt"));
        ASSERT_EQ(ours.size(), 3u) << c.what;
        EXPECT_NEAR(ours.back().second, c.q1000, 1e-5 * c.q1000) << c.what;
    }
}

// The check that matters: on generated models of the supported laws the
// reference analyser's curve of the export equals our root element file.
TEST(MefExport, ReferenceAnalyserCurveEqualsOurRootFileOnGeneratedModels)
{
    if (mef_analyser().empty()) GTEST_SKIP() << "the reference MEF analyser (scram) is not installed";
    // Four seeds, each a generated model of 45 nodes.
    for (unsigned seed : {3u, 17u, 2024u, 77777u}) {
        ScratchDir dir;
        write_file(dir.file("gen.xml"), generated_supported_model(seed, 45));
        // The export takes mission time 1000. The calculation run with step 100 then gives 0, 100,
        // ..., 1000, the same times as the analyser curve with dt 100.
        auto r = run_kestor(dir, {"-m", "gen.xml", "--export-mef=gen.mef", "--et=1000"});
        ASSERT_EQ(r.status, 0) << r.err;
        r = run_kestor(dir, {"-m", "gen.xml", "--et=1001", "--dt=100"});
        ASSERT_EQ(r.status, 0) << r.err;
        expect_same_curve(element_file_curve(dir.file("gen.xml.0.txt")), analyser_curve(dir, "gen.mef", 1000, 100),
                          "seed " + std::to_string(seed));
    }
}

TEST(MefExport, MissionTimeIsTheEndTimeOrOneYear)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), model("<element type=\"or\" label=\"R\">" +
                                        element(R"(distr="exp" med="1000" dev="0")") + "</element>"));
    // Without --et the mission time written is "8760"; with --et=1500 it is "1500". Both are
    // compared as text.
    for (const auto &[args, expected] : {std::pair<std::vector<std::string>, const char *>{{}, "8760"},
                                         {{"--et=1500"}, "1500"}}) {
        std::vector<std::string> all = {"-m", "m.xml", "--export-mef=m.mef"};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_EQ(run_kestor(dir, all).status, 0);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(dir.file("m.mef").c_str()));
        // An XPath search for the attribute element named kestor-mission-time anywhere in the
        // document.
        const pugi::xml_node attr = doc.select_node("//attribute[@name='kestor-mission-time']").node();
        EXPECT_STREQ(attr.attribute("value").value(), expected);
    }
    // the export calculates nothing and writes no report
    EXPECT_FALSE(file_exists(dir.file("m.xml.txt")));
    EXPECT_FALSE(file_exists(dir.file("m.xml.0.txt")));
}

// Nodes without an exact MEF form: every one is named, nothing is written.
TEST(MefExport, NodesWithoutExactFormAreRefusedByName)
{
    // Each case lists message parts that must all appear. In the last case, A and B are both named
    // around a valid element, so every offending node is collected before the refusal.
    const struct {
        std::string tree;
        std::vector<std::string> named;  // expected parts of the message
    } cases[] = {
        {"<element type=\"or\" label=\"R\"><element type=\"element\" label=\"Seal\"><fail distr=\"normal\" "
         "med=\"100\" dev=\"10\"/></element></element>",
         {"Element [1] Seal: normal law"}},
        {"<element type=\"or\" label=\"R\">" + element(R"(distr="gamma" med="100" dev="2.5")") + "</element>",
         {"Element [1] X: gamma law with a shape that is not a whole number >= 1"}},
        {"<element type=\"or\" label=\"R\">" + element(R"(distr="exp" med="100" dev="0")", "count_or=\"0\"") +
             "</element>",
         {"Element [1] X: count 0 < 1"}},
        {"<element type=\"or\" label=\"R\"><element type=\"and\" label=\"Empty\"/>" +
             element(R"(distr="exp" med="100" dev="0")") + "</element>",
         {"Element [1] Empty: empty group"}},
        {"<element type=\"or\" label=\"R\">" + element(R"(distr="exp" med="100" dev="0")", "count_or=\"1001\"") +
             "</element>",
         {"Element [1] X: count 1001 above 1000 units"}},
        {"<element type=\"or\" label=\"R\">" + element(R"(distr="exp" med="0" dev="0")") + "</element>",
         {"Element [1] X: first law parameter is not a positive number"}},
        {"<element type=\"or\" label=\"R\"><element type=\"element\" label=\"A\"><fail distr=\"normal\" med=\"1\" "
         "dev=\"1\"/></element>" +
             element(R"(distr="exp" med="100" dev="0")") +
             "<element type=\"element\" label=\"B\"><fail distr=\"gamma\" med=\"1\" dev=\"0.5\"/></element></element>",
         {"Element [1] A: normal law", "Element [3] B: gamma law"}},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), model(c.tree));
        rel::relModelingLight m;
        m.model_file = dir.file("m.xml");
        // The model is loaded from model_file and exported directly, with no engine run.
        m.load_model_e();
        try {
            rel::export_mef_e(m, 1000, dir.file("m.mef"));
            ADD_FAILURE() << "no refusal for " << c.named.front();
        } catch (const rel::relException &e) {
            // what() carries only the fixed headline; the list of nodes is in getmessage().
            EXPECT_STREQ(e.what(), "Fail save model from file");
            for (const std::string &part : c.named) EXPECT_NE(e.getmessage().find(part), std::string::npos) << e.getmessage();
        }
        // A refused export must leave no MEF file behind.
        EXPECT_FALSE(file_exists(dir.file("m.mef")));
    }
    // through the engine: exit status 2, the message on standard error
    ScratchDir dir;
    write_file(dir.file("m.xml"), model(cases[0].tree));
    // Through the engine, with no --et, the refusal gives the headline, a list heading and one
    // line per node on standard error.
    const auto r = run_kestor(dir, {"-m", "m.xml", "--export-mef=m.mef"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Fail save model from file\nThese elements have no exact Open-PSA MEF form:\n"
                     "Element [1] Seal: normal law\n");
    EXPECT_FALSE(file_exists(dir.file("m.mef")));
}
