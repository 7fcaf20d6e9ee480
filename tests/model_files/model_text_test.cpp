// A model held as the text of its file in memory: read and written without
// any file, exactly as the file would be.
#include <gtest/gtest.h>

#include <string>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using namespace rel;

namespace {

// One repairable element and one record in each catalogue, in the layout the writer uses.
const char *const plant =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<maint>\n"
    "\t<item id=\"1\" label=\"Crew\" interval=\"720\" detect=\"1\" coming=\"2\" supply=\"24\" />\n"
    "</maint>\n"
    "<print>\n"
    "\t<item pt=\"1000\" label=\"P(1000)\" />\n"
    "</print>\n"
    "<operation>\n"
    "\t<item index=\"1\" label=\"Flight\" />\n"
    "</operation>\n"
    "<element type=\"or\" label=\"System\" count_or=\"1\">\n"
    "\t<element type=\"element\" label=\"Pump\" count_or=\"1\">\n"
    "\t\t<fail distr=\"exp\" med=\"1000\" dev=\"0\" />\n"
    "\t\t<maint id=\"1\" repair_time=\"5\" />\n"
    "\t</element>\n"
    "</element>\n";

}  // namespace

TEST(ModelText, ReadsAndWritesTheFileTextWithoutAFile)
{
    kestor_test::ScratchDir dir;
    relModelingLight model;
    model.model_file = dir.file("never_written.xml");
    model.load_model_text_e(plant);
    ASSERT_EQ(model.root.children.size(), 1u);
    const relBaseLight *pump = model.root.children.Item(0);
    EXPECT_EQ(pump->label, "Pump");
    EXPECT_EQ(pump->index, 1);
    ASSERT_NE(pump->maint, nullptr);
    EXPECT_EQ(pump->maint->label, "Crew");
    EXPECT_EQ(model.maintenances.size(), 1u);
    EXPECT_EQ(model.operations.size(), 1u);
    EXPECT_EQ(model.prints.size(), 1u);

    EXPECT_EQ(model.model_text_e(), plant);
    EXPECT_EQ(model.model_file, dir.file("never_written.xml"));
    EXPECT_FALSE(kestor_test::file_exists(model.model_file));

    // The text is what the file would hold.
    model.save_model_e("");
    EXPECT_EQ(kestor_test::read_file(model.model_file), plant);
}

TEST(ModelText, RefusesATextAsItRefusesTheFile)
{
    struct Case {
        const char *text;
        relError code;
    };
    for (const Case &c : {Case{"<element type=\"or\"", relError::model_not_loaded},
                          Case{"<?xml version=\"1.0\"?>\n<maint />\n", relError::model_not_defined}}) {
        relModelingLight model;
        model.model_file = "held.xml";
        kestor_test::StdoutCapture capture;
        try {
            model.load_model_text_e(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const relException &e) {
            EXPECT_STREQ(e.what(), relException(c.code).what()) << c.text;
        }
    }
}
