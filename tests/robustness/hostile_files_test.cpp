// Model, node and base files that are deep, odd or unwritable: every load
// ends with a model or a library error, every save with the whole new file
// or the old file left as it was.
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "test_support.h"

using kestor_test::read_file;
using kestor_test::ScratchDir;
using kestor_test::StdoutCapture;
using kestor_test::write_file;
using rel::relBaseLight;
using rel::relException;
using rel::relModelingLight;

namespace {

// levels "element" nodes, each a group holding the next, the last a leaf.
std::string nested_elements(int levels)
{
    std::string text;
    // Each wrapping level adds "<element type=\"or\">" and "</element>", 29 characters, so 40 per
    // level covers them and spares repeated reallocation at 100000 levels.
    text.reserve(static_cast<std::size_t>(levels) * 40);
    for (int i = 1; i < levels; ++i) text += "<element type=\"or\">";
    text += "<element type=\"element\" label=\"leaf\"><fail distr=\"exp\" med=\"10\"/></element>";
    for (int i = 1; i < levels; ++i) text += "</element>";
    return text;
}

// Follows the first child from the root down and counts the nodes on that path, the root included:
// a chain of root, group and leaf gives 3.
int depth_of_first_leaf(const relBaseLight &root)
{
    int depth = 1;
    for (const relBaseLight *n = &root; !n->children.empty(); n = n->children.front()) ++depth;
    return depth;
}

// Runs f and returns the relException it raised (code 0 when none).
relException raised_by(const std::function<void()> &f)
{
    // Stdout is captured while f runs, keeping anything it prints out of the test output.
    StdoutCapture quiet;
    try {
        f();
    } catch (const relException &e) {
        // Only relException is caught; any other exception leaves raised_by and fails the test.
        return e;
    }
    return relException();
}

std::string files_in(const std::filesystem::path &dir)
{
    std::string names;
    // The names are joined in the directory's iteration order, which is unspecified, so an exact
    // comparison only works when at most one entry is present.
    for (const auto &entry : std::filesystem::directory_iterator(dir)) names += entry.path().filename().string() + " ";
    return names;
}

}  // namespace

TEST(NestingLimit, ModelFilesDeeperThanTheLimitAreRefusedBeforeReading)
{
    const struct {
        int levels;
        bool loads;
    } cases[] = {{1000, true}, {1001, false}, {100000, false}};
    ScratchDir dir;
    for (const auto &c : cases) {
        write_file(dir.file("deep.xml"), nested_elements(c.levels));
        relModelingLight model;
        model.model_file = dir.file("deep.xml");
        const relException e = raised_by([&] { model.load_model_e(); });
        if (c.loads) {
            EXPECT_EQ(e.getcode(), 0) << c.levels << ": " << e.getmessage();
            // The outermost nested element is read into the root, so the chain length equals
            // levels.
            EXPECT_EQ(depth_of_first_leaf(model.root), c.levels);
            // The leaf is looked up as number levels - 1, the root being number 0.
            ASSERT_NE(model.root.find(c.levels - 1), nullptr);
            EXPECT_EQ(model.root.find(c.levels - 1)->label, "leaf");
        } else {
            EXPECT_EQ(e.getcode(), 35) << c.levels;
            EXPECT_STREQ(e.what(), "Fail load model from file");
            EXPECT_NE(e.getmessage().find("1000"), std::string::npos) << e.getmessage();
            // A refused file must leave the root without children, showing the depth check came
            // before any node was read.
            EXPECT_TRUE(model.root.children.empty());  // nothing was read
        }
    }
}

TEST(NestingLimit, NodeFilesCountTheLevelsAboveTheNodeTheyAreReadInto)
{
    ScratchDir dir;
    relModelingLight model;
    model.root.type = rel::rel_type_or;
    auto *node = new relBaseLight(&model.root);
    // The root becomes the level above the node, so a node file of n levels ends up n + 1 deep.
    model.root.add(node);  // one level above the node
    const struct {
        int levels;
        bool loads;
    } cases[] = {{100000, false}, {1000, false}, {999, true}};
    for (const auto &c : cases) {
        write_file(dir.file("node.xml"), nested_elements(c.levels));
        const relException e = raised_by([&] { node->xml_to_e(dir.file("node.xml"), &model.maintenances); });
        if (c.loads) {
            EXPECT_EQ(e.getcode(), 0) << c.levels << ": " << e.getmessage();
            // The file's outermost element is read into the node itself: 1 root level plus 999
            // gives 1000, exactly the limit.
            EXPECT_EQ(depth_of_first_leaf(model.root), 1000);
        } else {
            EXPECT_EQ(e.getcode(), 35) << c.levels;
            EXPECT_NE(e.getmessage().find("1000"), std::string::npos) << e.getmessage();
            EXPECT_TRUE(node->children.empty());
        }
    }
}

