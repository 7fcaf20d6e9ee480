// Whole runs of the kestor program: files, standard output, exit status.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "test_support.h"

using kestor_test::read_file;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

// Outcome of one engine run: the exit code, plus everything the process wrote to standard output
// and standard error, read back from the capture files.
struct EngineResult {
    int status;
    std::string out;
    std::string err;
};

// Makes a POSIX shell single-quoted word. Each embedded quote becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the engine from inside dir, so relative model names and report files resolve there. args is
// pasted in unquoted, so callers must shell-quote words themselves, as '--report=s;' does to keep
// the semicolon from ending the command.
EngineResult run_kestor(const ScratchDir &dir, const std::string &args)
{
    const std::string out = dir.file("stdout.log"), err = dir.file("stderr.log");
    const std::string cmd = "cd " + quote(dir.path().string()) + " && " + quote(KESTOR_ENGINE) + " " + args + " >" +
                            quote(out) + " 2>" + quote(err);
    // system returns a wait status rather than the exit code; WEXITSTATUS extracts the code, which
    // is only meaningful when the shell exited normally.
    const int raw = std::system(cmd.c_str());
    return {WEXITSTATUS(raw), read_file(out), read_file(err)};
}

// Counts newline characters, so a last line without a trailing newline is not counted.
int count_lines(const std::string &text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

const char *const three_elements = R"(<?xml version="1.0"?>
<element type="or" label="Root">
  <element type="element" label="A"><fail distr="exp" med="1000" dev="0"/></element>
  <element type="element" label="B"><fail distr="weibull" med="500" dev="2"/></element>
  <element type="element" label="C"><fail distr="normal" med="300" dev="50"/></element>
</element>
)";

// One maintained exponential element whose spare parts the calculation fills.
const char *const fillable = R"(<?xml version="1.0" encoding="UTF-8"?>
<maint>
	<item id="1" label="Crew" interval="720" detect="1" coming="2" supply="48" />
</maint>
<element type="or" label="Root">
	<element type="element" label="Pump" count_or="1">
		<fail distr="exp" med="20" dev="0" />
		<maint id="1" repair_time="3" />
	</element>
</element>
)";

}  // namespace

// With no time options the grid is Start 0, End 100, Delta 1, giving rows t = 0..99, so progress
// stops at 99. Stale reports for nodes 0..3 are overwritten, while m.xml.7.txt, which matches no
// node, is left alone.
TEST(EngineRunTest, FixedGridWritesEveryFile)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), three_elements);
    write_file(dir.file("m.xml.2.txt"), "stale");
    write_file(dir.file("m.xml.7.txt"), "not a node of this model");
    const EngineResult r = run_kestor(dir, "--model=m.xml");
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind(x, 0) == 0 is a starts-with test: it only looks for x at position 0.
    EXPECT_EQ(r.out.rfind("Model file:m.xml\n", 0), 0u);
    EXPECT_NE(r.out.find("Calculation model t:000099\r\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Calculation model t:000100"), std::string::npos);
    for (int i = 0; i <= 3; ++i) {
        const std::string text = read_file(dir.file("m.xml." + std::to_string(i) + ".txt"));
        EXPECT_EQ(text.rfind("ID\t" + std::to_string(i) + "\n", 0), 0u) << i;
        // Rows 0 .. 99 after the column header.
        const auto header = text.find("t\tp(t)\tq(t)\t\xCF\x89(t)\t\xCE\xBB(t)\n");
        ASSERT_NE(header, std::string::npos);
        // Skips the rest of the header line, so only data rows are counted.
        const std::string rows = text.substr(text.find('\n', header) + 1);
        EXPECT_EQ(count_lines(rows), 100) << i;
        // The leading newline anchors 99 to the start of a row, so a value inside another row
        // cannot match.
        EXPECT_NE(rows.find("\n99\t"), std::string::npos);
    }
    EXPECT_EQ(read_file(dir.file("m.xml.7.txt")), "not a node of this model");
    EXPECT_EQ(read_file(dir.file("m.xml.txt")).rfind("Start\t0\nEnd\t100\nDelta\t1\n\nModel:\n", 0), 0u);
}

