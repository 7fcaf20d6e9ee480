// A model written into the text it was read from: what the model changed is
// written into its tags, every other byte stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "rel_kept_model_text.h"
#include "rel_modeling_light.h"
#include "rel_node_parameters.h"
#include "test_support.h"

using namespace rel;

namespace {

// What a person writes by hand: comments, single quotes, blanks around "=",
// attributes in their own order, explicit defaults the writer leaves out
// (beta="0"), an attribute no reader knows, and no count on "Seal".
const std::string hand_written =
    "<?xml version=\"1.0\"?>\n"
    "<!-- Cooling loop; rates from the 2019 field data -->\n"
    "<maint><item id='1' label='Crew' interval='720' detect='1' coming='2' supply='24'/></maint>\n"
    "<element label=\"Loop\" type=\"or\">\n"
    "  <!-- the pump first -->\n"
    "  <element label='Pump' type='element' count_or = '1' note='spare on shelf'>\n"
    "    <fail distr='exp' med='1000'/>\n"
    "    <maint id='1' repair_time='5'/>\n"
    "  </element>\n"
    "  <element type=\"element\" label=\"Seal\" beta=\"0\">\n"
    "    <fail med=\"2.5e3\" distr=\"weibull\" dev=\"1.5\" />\n"
    "  </element>\n"
    "  <element type=\"element\" label=\"Valves\" count_and=\"2\">\n"
    "    <fail distr=\"exp\" med=\"3000\" dev=\"0\" />\n"
    "  </element>\n"
    "</element>\n";

std::string read_file(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

relBaseLight &node(relModelingLight &m, int index) { return *m.root.find(index); }

}  // namespace

TEST(KeptModelText, AnUnchangedModelGivesBackItsTextByteForByte)
{
    relModelingLight model;
    model.load_model_text_e(hand_written);
    EXPECT_EQ(model_text_keeping_e(model, hand_written), hand_written);
    // A value set to what it already is changes nothing either.
    set_node_parameter_e(node(model, 2), "scale", 2500);
    EXPECT_EQ(model_text_keeping_e(model, hand_written), hand_written);
}

TEST(KeptModelText, AChangedValueIsWrittenIntoItsTagAndNothingElseMoves)
{
    const struct {
        int node;
        const char *name;
        double value;
        std::string from, to;  // the one change expected in the text
    } cases[] = {
        {1, "scale", 1250, "med='1000'", "med='1250'"},
        {1, "scale", 0.1, "med='1000'", "med='0.1'"},
        {2, "shape", 2, "dev=\"1.5\"", "dev=\"2\""},
        {1, "count", 3, "count_or = '1'", "count_or = '3'"},
        // Attributes the text lacks go after the tag's last one.
        {2, "count", 4, "beta=\"0\">", "beta=\"0\" count_or=\"4\">"},
        {3, "beta", 0.25, "count_and=\"2\">", "count_and=\"2\" beta=\"0.25\">"},
        {3, "count", 5, "count_and=\"2\"", "count_and=\"5\""},
        {1, "repair_time", 7.5, "repair_time='5'", "repair_time='7.5'"},
        // A repair time on an element without a "maint" node: one is added, indented as its siblings.
        {3, "repair_time", 12, "count_and=\"2\">\n", "count_and=\"2\">\n    <maint repair_time=\"12\" />\n"},
    };
    for (const auto &c : cases) {
        relModelingLight model;
        model.load_model_text_e(hand_written);
        set_node_parameter_e(node(model, c.node), c.name, c.value);
        const std::string text = model_text_keeping_e(model, hand_written);
        EXPECT_EQ(text, replaced(hand_written, c.from, c.to)) << c.name << " = " << c.value;
        relModelingLight again;
        again.load_model_text_e(text);
        EXPECT_EQ(node_parameter_e(node(again, c.node), c.name), node_parameter_e(node(model, c.node), c.name)) << c.name;
    }
}

TEST(KeptModelText, ALabelIsWrittenEscapedAndReadsBackByteForByte)
{
    relModelingLight model;
    model.load_model_text_e(hand_written);
    node(model, 1).label = "Pump \"A\" & <B>\t\xff";
    const std::string text = model_text_keeping_e(model, hand_written);
    EXPECT_EQ(text, replaced(hand_written, "label='Pump'", "label='Pump &quot;A&quot; &amp; &lt;B&gt;&#9;\xff'"));
    relModelingLight again;
    again.load_model_text_e(text);
    EXPECT_EQ(node(again, 1).label, node(model, 1).label);
}

TEST(KeptModelText, AChangeOfTheTreesShapeWritesTheModelWhole)
{
    relModelingLight model;
    model.load_model_text_e(hand_written);
    model.root.children.Delete(2);
    const std::string text = model_text_keeping_e(model, hand_written);
    EXPECT_EQ(text, model.model_text_e());
    EXPECT_EQ(text.find("<!--"), std::string::npos);
}

TEST(KeptModelText, SavingTheExampleKeepsItsCommentAndChangesOneValue)
{
    const std::string original =
        read_file(std::filesystem::path(KESTOR_SOURCE_DIR) / "examples" / "series_parallel.xml");
    kestor_test::ScratchDir dir;
    relModelingLight model;
    model.load_model_text_e(original);
    set_node_parameter_e(node(model, 4), "scale", 2500);  // the valve
    const std::string written = save_model_keeping_text_e(model, original, dir.file("copy.xml"));
    EXPECT_EQ(model.model_file, dir.file("copy.xml"));
    EXPECT_EQ(written, replaced(original, "med=\"2000\"", "med=\"2500\""));
    EXPECT_EQ(read_file(dir.file("copy.xml")), written);
}