TEST(OddValues, NumbersAtAndBeyondTheirTypesAndOddLabelsReadAndRoundTrip)
{
    ScratchDir dir;
    write_file(dir.file("odd.xml"),
               "<maint><item id=\"2147483647\" interval=\"nan\" detect=\"1e400\" coming=\"-inf\" supply=\"1e39\"/></maint>"
               "<print><item pt=\"inf\"/><item kogt=\"nan\" label=\"\"/></print>"
               "<operation><item index=\"-2147483648\" label=\"\xff\xfe\x80\"/></operation>"
               "<element type=\"or\" label=\"\" count_or=\"2147483647\">"
               "<element type=\"element\" label=\"\xc3\x28\x01\" exp_or_spta=\"2147483647\" min_spta=\"-1\">"
               "<fail distr=\"exp\" med=\"1e39\" dev=\"nan\"/><maint id=\"2147483647\" repair_time=\"-1e39\"/></element>"
               "<element type=\"element\" count_and=\"-2147483648\"><fail distr=\"gamma\" med=\"3.4e38\" dev=\"abc\"/></element>"
               "</element>");
    relModelingLight model;
    model.model_file = dir.file("odd.xml");
    ASSERT_NO_THROW(model.load_model_e());

    // Integers at the ends of int are read as written (beyond them they are refused by name:
    // the model reader's tests); reals beyond single precision become infinite.
    const rel::relMaintenance &m = *model.maintenances.front();
    EXPECT_EQ(m.id, INT_MAX);
    EXPECT_TRUE(std::isnan(m.interval));
    EXPECT_EQ(m.detect, INFINITY);
    EXPECT_EQ(m.coming, -INFINITY);
    EXPECT_EQ(m.supply, INFINITY);
    EXPECT_EQ(model.prints.front()->time, INFINITY);
    // A print item without a label takes one built from its time, while the next item's explicit
    // empty label stays empty.
    EXPECT_EQ(model.prints.front()->label, "P(inf)");
    EXPECT_EQ(model.prints.back()->label, "");
    EXPECT_EQ(model.operations.front()->index, INT_MIN);
    EXPECT_EQ(model.operations.front()->label, "\xff\xfe\x80");
    EXPECT_EQ(model.root.label, "");
    EXPECT_EQ(model.root.count, INT_MAX);
    const relBaseLight &a = *model.root.children[0];
    EXPECT_EQ(a.label, "\xc3\x28\x01");
    EXPECT_EQ(a.exp_or_spta, INT_MAX);
    EXPECT_EQ(a.min_spta, -1);
    EXPECT_EQ(a.distr.med, INFINITY);
    EXPECT_TRUE(std::isnan(a.distr.dev));
    // The maint reference resolves to the same object as the list's first item, matched through id
    // INT_MAX.
    EXPECT_EQ(a.maint, &m);
    EXPECT_EQ(a.repair_time, -INFINITY);
    const relBaseLight &b = *model.root.children[1];
    EXPECT_TRUE(b.count_and);
    EXPECT_EQ(b.count, INT_MIN);
    // 3.4e38 still fits single precision, so it keeps its float-rounded value instead of becoming
    // infinite.
    EXPECT_EQ(b.distr.med, static_cast<double>(3.4e38f));
    // The shape "abc" is read as 0.
    EXPECT_EQ(b.distr.dev, 0);

    // Saved and read back, the model is the same: the second save writes the same text.
    ASSERT_NO_THROW(model.save_model_e(dir.file("first.xml")));
    relModelingLight again;
    again.model_file = dir.file("first.xml");
    ASSERT_NO_THROW(again.load_model_e());
    ASSERT_NO_THROW(again.save_model_e(dir.file("second.xml")));
    // Equal texts show that one save and reload reaches a fixed point, with odd bytes and
    // infinities kept.
    EXPECT_EQ(read_file(dir.file("first.xml")), read_file(dir.file("second.xml")));
    EXPECT_EQ(again.root.children[0]->label, "\xc3\x28\x01");
}

TEST(SafeSave, AFailedSaveThrowsAndLeavesNothingBehind)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("taken.xml"));  // a directory cannot be replaced by a file
    // The three targets are a directory in the way, a missing parent directory, and /proc, where
    // no file can be created.
    const std::string targets[] = {dir.file("taken.xml"), dir.file("no_such_dir/m.xml"), "/proc/kestor_model.xml"};
    for (const std::string &target : targets) {
        relModelingLight model;
        model.root.type = rel::rel_type_or;
        try {
            model.save_model_e(target);
            ADD_FAILURE() << target;
        } catch (const rel::relException &e) {
            // Every failed save raises code 36, with a message that names the target path.
            EXPECT_EQ(e.getcode(), 36) << target;
            EXPECT_NE(e.getmessage().find(target), std::string::npos) << e.getmessage();
        }
        EXPECT_FALSE(std::filesystem::exists("/proc/kestor_model.xml"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.xml")));
    // The only entry left must be the directory, so no temporary file from any of the three failed
    // saves is left behind.
    EXPECT_EQ(files_in(dir.path()), "taken.xml ");  // no temporary file left

    // A successful save replaces the old file whole and leaves only it.
    write_file(dir.file("m.xml"), "old");
    relModelingLight model;
    model.root.type = rel::rel_type_and;
    ASSERT_NO_THROW(model.save_model_e(dir.file("m.xml")));
    EXPECT_NE(read_file(dir.file("m.xml")).find("<element type=\"and\""), std::string::npos);
    std::filesystem::remove(dir.file("taken.xml"));
    // The directory is removed first, so the listing holds only the replaced model, again without
    // a temporary file.
    EXPECT_EQ(files_in(dir.path()), "m.xml ");
}
