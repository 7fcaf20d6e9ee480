// Import of Open-PSA MEF fault trees: our own exports come back byte for byte,
// foreign trees map onto groups and elements, and every construct that has
// no place in a tree model is refused by name with nothing written.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exchange_test_util.h"
#include "rel_exception.h"
#include "rel_mef_export.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using namespace kestor_exchange_test;
using kestor_test::file_exists;
using kestor_test::read_file;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

/// The example with its one normal law (no exact MEF form) made a Weibull law.
std::string exportable_example()
{
    // Reads the shipped example model from the source tree and swaps its normal law for a Weibull
    // one in place, leaving med and dev as written. Only the first 'distr="normal"' is replaced,
    // which is enough because the example has just one.
    std::string text = read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml");
    const std::string normal = "distr=\"normal\"";
    const auto at = text.find(normal);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_NE(at, std::string::npos);
    text.replace(at, normal.size(), "distr=\"weibull\"");
    return text;
}

// Unlike the checks file's helper, outside goes after the fault tree but still inside <opsa-mef>,
// the place for <model-data> and event-tree definitions.
std::string mef(const std::string &tree_body, const std::string &outside = "")
{
    return "<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"FT\">\n" + tree_body +
           "</define-fault-tree>\n" + outside + "</opsa-mef>\n";
}

// A basic-event template with rate 0.001 and one '%s' for its name. event() fills it by plain
// string replacement, not printf, so the name is inserted unescaped.
const char *const exp_event = R"(<define-basic-event name="%s"><exponential><float value="0.001"/><system-mission-time/></exponential></define-basic-event>)";

std::string event(const std::string &name)
{
    std::string s = exp_event;
    s.replace(s.find("%s"), 2, name);
    return s;
}

}  // namespace

TEST(MefImport, ExportThenImportGivesBackTheSavedModelByteForByte)
{
    // The example plus three models generated from fixed seeds, so a failing seed can be rerun as
    // it stands. Each pair holds a name for the failure message and a model text.
    std::vector<std::pair<std::string, std::string>> models = {{"example", exportable_example()}};
    for (unsigned seed : {5u, 99u, 31337u}) models.emplace_back("seed " + std::to_string(seed), generated_supported_model(seed, 120));
    // labels with characters that XML and our attributes must carry
    models.emplace_back("odd labels", "<?xml version=\"1.0\"?><operation><item index=\"4\" label=\"a&quot;b\"/></operation>"
                                      "<element type=\"and\" label=\"&lt;top&gt; &amp; 'x'\" count_and=\"2\">"
                                      "<element type=\"element\" label=\" tab\there\" count_or=\"3\"><fail distr=\"rayleigh\" "
                                      "med=\"1.5e-3\" dev=\"7\"/><operation><item index=\"4\" label=\"a&quot;b\"/></operation>"
                                      "</element></element>");
    for (const auto &[what, text] : models) {
        ScratchDir dir;
        // The reference is saved, not text. Both runs start from saved.xml, which the export below
        // reads from dir, and the import must reproduce it exactly.
        const std::string saved = saved_form(dir, text);
        // through the engine, as a user would
        auto r = run_kestor(dir, {"-m", "saved.xml", "--export-mef=saved.mef"});
        ASSERT_EQ(r.status, 0) << what << r.err;
        // The import writes to a new file, back.xml, because it refuses to overwrite an existing
        // model file.
        r = run_kestor(dir, {"--import-mef=saved.mef", "--model=back.xml"});
        ASSERT_EQ(r.status, 0) << what << r.err;
        EXPECT_EQ(r.out, "") << what;
        // Byte equality covers labels, law figures and the maintenance, print and operation
        // sections. An MEF tree has no place for those sections, so they travel in our attributes.
        EXPECT_EQ(read_file(dir.file("back.xml")), saved) << what;
    }
}

