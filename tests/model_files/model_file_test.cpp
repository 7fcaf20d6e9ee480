// Model and node files: the written layout, reading every attribute with its
// defaults and number rules, pre-order numbering and every reading error.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using namespace rel;
using kestor_test::file_exists;
using kestor_test::read_file;
using kestor_test::ScratchDir;
using kestor_test::StdoutCapture;
using kestor_test::write_file;

namespace {
// The XML declaration the saver puts at the top of every model and node file; the tests compare
// whole files byte for byte, so its quotes, encoding name and trailing newline must match exactly.
const char *const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Rounds through float and back, giving the value a distribution parameter holds after loading,
// since the loader keeps med and dev in single precision; single(0.1) is 0.100000001490116..., not
// 0.1.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

// Writes text as a model file in dir and loads it into model.
void load_text(relModelingLight &model, const ScratchDir &dir, const std::string &text,
               const std::string &name = "model.xml")
{
    // load_model_e takes no path and reads model.model_file, so the name is set first and the file
    // written to it before loading.
    model.model_file = dir.file(name);
    write_file(model.model_file, text);
    model.load_model_e();
}

// A model file holding one element with the given attributes and children.
std::string one_element(const std::string &attributes, const std::string &inner)
{
    // Wraps the element under test in an "or" root labelled Root, beside a catalogue with
    // maintenance system id 1, so a child's <maint id="1"> resolves and the tested element becomes
    // node 1 in pre-order.
    return std::string(declaration) + "<maint><item id=\"1\" label=\"Crew\"/></maint>\n"
           "<element type=\"or\" label=\"Root\"><element " + attributes + ">" + inner + "</element></element>\n";
}

relBaseLight *first_child(relModelingLight &model)
{
    // Exactly one child is expected; on an empty list it returns nullptr, so every caller ASSERTs
    // non-null before dereferencing.
    EXPECT_EQ(model.root.children.size(), 1u);
    return model.root.children.empty() ? nullptr : model.root.children.Item(0);
}

// Runs f, expecting relException with the code's fixed text and the detail; returns standard output.
std::string expect_rel_error(const std::function<void()> &f, int code, const std::string &detail)
{
    // The capture starts before f runs, so whatever the loader prints while failing is handed back
    // for the caller to inspect.
    StdoutCapture capture;
    try {
        f();
        ADD_FAILURE() << "no relException, expected code " << code;
    } catch (const relException &e) {
        // what() is compared with a fresh exception of the same code, so this checks the fixed
        // text that belongs to the code without repeating that text here.
        EXPECT_STREQ(e.what(), relException(static_cast<rel::relError>(code)).what());
        EXPECT_EQ(e.getmessage(), detail);
    }
    // Returns the captured output whether or not f threw; exceptions other than relException are
    // not caught and leave the test.
    return capture.take();
}

// The exact bytes the saver produces: tab indentation, " />" on empty tags, and the sections in
// the order maint, print, operation, element. ModelSave writes it from objects and ModelLoad
// round-trips it, so any change to the writer's layout must be made here too.
const char *const sample_model =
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
    "\t<element type=\"element\" exp_or_spta=\"2\" min_spta=\"1\" label=\"Pump\" count_or=\"1\">\n"
    "\t\t<fail distr=\"exp\" med=\"1000\" dev=\"0\" />\n"
    "\t\t<maint id=\"1\" repair_time=\"5\" />\n"
    "\t\t<operation>\n"
    "\t\t\t<item index=\"1\" label=\"Flight\" />\n"
    "\t\t</operation>\n"
    "\t</element>\n"
    "\t<element type=\"and\" label=\"Line\" count_and=\"2\">\n"
    "\t\t<element type=\"element\" label=\"Valve\" count_or=\"3\">\n"
    "\t\t\t<fail distr=\"weibull\" med=\"500\" dev=\"1.5\" />\n"
    "\t\t</element>\n"
    "\t</element>\n"
    "</element>\n";
}  // namespace

