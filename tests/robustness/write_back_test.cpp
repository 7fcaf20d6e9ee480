// Write-back (-w) never loses or exposes the user's model: it refuses to save
// a simplified tree, changes only the spare-part counts it filled in, writes
// exactly the file it read with its mode and owner, through symbolic links,
// and keeps a file that changed during the run.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_write_back.h"
#include "test_support.h"

using kestor_test::file_exists;
using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;
namespace fs = std::filesystem;

namespace {

// One maintained exponential element whose spare parts the calculation fills,
// written the way a person would: comments, an unknown attribute, numbers that
// "%g" would shorten, a repeated maintenance record, no trailing spaces.
const char *const hand_written = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- plant model, kept by hand -->
<maint>
  <item id="1" label="Crew" interval="8765.8125" detect="1" coming="2" supply="48" owner="ops"/>
  <item id="1" label="Crew again" interval="10" detect="1" coming="2" supply="48"/>
</maint>
<element type="or" label="Root" note='keep me'>
  <!-- the pump -->
  <element type="element" label="Pump" count_or="1">
    <fail distr="exp" med="12.345678" dev="0" />
    <maint id="1" repair_time="0.3333333"/>
  </element>
  <element type="element" label="Valve"><fail distr="weibull" med="5000" dev="2"/></element>
</element>
)";

kestor_test::ProgramResult kestor(const ScratchDir &dir, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--et=50", "--dt=0.5"});
    return run_program(KESTOR_ENGINE, args, dir.path().string());
}

// The text without the two attributes a write-back may add.
std::string without_spare_counts(const std::string &text)
{
    return std::regex_replace(text, std::regex(R"( (exp_or_spta|min_spta)="[0-9-]*")"), "");
}

mode_t mode_of(const std::string &path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(WriteBack, RefusedTogetherWithAnySimplification)
{
    for (const char *simplification : {"--calc=nr", "--calc=nm", "--calc=ns", "--calc=nc", "--operation=1"}) {
        ScratchDir dir;
        write_file(dir.file("p.xml"), hand_written);
        write_file(dir.file("p.xml.txt"), "old report");
        const kestor_test::ProgramResult r = kestor(dir, {"--model=p.xml", "-w", simplification});
        EXPECT_EQ(r.status, 2) << simplification;
        EXPECT_NE(r.err.find("--write cannot be combined"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(dir.file("p.xml")), hand_written) << simplification;
        EXPECT_EQ(read_file(dir.file("p.xml.txt")), "old report") << simplification;
    }
}

TEST(WriteBack, ChangesOnlyTheFilledCountsAndKeepsEverythingElse)
{
    ScratchDir dir;
    write_file(dir.file("p.xml"), hand_written);
    const kestor_test::ProgramResult r = kestor(dir, {"--model=p.xml", "-w"});
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string saved = read_file(dir.file("p.xml"));
    EXPECT_NE(saved, hand_written);
    EXPECT_EQ(without_spare_counts(saved), hand_written);
    // The new attributes stand where a saved model has them, after the kind.
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"(<element type="element" exp_or_spta="[1-9][0-9]*" min_spta="[0-9]+" label="Pump")")))
        << saved;

    // The saved model calculates as it says: nothing left to fill.
    const kestor_test::ProgramResult again = kestor(dir, {"--model=p.xml", "-w"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read_file(dir.file("p.xml")), saved);
}