// Foreign trees: gates, parameters, labels, pass-through gates and definitions
// in model-data; the expected model file is written by hand.
TEST(MefImport, ForeignTreeBecomesGroupsAndElements)
{
    // The expected file checks several mappings. Top's <label> becomes the element label, while a
    // gate without one keeps its name. 'alias' passes one event on, so it vanishes and 'wear' sits
    // directly under the top gate in its place. The chain lambda-v -> base gives the rate 2.5e-4,
    // so med = 1 / 2.5e-4 = 4000. p2's <int value="1"> gives med 1, and definitions in
    // <model-data> are found like those in the tree.
    const std::string text = mef(R"(
  <define-gate name="top"><label>Loss of water</label><or><gate name="pumps"/><basic-event name="valve"/><gate name="alias"/></or></define-gate>
  <define-gate name="pumps"><and><event name="p1"/><basic-event name="p2"/></and></define-gate>
  <define-gate name="alias"><basic-event name="wear"/></define-gate>
  <define-basic-event name="valve"><label>Valve sticks</label>
    <exponential><parameter name="lambda-v"/><system-mission-time/></exponential></define-basic-event>
  <define-parameter name="lambda-v"><parameter name="base"/></define-parameter>
  <define-parameter name="base" unit="float"><float value="2.5e-4"/></define-parameter>
)",
                                 R"(<model-data>
  <define-basic-event name="p1"><exponential><float value="0.001"/><system-mission-time/></exponential></define-basic-event>
  <define-basic-event name="p2"><exponential><int value="1"/><system-mission-time/></exponential></define-basic-event>
  <define-basic-event name="wear"><Weibull><float value="5000"/><float value="2.5"/><int value="0"/><system-mission-time/></Weibull></define-basic-event>
</model-data>
)");
    // The hand-written result has empty maint, print and operation sections and count_or="1" on
    // every element. Children follow the order of each gate's arguments, so 'Valve sticks' comes
    // before 'wear'. The Weibull law keeps its scale as med and its shape as dev, 5000 and 2.5.
    const char *const expected = R"(<?xml version="1.0" encoding="UTF-8"?>
<maint />
<print />
<operation />
<element type="or" label="Loss of water" count_or="1">
	<element type="and" label="pumps" count_or="1">
		<element type="element" label="p1" count_or="1">
			<fail distr="exp" med="1000" dev="0" />
		</element>
		<element type="element" label="p2" count_or="1">
			<fail distr="exp" med="1" dev="0" />
		</element>
	</element>
	<element type="element" label="Valve sticks" count_or="1">
		<fail distr="exp" med="4000" dev="0" />
	</element>
	<element type="element" label="wear" count_or="1">
		<fail distr="weibull" med="5000" dev="2.5" />
	</element>
</element>
)";
    ScratchDir dir;
    write_file(dir.file("t.mef"), text);
    // The short option -m names the new model file here, as --model does elsewhere.
    const auto r = run_kestor(dir, {"--import-mef=t.mef", "-m", "t.xml"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("t.xml")), expected);

    // the imported model calculates the curve the reference analyser finds for the tree
    if (mef_analyser().empty()) return;
    // The calculation writes the root's curve to t.xml.0.txt, the file read next; the analyser is
    // asked for the same tree up to 1000 with step 250.
    ASSERT_EQ(run_kestor(dir, {"-m", "t.xml", "--et=1001", "--dt=250"}).status, 0);
    expect_same_curve(element_file_curve(dir.file("t.xml.0.txt")), analyser_curve(dir, "t.mef", 1000, 250), "foreign tree");
}