TEST(ModelSave, WritesTheDocumentedLayout)
{
    ScratchDir dir;
    relModelingLight model;
    // Builds in code the same model that sample_model holds, so the saved file can be compared
    // with it byte for byte.
    auto *crew = new relMaintenance;
    crew->id = 1;
    crew->label = "Crew";
    crew->interval = 720;
    crew->detect = 1;
    crew->coming = 2;
    crew->supply = 24;
    model.maintenances.push_back(crew);
    model.prints.push_back(new relPrint(rel_print_pt, "P(1000)", 1000));
    model.operations.push_back(new relOperation("Flight", 1));
    model.root.type = rel_type_or;
    model.root.label = "System";
    // The constructor taking a distribution makes an element node, which the saver writes with
    // type="element" and a <fail> child.
    auto *pump = new relBaseLight("Pump", relDistrElement(rel_distr_exp, 1000, 0));
    pump->exp_or_spta = 2;
    pump->min_spta = 1;
    // The saver writes only the system's id, which is why crew->id must equal the id of the
    // catalogue item.
    pump->maint = crew;
    pump->repair_time = 5;
    pump->operations.push_back(new relOperation("Flight", 1));
    model.root.add(pump);
    auto *line = new relBaseLight("Line", rel_type_and);
    // count 2 with count_and set is written as count_and="2"; the valve below, whose count_and is
    // false, is written as count_or="3".
    line->count = 2;
    line->count_and = true;
    model.root.add(line);
    auto *valve = new relBaseLight("Valve", relDistrElement(rel_distr_weibull, 500, 1.5));
    valve->count = 3;
    line->add(valve);

    const std::string file = dir.file("plant.xml");
    model.save_model_e(file);
    // Saving also makes the written path the model's own file.
    EXPECT_EQ(model.model_file, file);
    EXPECT_EQ(read_file(file), sample_model);
}

TEST(ModelLoad, ReadsTheSampleAndNumbersInPreOrder)
{
    ScratchDir dir;
    relModelingLight model;
    // Advances the global numbering first, so that if loading did not restart it the root would
    // get a nonzero index and the check below would catch it.
    relBaseLight::get_global_count_elements_incr();  // loading restarts the numbering
    load_text(model, dir, sample_model);

    ASSERT_EQ(model.maintenances.size(), 1u);
    const relMaintenance *crew = model.maintenances.Item(0);
    EXPECT_EQ(crew->label, "Crew");
    EXPECT_EQ(crew->supply, 24);
    ASSERT_EQ(model.prints.size(), 1u);
    EXPECT_EQ(model.prints.Item(0)->time, 1000);
    ASSERT_EQ(model.operations.size(), 1u);

    relBaseLight &root = model.root;
    EXPECT_EQ(root.index, 0);
    EXPECT_EQ(root.type, rel_type_or);
    EXPECT_EQ(root.label, "System");
    EXPECT_EQ(root.print_list, &model.prints);
    ASSERT_EQ(root.children.size(), 2u);
    relBaseLight *pump = root.children.Item(0);
    relBaseLight *line = root.children.Item(1);
    ASSERT_EQ(line->children.size(), 1u);
    relBaseLight *valve = line->children.Item(0);
    EXPECT_EQ(pump->index, 1);
    EXPECT_EQ(line->index, 2);
    EXPECT_EQ(valve->index, 3);
    // The global count equals valve's index 3, the last number handed out during this load.
    EXPECT_EQ(rel_elements_count, 3);

    EXPECT_EQ(pump->parent, &root);
    EXPECT_EQ(valve->parent, line);
    // Every node, not only the root, points at the model's one print list.
    EXPECT_EQ(valve->print_list, &model.prints);
    EXPECT_EQ(valve->OnCalcTo, &relModelingLight::OverOnCalcTo);
    EXPECT_EQ(pump->type, rel_type_element);
    EXPECT_EQ(pump->distr.type, rel_distr_exp);
    EXPECT_EQ(pump->distr.med, 1000);
    EXPECT_EQ(pump->exp_or_spta, 2);
    EXPECT_EQ(pump->min_spta, 1);
    EXPECT_EQ(pump->maint, crew);
    EXPECT_EQ(pump->repair_time, 5);
    ASSERT_EQ(pump->operations.size(), 1u);
    EXPECT_EQ(pump->operations.Item(0)->label, "Flight");
    EXPECT_EQ(line->count, 2);
    EXPECT_TRUE(line->count_and);
    EXPECT_EQ(valve->count, 3);
    EXPECT_FALSE(valve->count_and);
    EXPECT_EQ(valve->distr.dev, 1.5);

    // Saving what was loaded reproduces the original bytes, so reading and writing lose nothing of
    // this sample.
    const std::string again = dir.file("again.xml");
    model.save_model_e(again);
    EXPECT_EQ(read_file(again), sample_model);
}

