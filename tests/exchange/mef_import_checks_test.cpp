// The import writes only models that load and calculate: every figure it
// writes passes the model load's checks as the model file will read it
// (single precision), numbers are read as decimals only, our attributes
// cannot hide a subtree, and definitions the tree leaves out are named in a
// warning.
#include <string>

#include <gtest/gtest.h>

#include "exchange_test_util.h"
#include "test_support.h"

using namespace kestor_exchange_test;
using kestor_test::file_exists;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

// Wraps a tree body in a complete MEF document with one fault tree named FT; tree_attributes lands
// inside define-fault-tree before the body, so an attribute block passed here belongs to the fault
// tree itself, which is where the 'kestor-maint' cases put the maintenance section.
std::string mef(const std::string &tree_body, const std::string &tree_attributes = "")
{
    return "<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"FT\">\n" + tree_attributes + tree_body +
           "</define-fault-tree>\n</opsa-mef>\n";
}

// A basic event with an exponential law of the given rate. The rate is pasted unparsed into the
// float value, so cases can feed malformed text such as '0x10'. Attributes go inside the event
// ahead of the law. A rate of 0.001 comes out as med="1000", its reciprocal.
std::string exponential(const std::string &name, const std::string &rate, const std::string &attributes = "")
{
    return "<define-basic-event name=\"" + name + "\">" + attributes + "<exponential><float value=\"" + rate +
           "\"/><system-mission-time/></exponential></define-basic-event>";
}

// A Weibull basic event with the given scale and shape; the third argument, the time shift, is
// always 0 here, so only scale and shape are under test.
std::string weibull(const std::string &name, const std::string &scale, const std::string &shape)
{
    return "<define-basic-event name=\"" + name + "\"><Weibull><float value=\"" + scale + "\"/><float value=\"" + shape +
           "\"/><float value=\"0\"/><system-mission-time/></Weibull></define-basic-event>";
}

/// An MEF attribute holding a model-file fragment (quotes and brackets escaped).
std::string attribute(const std::string &name, const std::string &fragment)
{
    // Only '"' and '<' are escaped. A '>' may stand as it is in an attribute value, but a '&' in
    // the fragment would be read as the start of an entity, so the fragments here hold none.
    std::string value;
    for (char c : fragment) value += c == '"' ? "&quot;" : c == '<' ? "&lt;" : std::string(1, c);
    return "<attributes><attribute name=\"" + name + "\" value=\"" + value + "\"/></attributes>";
}

// The top gate is the OR of a and b. Every case must define both events, or the import stops at
// the undefined reference instead of at the check under test.
const std::string or_ab = "<define-gate name=\"top\"><or><basic-event name=\"a\"/><basic-event name=\"b\"/></or></define-gate>";
// A maintenance section with one system of id 1, the system that the repair-time case's <maint
// id="1"> element refers to.
const std::string maint_section = "<maint><item id=\"1\" label=\"Crew\" interval=\"720\" detect=\"2\" coming=\"4\" supply=\"48\"/></maint>";

}  // namespace

