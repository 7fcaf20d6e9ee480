// The XML results of --report=xl: the text reports stay byte for byte as they
// are, and every figure of the XML, printed as the text reports print it,
// equals the text reports' cell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "test_support.h"

using kestor_test::file_exists;
using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;

namespace {

// The example model every test copies into its scratch directory; the reports are named after it,
// as in example + ".txt", example + ".report.xml" and example + "." + id + ".txt".
const std::string example = "pumping_station.xml";

// Copies the example from the source tree's examples directory into dir;
// std::filesystem::copy_file throws if the target already exists, so each directory takes one
// copy.
void copy_example(const ScratchDir &dir)
{
    std::filesystem::copy_file(std::string(KESTOR_SOURCE_DIR) + "/examples/" + example, dir.file(example));
}

// Cuts a line at tabs. std::getline drops a final empty cell, so "a\t" gives {"a"} and an empty
// line gives no cells, while a cell of one space stays as " ".
std::vector<std::string> split(const std::string &line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
}

/// The rows of the main report table under the given title, split at tabs (header left out).
std::vector<std::vector<std::string>> table(const std::string &report, const std::string &title)
{
    // Reads forward to the line equal to the title; if no line matches, the loop stops at the end
    // of the text and no rows are returned.
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line) && line != title) {
    }
    // The line after the title is the column header and is skipped.
    std::getline(in, line);  // header
    std::vector<std::vector<std::string>> rows;
    // Rows are taken while they start with a digit (the node id), so the first blank line or text
    // line ends the table.
    while (std::getline(in, line) && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
        rows.push_back(split(line));
    return rows;
}