TEST(ModelLoad, SectionOrderDoesNotMatter)
{
    ScratchDir dir;
    const std::string text = sample_model;
    // Cuts one section out of the sample, from the first match of open to the end of the first
    // match of close after it; for the element section that close is the root's closing tag, since
    // only there does one "</element>\n" directly follow another.
    const auto section = [&](const char *open, const char *close) {
        const std::size_t a = text.find(open);
        const std::size_t b = text.find(close, a) + std::string(close).size();
        return text.substr(a, b - a);
    };
    // Element first and maint last: the reverse of the order the saver uses.
    const std::string reordered = std::string(declaration) + section("<element type=\"or\"", "</element>\n</element>\n") +
                                  section("<operation>\n\t<item", "</operation>\n") + section("<print>", "</print>\n") +
                                  section("<maint>", "</maint>\n");
    relModelingLight model;
    load_text(model, dir, reordered);
    EXPECT_EQ(model.maintenances.size(), 1u);
    EXPECT_EQ(model.prints.size(), 1u);
    EXPECT_EQ(model.operations.size(), 1u);
    ASSERT_EQ(model.root.children.size(), 2u);
    // The pump's maint points into the catalogue even though the maint section now comes after the
    // elements.
    EXPECT_EQ(model.root.children.Item(0)->maint, model.maintenances.Item(0));
    const std::string out = dir.file("out.xml");
    model.save_model_e(out);
    // The saver writes sections in its fixed order whatever order they were read in.
    EXPECT_EQ(read_file(out), sample_model);
}

TEST(ModelLoad, OnlyAnElementSectionGivesEmptyListsAndEmptySectionsOnSave)
{
    ScratchDir dir;
    relModelingLight model;
    // A file with no declaration and only an element section still loads.
    load_text(model, dir, "<element type=\"and\" label=\"Empty\"/>");
    EXPECT_TRUE(model.maintenances.empty());
    EXPECT_TRUE(model.prints.empty());
    EXPECT_TRUE(model.operations.empty());
    EXPECT_EQ(model.root.type, rel_type_and);
    EXPECT_TRUE(model.root.children.empty());  // an "and" without children is an empty group
    const std::string out = dir.file("out.xml");
    model.save_model_e(out);
    // Empty sections are written out anyway, and count_or="1" appears although the text had no
    // count.
    EXPECT_EQ(read_file(out), std::string(declaration) +
                                  "<maint />\n<print />\n<operation />\n"
                                  "<element type=\"and\" label=\"Empty\" count_or=\"1\" />\n");
}

TEST(ModelLoad, AbsentSectionKeepsThatListAndLoadingReplacesPresentOnes)
{
    ScratchDir dir;
    relModelingLight model;
    // Lists filled before loading show which sections replace their list and which leave it alone.
    model.operations.push_back(new relOperation("kept", 7));
    model.prints.push_back(new relPrint(rel_print_pt, "gone", 1));
    // No operation section here, so "kept" survives; the print section is present, so "gone" is
    // replaced by the kogt item.
    load_text(model, dir, "<print><item kogt=\"5\"/></print><element type=\"or\"/>");
    ASSERT_EQ(model.operations.size(), 1u);
    EXPECT_EQ(model.operations.Item(0)->label, "kept");
    ASSERT_EQ(model.prints.size(), 1u);
    EXPECT_EQ(model.prints.Item(0)->type, rel_print_kogt);
}

TEST(ModelLoad, LoadingAgainReplacesTheTree)
{
    ScratchDir dir;
    relModelingLight model;
    load_text(model, dir, sample_model);
    // Loading again into the same model drops the old tree; the new child gets index 1, so the
    // numbering restarts on each load.
    load_text(model, dir, one_element("type=\"element\" label=\"Solo\"", "<fail distr=\"exp\" med=\"5\"/>"), "b.xml");
    ASSERT_EQ(model.root.children.size(), 1u);
    EXPECT_EQ(model.root.label, "Root");
    EXPECT_EQ(model.root.children.Item(0)->label, "Solo");
    EXPECT_EQ(model.root.children.Item(0)->index, 1);
}

TEST(ElementAttributes, CountsAndSpareParts)
{
    // Each case gives the element's attributes and the distr text, and the count and spare values
    // expected after loading.
    const struct {
        const char *attributes;
        const char *fail;
        int count;
        bool count_and;
        int spta;
        int min_spta;
    } cases[] = {
        {"count_or=\"3x\"", "exp", 3, false, 0, 0},
        {"count_or=\" 4\"", "exp", 4, false, 0, 0},
        {"count_or=\"\"", "exp", 0, false, 0, 0},
        {"count_or=\"2\" count_and=\"5\"", "exp", 5, true, 0, 0},
        {"count_and=\"5\" count_or=\"2\"", "exp", 5, true, 0, 0},
        {"", "exp", 1, false, 0, 0},
        {"exp_or_spta=\"2\" min_spta=\"1\"", "exp", 1, false, 2, 1},
        {"exp_or_spta=\"2\"", "exp", 1, false, 2, 0},
        {"exp_or_spta=\"\" min_spta=\"1\"", "exp", 1, false, 0, 1},
        {"exp_or_spta=\"2\" min_spta=\"1\" count_and=\"2\"", "exp", 2, true, 0, 0},
        {"exp_or_spta=\"2\" min_spta=\"1\"", "normal", 1, false, 0, 0},
        {"exp_or_spta=\"2\" min_spta=\"1\"", "weibull\" dev=\"1", 1, false, 2, 1},
        {"exp_or_spta=\"2\" min_spta=\"1\"", "weibull\" dev=\"1.0000001", 1, false, 0, 0},
        {"min_spta=\"1\"", "exp", 1, false, 0, 0},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        relModelingLight model;
        load_text(model, dir,
                  one_element(std::string("type=\"element\" ") + c.attributes,
                              std::string("<fail distr=\"") + c.fail + "\" med=\"100\"/>"));
        relBaseLight *e = first_child(model);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->count, c.count) << c.attributes << ' ' << c.fail;
        EXPECT_EQ(e->count_and, c.count_and) << c.attributes << ' ' << c.fail;
        EXPECT_EQ(e->exp_or_spta, c.spta) << c.attributes << ' ' << c.fail;
        EXPECT_EQ(e->min_spta, c.min_spta) << c.attributes << ' ' << c.fail;
    }
}