// Each hostile file: exit status 2, "Fail load model from file", a message
// naming the MEF definition and what is wrong, and no model file.
TEST(MefImportChecks, FiguresTheModelCannotHoldAreRefusedByName)
{
    // Each message is the engine's text after its 'MEF import: ' prefix. The cases naming single
    // precision come from figures that fit a double but not a float.
    const struct {
        std::string mef_text;
        const char *message;
    } cases[] = {
        // 1/1e-50 = 1e50 h is above the largest single-precision number (3.4e38)
        {mef(or_ab + exponential("a", "1e-50") + exponential("b", "0.001")),
         "basic event 'a' (a model file holds the figures of its law in single precision) cannot be carried into the "
         "model: Element [1] a: scale is not a finite number (found inf)"},
        // 1/1e300 = 1e-300 h is below the smallest single-precision number (1.4e-45): 0
        {mef(or_ab + exponential("a", "0.001") + exponential("b", "1e300")),
         "basic event 'b' (a model file holds the figures of its law in single precision) cannot be carried into the "
         "model: Element [2] b: scale must be greater than 0 (found 0)"},
        {mef(or_ab + weibull("a", "1000", "1e-60") + exponential("b", "0.001")),
         "basic event 'a' (a model file holds the figures of its law in single precision) cannot be carried into the "
         "model: Element [1] a: shape must be greater than 0 (found 0)"},
        // our own attributes, as a hostile file may hold them
        {mef(or_ab + exponential("b", "0.001") +
             exponential("a", "0.001",
                         attribute("kestor-node", "<element type=\"element\" label=\"A\" count_or=\"1\"><fail distr=\"exp\" "
                                                  "med=\"nan\" dev=\"0\"/></element>"))),
         "basic event 'a' cannot be carried into the model: Element [1] A: scale is not a finite number (found nan)"},
        {mef(or_ab + exponential("b", "0.001") +
                 exponential("a", "0.001",
                             attribute("kestor-node", "<element type=\"element\" label=\"A\" count_or=\"1\"><fail distr=\"exp\" "
                                                      "med=\"100\" dev=\"0\"/><maint id=\"1\" repair_time=\"-3\"/></element>")),
             attribute("kestor-maint", maint_section)),
         "basic event 'a' cannot be carried into the model: Element [1] A: repair time must not be negative (found -3)"},
        {mef(or_ab + exponential("a", "0.001") + exponential("b", "0.001"),
             attribute("kestor-maint", "<maint><item id=\"1\" label=\"Crew\" interval=\"nan\" detect=\"2\" coming=\"4\" "
                                       "supply=\"48\"/></maint>")),
         "the model sections carried by the attributes 'kestor-maint' and 'kestor-print': Maintenance system 1 Crew: interval is not a finite number (found nan)"},
        {mef(or_ab + exponential("a", "0.001") + exponential("b", "0.001"),
             attribute("kestor-maint", "<maint><item id=\"1\" label=\"Crew\" interval=\"720\" detect=\"-2\" coming=\"4\" "
                                       "supply=\"48\"/></maint>")),
         "the model sections carried by the attributes 'kestor-maint' and 'kestor-print': Maintenance system 1 Crew: detect must not be negative (found -2)"},
        // a pass-through gate whose node is an element would drop the subtree below it
        {mef("<define-gate name=\"top\">" +
             attribute("kestor-node", "<element type=\"element\" label=\"G\" count_or=\"1\"><fail distr=\"exp\" "
                                      "med=\"100\" dev=\"0\"/></element>") +
             "<gate name=\"g\"/></define-gate><define-gate name=\"g\"><or><basic-event name=\"a\"/><basic-event "
             "name=\"b\"/></or></define-gate>" +
             exponential("a", "0.001") + exponential("b", "0.001")),
         "gate 'top' passes one event on, its attribute 'kestor-node' a node of type 'element'"},
        // numbers are decimals written in full
        {mef(or_ab + exponential("a", "0x10") + exponential("b", "0.001")),
         "bad number '0x10' in basic event 'a' (a finite decimal number is expected)"},
        {mef(or_ab + exponential("a", "inf") + exponential("b", "0.001")), "bad number 'inf' in basic event 'a'"},
        {mef(or_ab + exponential("a", " 0.001") + exponential("b", "0.001")), "bad number ' 0.001' in basic event 'a'"},
        {mef(or_ab + exponential("a", "1e400") + exponential("b", "0.001")), "bad number '1e400' in basic event 'a'"},
        {mef(or_ab + exponential("a", "+-1") + exponential("b", "0.001")), "bad number '+-1' in basic event 'a'"},
    };
    // The prefix is added here, so the table reads as the definitions and their faults alone.
    for (const auto &c : cases) expect_import_refused(c.mef_text, std::string("MEF import: ") + c.message);
}

// Decimal forms the strict reading keeps accepting.
TEST(MefImportChecks, DecimalNumbersInEveryFormAreRead)
{
    // Five spellings of the rate 0.001: exponent form, a leading '+', no digit before the point, a
    // capital E after a bare point, and a trailing zero.
    for (const char *rate : {"1e-3", "+0.001", ".001", "1.E-3", "0.0010"}) {
        // Each rate gets a fresh directory. The import refuses to overwrite an existing model
        // file, so reusing out.xml would fail every run after the first.
        ScratchDir dir;
        write_file(dir.file("in.mef"), mef(or_ab + exponential("a", rate) + exponential("b", "0.001")));
        const auto r = run_kestor(dir, {"--import-mef=in.mef", "--model=out.xml"});
        EXPECT_EQ(r.status, 0) << rate << r.err;
        // Every spelling must yield the same mean, 1 / 0.001 = 1000 h, written exactly as
        // med="1000". A reading that stopped early, at the '1.' of '1.E-3' say, would give a
        // different figure.
        EXPECT_NE(kestor_test::read_file(dir.file("out.xml")).find("med=\"1000\""), std::string::npos) << rate;
    }
}