TEST(WriteBack, FindsAnElementAfterAVoteGroup)
{
    // The loader numbers a vote group's children as any group's: the pump is element 5.
    const std::string voted = R"(<maint><item id="1" label="Crew" interval="720" detect="1" coming="2" supply="48"/></maint>
<element type="or" label="Root">
  <element type="vote" label="Trio" k="2">
    <element type="element" label="A"><fail distr="weibull" med="5000" dev="2"/></element>
    <element type="element" label="B"><fail distr="weibull" med="5000" dev="2"/></element>
    <element type="element" label="C"><fail distr="weibull" med="5000" dev="2"/></element>
  </element>
  <element type="element" label="Pump" count_or="1">
    <fail distr="exp" med="12.345678" dev="0" />
    <maint id="1" repair_time="0.3333333"/>
  </element>
</element>
)";
    ScratchDir dir;
    write_file(dir.file("v.xml"), voted);
    const kestor_test::ProgramResult r = kestor(dir, {"--model=v.xml", "-w"});
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string saved = read_file(dir.file("v.xml"));
    EXPECT_EQ(without_spare_counts(saved), voted);
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"(<element type="element" exp_or_spta="[1-9][0-9]*" min_spta="[0-9]+" label="Pump")")))
        << saved;
}

TEST(WriteBack, WritesExactlyTheFileThatWasRead)
{
    for (const char *name : {"plant", "Plant.XML"}) {
        ScratchDir dir;
        write_file(dir.file(name), hand_written);
        write_file(dir.file("plant.xml"), "an unrelated file");
        EXPECT_EQ(kestor(dir, {std::string("--model=") + name, "-w"}).status, 1) << name;
        EXPECT_EQ(without_spare_counts(read_file(dir.file(name))), hand_written) << name;
        EXPECT_NE(read_file(dir.file(name)), hand_written) << name;
        EXPECT_EQ(read_file(dir.file("plant.xml")), "an unrelated file") << name;
        EXPECT_FALSE(file_exists(dir.file("Plant.XML.xml"))) << name;
        EXPECT_EQ(kestor(dir, {std::string("--model=") + name, "-w"}).status, 0) << name;  // nothing left to fill
    }
}

TEST(WriteBack, KeepsModeLinksAndRefusesReadOnlyFiles)
{
    ScratchDir dir;
    // A private model stays private.
    write_file(dir.file("private.xml"), hand_written);
    ::chmod(dir.file("private.xml").c_str(), 0600);
    ASSERT_EQ(kestor(dir, {"--model=private.xml", "-w"}).status, 1);
    EXPECT_EQ(mode_of(dir.file("private.xml")), 0600u);

    // A read-only model is not replaced, even for a user who could.
    write_file(dir.file("ro.xml"), hand_written);
    ::chmod(dir.file("ro.xml").c_str(), 0444);
    const kestor_test::ProgramResult ro = kestor(dir, {"--model=ro.xml", "-w"});
    EXPECT_EQ(ro.status, 2);
    EXPECT_NE(ro.err.find("ro.xml: the file is read-only"), std::string::npos) << ro.err;
    EXPECT_EQ(read_file(dir.file("ro.xml")), hand_written);
    EXPECT_EQ(mode_of(dir.file("ro.xml")), 0444u);

    // A symbolic link stays a link; its target gets the result.
    fs::create_directory(dir.file("store"));
    write_file(dir.file("store/real.xml"), hand_written);
    fs::create_symlink("store/real.xml", dir.file("link.xml"));
    ASSERT_EQ(kestor(dir, {"--model=link.xml", "-w"}).status, 1);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.xml")));
    EXPECT_NE(read_file(dir.file("store/real.xml")), hand_written);

    // Hard links keep sharing one file.
    write_file(dir.file("a.xml"), hand_written);
    fs::create_hard_link(dir.file("a.xml"), dir.file("b.xml"));
    ASSERT_EQ(kestor(dir, {"--model=a.xml", "-w"}).status, 1);
    EXPECT_EQ(fs::hard_link_count(dir.file("a.xml")), 2u);
    EXPECT_EQ(read_file(dir.file("b.xml")), read_file(dir.file("a.xml")));
    EXPECT_NE(read_file(dir.file("b.xml")), hand_written);

    // Nothing but the models, their links and reports is left in the directory.
    for (const auto &entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".kestor-", 0), std::string::npos) << entry.path();
}

