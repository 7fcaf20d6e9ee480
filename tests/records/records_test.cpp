// Maintenance systems, operations and extra report parameters: the records,
// their XML forms, their lists and the loading of base files.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "rel_exception.h"
#include "rel_maintenance.h"
#include "rel_operation.h"
#include "rel_print.h"
#include "test_support.h"

using namespace rel;
using kestor_test::ScratchDir;
using kestor_test::StdoutCapture;
using kestor_test::write_file;

namespace {
// Parses text and returns its first top-level element (kept alive by doc).
pugi::xml_node parse(pugi::xml_document &doc, const char *text)
{
    // A parse failure is reported with the offending text; the returned node belongs to doc, so
    // doc must outlive it.
    EXPECT_TRUE(doc.load_string(text)) << text;
    return doc.first_child();
}

// format_raw prints without indentation or newlines, so each expected string below is compared as
// one line.
std::string to_text(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// Rounds through float so a test can match a field stored at single precision: 0.1 comes back
// slightly different from the double 0.1.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }
}  // namespace

// A fresh record has id -1 and every other field zero or empty; both copy construction and
// assignment must carry all six fields.
TEST(Maintenance, DefaultsAndCopies)
{
    relMaintenance m;
    EXPECT_EQ(m.id, -1);
    EXPECT_EQ(m.label, "");
    EXPECT_EQ(m.interval, 0);
    EXPECT_EQ(m.detect, 0);
    EXPECT_EQ(m.coming, 0);
    EXPECT_EQ(m.supply, 0);

    m.id = 4;
    m.label = "crew";
    m.interval = 720;
    m.detect = 1;
    m.coming = 2;
    m.supply = 3;
    relMaintenance copy(m);
    relMaintenance assigned;
    assigned = m;
    for (const relMaintenance *c : {&copy, &assigned}) {
        EXPECT_EQ(c->id, 4);
        EXPECT_EQ(c->label, "crew");
        EXPECT_EQ(c->interval, 720);
        EXPECT_EQ(c->detect, 1);
        EXPECT_EQ(c->coming, 2);
        EXPECT_EQ(c->supply, 3);
    }
    // Self-assignment must leave the record intact, so the label is checked again afterwards.
    assigned = assigned;
    EXPECT_EQ(assigned.label, "crew");
}

// Reading keeps only a numeric prefix: "7x" gives 7 and "abc" gives 0. interval is held at single
// precision, while 2.5 is exact in float. A missing id reads as 0, not as the default -1.
TEST(Maintenance, ReadsAnItemWithSinglePrecisionAndMissingIdZero)
{
    pugi::xml_document doc;
    relMaintenance m(parse(doc, R"(<item label="Shift" interval="0.1" detect="2.5" coming="7x" supply="abc"/>)"));
    EXPECT_EQ(m.id, 0);
    EXPECT_EQ(m.label, "Shift");
    EXPECT_EQ(m.interval, single(0.1));
    EXPECT_NE(m.interval, 0.1);
    EXPECT_EQ(m.detect, 2.5);
    EXPECT_EQ(m.coming, 7);
    EXPECT_EQ(m.supply, 0);

    pugi::xml_document doc2;
    // A leading space and trailing letters are tolerated (" 12abc" gives 12), and negative ids are
    // kept as they are.
    EXPECT_EQ(relMaintenance(parse(doc2, R"(<item id=" 12abc"/>)")).id, 12);
    pugi::xml_document doc3;
    EXPECT_EQ(relMaintenance(parse(doc3, R"(<item id="-3"/>)")).id, -3);
}

// Attributes come out in a fixed order, and reals in the short forms shown: 12345.678 keeps all
// its digits, while 1000000 becomes 1e+06.
TEST(Maintenance, WritesAttributesInOrderWithShortRealForm)
{
    relMaintenance m;
    m.id = 7;
    m.label = "Crew";
    m.interval = 12345.678;
    m.detect = 1000000;
    m.coming = 0.5;
    m.supply = 24;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("maint");
    m.to_xml(root);
    EXPECT_EQ(to_text(root),
              R"(<maint><item id="7" label="Crew" interval="12345.678" detect="1e+06" coming="0.5" supply="24"/></maint>)");
}

// A later item whose id has already been seen is dropped, so "again" never enters the list. find
// returns the first record with that id, or nullptr when no record has it.
TEST(MaintenanceList, RepeatedIdKeepsTheFirstRecord)
{
    pugi::xml_document doc;
    relMaintenanceList list(parse(doc, R"(<maint>
        <item id="1" label="first"/><item id="2" label="second"/><item id="1" label="again"/></maint>)"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.Item(0)->label, "first");
    EXPECT_EQ(list.Item(1)->label, "second");
    EXPECT_EQ(list.find(1)->label, "first");
    EXPECT_EQ(list.find(3), nullptr);
}

// xml_to clears the list before reading, so the record with id 9 added beforehand is no longer
// found.
TEST(MaintenanceList, ReadingReplacesThePresentRecords)
{
    relMaintenanceList list;
    auto *old = new relMaintenance;
    old->id = 9;
    list.push_back(old);
    pugi::xml_document doc;
    list.xml_to(parse(doc, R"(<maint><item id="1"/></maint>)"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.Item(0)->id, 1);
    EXPECT_EQ(list.find(9), nullptr);
}

// Even an empty list appends its section element, here an empty maint.
TEST(MaintenanceList, EmptyListStillWritesItsSection)
{
    relMaintenanceList list;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("model");
    list.to_xml(root);
    EXPECT_EQ(to_text(root), "<model><maint/></model>");
}

// xml_to overwrites only the attributes present and leaves the other fields as they were. A record
// built from XML starts at index 0 and an empty label, and "x3" has no numeric prefix, so it reads
// as 0.
TEST(OperationRecord, AbsentAttributesLeaveFields)
{
    relOperation op("Takeoff", 5);
    pugi::xml_document doc;
    op.xml_to(parse(doc, R"(<item label="Landing"/>)"));
    EXPECT_EQ(op.index, 5);
    EXPECT_EQ(op.label, "Landing");
    pugi::xml_document doc2;
    op.xml_to(parse(doc2, R"(<item index="8"/>)"));
    EXPECT_EQ(op.index, 8);
    EXPECT_EQ(op.label, "Landing");

    pugi::xml_document doc3;
    relOperation fresh(parse(doc3, R"(<item other="1"/>)"));
    EXPECT_EQ(fresh.index, 0);
    EXPECT_EQ(fresh.label, "");
    pugi::xml_document doc4;
    EXPECT_EQ(relOperation(parse(doc4, R"(<item index="x3"/>)")).index, 0);
}

// Unlike maintenance ids, repeated operation indices are all kept; find returns the earliest in
// list order.
TEST(OperationList, DuplicatesKeptAndFindReturnsTheFirst)
{
    pugi::xml_document doc;
    relOperationList list(parse(doc, R"(<operation>
        <item index="3" label="a"/><item index="3" label="b"/><item index="1" label="c"/></operation>)"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.find(3), list.Item(0));
    EXPECT_EQ(list.find(1)->label, "c");
    EXPECT_EQ(list.find(2), nullptr);
}

// Assignment replaces the old record with new objects of its own. Changing the source afterwards
// leaves the copy unchanged, and self-assignment keeps both records.
TEST(OperationList, AssignmentIsDeep)
{
    relOperationList src;
    src.push_back(new relOperation("a", 1));
    src.push_back(new relOperation("b", 2));
    relOperationList dst;
    dst.push_back(new relOperation("old", 9));
    dst = src;
    ASSERT_EQ(dst.size(), 2u);
    EXPECT_NE(dst.Item(0), src.Item(0));
    EXPECT_EQ(dst.Item(0)->label, "a");
    EXPECT_EQ(dst.Item(1)->index, 2);
    src.Item(0)->label = "changed";
    EXPECT_EQ(dst.Item(0)->label, "a");
    dst = dst;
    EXPECT_EQ(dst.size(), 2u);
}

// Each to_xml call appends its own section in call order, and an empty list still writes an empty
// operation element.
TEST(OperationList, WritesSectionWithItems)
{
    relOperationList list;
    list.push_back(new relOperation("Flight", 2));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("model");
    list.to_xml(root);
    relOperationList empty;
    empty.to_xml(root);
    EXPECT_EQ(to_text(root), R"(<model><operation><item index="2" label="Flight"/></operation><operation/></model>)");
}

// The caption is built from the attribute's text, not from the parsed number: pt="1e3" gives time
// 1000 but caption "P(1e3)". pt wins over kogt when both are given, and a label attribute replaces
// the built caption. An empty pt reads as time 0, and an item with neither kind gets type 0.
TEST(PrintRecord, ReadingBuildsCaptionFromTheAttributeText)
{
    const struct {
        const char *xml;
        int type;
        double time;
        const char *label;
    } cases[] = {
        {R"(<item pt="1000"/>)", 1, 1000, "P(1000)"},
        {R"(<item pt="1e3"/>)", 1, 1000, "P(1e3)"},
        {R"(<item kogt="500" label="Avail"/>)", 2, 500, "Avail"},
        {R"(<item kogt="500"/>)", 2, 500, "K\xD0\xBE" "af(500)"},
        {R"(<item kogt="250" pt="100"/>)", 1, 100, "P(100)"},
        {R"(<item pt="0.1"/>)", 1, single(0.1), "P(0.1)"},
        {R"(<item pt=""/>)", 1, 0, "P()"},
        {R"(<item label="only"/>)", 0, 0, "only"},
        {R"(<item other="5"/>)", 0, 0, ""},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        relPrint p(parse(doc, c.xml));
        EXPECT_EQ(p.type, c.type) << c.xml;
        EXPECT_EQ(p.time, c.time) << c.xml;
        EXPECT_EQ(p.label, c.label) << c.xml;
    }
}

// Reading an item of neither kind resets type and time to 0 but leaves the earlier label in place.
TEST(PrintRecord, ReadingWithoutKindKeepsTheLabelAndResetsTime)
{
    relPrint p(rel_print_pt, "kept", 42);
    pugi::xml_document doc;
    p.xml_to(parse(doc, R"(<item foo="1"/>)"));
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.time, 0);
    EXPECT_EQ(p.label, "kept");
}

// Each item is written as its kind attribute with the time, then the label; a record of type 0 is
// written as unknown="0".
TEST(PrintRecord, WritesKindAttributeThenLabel)
{
    relPrintList list;
    list.push_back(new relPrint(rel_print_kogt, "Avail", 500));
    list.push_back(new relPrint(rel_print_pt, "P(1000)", 1000));
    pugi::xml_document doc;
    relPrint unknown(parse(doc, R"(<item foo="1"/>)"));
    list.push_back(new relPrint(unknown));
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("model");
    list.to_xml(root);
    // The x delimiter is needed because the text contains )" inside P(1000)", which would end a
    // plain raw string early.
    EXPECT_EQ(to_text(root), R"x(<model><print><item kogt="500" label="Avail"/><item pt="1000" label="P(1000)"/>)x"
                             R"(<item unknown="0" label=""/></print></model>)");
}

// One base file can hold all three sections; each list's load_file_e takes only its own and
// replaces what the list held before, here the one default maintenance record.
TEST(BaseFiles, LoadReplacesTheListFromTheSection)
{
    ScratchDir dir;
    const std::string file = dir.file("base.xml");
    write_file(file, R"(<?xml version="1.0"?>
<print><item pt="10"/></print>
<maint><item id="5" label="m5"/><item id="6" label="m6"/></maint>
<operation><item index="4" label="Cruise"/></operation>
)");
    relMaintenanceList maints;
    maints.push_back(new relMaintenance);
    maints.load_file_e(file);
    ASSERT_EQ(maints.size(), 2u);
    EXPECT_EQ(maints.Item(1)->label, "m6");

    relOperationList ops;
    ops.load_file_e(file);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops.Item(0)->label, "Cruise");

    relPrintList prints;
    prints.load_file_e(file);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints.Item(0)->label, "P(10)");
}

// An unclosed item and an absent file fail alike. Each list raises its own what() text, together
// with a non-empty detail message.
TEST(BaseFiles, UnreadableFileRaisesTheListsCodeWithParserDetail)
{
    ScratchDir dir;
    const std::string broken = dir.file("broken.xml");
    write_file(broken, "<maint><item id=\"1\"></maint>");
    const std::string missing = dir.file("missing.xml");

    relMaintenanceList maints;
    maints.push_back(new relMaintenance);
    relOperationList ops;
    relPrintList prints;
    const struct {
        std::function<void(const std::string &)> load;
        const char *what;
    } lists[] = {
        {[&](const std::string &f) { maints.load_file_e(f); }, "Maintenance not defined:"},
        {[&](const std::string &f) { ops.load_file_e(f); }, "Operations not defined"},
        {[&](const std::string &f) { prints.load_file_e(f); }, "Ext. params report not defined"},
    };
    for (const auto &l : lists) {
        for (const std::string &f : {broken, missing}) {
            try {
                l.load(f);
                ADD_FAILURE() << "no exception for " << f;
            } catch (const relException &e) {
                EXPECT_STREQ(e.what(), l.what);
                EXPECT_FALSE(e.getmessage().empty()) << f;
            }
        }
    }
    // The failed loads leave the maintenance list with the record it had before.
    EXPECT_EQ(maints.size(), 1u);  // unchanged
}

// The file parses but has no operation section. The load then prints the parsed document to stdout
// and raises with an empty message, keeping the list.
TEST(BaseFiles, MissingSectionPrintsTheDocumentAndRaisesWithoutDetail)
{
    ScratchDir dir;
    const std::string file = dir.file("other.xml");
    write_file(file, "<maint><item id=\"1\"/></maint>\n");
    relOperationList ops;
    ops.push_back(new relOperation("kept", 1));
    StdoutCapture capture;
    try {
        ops.load_file_e(file);
        ADD_FAILURE() << "no exception";
    } catch (const relException &e) {
        EXPECT_STREQ(e.what(), "Operations not defined");
        EXPECT_EQ(e.getmessage(), "");
    }
    const std::string printed = capture.take();
    // The printed form puts each node on its own line, indents by one space and writes a space
    // before "/>".
    EXPECT_NE(printed.find("<maint>\n <item id=\"1\" />\n</maint>"), std::string::npos) << printed;
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops.Item(0)->label, "kept");
}