TEST(ElementAttributes, DistributionParametersInSinglePrecision)
{
    ScratchDir dir;
    relModelingLight model;
    // The label's spaces are kept as written; med and dev are checked against their
    // single-precision values.
    load_text(model, dir,
              one_element("type=\"element\" label=\" spaced \"", "<fail distr=\"gamma\" med=\"123456789\" dev=\"0.1\"/>"));
    relBaseLight *e = first_child(model);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->label, " spaced ");
    EXPECT_EQ(e->distr.type, rel_distr_gamma);
    // 123456789 does not fit in a float's 24-bit mantissa; the closest float is 123456792.
    EXPECT_EQ(e->distr.med, 123456792.0);  // nearest single-precision number
    EXPECT_EQ(e->distr.dev, single(0.1));
    const std::string out = dir.file("out.xml");
    model.save_model_e(out);
    // The shortest text that reads back as the same single-precision value.
    EXPECT_NE(read_file(out).find("<fail distr=\"gamma\" med=\"123456792\" dev=\"0.1\" />"), std::string::npos);

    // Reloads the same model from another file: an unparsable med reads as 0 and a missing dev as
    // 0, and the "rayleigh" distribution is accepted.
    load_text(model, dir, one_element("type=\"element\"", "<fail distr=\"rayleigh\" med=\"abc\"/>"), "b.xml");
    e = first_child(model);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->distr.med, 0);
    EXPECT_EQ(e->distr.dev, 0);
}

TEST(ElementAttributes, MaintenanceReference)
{
    // Each case gives the <maint> child, whether it should resolve to a system, and the repair
    // time expected.
    const struct {
        const char *maint;
        bool has_system;
        double repair;
    } cases[] = {
        {"<maint id=\"1\" repair_time=\"4.5\"/>", true, 4.5},
        {"<maint id=\"1\"/>", true, 0},
        {"<maint repair_time=\"2\"/>", false, 2},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        relModelingLight model;
        load_text(model, dir, one_element("type=\"element\"", std::string("<fail distr=\"exp\" med=\"100\"/>") + c.maint));
        relBaseLight *e = first_child(model);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->maint != nullptr, c.has_system) << c.maint;
        if (c.has_system) {
            EXPECT_EQ(e->maint, model.maintenances.Item(0));
        }
        EXPECT_EQ(e->repair_time, c.repair) << c.maint;
    }

    // A reference to a system the model does not have is an error, not a silent loss.
    ScratchDir dir;
    relModelingLight model;
    try {
        // Id 9 is absent from the catalogue of one_element, which holds only id 1; loading throws
        // code 50 with the element's label in the message.
        load_text(model, dir, one_element("type=\"element\" label=\"Pump\"", "<fail distr=\"exp\" med=\"100\"/><maint id=\"9\"/>"));
        ADD_FAILURE() << "a missing maintenance system was accepted";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 50);
        EXPECT_NE(e.getmessage().find("Pump: maintenance system 9 is not in the model's maintenance list"), std::string::npos)
            << e.getmessage();
    }
}

TEST(ElementAttributes, GroupsIgnoreFailAndOperationsElementsIgnoreChildren)
{
    ScratchDir dir;
    relModelingLight model;
    // A group carrying <fail>, <operation> and <maint>, with an element that itself has an element
    // child.
    load_text(model, dir,
              std::string(declaration) +
                  "<maint><item id=\"1\"/></maint>"
                  "<element type=\"and\" label=\"G\"><fail distr=\"exp\" med=\"7\"/>"
                  "<operation><item index=\"1\"/></operation><maint id=\"1\" repair_time=\"3\"/>"
                  "<element type=\"element\" label=\"E\"><fail distr=\"exp\" med=\"5\"/>"
                  "<element type=\"element\" label=\"hidden\"><fail distr=\"exp\" med=\"5\"/></element>"
                  "</element></element>");
    // On a group the <fail> and <operation> children are not read, so its distribution type stays
    // 0 and its operations stay empty, while <maint> and repair_time are still read.
    EXPECT_EQ(model.root.distr.type, 0);
    EXPECT_TRUE(model.root.operations.empty());
    EXPECT_EQ(model.root.maint, model.maintenances.Item(0));
    EXPECT_EQ(model.root.repair_time, 3);
    ASSERT_EQ(model.root.children.size(), 1u);
    // Children of an element are not read, so "hidden" gets no node and no number, leaving the
    // count at 1.
    EXPECT_TRUE(model.root.children.Item(0)->children.empty());
    EXPECT_EQ(rel_elements_count, 1);
}