TEST(EngineRunTest, SeparatorOptionReachesEveryFile)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), three_elements);
    // The report option's value after "s" becomes the column separator, replacing the tab in both
    // the summary and the per-node files.
    const EngineResult r = run_kestor(dir, "--model=m.xml --et=10 '--report=s;'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("m.xml.txt")).rfind("Start;0\n", 0), 0u);
    // Node 1's file names its parent as the root's number, label and type.
    EXPECT_EQ(read_file(dir.file("m.xml.1.txt")).rfind("ID;1\nPID;0 (Root or)\n", 0), 0u);
}

// Without --write the model file stays byte-identical. With --write, status 1 and a final "Write
// change model." line mark that spare-part counts were saved into the model.
TEST(EngineRunTest, WriteBackOfFilledSpareParts)
{
    ScratchDir dir;
    write_file(dir.file("p.xml"), fillable);
    EngineResult r = run_kestor(dir, "--model=p.xml --et=50 --dt=0.5");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("p.xml")), fillable);

    r = run_kestor(dir, "--model=p.xml --et=50 --dt=0.5 --write");
    ASSERT_EQ(r.status, 1) << r.err;
    // Guards the substr below, which would throw if the output were shorter than the 20-character
    // message.
    EXPECT_GE(r.out.size(), 20u);
    EXPECT_EQ(r.out.substr(r.out.size() - 20), "Write change model.\n");
    const std::string saved = read_file(dir.file("p.xml"));
    EXPECT_NE(saved.find("<element type=\"element\" exp_or_spta=\""), std::string::npos) << saved;

    // Counts already set: nothing to write back.
    r = run_kestor(dir, "--model=p.xml --et=50 --dt=0.5 --write");
    // The second write-back run finds the counts already present, so it ends with status 0 and
    // rewrites nothing.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("p.xml")), saved);
}

TEST(EngineRunTest, SimplificationsAndOperationFilter)
{
    ScratchDir dir;
    write_file(dir.file("s.xml"), R"(<maint><item id="1" interval="100"/></maint>
<element type="or" label="Root">
  <element type="and" label="Pair">
    <element type="element" label="R1"><fail distr="exp" med="100"/><maint id="1" repair_time="5"/></element>
    <element type="element" label="R2"><fail distr="exp" med="100"/><maint id="1" repair_time="5"/></element>
  </element>
  <element type="element" label="Kept"><fail distr="exp" med="100"/><maint id="1"/></element>
  <element type="element" label="Op1"><fail distr="exp" med="100"/><operation><item index="1" label="One"/></operation></element>
</element>
)");
    // Nodes are numbered depth-first: Root 0, Pair 1, R1 2, R2 3, Kept 4, Op1 5. --calc=nrnm drops
    // the repairable R1 and R2. --operation=2 drops Op1, whose only operation item has index 1.
    const EngineResult r = run_kestor(dir, "--model=s.xml --et=5 --calc=nrnm --operation=2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Remove restore element [2]\nRemove restore element [3]\nRemove not selected operation 2 element [5]\n"),
              std::string::npos)
        << r.out;
    // Pair loses both children and is removed as well, so no report is written for it.
    EXPECT_FALSE(kestor_test::file_exists(dir.file("s.xml.1.txt")));  // the emptied group went too
    EXPECT_FALSE(kestor_test::file_exists(dir.file("s.xml.5.txt")));
    const std::string kept = read_file(dir.file("s.xml.4.txt"));
    // Kept stays, but its report carries no maintenance section.
    EXPECT_EQ(kept.find("Maint."), std::string::npos);  // no maintenance left
    EXPECT_EQ(read_file(dir.file("s.xml.txt")).find("Maintenance system:"), std::string::npos);
}

TEST(EngineRunTest, AutomaticGridWithSequentialPlan)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), three_elements);
    // --auto=2 lets the engine choose the end time at precision 2, and it prints the chosen time
    // in its progress output.
    const EngineResult r = run_kestor(dir, "--model=m.xml --auto=2 --inspectk=2.45 --inspectb=0.05 --operation=5");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Calc. end time t:"), std::string::npos);
    const std::string report = read_file(dir.file("m.xml.txt"));
    // An automatic run's summary opens with the Sim. line before Start, unlike the fixed grid,
    // which opens directly with Start.
    EXPECT_EQ(report.rfind("Sim.\tauto (prec.:2)\nStart\t0\n", 0), 0u);
    EXPECT_NE(report.find("\xCE\xB1\t0.05\n\xCE\xB2\t0.05\n"), std::string::npos);
    EXPECT_NE(report.find("\nOperat.\t5 ("), std::string::npos);
}