TEST(WriteBack, LongModelNamesFitTheTemporaryFile)
{
    // 247 characters: the reports "<name>.N.txt" still fit in a file name.
    ScratchDir dir;
    const std::string name = std::string(243, 'm') + ".xml";
    write_file(dir.file(name), hand_written);
    const kestor_test::ProgramResult r = kestor(dir, {"--model=" + name, "-w"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(without_spare_counts(read_file(dir.file(name))), hand_written);
}

TEST(WriteBack, AFileChangedDuringTheRunIsKept)
{
    ScratchDir dir;
    const std::string path = dir.file("p.xml");
    write_file(path, hand_written);
    rel::relModelingLight model;
    model.model_file = path;
    const rel::relFileIdentity as_read = rel::file_identity(path);
    model.load_model_e();
    rel::relBaseLight &pump = *model.root.children[0];
    pump.exp_or_spta = 7;
    pump.min_spta = 2;
    pump.auto_change = true;

    // Saved by someone else meanwhile (another size, another time).
    const std::string theirs = std::string(hand_written) + "<!-- saved by the editor -->\n";
    write_file(path, theirs);
    try {
        rel::write_back_spare_parts_e(model, as_read);
        ADD_FAILURE() << "a changed file was overwritten";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 36);
        EXPECT_NE(e.getmessage().find("changed or removed during the run"), std::string::npos) << e.getmessage();
    }
    EXPECT_EQ(read_file(path), theirs);

    // Removed meanwhile: not made again.
    fs::remove(path);
    EXPECT_THROW(rel::write_back_spare_parts_e(model, as_read), rel::relException);
    EXPECT_FALSE(file_exists(path));

    // Unchanged: the counts go in, and only they.
    write_file(path, hand_written);
    rel::write_back_spare_parts_e(model, rel::file_identity(path));
    const std::string saved = read_file(path);
    EXPECT_NE(saved.find(R"(<element type="element" exp_or_spta="7" min_spta="2" label="Pump")"), std::string::npos) << saved;
    EXPECT_EQ(without_spare_counts(saved), hand_written);
}

namespace {

// One shape of an element X: how its units combine, whether a maintenance
// system serves it, its law, the spare-part attributes the user wrote, and
// the start tag X must have after the write-back. The file carries the counts
// only of an exponential-like element (exp, or Weibull with shape exactly 1)
// whose units combine by "or"; the calculation fills them only for a
// maintained exponential-like element: "exp_or_spta" from the need when it is
// 0, then "min_spta" as half of it less one when that is 0.
struct ElementShape {
    const char *count;  // count_or="2" or count_and="2"
    bool maintained;
    const char *fail;   // the "fail" node's attributes
    const char *spare;  // the spare-part attributes as written, or ""
    const char *after;  // X's start tag afterwards; "" = filled (see below)
};

// A filled element: both counts right after "type", the rest as written.
const char *const filled = R"(<element type="element" exp_or_spta="[1-9][0-9]*" min_spta="[0-9]+" label="X" count_or="2">)";

std::string shape_model(const ElementShape &c)
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<maint>
  <item id="1" label="Crew" interval="8765.8125" detect="1" coming="2" supply="48"/>
</maint>
<element type="or" label="Root">
  <element type="element")") +
           c.spare + R"( label="X" )" + c.count + R"(>
    <fail )" + c.fail + "/>\n" +
           (c.maintained ? "    <maint id=\"1\"/>\n" : "") + R"(  </element>
  <element type="element" label="B">
    <fail distr="exp" med="12.345678" dev="0"/>
    <maint id="1"/>
  </element>
</element>
)";
}

std::string start_tag_of(const std::string &text, const std::string &label)
{
    const std::size_t label_at = text.find("label=\"" + label + "\"");
    if (label_at == std::string::npos) return "";
    const std::size_t begin = text.rfind('<', label_at);
    return text.substr(begin, text.find('>', label_at) + 1 - begin);
}

}  // namespace

