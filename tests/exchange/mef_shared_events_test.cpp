// MEF fault trees whose events and gates serve several gates: imported as one
// definition and references to it, with constants, house events, negations and
// common causes, their top event's probability is the reference analyser's
// exact one (seeded random trees, the trees shipped with the analyser).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange_test_util.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"
#include "rel_shared_structure.h"
#include "test_support.h"

using namespace kestor_exchange_test;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

/// The root's Q at t of the model imported from the MEF files.
double imported_root_q(const std::vector<std::string> &files, double t)
{
    rel::relModelingLight m;
    rel::import_mef_e(files, m);
    rel::relSharedStructure::attach_e(m.root);
    double q = 0;
    m.root.cdf_fail_e(q, t, false);
    return q;
}

}  // namespace

TEST(MefSharedEvents, SeededRandomTreesGiveTheReferenceProbability)
{
    if (mef_analyser().empty()) GTEST_SKIP() << "the reference analyser is not installed";
    for (unsigned seed = 1; seed <= 12; ++seed) {
        ScratchDir dir;
        const std::string file = dir.file("random.mef");
        write_file(file, random_fault_tree(seed));
        for (double t : {10.0, 1000.0, 8760.0}) {
            const double reference = analyser_probability(dir, {file}, t);
            expect_same_printed_probability(imported_root_q({file}, t), reference,
                                            "seed " + std::to_string(seed) + " at t=" + std::to_string(t));
        }
    }
}

// A beta-factor group whose members serve different gates: each member fails
// by its own part, (1 - beta) Q, or the shared cause, beta Q. Two trains of a
// pump (PA, PB) and a valve, q = 0.1 each, beta 0.2: the pumps' shared cause
// qc = 0.02 and own parts qi = 0.08. Q(both trains) = qc + (1 - qc) q_t^2 with
// q_t = 1 - (1 - qi)(1 - 0.1) = 0.172: 0.02 + 0.98 x 0.029584 = 0.04899232.
TEST(MefSharedEvents, CommonCauseAcrossGatesIsASharedEvent)
{
    const std::string text = R"(<opsa-mef><define-fault-tree name="T">
<define-gate name="top"><and><gate name="A"/><gate name="B"/></and></define-gate>
<define-gate name="A"><or><basic-event name="PA"/><basic-event name="VA"/></or></define-gate>
<define-gate name="B"><or><basic-event name="PB"/><basic-event name="VB"/></or></define-gate>
<define-basic-event name="VA"><float value="0.1"/></define-basic-event>
<define-basic-event name="VB"><float value="0.1"/></define-basic-event>
</define-fault-tree>
<define-CCF-group name="pumps" model="beta-factor"><members><basic-event name="PA"/><basic-event name="PB"/></members>
<distribution><float value="0.1"/></distribution><factor><float value="0.2"/></factor></define-CCF-group>
</opsa-mef>)";
    ScratchDir dir;
    write_file(dir.file("ccf.mef"), text);
    EXPECT_NEAR(imported_root_q({dir.file("ccf.mef")}, 1), 0.04899232, 1e-15);
    if (mef_analyser().empty()) return;
    expect_same_printed_probability(imported_root_q({dir.file("ccf.mef")}, 1),
                                    analyser_probability(dir, {dir.file("ccf.mef")}, 1, {"--ccf", "1"}), "beta-factor");
    // The same members as MGL and alpha-factor groups of three, against the analyser.
    for (const char *group : {R"(model="MGL"><members><basic-event name="PA"/><basic-event name="PB"/><basic-event name="VA"/></members>
<distribution><float value="0.1"/></distribution><factors><factor level="2"><float value="0.3"/></factor>
<factor level="3"><float value="0.4"/></factor></factors>)",
                              R"(model="alpha-factor"><members><basic-event name="PA"/><basic-event name="PB"/><basic-event name="VA"/></members>
<distribution><float value="0.1"/></distribution><factors><factor level="1"><float value="0.9"/></factor>
<factor level="2"><float value="0.07"/></factor><factor level="3"><float value="0.03"/></factor></factors>)"}) {
        std::string mef = text;
        mef.erase(mef.find("<define-basic-event name=\"VA\">"), std::string("<define-basic-event name=\"VA\"><float value=\"0.1\"/></define-basic-event>").size());
        const auto start = mef.find("model=\"beta-factor\">");
        mef.replace(start, mef.find("</define-CCF-group>") - start, group);
        write_file(dir.file("ccf3.mef"), mef);
        expect_same_printed_probability(imported_root_q({dir.file("ccf3.mef")}, 1),
                                        analyser_probability(dir, {dir.file("ccf3.mef")}, 1, {"--ccf", "1"}), group);
    }
}