// Every failure case below must end with exit status 2.
TEST(EngineRunTest, FailuresEndWithAFailingStatus)
{
    ScratchDir dir;
    write_file(dir.file("m.xml.txt"), "old report");
    EngineResult r = run_kestor(dir, "--model=m.xml");
    EXPECT_EQ(r.status, 2);
    // Loading fails right after the header line, and the old report is still there, so no report
    // is removed before the model loads.
    EXPECT_EQ(r.out, "Model file:m.xml\n");
    EXPECT_NE(r.err.find("Fail load model from file"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("m.xml.txt")), "old report");

    write_file(dir.file("m.xml"), three_elements);
    // A zero or negative step and a zero end time are each rejected as a time interval.
    for (const char *args : {"--model=m.xml --dt=0", "--model=m.xml --dt=-1", "--model=m.xml --et=0"}) {
        r = run_kestor(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("Fail setting time interval"), std::string::npos) << args;
    }

    write_file(dir.file("nan.xml"), R"(<element type="element" label="X"><fail distr="weibull" med="nan" dev="2"/></element>)");
    r = run_kestor(dir, "--model=nan.xml");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a finite number"), std::string::npos) << r.err;

    // A model whose report names are longer than a file name may be.
    const std::string longname(251, 'a');
    write_file(dir.file(longname + ".xml"), three_elements);
    r = run_kestor(dir, "--model=" + longname + ".xml");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Cannot create report file"), std::string::npos) << r.err;
}

namespace {

// The files of a directory with this suffix, by name.
std::vector<std::string> files_ending(const ScratchDir &dir, const std::string &suffix)
{
    // Sorted so two directories can be compared regardless of iteration order.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // Requires a name strictly longer than the suffix, so a file named just the suffix is
        // skipped.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Vertices of the polylines of an SVG document's curves.
std::size_t curve_vertices(const pugi::xml_document &svg)
{
    // Counts the commas in every curve polyline's points attribute. Each "x,y" pair has one comma,
    // so the total is the number of vertices across all curves.
    std::size_t n = 0;
    for (const pugi::xpath_node &p : svg.select_nodes("//g[@class='curve']/polyline")) {
        const std::string points = p.node().attribute("points").value();
        n += static_cast<std::size_t>(std::count(points.begin(), points.end(), ',')) ;
    }
    return n;
}

}  // namespace

// The two runs differ only by --plot, and must agree on stdout, stderr, the set of report names
// and every report's contents.
TEST(EngineRunTest, PlotWritesAnSvgPerElementFileAndChangesNoReport)
{
    const std::string example = read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml");
    ScratchDir plain, plotted;
    write_file(plain.file("p.xml"), example);
    write_file(plotted.file("p.xml"), example);
    const EngineResult a = run_kestor(plain, "--model=p.xml --et=200 --dt=1");
    const EngineResult b = run_kestor(plotted, "--model=p.xml --et=200 --dt=1 --plot");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    const std::vector<std::string> reports = files_ending(plain, ".txt");
    ASSERT_EQ(reports, files_ending(plotted, ".txt"));
    for (const std::string &name : reports) EXPECT_EQ(read_file(plain.file(name)), read_file(plotted.file(name))) << name;
    // Without --plot, no SVG file is produced.
    EXPECT_TRUE(files_ending(plain, ".svg").empty());

    // The example has ten nodes, 0 to 9; t = 0, 1, ..., 199 gives 200 rows.
    const std::vector<std::string> plots = files_ending(plotted, ".svg");
    ASSERT_EQ(plots.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // Tags every failure inside the loop with the node number.
        SCOPED_TRACE(i);
        pugi::xml_document svg;
        ASSERT_TRUE(svg.load_file(plotted.file("p.xml." + std::to_string(i) + ".svg").c_str()));
        EXPECT_STREQ(svg.document_element().name(), "svg");
        // One vertex per row: t = 0..199 gives 200 points across the file's curves.
        EXPECT_EQ(curve_vertices(svg), 200u);
    }
    pugi::xml_document root;
    root.load_file(plotted.file("p.xml.0.svg").c_str());
    // The first text element is the plot title, holding the node number, its label and the plotted
    // quantity.
    EXPECT_STREQ(root.select_node("//text[1]").node().child_value(), "[0] Pumping station: P(t)");

    // The next run removes them with the reports, before it writes anything.
    const EngineResult c = run_kestor(plotted, "--model=p.xml --et=20 --dt=1");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_TRUE(files_ending(plotted, ".svg").empty());
}