TEST(ElementWrite, WhatIsLeftOut)
{
    ScratchDir dir;
    relModelingLight model;
    model.root.type = rel_type_or;
    model.root.label = "Root";
    // Four nodes, each showing one thing the saver leaves out: R's repair time (no system), A's
    // spares (count_and set), W's spares (weibull with dev 2), and U's type attribute (unknown
    // type).
    auto *orphan_repair = new relBaseLight("R", relDistrElement(rel_distr_exp, 100, 0));
    orphan_repair->repair_time = 5;  // no maintenance system: not written
    model.root.add(orphan_repair);
    auto *and_spta = new relBaseLight("A", relDistrElement(rel_distr_exp, 100, 0));
    and_spta->count = 2;
    and_spta->count_and = true;
    and_spta->exp_or_spta = 2;
    model.root.add(and_spta);
    auto *weib = new relBaseLight("W", relDistrElement(rel_distr_weibull, 100, 2));
    weib->exp_or_spta = 3;
    model.root.add(weib);
    auto *unknown = new relBaseLight("U", rel_type_unknown);
    model.root.add(unknown);

    const std::string out = dir.file("out.xml");
    model.save_model_e(out);
    EXPECT_EQ(read_file(out), std::string(declaration) +
                                  "<maint />\n<print />\n<operation />\n"
                                  "<element type=\"or\" label=\"Root\" count_or=\"1\">\n"
                                  "\t<element type=\"element\" label=\"R\" count_or=\"1\">\n"
                                  "\t\t<fail distr=\"exp\" med=\"100\" dev=\"0\" />\n"
                                  "\t</element>\n"
                                  "\t<element type=\"element\" label=\"A\" count_and=\"2\">\n"
                                  "\t\t<fail distr=\"exp\" med=\"100\" dev=\"0\" />\n"
                                  "\t</element>\n"
                                  "\t<element type=\"element\" label=\"W\" count_or=\"1\">\n"
                                  "\t\t<fail distr=\"weibull\" med=\"100\" dev=\"2\" />\n"
                                  "\t</element>\n"
                                  "\t<element label=\"U\" count_or=\"1\" />\n"
                                  "</element>\n");

    relModelingLight back;
    back.model_file = out;
    // Loading the type-less node prints it to standard output; the capture keeps that out of the
    // test log and is drained afterwards.
    StdoutCapture quiet;
    EXPECT_THROW(back.load_model_e(), relException);  // the kind-less node cannot be read
    quiet.take();
    // With U removed the file loads; R's repair time comes back as 0 because it was never written.
    model.root.del_element(unknown);
    model.save_model_e(out);
    back.load_model_e();
    ASSERT_EQ(back.root.children.size(), 3u);
    EXPECT_EQ(back.root.children.Item(0)->repair_time, 0);
}

TEST(ModelSave, FileNameGetsXmlBySubstringTest)
{
    // Each case gives the name passed to save and the name of the file actually written.
    const struct {
        const char *given;
        const char *written;
    } cases[] = {
        {"plant", "plant.xml"},
        {"plant.XML", "plant.XML.xml"},
        {"plant.xml.old", "plant.xml.old"},
        {"plant.xml", "plant.xml"},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        relModelingLight model;
        model.root.type = rel_type_or;
        model.save_model_e(dir.file(c.given));
        EXPECT_EQ(model.model_file, dir.file(c.written)) << c.given;
        EXPECT_TRUE(file_exists(dir.file(c.written))) << c.given;
    }
}

TEST(ModelSave, EmptyNameUsesTheModelFileAndFailureIsAnError)
{
    ScratchDir dir;
    relModelingLight model;
    model.root.type = rel_type_or;
    model.model_file = dir.file("own");
    // An empty name saves to the model's own file, with ".xml" appended to it by the same rule.
    model.save_model_e("");
    EXPECT_EQ(model.model_file, dir.file("own.xml"));
    EXPECT_TRUE(file_exists(dir.file("own.xml")));
    try {
        // A directory that does not exist makes the save throw code 36, with the path in the
        // message.
        model.save_model_e(dir.file("no_such_dir/x.xml"));
        ADD_FAILURE() << "a save into a missing directory succeeded";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 36);
        EXPECT_NE(e.getmessage().find("no_such_dir/x.xml"), std::string::npos) << e.getmessage();
    }
}