std::string printf_form(const char *format, double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

/// As the element files print a double.
std::string stream_form(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// pugixml's as_double gives 0 when the attribute is absent, so a missing figure compares as zero,
// not as a failure.
double number(const pugi::xml_node &n, const char *attribute) { return n.attribute(attribute).as_double(); }

}  // namespace

// Two runs with the same arguments in separate directories differ only in --report=xl; the
// standard output and every file must match byte for byte.
TEST(XmlReport, TextReportsStayAsTheyAreAndTheXmlIsRemovedAtTheNextRun)
{
    ScratchDir plain, with_xml;
    copy_example(plain);
    copy_example(with_xml);
    const std::vector<std::string> args = {"-m", example, "--et=1000", "--dt=100"};
    std::vector<std::string> xl_args = args;
    xl_args.push_back("--report=xl");
    const auto a = run_program(KESTOR_ENGINE, args, plain.path().string());
    const auto b = run_program(KESTOR_ENGINE, xl_args, with_xml.path().string());
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    int compared = 0;
    // Only the plain directory's entries are walked, so the extra XML file in the other directory
    // does not disturb the comparison, and the count checks that the plain run wrote nothing
    // unexpected.
    for (const auto &entry : std::filesystem::directory_iterator(plain.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(read_file(entry.path().string()), read_file(with_xml.file(name))) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 12);  // the model, the main report and ten element files
    ASSERT_TRUE(file_exists(with_xml.file(example + ".report.xml")));

    // a run without xl removes the XML of the last run with the other reports
    ASSERT_EQ(run_program(KESTOR_ENGINE, args, with_xml.path().string()).status, 0);
    EXPECT_FALSE(file_exists(with_xml.file(example + ".report.xml")));
}

// A fixed grid of 0 to 2000 by 250; each XML table is checked row by row against the same table in
// the main text report.
TEST(XmlReport, FiguresEqualTheTextReports)
{
    ScratchDir dir;
    copy_example(dir);
    const auto r = run_program(KESTOR_ENGINE, {"-m", example, "--et=2000", "--dt=250", "--report=xl"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dir.file(example + ".report.xml").c_str()));
    const pugi::xml_node top = doc.child("kestor-report");
    const std::string report = read_file(dir.file(example + ".txt"));

    const pugi::xml_node grid = top.child("grid");
    EXPECT_EQ(number(grid, "start"), 0);
    EXPECT_EQ(number(grid, "end"), 2000);
    EXPECT_EQ(number(grid, "delta"), 250);
    // The settings element holds one setting child per option; the one named "model" has to carry
    // the model's file name.
    EXPECT_STREQ(top.child("settings").find_child_by_attribute("setting", "name", "model").attribute("value").value(),
                 example.c_str());

    // "Model:": one row per node, the law figures as printed
    const auto model_rows = table(report, "Model:");
    std::vector<pugi::xml_node> xml_model;
    for (pugi::xml_node row : top.child("model-table").children("row")) xml_model.push_back(row);
    ASSERT_EQ(model_rows.size(), 10u);
    ASSERT_EQ(xml_model.size(), model_rows.size());
    for (std::size_t i = 0; i < model_rows.size(); ++i) {
        const auto &cells = model_rows[i];
        const pugi::xml_node x = xml_model[i];
        EXPECT_EQ(cells[0], x.attribute("id").value());
        EXPECT_EQ(cells[3], x.attribute("type").value());
        // Only element rows have law columns (cells 6 to 8); gate rows are compared on id and type
        // alone.
        if (cells[3] == "element") {
            EXPECT_EQ(cells[6], x.attribute("law").value());
            EXPECT_EQ(cells[7], stream_form(number(x, "med")));
            EXPECT_EQ(cells[8], stream_form(number(x, "dev")));
        }
    }

    // "Calculation model:": the probabilities to four decimals, MTTF and Tlim whole
    const auto calc_rows = table(report, "Calculation model:");
    std::vector<pugi::xml_node> xml_calc;
    for (pugi::xml_node row : top.child("calculation-table").children("row")) xml_calc.push_back(row);
    ASSERT_EQ(xml_calc.size(), calc_rows.size());
    // Each entry gives the column in the tab-split text row, the XML attribute, and the printf
    // format the text report uses for that column.
    const struct {
        std::size_t column;
        const char *attribute;
        const char *format;
    } calc_columns[] = {{2, "tm", "%0.f"},   {3, "p-tm", "%0.4f"},  {4, "p1", "%0.4f"},     {5, "p720", "%0.4f"},
                        {6, "p2160", "%0.4f"}, {7, "kiaf", "%0.4f"}, {8, "kiaf1", "%0.4f"}, {9, "kaf-spta", "%0.4f"},
                        {10, "kaf", "%0.4f"}, {11, "mttf", "%.0f"},  {12, "mtbf", "%.0f"},  {13, "tlim", "%.0f"}};
    int figures = 0;
    for (std::size_t i = 0; i < calc_rows.size(); ++i) {
        for (const auto &c : calc_columns) {
            const pugi::xml_attribute a = xml_calc[i].attribute(c.attribute);
            const std::string cell = calc_rows[i][c.column];
            // A figure left out of the XML must be a blank cell in the text, written as one space
            // or nothing.
            if (!a) {
                EXPECT_TRUE(cell == " " || cell.empty()) << c.attribute << " of row " << i << ": " << cell;
                continue;
            }
            EXPECT_EQ(cell, printf_form(c.format, a.as_double())) << c.attribute << " of row " << i;
            ++figures;
        }
    }
    // More than 60 compared figures keeps the test from passing when most attributes are missing.
    EXPECT_GT(figures, 60);

    // "Maintenance model:": the nodes with a maintenance system
    const auto maint_rows = table(report, "Maintenance model:");
    std::vector<pugi::xml_node> xml_maint;
    for (pugi::xml_node row : top.child("maintenance-table").children("row")) xml_maint.push_back(row);
    ASSERT_EQ(xml_maint.size(), maint_rows.size());
    for (std::size_t i = 0; i < maint_rows.size(); ++i) {
        EXPECT_EQ(maint_rows[i][0], xml_maint[i].attribute("id").value());
        const std::string mttr = printf_form("%0.1f", number(xml_maint[i], "mttr"));
        // The text prints a zero MTTR as a single space, so an XML mttr that prints as "0.0" is
        // expected as " ".
        EXPECT_EQ(maint_rows[i][7], mttr == "0.0" ? " " : mttr);  // the text blanks a zero
        EXPECT_EQ(maint_rows[i][8], printf_form("%0.2f", number(xml_maint[i], "cspta")));
    }

    // every element file: summary lines and grid rows
    for (pugi::xml_node node : top.child("nodes").children("node")) {
        const std::string id = node.attribute("id").value();
        std::istringstream in(read_file(dir.file(example + "." + id + ".txt")));
        std::string line;
        std::vector<std::vector<std::string>> rows;
        bool in_rows = false;
        const pugi::xml_node summary = node.child("summary");
        const struct {
            const char *label;
            const char *attribute;
        } lines[] = {{"P(1)", "p1"}, {"P(Tm)", "p-tm"}, {"Kiaf", "kiaf"}, {"Kaf", "kaf"}, {"Kspta", "kspta"},
                     {"MTTF", "mttf"}, {"Tlim", "tlim"}, {"Tolim", "tolim"}, {"MTBF", "mtbf"}, {"MinSPTA", "min-spta"}};
        while (std::getline(in, line)) {
            const auto cells = split(line);
            if (in_rows) {
                rows.push_back(cells);
                continue;
            }
            if (!cells.empty() && cells[0] == "t") {
                in_rows = true;
                continue;
            }
            for (const auto &l : lines) {
                if (cells.size() >= 2 && cells[0] == l.label) {
                    ASSERT_TRUE(summary.attribute(l.attribute)) << "node " << id << ": " << l.attribute;
                    EXPECT_EQ(cells[1], stream_form(number(summary, l.attribute))) << "node " << id << ": " << l.label;
                }
            }
        }
        std::vector<pugi::xml_node> xml_rows;
        for (pugi::xml_node row : node.child("rows").children("row")) xml_rows.push_back(row);
        ASSERT_EQ(xml_rows.size(), rows.size()) << "node " << id;
        // Every element file of this run holds eight grid rows.
        ASSERT_EQ(rows.size(), 8u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The text columns t, p(t), q(t), w(t) and l(t) in order, each matched to its XML
            // attribute.
            const char *const columns[] = {"t", "p", "q", "omega", "lambda"};
            for (std::size_t c = 0; c < 5; ++c)
                EXPECT_EQ(rows[i][c], stream_form(number(xml_rows[i], columns[c]))) << "node " << id << " row " << i;
        }
    }
}

// The automatic grid: the rows are the grid's only, not the points of the end-time search.
TEST(XmlReport, AutomaticGridKeepsOnlyTheGridRows)
{
    ScratchDir dir;
    copy_example(dir);
    const auto r = run_program(KESTOR_ENGINE, {"-m", example, "--auto", "--report=xl"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dir.file(example + ".report.xml").c_str()));
    const pugi::xml_node grid = doc.child("kestor-report").child("grid");
    EXPECT_STREQ(grid.attribute("automatic").value(), "true");
    const std::string root_file = read_file(dir.file(example + ".0.txt"));
    const std::size_t header = root_file.find("t\tp(t)");
    ASSERT_NE(header, std::string::npos);
    std::size_t text_rows = 0;
    // Counts one row for each newline after the header line; the loop ends when i moves just past
    // the final newline, so the file has to end with one.
    for (std::size_t i = root_file.find('\n', header) + 1; i < root_file.size(); i = root_file.find('\n', i) + 1) ++text_rows;
    std::size_t xml_rows = 0;
    // Only the first node, the root, is counted.
    for (pugi::xml_node row : doc.child("kestor-report").child("nodes").child("node").child("rows").children("row")) {
        (void)row;
        ++xml_rows;
    }
    EXPECT_GT(xml_rows, 10u);
    EXPECT_EQ(xml_rows, text_rows);
}

// For a fixed and an automatic grid, runs on one, two and three threads must give the same node
// rows.
TEST(XmlReport, NodeRowsAreTheSameOnAnyNumberOfThreads)
{
    // Enough points for several batches: with more than one thread the rows of
    // a batch are made on the threads, with one point by point.
    for (const char *grid : {"--dt=1", "--auto=1"}) {
        std::string first;
        for (const char *threads : {"--threads=1", "--threads=2", "--threads=3"}) {
            ScratchDir dir;
            copy_example(dir);
            const auto r = run_program(KESTOR_ENGINE, {"-m", example, "--et=2000", grid, threads, "--report=xl"},
                                       dir.path().string());
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string xml = read_file(dir.file(example + ".report.xml"));
            // Only the text from the nodes element onward is compared between thread counts.
            const std::size_t nodes = xml.find("\t<nodes>");
            ASSERT_NE(nodes, std::string::npos);
            // Every node has as many rows as its element file.
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_string(xml.c_str()));
            int nodes_seen = 0;
            for (pugi::xml_node node : doc.child("kestor-report").child("nodes").children("node")) {
                const std::string text =
                    read_file(dir.file(example + "." + node.attribute("id").value() + ".txt"));
                const std::size_t header = text.find("\nt\tp(t)\t");
                ASSERT_NE(header, std::string::npos);
                // Counting newlines from the header's first character includes the header's own
                // newline, hence the minus one: a header and 3 newline-ended rows give 4 - 1 = 3.
                const auto text_rows = std::count(text.begin() + static_cast<std::ptrdiff_t>(header) + 1, text.end(), '\n') - 1;
                const auto xml_rows = std::distance(node.child("rows").children("row").begin(),
                                                    node.child("rows").children("row").end());
                // More than 100 rows makes sure the grid spans several batches.
                EXPECT_GT(xml_rows, 100) << grid << threads;
                EXPECT_EQ(xml_rows, text_rows) << grid << threads << " node " << node.attribute("id").value();
                ++nodes_seen;
            }
            EXPECT_EQ(nodes_seen, 10);
            // The first thread count sets the reference; the later ones must match it exactly.
            if (first.empty()) {
                first = xml.substr(nodes);
            } else {
                EXPECT_EQ(xml.substr(nodes), first) << grid << threads;
            }
        }
    }
}

// Nodes are numbered in document order: Plant 0, Train A 1, Pump A 2, Supply 3, Train B 4, Pump B
// 5, the reference 6.
TEST(XmlReport, SharedComponentsNameTheirSourceAndNeverFailingNodesHaveInfiniteFigures)
{
    // Two trains hanging on one supply: by hand Q = q_s + (1 - q_s) q_p^2 = 0.01 + 0.99 * 0.01 = 0.0199.
    // A fixed law never surely fails: its MTTF and Tlim are infinite.
    ScratchDir dir;
    const std::string model = "trains.xml";
    {
        std::ofstream(dir.file(model))
            << "<element type=\"and\" label=\"Plant\">"
               "<element type=\"or\" label=\"Train A\">"
               "<element type=\"element\" label=\"Pump A\"><fail distr=\"fixed\" p=\"0.1\"/></element>"
               "<element type=\"element\" label=\"Supply\" name=\"supply\"><fail distr=\"fixed\" p=\"0.01\"/></element>"
               "</element>"
               "<element type=\"or\" label=\"Train B\">"
               "<element type=\"element\" label=\"Pump B\"><fail distr=\"fixed\" p=\"0.1\"/></element>"
               "<element type=\"ref\" ref=\"supply\" label=\"Supply &amp; co\"/>"
               "</element></element>";
    }
    const auto r = run_program(KESTOR_ENGINE, {"-m", model, "--et=10", "--dt=5", "--report=xl"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dir.file(model + ".report.xml").c_str()));
    const pugi::xml_node report = doc.child("kestor-report");
    // The same checks are made in the model table, whose entries are row elements, and in the
    // nodes list, whose entries are node elements.
    for (const char *table : {"model-table", "nodes"}) {
        const pugi::xml_node rows = report.child(table);
        const char *entry = std::string(table) == "nodes" ? "node" : "row";
        const pugi::xml_node supply = rows.find_child_by_attribute(entry, "id", "3");
        const pugi::xml_node ref = rows.find_child_by_attribute(entry, "id", "6");
        EXPECT_STREQ(supply.attribute("name").value(), "supply") << table;
        EXPECT_FALSE(supply.attribute("ref")) << table;
        EXPECT_STREQ(ref.attribute("ref").value(), "supply") << table;
        EXPECT_STREQ(ref.attribute("source").value(), "3") << table;
        // The model's "&amp;" is read back as a plain ampersand.
        EXPECT_STREQ(ref.attribute("label").value(), "Supply & co") << table;
        // Pump A has no name in the model, so no name attribute may appear for it.
        EXPECT_FALSE(rows.find_child_by_attribute(entry, "id", "2").attribute("name")) << table;
    }
    const pugi::xml_node root = report.child("nodes").child("node");
    // The summary writes an infinite MTTF and Tlim as the text "inf"; the calculation table's mttf
    // has to read back as infinity.
    EXPECT_STREQ(root.child("summary").attribute("mttf").value(), "inf");
    EXPECT_STREQ(root.child("summary").attribute("tlim").value(), "inf");
    EXPECT_TRUE(std::isinf(number(report.child("calculation-table").child("row"), "mttf")));
    // Fixed laws give the same probability at every time, so each grid row's q equals 0.0199 to
    // within 1e-15.
    for (pugi::xml_node row : root.child("rows").children("row")) EXPECT_NEAR(number(row, "q"), 0.0199, 1e-15);
}
