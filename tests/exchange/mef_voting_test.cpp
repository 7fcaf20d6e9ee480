// Votes and common causes in the model exchange: the export writes "atleast"
// gates and the shared causes of beta elements, which the reference analyser
// computes as we do at every grid point, the import reads them back (byte for
// byte for our own exports), reads foreign beta-factor CCF groups saying how,
// and refuses other common-cause forms by name.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exchange_test_util.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using namespace kestor_exchange_test;
using kestor_test::read_file;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

// Wraps a fault-tree body in a whole MEF document with one fault tree named "FT"; the tests put
// their CCF groups and basic-event definitions inside this tree, after the gates.
std::string mef(const std::string &tree_body)
{
    return "<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"FT\">\n" + tree_body +
           "</define-fault-tree>\n</opsa-mef>\n";
}

// Builds the members of a CCF group named p1 to pn; for example, n = 3 gives p1, p2, p3. A group
// covers a gate's inputs only where the gate uses these same names.
std::string members(int n)
{
    std::string out = "<members>";
    // Counting starts at 1 so that the names run p1..pn, and an n of 0 or less leaves the members
    // element empty.
    for (int i = 1; i <= n; ++i) out += "<basic-event name=\"p" + std::to_string(i) + "\"/>";
    return out + "</members>";
}

// The group law: an exponential with rate 0.0001 at the mission time. It is not a constant, which
// the refusal messages below name; the foreign import reads it as med 10000, the reciprocal of the
// rate.
const char *const rate_law = "<distribution><exponential><float value=\"0.0001\"/><system-mission-time/></exponential></distribution>";

}  // namespace