TEST(ModelLoadErrors, UnreadableFiles)
{
    ScratchDir dir;
    relModelingLight model;
    model.model_file = dir.file("missing.xml");
    std::string printed;
    // The inner catch takes the capture before rethrowing, so printed holds what was output on the
    // error path and the outer catch checks the exception.
    try {
        StdoutCapture capture;
        try {
            model.load_model_e();
        } catch (...) {
            printed = capture.take();
            throw;
        }
        ADD_FAILURE() << "no exception";
    } catch (const relException &e) {
        EXPECT_STREQ(e.what(), "Fail load model from file");
        // The message carries the path and the system's reason text for the failed read.
        EXPECT_EQ(e.getmessage(), "Cannot read model file " + model.model_file + ": No such file or directory");
    }
    // A missing file prints nothing; only documents that parse are printed on error.
    EXPECT_EQ(printed, "");

    model.model_file = dir.file("broken.xml");
    // Unclosed tags: the parse fails and the same exception text comes back with a nonempty
    // detail.
    write_file(model.model_file, "<element type=\"or\"><element></element>");
    try {
        model.load_model_e();
        ADD_FAILURE() << "no exception";
    } catch (const relException &e) {
        EXPECT_STREQ(e.what(), "Fail load model from file");
        EXPECT_FALSE(e.getmessage().empty());
    }
}

// An integer beyond what the model can hold is refused by name, never clamped
// to the nearest it can (2147483648 spare parts would silently become 2147483647).
TEST(ModelLoadErrors, IntegersBeyondTheIntRangeAreRefusedByName)
{
    const char *const range = " is out of range (a whole number from -2147483648 to 2147483647)";
    const char *const exp_law = "<fail distr=\"exp\" med=\"100\"/>";
    // Each case gives the element's attributes and children and the detail text expected in the
    // range error.
    const struct {
        std::string attributes, inner, detail;
    } cases[] = {
        {"type=\"element\" label=\"Pump\" exp_or_spta=\"2147483648\"", exp_law,
         "Element [1] Pump: exp_or_spta=\"2147483648\""},
        {"type=\"element\" label=\"Pump\" exp_or_spta=\"2\" min_spta=\"-2147483649\"", exp_law,
         "Element [1] Pump: min_spta=\"-2147483649\""},
        {"type=\"element\" label=\"Pump\" count_or=\"99999999999999999999\"", exp_law,
         "Element [1] Pump: count_or=\"99999999999999999999\""},
        {"type=\"element\" label=\"Pump\" count_and=\" +4294967297x\"", exp_law,
         "Element [1] Pump: count_and=\" +4294967297x\""},
        {"type=\"element\" label=\"Pump\" count_vote=\"4294967299\" count_k=\"2\"", exp_law,
         "Element [1] Pump: count_vote=\"4294967299\""},
        {"type=\"element\" label=\"Pump\" count_vote=\"3\" count_k=\"4294967298\"", exp_law,
         "Element [1] Pump: count_k=\"4294967298\""},
        {"type=\"vote\" label=\"V\" k=\"-9223372036854775809\"", "", "Element [1] V: k=\"-9223372036854775809\""},
        {"type=\"element\" label=\"Pump\"", std::string(exp_law) + "<maint id=\"4294967297\"/>",
         "Element [1] Pump <maint>: id=\"4294967297\""},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        relModelingLight model;
        model.model_file = dir.file("m.xml");
        write_file(model.model_file, one_element(c.attributes, c.inner));
        // Every case raises code 51 with the detail and the range text.
        expect_rel_error([&] { model.load_model_e(); }, 51, c.detail + range);
    }

    // The catalogues: a refused record leaves the lists as they were.
    ScratchDir dir;
    relModelingLight model;
    model.operations.push_back(new relOperation("kept", 1));
    model.model_file = dir.file("m.xml");
    // The first item is in range and the second is not; afterwards the list still holds only
    // "kept", so "Cruise" is not kept either and the catalogue is replaced only when every item
    // reads.
    write_file(model.model_file, std::string(declaration) +
                                     "<operation><item index=\"2\" label=\"Cruise\"/><item index=\"2147483648\" "
                                     "label=\"Climb\"/></operation>\n<element type=\"or\" label=\"Root\"/>\n");
    expect_rel_error([&] { model.load_model_e(); }, 51,
                     std::string("Operation \"Climb\": index=\"2147483648\"") + range);
    ASSERT_EQ(model.operations.size(), 1u);
    EXPECT_EQ(model.operations.Item(0)->label, "kept");
    // The maintenance catalogue is refused the same way, by its label and the id's raw text.
    write_file(model.model_file, std::string(declaration) +
                                     "<maint><item id=\"-2147483649\" label=\"Crew\"/></maint>\n"
                                     "<element type=\"or\" label=\"Root\"/>\n");
    expect_rel_error([&] { model.load_model_e(); }, 51, std::string("Maintenance system \"Crew\": id=\"-2147483649\"") + range);

    // The ends of the range are still read, with the prefix rule's leniency.
    const struct {
        const char *attributes;
        int spta, min_spta;
    } kept[] = {
        {"exp_or_spta=\"2147483647\" min_spta=\"-2147483648\"", INT_MAX, INT_MIN},
        {"exp_or_spta=\" +2147483647 spare\" min_spta=\"-0\"", INT_MAX, 0},
        {"exp_or_spta=\"0002147483647\" min_spta=\"12abc\"", INT_MAX, 12},
    };
    for (const auto &c : kept) {
        ScratchDir d;
        relModelingLight m;
        load_text(m, d, one_element(std::string("type=\"element\" ") + c.attributes, exp_law));
        relBaseLight *e = first_child(m);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->exp_or_spta, c.spta) << c.attributes;
        EXPECT_EQ(e->min_spta, c.min_spta) << c.attributes;
    }
}

