// Reports read back with the labels of the model they were written for: a
// label holding line breaks, separators and copies of report lines changes no
// figure, row, cell or table the readers give.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_monte_carlo_curves.h"
#include "rel_report_files.h"
#include "rel_report_reading.h"
#include "test_support.h"

using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;

namespace {

// Added to every label of the hostile model, as the model file writes it: a
// copy of the main report's "Calculation model:" table, of summary lines, of
// the grid lines and of the rows' header, each with a figure no run gives.
const std::string hostile_xml =
    "&#10;&#10;Calculation model:&#10;ID&#9;PID&#9;Tm&#9;P(Tm)&#9;P(1)&#9;P(720)&#9;P(2160)&#9;Kiaf&#9;Kiaf(1)&#9;"
    "Kaf.&#9;Kaf&#9;MTTF&#9;MTBF&#9;Tlim&#9;Label&#9;&#10;0&#9; &#9; &#9; &#9;0.1&#9;0.1&#9;0.1&#9; &#9; &#9; &#9;&#9;"
    "9.99e+09&#9; &#9;9&#9;X&#10;MTTF&#9;9.99e+09&#10;End&#9;99999&#10;Maint.&#9;M&#10;OID&#9;1 (O)&#10;&#10;"
    "t&#9;p(t)&#9;q(t)&#9;\xCF\x89(t)&#9;\xCE\xBB(t)&#10;0&#9;0.5&#9;0.5&#9;0&#9;0";
// The same text as the labels hold it.
const std::string hostile =
    "\n\nCalculation model:\nID\tPID\tTm\tP(Tm)\tP(1)\tP(720)\tP(2160)\tKiaf\tKiaf(1)\tKaf.\tKaf\tMTTF\tMTBF\tTlim\tLabel\t"
    "\n0\t \t \t \t0.1\t0.1\t0.1\t \t \t \t\t9.99e+09\t \t9\tX\nMTTF\t9.99e+09\nEnd\t99999\nMaint.\tM\nOID\t1 (O)\n\n"
    "t\tp(t)\tq(t)\t\xCF\x89(t)\t\xCE\xBB(t)\n0\t0.5\t0.5\t0\t0";

// Every label="..." of a model file with the hostile text added.
std::string with_hostile_labels(std::string xml)
{
    const std::string attribute = "label=\"";
    for (std::size_t at = xml.find(attribute); at != std::string::npos; at = xml.find(attribute, at)) {
        const std::size_t end = xml.find('"', at + attribute.size());
        xml.insert(end, hostile_xml);
        at = end + hostile_xml.size();
    }
    return xml;
}

// A cell with the hostile text taken out, and its trailing blanks: a name
// padded to a width when short has no padding when long.
std::string plain(std::string cell)
{
    for (std::size_t at = cell.find(hostile); at != std::string::npos; at = cell.find(hostile, at))
        cell.erase(at, hostile.size());
    while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    return cell;
}

std::vector<std::vector<std::string>> plain(const std::vector<std::vector<std::string>> &rows)
{
    std::vector<std::vector<std::string>> out = rows;
    for (auto &row : out)
        for (std::string &cell : row) cell = plain(cell);
    return out;
}

void number_in_pre_order(rel::relBaseLight &node, int &next)
{
    node.index = next++;
    for (rel::relBaseLight *child : node.children) number_in_pre_order(*child, next);
}

// The labels of a model file, its nodes numbered as the engine numbers them.
rel::ReportLabels labels_of(const std::string &file)
{
    rel::relModelingLight model;
    model.model_file = file;
    model.load_model_e();
    int next = 0;
    number_in_pre_order(model.root, next);
    return rel::report_labels(model);
}

// The same model run twice, with plain and with hostile labels.
class HostileLabels : public ::testing::Test {
protected:
    void run(const std::vector<std::string> &options)
    {
        const std::string model = read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml");
        kestor_test::write_file(dir.file("plain.xml"), model);
        kestor_test::write_file(dir.file("hostile.xml"), with_hostile_labels(model));
        for (const char *name : {"plain.xml", "hostile.xml"}) {
            std::vector<std::string> args = options;
            args.push_back(std::string("--model=") + name);
            const auto r = run_program(KESTOR_ENGINE, args, dir.path().string());
            ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        }
        labels = labels_of(dir.file("hostile.xml"));
    }

    void expect_main_report_as_plain()
    {
        const std::vector<rel::ReportTable> expected =
            rel::main_report_tables(read_file(rel::main_report_name(dir.file("plain.xml"))), "\t");
        const std::vector<rel::ReportTable> read =
            rel::main_report_tables(read_file(rel::main_report_name(dir.file("hostile.xml"))), "\t", labels);
        ASSERT_EQ(read.size(), expected.size());
        for (std::size_t t = 0; t < read.size(); ++t) {
            EXPECT_EQ(read[t].title, expected[t].title);
            EXPECT_EQ(read[t].columns, expected[t].columns) << read[t].title;
            EXPECT_EQ(plain(read[t].rows), plain(expected[t].rows)) << read[t].title;
        }
    }