// xor, iff, nand and nor become "and", "or" and "not" groups; a house event
// is a probability of 1 or 0. With a = 0.3, b = 0.6 (hand calculation).
TEST(MefSharedEvents, OtherGateKindsAndHouseEvents)
{
    const struct {
        const char *formula;
        double q;
    } cases[] = {
        {"<xor><basic-event name=\"a\"/><basic-event name=\"b\"/></xor>", 0.3 * 0.4 + 0.7 * 0.6},
        {"<iff><basic-event name=\"a\"/><basic-event name=\"b\"/></iff>", 0.3 * 0.6 + 0.7 * 0.4},
        {"<nand><basic-event name=\"a\"/><basic-event name=\"b\"/></nand>", 1 - 0.3 * 0.6},
        {"<nor><basic-event name=\"a\"/><basic-event name=\"b\"/></nor>", 0.7 * 0.4},
        {"<and><basic-event name=\"a\"/><house-event name=\"on\"/></and>", 0.3},
        {"<or><basic-event name=\"a\"/><house-event name=\"off\"/></or>", 0.3},
        {"<or><basic-event name=\"a\"/><constant value=\"true\"/></or>", 1},
        {"<and><basic-event name=\"a\"/><not><basic-event name=\"a\"/></not></and>", 0},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        write_file(dir.file("t.mef"), std::string("<opsa-mef><define-fault-tree name=\"T\"><define-gate name=\"top\">") + c.formula +
                                          "</define-gate>"
                                          "<define-basic-event name=\"a\"><float value=\"0.3\"/></define-basic-event>"
                                          "<define-basic-event name=\"b\"><sub><float value=\"1\"/><float value=\"0.4\"/></sub></define-basic-event>"
                                          "<define-house-event name=\"on\"><constant value=\"true\"/></define-house-event>"
                                          "<define-house-event name=\"off\"><constant value=\"false\"/></define-house-event>"
                                          "</define-fault-tree></opsa-mef>");
        EXPECT_NEAR(imported_root_q({dir.file("t.mef")}, 1), c.q, 1e-15) << c.formula;
    }
}

// Every fault tree shipped with the reference analyser that holds no
// uncertainty deviate imports (from its several files where it is given so)
// and its top event's probability at the mission time is the analyser's.
TEST(MefSharedEvents, ShippedFaultTreesGiveTheReferenceProbability)
{
    const std::string input = "/usr/share/scram/input/";
    if (mef_analyser().empty() || !std::filesystem::exists(input)) GTEST_SKIP() << "the reference analyser is not installed";
    const struct {
        std::vector<std::string> files;
        std::vector<std::string> options;
    } cases[] = {
        {{"TwoTrain/two_train.xml"}, {}},
        {{"TwoTrain/common_cause.xml"}, {"--ccf", "1"}},
        {{"Theatre/theatre.xml"}, {}},
        {{"Lift/lift.xml"}, {}},
        {{"ThreeMotor/three_motor.xml"}, {}},
        {{"Chinese/chinese.xml", "Chinese/chinese-basic-events.xml"}, {}},
        {{"Chinese/chinese.xml", "Chinese/high-prob.xml"}, {}},
        {{"ne574/ne574.xml"}, {}},
        {{"Baobab/baobab1.xml", "Baobab/baobab1-basic-events.xml"}, {}},
        {{"Baobab/baobab2.xml", "Baobab/baobab2-basic-events.xml"}, {}},
        {{"CEA9601/CEA9601.xml", "CEA9601/CEA9601-basic-events.xml"}, {}},
    };
    for (const auto &c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        // The largest tree takes minutes under the sanitizers.
        if (c.files.front().rfind("CEA9601", 0) == 0) continue;
#endif
        std::vector<std::string> files;
        for (const std::string &f : c.files) files.push_back(input + f);
        ScratchDir dir;
        expect_same_printed_probability(imported_root_q(files, 8760), analyser_probability(dir, files, 8760, c.options),
                                        c.files.front());
    }
}