TEST(ModelLoadErrors, NoElementSectionPrintsTheDocumentAndKeepsTheModel)
{
    ScratchDir dir;
    relModelingLight model;
    model.operations.push_back(new relOperation("kept", 1));
    model.root.type = rel_type_or;
    model.root.add(new relBaseLight("stay", rel_type_and));
    model.model_file = dir.file("m.xml");
    // A file with sections but no <element> node.
    write_file(model.model_file, "<operation><item index=\"5\"/></operation>\n<maint/>\n");
    const std::string printed =
        expect_rel_error([&] { model.load_model_e(); }, 37, model.model_file + " has no <element> node at its top level");
    EXPECT_NE(printed.find("<operation>\n <item index=\"5\" />\n</operation>"), std::string::npos) << printed;
    // Nothing is applied: the operation section in the file does not replace "kept", and the old
    // tree stays as it was.
    ASSERT_EQ(model.operations.size(), 1u);
    EXPECT_EQ(model.operations.Item(0)->label, "kept");
    ASSERT_EQ(model.root.children.size(), 1u);
}

TEST(ModelLoadErrors, BadNodesPrintTheNodeAndRaise)
{
    // Each case gives a bad node placed after a good one, the code and detail expected, and text
    // its printout must contain.
    const struct {
        const char *element;
        int code;
        const char *detail;
        const char *printed;
    } cases[] = {
        {"<element label=\"NoType\"/>", 32,
         "Type element unknown, attribute: type=element|or|and (found type=\"\" in element \"NoType\")", "label=\"NoType\""},
        {"<element type=\"Element\" label=\"Cap\"/>", 32,
         "Type element unknown, attribute: type=element|or|and (found type=\"Element\" in element \"Cap\")",
         "type=\"Element\""},
        {"<element type=\"element\" label=\"NoFail\"><maint id=\"1\"/></element>", 33,
         "Node <fail> not found. (element \"NoFail\")",
         "<element type=\"element\" label=\"NoFail\">\n <maint id=\"1\" />\n</element>"},
        {"<element type=\"element\" label=\"Bad\"><fail distr=\"lognormal\" med=\"1\"/></element>", 33,
         "Fail distribution unknown, attribute: distr=weibull|normal (found distr=\"lognormal\" in element \"Bad\")",
         "distr=\"lognormal\""},
        {"<element type=\"element\" label=\"None\"><fail med=\"1\"/></element>", 33,
         "Fail distribution unknown, attribute: distr=weibull|normal (found distr=\"\" in element \"None\")",
         "label=\"None\""},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        relModelingLight model;
        model.model_file = dir.file("m.xml");
        write_file(model.model_file, std::string("<element type=\"or\" label=\"Root\">") +
                                         "<element type=\"element\" label=\"Ok\"><fail distr=\"exp\" med=\"1\"/></element>" +
                                         c.element + "</element>");
        const std::string printed = expect_rel_error([&] { model.load_model_e(); }, c.code, c.detail);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        // Only the bad node is printed, never the whole document, so the root's label must not
        // appear.
        EXPECT_EQ(printed.find("Root"), std::string::npos) << "only the bad node is printed: " << printed;
        // the tree stays as far as it was built
        ASSERT_EQ(model.root.children.size(), 2u) << c.element;
        EXPECT_EQ(model.root.children.Item(0)->label, "Ok");
    }
}