TEST(WriteBack, ChangesSpareCountsOnlyWhereTheFileCarriesThem)
{
    const char *const exp = R"(distr="exp" med="12.345678" dev="0")";
    const char *const weibull_1 = R"(distr="weibull" med="12.345678" dev="1")";
    const char *const weibull_2 = R"(distr="weibull" med="12.345678" dev="2")";
    const char *const normal = R"(distr="normal" med="50" dev="10")";
    const char *const or2 = R"(count_or="2")";
    const char *const and2 = R"(count_and="2")";
    const char *const two = R"( exp_or_spta="2" min_spta="0")";
    const char *const four = R"( exp_or_spta="4" min_spta="0")";
    const ElementShape shapes[] = {
        // Carried by the file and filled by the calculation.
        {or2, true, exp, "", ""},
        {or2, true, weibull_1, "", ""},
        {or2, true, exp, four,
         R"(<element type="element" exp_or_spta="4" min_spta="1" label="X" count_or="2">)"},
        {or2, true, weibull_1, four,
         R"(<element type="element" exp_or_spta="4" min_spta="1" label="X" count_or="2">)"},
        // Carried, but nothing to fill: 2 / 2 - 1 is 0; no maintenance, no need.
        {or2, true, exp, two, R"(<element type="element" exp_or_spta="2" min_spta="0" label="X" count_or="2">)"},
        {or2, false, exp, "", R"(<element type="element" label="X" count_or="2">)"},
        {or2, false, weibull_1, four, R"(<element type="element" exp_or_spta="4" min_spta="0" label="X" count_or="2">)"},
        // Not exponential-like: neither read nor filled.
        {or2, true, weibull_2, "", R"(<element type="element" label="X" count_or="2">)"},
        {or2, true, weibull_2, four, R"(<element type="element" exp_or_spta="4" min_spta="0" label="X" count_or="2">)"},
        {or2, true, normal, four, R"(<element type="element" exp_or_spta="4" min_spta="0" label="X" count_or="2">)"},
        // Units combined by "and": the file never carries the counts, even
        // though the calculation fills them in memory for a maintained one.
        {and2, true, exp, two, R"(<element type="element" exp_or_spta="2" min_spta="0" label="X" count_and="2">)"},
        {and2, true, exp, "", R"(<element type="element" label="X" count_and="2">)"},
        {and2, true, weibull_1, four, R"(<element type="element" exp_or_spta="4" min_spta="0" label="X" count_and="2">)"},
        {and2, false, exp, four, R"(<element type="element" exp_or_spta="4" min_spta="0" label="X" count_and="2">)"},
        {and2, true, weibull_2, four, R"(<element type="element" exp_or_spta="4" min_spta="0" label="X" count_and="2">)"},
        {and2, true, normal, "", R"(<element type="element" label="X" count_and="2">)"},
    };
    for (const ElementShape &c : shapes) {
        const std::string what = std::string(c.count) + (c.maintained ? " maintained " : " ") + c.fail + c.spare;
        ScratchDir dir;
        const std::string model = shape_model(c);
        write_file(dir.file("p.xml"), model);
        // B, a maintained exponential element without counts, is always filled.
        const kestor_test::ProgramResult r =
            run_program(KESTOR_ENGINE, {"--et=40", "--model=p.xml", "-w"}, dir.path().string());
        ASSERT_EQ(r.status, 1) << what << "\n" << r.err;
        const std::string saved = read_file(dir.file("p.xml"));
        EXPECT_TRUE(std::regex_match(start_tag_of(saved, "B"),
                                     std::regex(R"(<element type="element" exp_or_spta="[1-9][0-9]*" min_spta="[0-9]+" label="B">)")))
            << what << "\n" << saved;
        const std::string x = start_tag_of(saved, "X");
        if (*c.after == '\0') {
            EXPECT_TRUE(std::regex_match(x, std::regex(filled))) << what << "\n" << saved;
        } else {
            EXPECT_EQ(x, c.after) << what;
        }
        // Nothing but those two start tags changed.
        std::string rest = saved;
        for (const char *label : {"X", "B"}) {
            const std::string now = start_tag_of(rest, label);
            rest.replace(rest.find(now), now.size(), start_tag_of(model, label));
        }
        EXPECT_EQ(rest, model) << what;
    }
}