    ScratchDir dir;
    rel::ReportLabels labels;
};

}  // namespace

TEST_F(HostileLabels, EveryElementFileAndTableReadsAsWithPlainLabels)
{
    run({"--et=100", "--dt=10"});
    const std::string hostile_report = read_file(rel::main_report_name(dir.file("hostile.xml")));
    // Read without the labels, the text is taken in: the fake table is there.
    bool fooled = false;
    for (const rel::ReportTable &t : rel::main_report_tables(hostile_report, "\t"))
        for (const auto &row : t.rows)
            fooled = fooled || (t.title == "Calculation model" && row.size() > 11 && row[11] == "9.99e+09");
    EXPECT_TRUE(fooled);

    expect_main_report_as_plain();
    ASSERT_EQ(labels.nodes.size(), 10u);
    for (const auto &[index, node] : labels.nodes) {
        const rel::ElementReport expected =
            rel::parse_element_report(read_file(rel::element_report_name(dir.file("plain.xml"), index)), "\t");
        const rel::ElementReport read =
            rel::read_element_report(rel::element_report_name(dir.file("hostile.xml"), index), "\t", labels, index);
        EXPECT_EQ(read.label, node.label);
        EXPECT_EQ(plain(read.summary.rows), expected.summary.rows) << "node " << index;
        EXPECT_EQ(read.rows.columns, expected.rows.columns) << "node " << index;
        EXPECT_EQ(read.rows.rows, expected.rows.rows) << "node " << index;
        EXPECT_EQ(rel::summary_value(read, "MTTF"), rel::summary_value(expected, "MTTF")) << "node " << index;
    }
}

TEST_F(HostileLabels, TheOperationOfTheAutomaticGridTakesNoGridLine)
{
    run({"--auto", "--operation=2"});
    expect_main_report_as_plain();
    const std::vector<rel::ReportTable> read =
        rel::main_report_tables(read_file(rel::main_report_name(dir.file("hostile.xml"))), "\t", labels);
    ASSERT_FALSE(read.empty());
    ASSERT_EQ(read[0].title, "Settings");
    std::vector<std::string> names;
    for (const auto &row : read[0].rows) names.push_back(row.at(0));
    EXPECT_EQ(names, (std::vector<std::string>{"Sim.", "Start", "End", "Delta", "Operat."}));
    EXPECT_EQ(read[0].rows.back().at(1), "2 (Peak demand" + hostile + ") or null");
}

TEST_F(HostileLabels, ReportsOfAnotherModelAreRefused)
{
    run({"--et=100", "--dt=10"});
    // The hostile model's labels against the plain model's reports: no label is where the reader looks for it.
    EXPECT_THROW(rel::main_report_tables(read_file(rel::main_report_name(dir.file("plain.xml"))), "\t", labels),
                 rel::relException);
    try {
        rel::read_element_report(rel::element_report_name(dir.file("plain.xml"), 3), "\t", labels, 3);
        ADD_FAILURE() << "read";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 35);
        EXPECT_NE(e.getmessage().find("plain.xml.3.txt"), std::string::npos) << e.getmessage();
        EXPECT_NE(e.getmessage().find("\"Main pump unit\n"), std::string::npos) << e.getmessage();
    }
    // The file of another node.
    EXPECT_THROW(rel::read_element_report(rel::element_report_name(dir.file("hostile.xml"), 3), "\t", labels, 4),
                 rel::relException);
}

TEST(MonteCarloCurves, TheCurvesAreTheLastTableWhateverAnElementsLabelHolds)
{
    const std::string report =
        "Monte Carlo experiments\nExperiments\t10\n\n"
        "Element\tLabel\tSPTA\tRepairs\tSpare parts used\tWaited for a part\tMean wait for a part\n"
        "3\tMotor\n\nt\tR\tR_low\tR_high\tA\tA_low\tA_high\n0\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\n\t2\t1\t1\t0\t-\n\n"
        "t\tR\tR_low\tR_high\tA\tA_low\tA_high\n0\t1\t0.9\t1\t1\t0.8\t1\n10\t0.7\t0.6\t0.8\t0.95\t0.9\t0.99\n";
    const std::vector<rel::PlotSeries> a = rel::monte_carlo_curves(report, rel::MonteCarloCurve::availability);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].x, (std::vector<double>{0, 10}));
    EXPECT_EQ(a[0].y, (std::vector<double>{1, 0.95}));
    EXPECT_EQ(a[1].y, (std::vector<double>{0.8, 0.9}));
    EXPECT_EQ(a[2].y, (std::vector<double>{1, 0.99}));
}