// A model with shared components, fixed laws, a house event and a "not"
// group, exported: the analyser gives its root our probability, and the
// import gives back a model of the same probability. Hand calculation at
// t = 1000 with q_p = 1 - e^(-0.1) for each pump, supply 0.01, switch 0.2:
// trains (pump or supply) both lost, or the switch failed while the (house,
// on) power is not lost: q_s + (1 - q_s) q_p^2 + 0.2 (1 - that).
TEST(MefSharedEvents, SharedComponentsExportAndImportBack)
{
    const std::string model = R"(<?xml version="1.0"?>
<element type="or" label="Station lost" count_or="1">
	<element type="and" label="Both trains lost" count_or="1">
		<element type="or" label="Train A" count_or="1">
			<element type="element" label="Pump A" count_or="1"><fail distr="exp" med="10000" dev="0" /></element>
			<element type="ref" ref="supply" label="Supply for A" />
		</element>
		<element type="or" label="Train B" count_or="1">
			<element type="element" label="Pump B" count_or="1"><fail distr="exp" med="10000" dev="0" /></element>
			<element type="element" name="supply" label="Supply" count_or="1"><fail distr="fixed" p="0.01" /></element>
		</element>
	</element>
	<element type="and" label="Switch lost" count_or="1">
		<element type="element" label="Switch" count_or="1"><fail distr="fixed" p="0.2" /></element>
		<element type="not" label="Power on" count_or="1">
			<element type="element" label="Grid lost" count_or="1"><fail distr="fixed" p="0" /></element>
		</element>
	</element>
</element>
)";
    const double qp = -std::expm1(-0.1), trains = 0.01 + 0.99 * qp * qp, expected = trains + (1 - trains) * 0.2;
    ScratchDir dir;
    write_file(dir.file("m.xml"), model);
    const auto r = run_kestor(dir, {"-m", "m.xml", "--export-mef=m.mef", "--et=1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string mef = kestor_test::read_file(dir.file("m.mef"));
    for (const char *part : {"<define-house-event name=\"H", "<constant value=\"false\"", "<not>", "<float value=\"0.01\""})
        EXPECT_NE(mef.find(part), std::string::npos) << part;
    EXPECT_NEAR(imported_root_q({dir.file("m.mef")}, 1000), expected, 1e-6);  // the pumps' mean in single precision
    if (mef_analyser().empty()) return;
    expect_same_printed_probability(expected, analyser_probability(dir, {dir.file("m.mef")}, 1000), "exported model");
}

// The engine reads a model given in two files, one option per file.
TEST(MefSharedEvents, EngineImportsAModelOfSeveralFiles)
{
    ScratchDir dir;
    write_file(dir.file("tree.xml"), "<opsa-mef><define-fault-tree name=\"T\"><define-gate name=\"top\"><and>"
                                     "<basic-event name=\"a\"/><basic-event name=\"b\"/></and></define-gate>"
                                     "</define-fault-tree></opsa-mef>");
    write_file(dir.file("events.xml"), "<opsa-mef><model-data>"
                                       "<define-basic-event name=\"a\"><float value=\"0.5\"/></define-basic-event>"
                                       "<define-basic-event name=\"b\"><float value=\"0.25\"/></define-basic-event>"
                                       "</model-data></opsa-mef>");
    const auto r = run_kestor(dir, {"--import-mef=tree.xml", "--import-mef=events.xml", "--model=m.xml"});
    ASSERT_EQ(r.status, 0) << r.err;
    rel::relModelingLight m;
    m.model_file = dir.file("m.xml");
    m.load_model_e();
    double q = 0;
    m.root.cdf_fail_e(q, 1, false);
    EXPECT_EQ(q, 0.125);
    // the tree alone lacks its events
    const auto alone = run_kestor(dir, {"--import-mef=tree.xml", "--model=n.xml"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("undefined basic-event 'a' in gate 'top'"), std::string::npos) << alone.err;
}