TEST(NodeFile, WritesOnlyTheSubtree)
{
    ScratchDir dir;
    relMaintenance crew;
    crew.id = 4;
    relBaseLight group("Line", rel_type_and);
    auto *valve = new relBaseLight("Valve", relDistrElement(rel_distr_normal, 100, 10));
    // This system is in no list; the node file still writes its id 4.
    valve->maint = &crew;
    valve->repair_time = 2;
    group.add(valve);
    // Writes the group and everything under it, appending ".xml" to the given name.
    group.to_xml_e(dir.file("node"));
    EXPECT_EQ(read_file(dir.file("node.xml")), std::string(declaration) +
                                                   "<element type=\"and\" label=\"Line\" count_or=\"1\">\n"
                                                   "\t<element type=\"element\" label=\"Valve\" count_or=\"1\">\n"
                                                   "\t\t<fail distr=\"normal\" med=\"100\" dev=\"10\" />\n"
                                                   "\t\t<maint id=\"4\" repair_time=\"2\" />\n"
                                                   "\t</element>\n"
                                                   "</element>\n");
    // The check here is only that no file named ".xml" appears in the scratch directory.
    group.to_xml_e(std::string());
    EXPECT_FALSE(file_exists(dir.file(".xml")));
}

TEST(NodeFile, ReadingAppendsChildrenAndKeepsTheNodesNumber)
{
    ScratchDir dir;
    const std::string file = dir.file("node.xml");
    write_file(file, std::string(declaration) +
                         "<element type=\"or\" label=\"Loaded\" count_or=\"2\">"
                         "<element type=\"element\" label=\"New\"><fail distr=\"exp\" med=\"10\"/>"
                         "<maint id=\"4\" repair_time=\"1\"/></element></element>");
    relMaintenanceList maints;
    auto *crew = new relMaintenance;
    crew->id = 4;
    maints.push_back(crew);

    // After clearing, "Old" is numbered 1 and "Existing" 2, as the comments beside them say.
    relBaseLight::clear_global_count_elements();
    relBaseLight node("Old", rel_type_and);  // 1
    node.add(new relBaseLight("Existing", rel_type_or));  // 2
    // Reading into an existing node overwrites its label, type and count, keeps its index and
    // existing children, and appends the file's children after them.
    node.xml_to_e(file, &maints);
    EXPECT_EQ(node.index, 1);
    EXPECT_EQ(node.label, "Loaded");
    EXPECT_EQ(node.type, rel_type_or);
    EXPECT_EQ(node.count, 2);
    ASSERT_EQ(node.children.size(), 2u);
    EXPECT_EQ(node.children.Item(0)->label, "Existing");
    EXPECT_EQ(node.children.Item(1)->label, "New");
    // The appended child continues the global numbering after Existing's 2, and its <maint id="4">
    // resolves against the list passed in.
    EXPECT_EQ(node.children.Item(1)->index, 3);
    EXPECT_EQ(node.children.Item(1)->maint, crew);

    relBaseLight untouched("Same", rel_type_and);
    // An empty file name leaves the node unchanged and raises nothing.
    untouched.xml_to_e(std::string(), &maints);
    EXPECT_EQ(untouched.label, "Same");
}

TEST(NodeFile, ReadingErrors)
{
    ScratchDir dir;
    relBaseLight node("N", rel_type_or);
    // A missing file is code 35; a file without an element node is code 37, and its document is
    // printed as with model files.
    expect_rel_error([&] { node.xml_to_e(dir.file("missing.xml"), nullptr); }, 35, "File was not found");
    const std::string other = dir.file("other.xml");
    write_file(other, "<maint><item id=\"1\"/></maint>");
    const std::string printed =
        expect_rel_error([&] { node.xml_to_e(other, nullptr); }, 37, other + " has no <element> node at its top level");
    EXPECT_NE(printed.find("<maint>\n <item id=\"1\" />\n</maint>"), std::string::npos) << printed;
}

TEST(NodeReading, ReadsIntoTheGivenTargetInsteadOfItself)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<element type=\"or\" label=\"T\"><element type=\"element\" label=\"E\">"
                                "<fail distr=\"exp\" med=\"3\"/></element></element>"));
    relBaseLight reader("Reader", rel_type_and);
    relBaseLight target;
    // With a target given, the document is read into target; reader keeps its label and gets no
    // children, and the new child's parent is the target.
    reader.xml_to_e(nullptr, doc.child("element"), &target);
    EXPECT_EQ(reader.label, "Reader");
    EXPECT_TRUE(reader.children.empty());
    EXPECT_EQ(target.label, "T");
    EXPECT_EQ(target.type, rel_type_or);
    ASSERT_EQ(target.children.size(), 1u);
    EXPECT_EQ(target.children.Item(0)->parent, &target);
    EXPECT_EQ(target.children.Item(0)->distr.med, 3);
}