// The example's export, imported, gives back the saved example byte for byte,
// and exporting that again gives the same exchange file; so do generated
// models with votes and common causes.
TEST(MefVoting, ExampleRoundTripIsByteIdentical)
{
    // Each model is paired with a label that is printed on any failure, so a broken seed can be
    // told from the example.
    std::vector<std::pair<std::string, std::string>> models = {
        {"example", read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/sis_2oo3.xml")}};
    // Two generated models, besides the example, make the round trip cover votes and common causes
    // in other shapes.
    for (unsigned seed : {8u, 1234u}) models.emplace_back("seed " + std::to_string(seed), generated_supported_voting_model(seed, 80));
    for (const auto &[what, text] : models) {
        ScratchDir dir;
        // Later steps compare against this saved text, not against the model text passed in.
        const std::string saved = saved_form(dir, text);
        auto r = run_kestor(dir, {"-m", "saved.xml", "--export-mef=saved.mef", "--et=8760"});
        ASSERT_EQ(r.status, 0) << what << r.err;
        const std::string exported = read_file(dir.file("saved.mef"));
        // The export must really hold a 2-of-n vote and a common-cause basic event; otherwise byte
        // identity would prove nothing about them.
        EXPECT_NE(exported.find("<atleast min=\"2\">"), std::string::npos) << what;
        EXPECT_NE(exported.find("<define-basic-event name=\"CCF"), std::string::npos) << what;
        r = run_kestor(dir, {"--import-mef=saved.mef", "--model=back.xml"});
        ASSERT_EQ(r.status, 0) << what << r.err;
        // Importing our own export prints nothing on standard output.
        EXPECT_EQ(r.out, "") << what;
        // The model from the import must match the saved one byte for byte, with no attribute
        // reordered or reformatted.
        EXPECT_EQ(read_file(dir.file("back.xml")), saved) << what;
        r = run_kestor(dir, {"-m", "back.xml", "--export-mef=back.mef", "--et=8760"});
        ASSERT_EQ(r.status, 0) << what << r.err;
        // Exporting the reimported model gives the first export again, so export and import undo
        // each other in both directions.
        EXPECT_EQ(read_file(dir.file("back.mef")), exported) << what;
    }
}

// Foreign "atleast" gates and beta-factor groups become vote groups and one
// element with a count and its beta; the model file is written by hand.
TEST(MefVoting, ForeignVotesAndBetaFactorGroupsBecomeOurForms)
{
    ScratchDir dir;
    // The top gate ORs three inputs: a 2-of-3 vote over a, b, c; a 2-of-3 vote over p1..p3, which
    // PumpCCF covers; and an AND of w1, w2, which ValveCCF covers. Only a, b and c are defined as
    // basic events, because the group members take their law from their group's distribution.
    // PumpCCF gives its factor as a plain factor, and ValveCCF gives it as a level-2 factor.
    write_file(dir.file("t.mef"),
               mef("<define-gate name=\"top\"><or><gate name=\"v\"/><gate name=\"pumps\"/><gate name=\"valves\"/></or></define-gate>"
                   "<define-gate name=\"v\"><atleast min=\"2\"><basic-event name=\"a\"/><basic-event name=\"b\"/>"
                   "<basic-event name=\"c\"/></atleast></define-gate>"
                   "<define-gate name=\"pumps\"><atleast min=\"2\"><basic-event name=\"p1\"/><basic-event name=\"p2\"/>"
                   "<basic-event name=\"p3\"/></atleast></define-gate>"
                   "<define-gate name=\"valves\"><and><basic-event name=\"w1\"/><basic-event name=\"w2\"/></and></define-gate>"
                   "<define-CCF-group name=\"PumpCCF\" model=\"beta-factor\">" + members(3) + rate_law +
                   "<factor><float value=\"0.05\"/></factor></define-CCF-group>"
                   "<define-CCF-group name=\"ValveCCF\" model=\"beta-factor\"><members><basic-event name=\"w1\"/>"
                   "<basic-event name=\"w2\"/></members><distribution><Weibull><float value=\"5000\"/><float value=\"1\"/>"
                   "<float value=\"0\"/><system-mission-time/></Weibull></distribution>"
                   "<factors><factor level=\"2\"><float value=\"0.1\"/></factor></factors></define-CCF-group>"
                   "<define-basic-event name=\"a\"><exponential><float value=\"0.001\"/><system-mission-time/></exponential></define-basic-event>"
                   "<define-basic-event name=\"b\"><exponential><float value=\"0.001\"/><system-mission-time/></exponential></define-basic-event>"
                   "<define-basic-event name=\"c\"><exponential><float value=\"0.001\"/><system-mission-time/></exponential></define-basic-event>"));
    // Success here also writes the conversion note checked below to the error stream.
    const auto r = run_kestor(dir, {"--import-mef=t.mef", "--model=t.xml"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = read_file(dir.file("t.xml"));
    // v becomes a vote group with k 2. The pumps gate folds into PumpCCF, with count_vote 3 and
    // count_k 2 taken from its atleast and beta 0.05. The valves AND folds into ValveCCF, with
    // count_and 2 and beta 0.1 from the level-2 factor. The rate 0.0001 gives med 10000, and the
    // Weibull values 5000 and 1 give med 5000 and dev 1.
    const char *const expected[] = {
        "<element type=\"vote\" label=\"v\" count_or=\"1\" k=\"2\">",
        "<element type=\"element\" label=\"PumpCCF\" count_vote=\"3\" count_k=\"2\" beta=\"0.05\">\n\t\t<fail distr=\"exp\" med=\"10000\" dev=\"0\" />",
        "<element type=\"element\" label=\"ValveCCF\" count_and=\"2\" beta=\"0.1\">\n\t\t<fail distr=\"weibull\" med=\"5000\" dev=\"1\" />",
    };
    // Each missing fragment is reported together with the whole imported model.
    for (const char *e : expected) EXPECT_NE(text.find(e), std::string::npos) << e << "\n" << text;
    // The factor shares out the probability in the MEF, the rate in our model: said once, naming both groups.
    EXPECT_NE(r.err.find("MEF import: 2 beta-factor CCF groups read as elements whose beta is the common cause's share "
                         "of each unit's failure rate, where the MEF gives it that share of the unit's probability"),
              std::string::npos)
        << r.err;
    // The two group names appear quoted and comma separated in the one note.
    EXPECT_NE(r.err.find("'PumpCCF', 'ValveCCF'"), std::string::npos) << r.err;
}

TEST(MefVoting, OtherCommonCauseFormsAreRefusedByName)
{
    // Gate g ANDs p1 and p2, exactly the inputs listed by members(2), so the first three cases
    // differ only in the group's model and factors.
    const std::string pumps = "<define-gate name=\"g\"><and><basic-event name=\"p1\"/><basic-event name=\"p2\"/></and></define-gate>";
    // mef_text is the file to import, and message is a fragment the refusal must contain. MGL and
    // alpha-factor groups are refused for their non-constant law, and phi-factor for its model.
    // Beta-factor groups whose members are spread over two gates, miss an input or feed an OR get
    // the longer message; a factor of 1.5 falls outside 0 to 1.
    const struct {
        std::string mef_text;
        const char *message;
    } cases[] = {
        {mef(pumps + "<define-CCF-group name=\"G\" model=\"MGL\">" + members(2) + rate_law +
             "<factors><factor level=\"2\"><float value=\"0.1\"/></factor></factors></define-CCF-group>"),
         "CCF group 'G' has a distribution that is not a constant"},
        {mef(pumps + "<define-CCF-group name=\"G\" model=\"alpha-factor\">" + members(2) + rate_law +
             "<factors><factor level=\"1\"><float value=\"0.9\"/></factor></factors></define-CCF-group>"),
         "CCF group 'G' has a distribution that is not a constant"},
        {mef(pumps + "<define-CCF-group name=\"G\" model=\"phi-factor\">" + members(2) + rate_law +
             "<factors><factor level=\"1\"><float value=\"0.9\"/></factor></factors></define-CCF-group>"),
         "of model 'phi-factor' (only beta-factor, MGL and alpha-factor groups are supported)"},
        {mef("<define-gate name=\"g\"><or><gate name=\"h\"/><gate name=\"i\"/></or></define-gate>"
             "<define-gate name=\"h\"><and><basic-event name=\"p1\"/><basic-event name=\"p2\"/></and></define-gate>"
             "<define-gate name=\"i\"><and><basic-event name=\"p3\"/><basic-event name=\"p4\"/></and></define-gate>"
             "<define-CCF-group name=\"G\" model=\"beta-factor\">" + members(4) + rate_law +
             "<factor><float value=\"0.1\"/></factor></define-CCF-group>"),
         "CCF group 'G' has a distribution that is not a constant, and its members are not all the inputs"},
        {mef("<define-gate name=\"g\"><and><basic-event name=\"p1\"/><basic-event name=\"p2\"/><basic-event name=\"x\"/></and></define-gate>"
             "<define-basic-event name=\"x\"><exponential><float value=\"0.001\"/><system-mission-time/></exponential></define-basic-event>"
             "<define-CCF-group name=\"G\" model=\"beta-factor\">" + members(2) + rate_law +
             "<factor><float value=\"0.1\"/></factor></define-CCF-group>"),
         "CCF group 'G' has a distribution that is not a constant, and its members are not all the inputs"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"p1\"/><basic-event name=\"p2\"/></or></define-gate>"
             "<define-CCF-group name=\"G\" model=\"beta-factor\">" + members(2) + rate_law +
             "<factor><float value=\"0.1\"/></factor></define-CCF-group>"),
         "CCF group 'G' has a distribution that is not a constant, and its members are not all the inputs"},
        {mef(pumps + "<define-CCF-group name=\"G\" model=\"beta-factor\">" + members(2) + rate_law +
             "<factor><float value=\"1.5\"/></factor></define-CCF-group>"),
         "the factor of CCF group 'G' is not between 0 and 1"},
    };
    for (const auto &c : cases) expect_import_refused(c.mef_text, c.message);
}

// The "min" of an "atleast" gate is a whole number written in full: one the
// model cannot hold is named as written with the range it must lie in, never
// clamped to the nearest int (which then read "found 2147483647").
TEST(MefVoting, AtleastMinIsReadAsWrittenOrRefusedByName)
{
    // Three inputs, so the only acceptable min values are 1, 2 and 3.
    const std::string abc = "<basic-event name=\"a\"/><basic-event name=\"b\"/><basic-event name=\"c\"/>";
    std::string events;
    // a, b and c are defined with laws, so that min is the only fault in each refused case.
    for (const char *e : {"a", "b", "c"})
        events += std::string("<define-basic-event name=\"") + e +
                  "\"><exponential><float value=\"0.001\"/><system-mission-time/></exponential></define-basic-event>";
    // The min attribute text is pasted in raw, leading space included; an empty string therefore
    // gives an atleast with no min attribute at all.
    const auto vote = [&](const std::string &min) {
        return mef("<define-gate name=\"v\"><atleast" + min + ">" + abc + "</atleast></define-gate>" + events);
    };
    // Here the atleast has the two members of a beta-factor group as inputs, so its range is 1 to
    // 2.
    const auto ccf = [&](const std::string &min) {
        return mef("<define-gate name=\"g\"><atleast" + min + "><basic-event name=\"p1\"/><basic-event name=\"p2\"/>"
                   "</atleast></define-gate><define-CCF-group name=\"G\" model=\"beta-factor\">" + members(2) + rate_law +
                   "<factor><float value=\"0.1\"/></factor></define-CCF-group>");
    };
    // 99999999999999999999 is above the unsigned 64-bit range, and -2147483649 is one below the
    // lowest 32-bit int. 4294967298 is 2^32 + 2, which a 32-bit wrap would turn into 2, a valid k
    // for two inputs. 2147483647 fits an int, so the read passes it on and the model's own vote
    // check refuses it.
    const struct {
        std::string mef_text;
        std::string message;
    } cases[] = {
        {vote(" min=\"99999999999999999999\""),
         "MEF import: the <atleast> of gate 'v' has min=\"99999999999999999999\", not a whole number from 1 to 3 (the number of its "
         "inputs)"},
        {vote(" min=\"-2147483649\""), "gate 'v' has min=\"-2147483649\", not a whole number from 1 to 3"},
        {vote(" min=\"2.5\""), "gate 'v' has min=\"2.5\", not a whole number from 1 to 3"},
        {vote(" min=\"two\""), "gate 'v' has min=\"two\", not a whole number from 1 to 3"},
        {vote(" min=\" 2\""), "gate 'v' has min=\" 2\", not a whole number from 1 to 3"},
        {vote(" min=\"+-2\""), "gate 'v' has min=\"+-2\", not a whole number from 1 to 3"},
        {vote(" min=\"\""), "gate 'v' has min=\"\", not a whole number from 1 to 3"},
        {vote(""), "MEF import: the <atleast> of gate 'v' has no min, a whole number from 1 to 3 (the number of its inputs)"},
        {ccf(" min=\"4294967298\""),
         "MEF import: the <atleast> of gate 'g' has min=\"4294967298\", not a whole number from 1 to 2 (the number of its inputs)"},
        // in the int range, the model's own check names the value and the range
        {vote(" min=\"2147483647\""), "Element [0] v: k of a vote group must be between 1 and its 3 children (found 2147483647)"},
    };
    for (const auto &c : cases) expect_import_refused(c.mef_text, c.message);

    // An explicit plus sign and a leading zero are both accepted, and each reads as k 2.
    for (const char *min : {"2", "+2", "02"}) {
        ScratchDir dir;
        write_file(dir.file("t.mef"), vote(std::string(" min=\"") + min + "\""));
        const auto r = run_kestor(dir, {"--import-mef=t.mef", "--model=t.xml"});
        ASSERT_EQ(r.status, 0) << min << r.err;
        EXPECT_NE(read_file(dir.file("t.xml")).find("<element type=\"vote\" label=\"v\" count_or=\"1\" k=\"2\">"),
                  std::string::npos)
            << min;
    }
}

// The oracle: on generated models with vote groups, voted units and beta
// elements, the reference analyser (common causes on) computes the export's
// top event as our root element file does, at every grid point.
TEST(MefVoting, ReferenceAnalyserAgreesOnGeneratedVotingModels)
{
    // The test fails rather than skips when the reference analyser cannot be found.
    ASSERT_FALSE(mef_analyser().empty()) << "the reference MEF analyser (scram) is installed by scripts/install-deps.sh";
    int votes = 0, betas = 0;
    for (unsigned seed : {4u, 18u, 2025u, 60606u, 777u}) {
        ScratchDir dir;
        const std::string text = generated_supported_voting_model(seed, 60);
        // Each bool adds 0 or 1, counting the models that hold at least one vote group or beta
        // element.
        votes += text.find("type=\"vote\"") != std::string::npos;
        betas += text.find("beta=") != std::string::npos;
        write_file(dir.file("gen.xml"), text);
        auto r = run_kestor(dir, {"-m", "gen.xml", "--export-mef=gen.mef", "--et=1000"});
        ASSERT_EQ(r.status, 0) << r.err;
        // This root curve is compared with the analyser's curve for gen.mef, asked for with end
        // 1000 and step 100, point by point under the seed's label.
        r = run_kestor(dir, {"-m", "gen.xml", "--et=1001", "--dt=100"});
        ASSERT_EQ(r.status, 0) << r.err;
        expect_same_curve(element_file_curve(dir.file("gen.xml.0.txt")),
                          analyser_curve(dir, "gen.mef", 1000, 100, true), "seed " + std::to_string(seed));
    }
    // At least three of the five seeds must produce each form, so the agreement is not shown only
    // on models without votes or betas.
    EXPECT_GE(votes, 3);
    EXPECT_GE(betas, 3);
}

// The export of a beta element gives the analyser the two parts of our rule:
// on every law with a common cause, and with beta 1, its top event is our
// root's curve; the example's is the hand value of its comment.
TEST(MefVoting, ReferenceAnalyserTakesTheCommonCauseAsWeDo)
{
    ASSERT_FALSE(mef_analyser().empty()) << "the reference MEF analyser (scram) is installed by scripts/install-deps.sh";
    // Four laws are each paired with two unit forms below, giving eight single-element models.
    const char *const laws[] = {
        "distr=\"exp\" med=\"3000\" dev=\"0\"", "distr=\"weibull\" med=\"2500\" dev=\"2\"",
        "distr=\"rayleigh\" med=\"2000\" dev=\"0\"", "distr=\"gamma\" med=\"1000\" dev=\"2\""};
    for (const char *law : laws) {
        // One form is a 2-of-3 vote with beta 0.2; the other is two units in AND with beta 1, so
        // the common cause is the unit's whole failure rate.
        for (const char *units : {"count_vote=\"3\" count_k=\"2\" beta=\"0.2\"", "count_and=\"2\" beta=\"1\""}) {
            ScratchDir dir;
            // The root R ORs the single element U alone, so the root's curve is U's curve.
            write_file(dir.file("m.xml"), std::string("<?xml version=\"1.0\"?>\n<element type=\"or\" label=\"R\" count_or=\"1\">"
                                                      "<element type=\"element\" label=\"U\" ") +
                                              units + "><fail " + law + "/></element></element>\n");
            auto r = run_kestor(dir, {"-m", "m.xml", "--export-mef=m.mef", "--et=4000"});
            ASSERT_EQ(r.status, 0) << r.err;
            r = run_kestor(dir, {"-m", "m.xml", "--et=4001", "--dt=250"});
            ASSERT_EQ(r.status, 0) << r.err;
            expect_same_curve(element_file_curve(dir.file("m.xml.0.txt")), analyser_curve(dir, "m.mef", 4000, 250, true),
                              std::string(law) + " " + units);
        }
    }
    ScratchDir dir;
    write_file(dir.file("sis.xml"), read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/sis_2oo3.xml"));
    const auto r = run_kestor(dir, {"-m", "sis.xml", "--export-mef=sis.mef", "--et=8760"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With the step equal to the end time, the analyser gives two points; the last is checked
    // against the hand value to within 1e-7.
    const Curve top = analyser_curve(dir, "sis.mef", 8760, 8760, true);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_NEAR(top.back().second, 0.0206754, 1e-7);
}