// Every refused construct: exit status 2, a message naming it and its place,
// and no model file.
TEST(MefImport, UnsupportedConstructsAreRefusedByName)
{
    const std::string two = event("a") + event("b");
    // Each case breaks one rule and keeps everything else valid, so the message matched is the one
    // for that rule. For example, <atleast min="3"> over 2 children is outside 1..2, and a <mul>
    // of 3 and 0.5 gives the probability 1.5.
    const struct {
        std::string mef_text;
        const char *message;
    } cases[] = {
        {mef("<define-gate name=\"g\"><atleast min=\"3\"><basic-event name=\"a\"/><basic-event name=\"b\"/></atleast></define-gate>" + two),
         "g: k of a vote group must be between 1 and its 2 children (found 3)"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"c\"/></or></define-gate>" + event("a") +
             "<define-basic-event name=\"c\"><GLM><float value=\"0.1\"/><float value=\"1e-3\"/><float value=\"0.1\"/>"
             "<system-mission-time/></GLM></define-basic-event>"),
         "law <GLM> of basic event 'c' (only 'exponential' and 'Weibull' are supported)"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"c\"/></or></define-gate>" + event("a") +
             "<define-basic-event name=\"c\"><Weibull><float value=\"10\"/><float value=\"2\"/><float value=\"3\"/>"
             "<system-mission-time/></Weibull></define-basic-event>"),
         "the Weibull law of basic event 'c' has a time shift"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"c\"/></or></define-gate>" + event("a") +
             "<define-basic-event name=\"c\"><exponential><float value=\"1e-3\"/><float value=\"100\"/></exponential></define-basic-event>"),
         "the time argument of the law of basic event 'c' is not <system-mission-time>"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"c\"/></or></define-gate>" + event("a") +
             "<define-basic-event name=\"c\"><exponential><parameter name=\"l\"/><system-mission-time/></exponential></define-basic-event>"
             "<define-parameter name=\"l\"><lognormal-deviate><float value=\"1e-3\"/><float value=\"3\"/><float value=\"0.95\"/>"
             "</lognormal-deviate></define-parameter>"),
         "<lognormal-deviate> in parameter 'l' is not a constant"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"c\"/></or></define-gate>" + event("a") +
             "<define-basic-event name=\"c\"><exponential><float value=\"-1\"/><system-mission-time/></exponential></define-basic-event>"),
         "the failure rate of basic event 'c' is not positive"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"b\"/></or></define-gate>"
             "<define-gate name=\"h\"><or><basic-event name=\"c\"/><basic-event name=\"d\"/></or></define-gate>" + two +
             event("c") + event("d")),
         "more than one top gate: 'g', 'h'"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"b\"/></or></define-gate>" + two +
             "<define-CCF-group name=\"pumps\" model=\"phi-factor\"><members><basic-event name=\"a\"/></members></define-CCF-group>"),
         "CCF group 'pumps' in fault tree 'FT' of model 'phi-factor' (only beta-factor, MGL and alpha-factor groups are supported)"},
        {mef("<define-gate name=\"g\"><imply><basic-event name=\"a\"/><basic-event name=\"b\"/></imply></define-gate>" + two),
         "gate kind <imply> in gate 'g'"},
        {mef("<define-gate name=\"g\"><xor><basic-event name=\"a\"/><basic-event name=\"b\"/><basic-event name=\"c\"/></xor></define-gate>" +
             two + event("c")),
         "the <xor> in gate 'g' has 3 arguments (two are expected)"},
        {mef("<define-gate name=\"g\"><not><basic-event name=\"a\"/><basic-event name=\"b\"/></not></define-gate>" + two),
         "the <not> in gate 'g' has 2 arguments (one is expected)"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"c\"/></or></define-gate>" + event("a") +
             "<define-basic-event name=\"c\"><mul><float value=\"3\"/><float value=\"0.5\"/></mul></define-basic-event>"),
         "the probability of basic event 'c' is not within [0, 1] (1.5)"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><house-event name=\"h\"/></or></define-gate>" + event("a") +
             "<define-house-event name=\"h\"><constant value=\"maybe\"/></define-house-event>"),
         "<constant value=\"maybe\"> in house event 'h' (true or false is expected)"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"b\"/></or></define-gate>" + two,
             "<define-event-tree name=\"ET\"/>"),
         "event tree construct <define-event-tree> 'ET' (event trees are not supported)"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><gate name=\"nowhere\"/></or></define-gate>" + event("a")),
         "undefined gate 'nowhere' in gate 'g'"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><gate name=\"g\"/></or></define-gate>" + event("a")),
         "no top gate: every gate is used by another one"},
        {mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"b\"/></or></define-gate>" + two + event("a")),
         "the name 'a' is defined more than once"},
        {"<opsa-mef><define-fault-tree name=\"A\"/><define-fault-tree name=\"B\"/></opsa-mef>",
         "more than one fault tree ('B')"},
        {"<model/>", "the document has no <opsa-mef> element"},
        {"<opsa-mef><define-fault-tree name=\"A\">", "in.mef: Start-end tags mismatch"},
    };
    // The last case's parser message carries in.mef, the name under which expect_import_refused
    // writes each document.
    for (const auto &c : cases) expect_import_refused(c.mef_text, c.message);
}