// Definitions the tree does not reach are left out with a warning on
// standard error; the model is written (exit status 0).
TEST(MefImportChecks, DefinitionsLeftOutAreNamedInAWarning)
{
    // Two gates that refer only to each other, so neither is reached from 'top'. Once they are
    // dropped, x and y are used by no gate either. That is why the third case expects both
    // warnings, gates first.
    const std::string cycle = "<define-gate name=\"c1\"><or><gate name=\"c2\"/><basic-event name=\"x\"/></or></define-gate>"
                              "<define-gate name=\"c2\"><and><gate name=\"c1\"/><basic-event name=\"y\"/></and></define-gate>";
    // warnings is compared with all of standard error, so an empty string asserts that the run
    // prints nothing there.
    const struct {
        std::string mef_text;
        std::string warnings;  ///< the whole of standard error
    } cases[] = {
        {mef(or_ab + exponential("a", "0.001") + exponential("b", "0.001")), ""},
        {mef(or_ab + exponential("a", "0.001") + exponential("b", "0.001") + exponential("unused", "0.1")),
         "MEF import: 1 basic event used by no gate of the tree, left out of the model: 'unused'\n"},
        {mef(or_ab + exponential("a", "0.001") + exponential("b", "0.001") + cycle + exponential("x", "0.1") +
             exponential("y", "0.1")),
         "MEF import: 2 gates not reached from the top gate 'top' (gates that only refer to each other), left out of "
         "the model: 'c1', 'c2'\n"
         "MEF import: 2 basic events used by no gate of the tree, left out of the model: 'x', 'y'\n"},
        {mef(or_ab + exponential("a", "0.001") + exponential("b", "0.001") +
             "<define-parameter name=\"p\"><float value=\"1\"/></define-parameter>"
             "<define-house-event name=\"h\"><constant value=\"true\"/></define-house-event>"),
         "MEF import: 1 parameter used by no basic event of the tree, left out of the model: 'p'\n"
         "MEF import: 1 house event used by no gate of the tree, left out of the model: 'h'\n"},
        // a parameter used through another one is used
        {mef(or_ab + "<define-basic-event name=\"a\"><exponential><parameter name=\"p\"/><system-mission-time/>"
                     "</exponential></define-basic-event><define-parameter name=\"p\"><parameter name=\"q\"/>"
                     "</define-parameter><define-parameter name=\"q\"><float value=\"0.01\"/></define-parameter>" +
             exponential("b", "0.001")),
         ""},
    };
    // Twelve unused events, u0 to u11, more than the warning names one by one.
    std::string many;
    for (int i = 0; i < 12; ++i) many += exponential("u" + std::to_string(i), "0.1");
    // Each case runs in a fresh directory, since out.xml must not exist before the import.
    for (const auto &c : cases) {
        ScratchDir dir;
        write_file(dir.file("in.mef"), c.mef_text);
        const auto r = run_kestor(dir, {"--import-mef=in.mef", "--model=out.xml"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.warnings);
        EXPECT_TRUE(file_exists(dir.file("out.xml")));
    }
    ScratchDir dir;
    write_file(dir.file("in.mef"), mef(or_ab + exponential("a", "0.001") + exponential("b", "0.001") + many));
    const auto r = run_kestor(dir, {"--import-mef=in.mef", "--model=out.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Names are ordered as strings, so u10 and u11 come between u1 and u2. The first ten are
    // listed and the rest counted: 12 - 10 = 2 more.
    EXPECT_EQ(r.err, "MEF import: 12 basic events used by no gate of the tree, left out of the model: 'u0', 'u1', "
                     "'u10', 'u11', 'u2', 'u3', 'u4', 'u5', 'u6', 'u7' and 2 more\n");
}