TEST(MefImport, EngineGuardsTheModelFile)
{
    ScratchDir dir;
    // One valid tree, so each refusal below comes from the options or the target file, not from
    // the content.
    write_file(dir.file("t.mef"), mef("<define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event name=\"b\"/></or></define-gate>" +
                                      event("a") + event("b")));
    // An existing file with known content, read back after all the cases to show that no refusal
    // touched it.
    write_file(dir.file("old.xml"), "keep me");
    // '--model=old' is refused because of old.xml, so a name without '.xml' gets that extension
    // before the existence check.
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--import-mef=t.mef", "--model=old.xml"}, "The model file old.xml exists already; the import does not overwrite it"},
        {{"--import-mef=t.mef", "--model=old"}, "The model file old.xml exists already"},
        {{"--import-mef=t.mef"}, "--import-mef needs the new model file named by --model"},
        {{"--import-mef=t.mef", "--export-mef=x.mef", "-m", "new.xml"}, "--import-mef and --export-mef cannot be used in one run"},
    };
    for (const auto &c : cases) {
        const auto r = run_kestor(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(dir.file("old.xml")), "keep me");
    // With --model missing, the import does not write model.xml instead. The absence of new.xml
    // and x.mef shows that the mixed-option run wrote nothing either.
    EXPECT_FALSE(file_exists(dir.file("model.xml")));
    EXPECT_FALSE(file_exists(dir.file("new.xml")));
    EXPECT_FALSE(file_exists(dir.file("x.mef")));
}

// Published models shipped with the reference analyser whose laws are
// uncertainty deviates, or that are event trees, are refused with the reason.
TEST(MefImport, PublishedModelsOutsideOurFormAreRefused)
{
    // The reference analyser's installed input directory; the test is skipped rather than failed
    // when it is absent.
    const std::string input = "/usr/share/scram/input/";
    if (!std::filesystem::exists(input)) GTEST_SKIP() << "the reference analyser's models are not installed";
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"BSCU/BSCU.xml", "<lognormal-deviate> in parameter 'FailureRateValidityMonitor' is not a constant"},
        {"SmallTree/SmallTree.xml", "<lognormal-deviate> in parameter 'lambda1' is not a constant"},
        {"ThreeMotor/event_tree.xml", "event tree construct"},
    };
    for (const auto &c : cases) {
        // The importer is called directly, without the engine, to reach the exception's detailed
        // message.
        rel::relModelingLight m;
        try {
            rel::import_mef_e(input + c.file, m);
            ADD_FAILURE() << c.file << " imported";
        } catch (const rel::relException &e) {
            // what() is the generic load failure that the engine also prints first; the reason is
            // in getmessage().
            EXPECT_STREQ(e.what(), "Fail load model from file");
            EXPECT_NE(e.getmessage().find(c.message), std::string::npos) << c.file << ": " << e.getmessage();
        }
        // Even a refused file leaves the model's root with no children, so nothing is half
        // imported into m.
        EXPECT_TRUE(m.root.children.empty());
    }
}
