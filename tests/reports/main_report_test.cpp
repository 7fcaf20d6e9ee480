// The main report as a whole and its sequential-control section.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "report_test_util.h"

using namespace rel;
using kestor_test::ScratchDir;
using kestor_test::read_file;
using kestor_test::written_by;

namespace {

// The plane of the plan, fifteen lines without a final line feed.
const std::string diagram =
    "     L ^   .\n"
    "       |  .\n"
    "       | .        .\n"
    "       |.        .\n"
    "     l0+        .\n"
    "      .|       .\n"
    "     . |      .\n"
    "    .  |     .\n"
    "   .   |    .\n"
    " -+----+---+-------> \n"
    " l0'   |  . r0     R\n"
    "       | .\n"
    "       |.\n"
    "    r0'+\n"
    "       |";

// Joins the strings into one text and puts a line feed after each one, the last included. For
// example, {"a", "b"} gives "a\nb\n", and an empty vector gives "". The expected report pieces
// below are spelled out this way, one report line per string.
std::string lines(const std::vector<std::string> &all)
{
    std::string text;
    for (const auto &line : all) text += line + "\n";
    return text;
}

// Expected text after the calculation-model rows: the legend, an empty line, the "Maintenance
// model:" heading and the header of the maintenance table. The Name cell of that header is padded
// differently for each separator, so the caller passes the whole header line.
std::string tables_legend_tail(const std::string &name_header)
{
    return lines({"Tm - Maintenance period.", "Kiaf = Kaf. x P(Tm)", "Kiaf(1) = Kaf. x P(1)",
                  "Kaf. = Kaf x Kaf(spta).", "Kaf - availability factor (MTTF/MTBF).", "MTBF = MTTF+MTTR",
                  "Tlim - \xCF\x89(t)=0 ", "", "Maintenance model:", name_header});
}

// Expected legend after the maintenance rows. The last entry is the empty string, so this piece
// ends with a blank line.
std::string maintenance_legend()
{
    return lines({"Cspta - calculation count SPTA.", "Kaf - availability factor SPTA.",
                  "Limit - replenishment threshold SPTA",
                  "MTTR = (MTTR(one) \xD1\x85 Count + Detect + MTTA) \xD1\x85 (1-P(Tm))", ""});
}

/// The plan for k = 2, alpha = beta = 0.05 with a tab separator.
std::string plan_k2_tab()
{
    // The diagram has no final line feed, so one "\n" is added before the legend. The figures in
    // the rows are the ones PlanFigures expects for its first case, with the l0' and r0' values of
    // that case in parentheses.
    return "Sequential control parameters:\n\n" + diagram + "\n" +
           lines({"",
                  "l - reject line",
                  "r - acceptance line",
                  "",
                  "R\xCE\xB1/R\xCE\xB2\t2",
                  "\xCE\xB1\t0.05",
                  "\xCE\xB2\t0.05",
                  "a\t1.4427 (angle tangent)",
                  "l0\t4.24793 (l0'-2.94444)",
                  "r0\t2.94444 (r0'-4.24793)",
                  "Rmin\t8.63605 (minimal running hours or reject for R\xCE\xB1'=R')",
                  "",
                  "R' - required value: running hours or probability.",
                  "R\xCE\xB1' - value accept: running hours or probability.",
                  "R\xCE\xB2' - value reject: running hours or probability.",
                  "R\xCE\xB2' <= R' <= R\xCE\xB1'",
                  "\xCE\xB1 - supplier risk.",
                  "\xCE\xB2 - consumer risk."});
}

/// A model whose main report is written into a scratch file.
struct ReportModel {
    // Declared before model, so it is built first. Because members are destroyed in reverse order,
    // it also outlives model and its report stream.
    ScratchDir dir;
    relModelingLight model;

    // Puts the model file inside the scratch directory and gives the root the same separator as
    // the model. It makes the root an "or" group with index 0, then opens the report at model_file
    // + ".txt", which is the path that text() reads back.
    explicit ReportModel(const std::string &sep)
    {
        model.model_file = dir.file("m.xml");
        model.separator = sep;
        model.root.separator = sep;
        model.root.index = 0;
        model.root.type = rel_type_or;
        rel::open_report_stream_e(model.report, model.model_file + ".txt", 0644);
    }
    // Adds an exponential element with the given mean and second parameter 0. The separator is
    // copied because each node writes its own rows with its own separator. The node is created
    // with new and handed to root.add; nothing here deletes it.
    relBaseLight *add_element(const std::string &label, double mean)
    {
        auto *node = new relBaseLight(label, relDistrElement(rel_distr_exp, mean, 0));
        node->separator = model.separator;
        model.root.add(node);
        return node;
    }
    // Closes the stream first, so everything written reaches the file before read_file reads it.
    std::string text()
    {
        model.report.close();
        return read_file(model.model_file + ".txt");
    }
};

// Each test in this fixture runs with the automatic spare-part filling switched off, so rows show
// the counts exactly as the test set them.
class MainReport : public kestor_test::WithoutModelChange {};

}  // namespace

TEST(SequentialControl, PlanFigures)
{
    // The six expected figures are kept as strings, in the order a, l0, r0, l0', r0', Rmin,
    // because they are compared in default ostream formatting.
    struct Case {
        double k, alpha, beta;
        const char *a, *l0, *r0, *l0_neg, *r0_neg, *rmin;
    };
    const std::vector<Case> cases = {
        {2, 0.05, 0.05, "1.4427", "4.24793", "2.94444", "-2.94444", "-4.24793", "8.63605"},
        {2.45, 0.05, 0.05, "1.61814", "3.28588", "2.03065", "-2.03065", "-3.28588", "4.78414"},
        {1.5, 0.1, 0.2, "1.23315", "5.12853", "3.00815", "-4.15888", "-3.70951", "12.1196"},
    };
    // One model serves every case. calc_exp_sequential_control returns its six results through the
    // reference arguments.
    relModelingLight model;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        // Zeroed first, so a result that the call leaves unwritten shows up as "0" rather than as
        // garbage.
        double r[6] = {};
        model.calc_exp_sequential_control(c.k, c.alpha, c.beta, r[0], r[1], r[2], r[3], r[4], r[5]);
        const char *expected[6] = {c.a, c.l0, c.r0, c.l0_neg, c.r0_neg, c.rmin};
        for (int i = 0; i < 6; ++i) {
            // A fresh stream for each value uses the default precision of six significant digits
            // with trailing zeros dropped. That is why the expected strings look like "1.4427" or
            // "8.63605".
            std::ostringstream s;
            s << r[i];
            EXPECT_EQ(s.str(), expected[i]) << "result " << i;
        }
    }
    // The calculation takes k from its arguments and does not store it, so seq_ratio keeps the
    // value 0 after all three cases.
    EXPECT_EQ(model.seq_ratio, 0.0);
}

TEST(SequentialControl, Section)
{
    // Checks the fixture text itself, so an accidental edit to the diagram fails here and not as a
    // mismatch of the whole section.
    ASSERT_EQ(diagram.size(), 225u);
    relModelingLight model;
    model.separator = "\t";
    // The section reads k, alpha and beta from these model fields. The values equal the first
    // PlanFigures case, so the same figures are expected.
    model.seq_ratio = 2;
    model.seq_alpha = 0.05;
    model.seq_beta = 0.05;
    // The value 123.0 passed as the second argument appears nowhere in the expected text.
    const std::string text = written_by([&](relOutputStream &out) { model.show_exp_sequential_control(out, 123.0); });
    EXPECT_EQ(text, plan_k2_tab());
}

// A model without catalogues; exponential mean 100 gives P(1) = e^-0.01,
// P(720) = e^-7.2, P(2160) = e^-21.6. The fixed grid never writes the plan.
TEST_F(MainReport, FixedGridWithoutCatalogues)
{
    // With the semicolon separator, every expected row uses ';', and the maintenance header gets
    // its shorter Name padding.
    ReportModel m(";");
    m.model.root.label = "System";
    // The MTTF cell prints 100.4 as "100", while tlim is shown as 3000.
    m.model.root.mttf = 100.4;
    m.model.root.tlim = 3000;
    // Mean 100 gives P(1) = e^-0.01 = 0.99005, shown as "0.9900". It gives P(720) = e^-7.2 =
    // 0.000747, shown as "0.0007", and P(2160) is shown as "0.0000". All are written with four
    // decimals.
    relBaseLight *pump = m.add_element("Pump", 100);
    pump->mttf = 100.4;
    pump->tlim = 3000;
    m.model.start_time = 0;
    // The plan settings are filled in, yet the expected text ends with the maintenance legend,
    // because the fixed grid writes no plan.
    m.model.seq_ratio = 2;
    m.model.seq_alpha = 0.05;
    m.model.seq_beta = 0.05;
    // false selects the fixed grid, whose header has no "Sim." or "Operat." line. Start comes from
    // model.start_time, End and Delta come from the last two arguments, and the second argument
    // does not appear in this report.
    m.model.write_main_report(false, 0, 100, 1);
    // No maintenance system exists, so the Tm, P(Tm), Kiaf, Kiaf(1), Kaf. and MTBF cells are
    // blank. The maintenance table has a header but no rows.
    EXPECT_EQ(m.text(),
              lines({"Start;0", "End;100", "Delta;1", "", "Model:",
                     "ID;PID;OID;Type;Count;SPTA;Prob.;Med.;Dev.;MID;MTTR;Label;", "0; ;;or; ; ; ; ; ; ; ;::System",
                     "1;0;;element; ; ;exp;100;0; ; ; | Pump", "MTTR - one element.", "", "Calculation model:",
                     "ID;PID;Tm;P(Tm);P(1);P(720);P(2160);Kiaf;Kiaf(1);Kaf.;Kaf;MTTF;MTBF;Tlim;Label;",
                     "0; ; ; ;0.9900;0.0007;0.0000; ; ; ;;100; ;3000;System",
                     "1;0; ; ;0.9900;0.0007;0.0000; ; ; ;;100; ;3000;Pump"}) +
                  tables_legend_tail("ID;PID;Name           ;Period;Detect;MTTA;Sypply;MTTR;Cspta;Kaf;SPTA;SPTA%;"
                                     "Limit;Element;") +
                  maintenance_legend());
}

// Catalogues, the search header and the plan. The motor (exponential mean
// 1000, period 720, detect 2, arrival 3, repair 10): P(720) = e^-0.72,
// MTTR = 15 x (1 - e^-0.72) = 7.69872, Kaf = 1000.3 / 1012.99872 = 0.987464.
TEST_F(MainReport, AutomaticGridWithCataloguesAndPlan)
{
    ReportModel m("\t");
    // This record is listed in the "Maintenance system:" table as interval 720, detect 2, arrival
    // 3 and supply 24. Through motor->maint it also sets the motor's Tm to 720.
    auto *crew = new relMaintenance(kestor_test::maintenance(1, "Crew", 720, 2, 3, 24));
    m.model.maintenances.push_back(crew);
    // One option of each kind. They are listed under "Extra options for reports:" in the order
    // they were pushed.
    m.model.prints.push_back(new relPrint(rel_print_pt, "P(100)", 100));
    m.model.prints.push_back(new relPrint(rel_print_kogt, "K(100)", 100));
    // Operation 5 is labelled "Run", and that label is what the "Operat." line shows once
    // model.operation is 5.
    m.model.operations.push_back(new relOperation("Run", 5));
    m.model.operations.push_back(new relOperation("Stop", 7));
    m.model.operation = 5;
    m.model.seq_ratio = 2;
    m.model.seq_alpha = 0.05;
    m.model.seq_beta = 0.05;
    // These values do not reach the header: End and Delta come from the arguments of
    // write_main_report, 2.5937 and 0.0025937, while Start 0 is the model's start_time.
    m.model.end_time = 100;
    m.model.delta_time = 1;
    m.model.root.label = "Plant";
    m.model.root.mttf = 1000.3;
    m.model.root.tlim = 50000;
    relBaseLight *motor = m.add_element("Motor", 1000);
    // The motor's own crew gives it MID 1 in its Model row and a row in the maintenance table. A
    // repair time of 10 prints as "10.0".
    motor->maint = crew;
    motor->repair_time = 10;
    // This operation fills the OID cell of the motor's Model row with 5.
    motor->operations.push_back(new relOperation("Run", 5));
    motor->mttf = 1000.3;
    motor->tlim = 50000;

    // true selects the automatic grid, and the 3 is printed as "prec.:3" in the "Sim." line.
    m.model.write_main_report(true, 3, 2.5937, 0.0025937);
    // Worked values: P(2160) = e^-2.16 = 0.1153 and MTBF = 1000.3 + 7.69872, printed as "1008".
    // Kiaf = 0.987464 x 0.4868 = 0.4807, Kiaf(1) = 0.987464 x 0.9990 = 0.9865, and the maintenance
    // MTTR 7.69872 shows as "7.7". The plan comes after the maintenance legend and is followed by
    // one extra empty line.
    EXPECT_EQ(m.text(),
              lines({"Sim.\tauto (prec.:3)",
                     "Start\t0",
                     "End\t2.5937",
                     "Delta\t0.0025937",
                     "Operat.\t5 (Run) or null",
                     "",
                     "Maintenance system:",
                     "MID\tInterv.\tDetect\tMTTA\tSypply\tLabel",
                     "1\t720\t2\t3\t24\tCrew\t",
                     "",
                     "Extra options for reports:",
                     "Type\tt\tLabel",
                     "pt\t100\tP(100)\t",
                     "kogt\t100\tK(100)\t",
                     "Kogt(t) = Kaf x Kaf(spta) x P(t)",
                     "",
                     "Operations:",
                     "OID\tLabel",
                     "5\tRun\t",
                     "7\tStop\t",
                     "",
                     "Model:",
                     "ID\tPID\tOID\tType\tCount\tSPTA\tProb.\tMed.\tDev.\tMID\tMTTR\tLabel\t",
                     "0\t \t\tor\t \t \t \t \t \t \t \t::Plant",
                     "1\t0\t5\telement\t \t \texp\t1000\t0\t1\t10.0\t | Motor",
                     "MTTR - one element.",
                     "",
                     "Calculation model:",
                     "ID\tPID\tTm\tP(Tm)\tP(1)\tP(720)\tP(2160)\tKiaf\tKiaf(1)\tKaf.\tKaf\tMTTF\tMTBF\tTlim\tLabel\t",
                     "0\t \t \t \t0.9990\t0.4868\t0.1153\t \t \t \t\t1000\t \t50000\tPlant",
                     "1\t0\t720\t0.4868\t0.9990\t0.4868\t0.1153\t0.4807\t0.9865\t0.9875\t0.9875\t1000\t1008\t50000\t"
                     "Motor"}) +
                  tables_legend_tail("ID\tPID\tName                \tPeriod\tDetect\tMTTA\tSypply\tMTTR\tCspta\tKaf\t"
                                     "SPTA\tSPTA%\tLimit\tElement\t") +
                  lines({"1\t0\tCrew                \t720\t2\t3\t24\t7.7\t0.00\t \t \t \t \tMotor"}) +
                  maintenance_legend() +
                  plan_k2_tab() + "\n");
}

TEST_F(MainReport, AutomaticHeaderOperationLine)
{
    // A null line means the header must go straight from Delta to the blank line.
    struct Case {
        int operation;
        const char *line;  ///< nullptr: no "Operat." line
    };
    // -1 writes no line, 7 finds the label "Stop", and 9 matches no operation, so it prints empty
    // parentheses.
    const std::vector<Case> cases = {
        {-1, nullptr},
        {7, "Operat.;7 (Stop) or null"},
        {9, "Operat.;9 () or null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        // Each case needs a fresh model and report file, because text() closes the stream.
        ReportModel m(";");
        m.model.operations.push_back(new relOperation("Run", 5));
        m.model.operations.push_back(new relOperation("Stop", 7));
        m.model.operation = c.operation;
        m.model.start_time = 10;
        m.model.write_main_report(true, 0, 1, 0.01);
        const std::string text = m.text();
        // Without maintenance systems or report options, the "Operations:" table follows the
        // header's blank line directly, so the compared prefix ends there.
        const std::string head = lines({"Sim.;auto (prec.:0)", "Start;10", "End;1", "Delta;0.01"}) +
                                 (c.line ? std::string(c.line) + "\n" : std::string()) + "\nOperations:\n";
        EXPECT_EQ(text.substr(0, head.size()), head);
        // Without a plan the report ends with the legend's empty line and one more.
        const std::string tail = maintenance_legend() + "\n";
        // Guards the substr below, which would throw if the report were shorter than the expected
        // tail.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
}

TEST_F(MainReport, ClosedReportWritesNothing)
{
    relModelingLight model;
    model.root.type = rel_type_or;
    // The report stream was never opened. The call must return without opening it and without
    // setting its fail state.
    model.write_main_report(true, 2, 1, 0.01);
    EXPECT_FALSE(model.report.is_open());
    EXPECT_TRUE(model.report.good());
}

// e^(-1080) of an exponential element with mean 2 underflows at P(2160): the
// error leaves the report there, the finished lines stay.
TEST_F(MainReport, FailedProbabilityEndsTheReport)
{
    ReportModel m(";");
    m.model.root.label = "System";
    // A Weibull shape of 0 fails the argument check of every evaluation.
    relBaseLight *bad = m.add_element("Bad", 2);
    // Replaces the exponential distribution that add_element gave. The node stays in the tree, so
    // the Model table is written before the evaluation fails.
    bad->distr = relDistrElement(rel_distr_weibull, 100, 0);
    // The exception leaves write_main_report, but text() can still close the stream and read back
    // what was written.
    EXPECT_THROW(m.model.write_main_report(false, 0, 100, 1), relException);
    const std::string text = m.text();
    const std::string header = "Calculation model:\nID;PID;Tm;P(Tm);P(1);P(720);P(2160);Kiaf;Kiaf(1);Kaf.;Kaf;MTTF;"
                               "MTBF;Tlim;Label;\n";
    // The calculation table header was written before the first row failed.
    const auto at = text.find(header);
    ASSERT_NE(at, std::string::npos);
    // Nothing that follows the calculation table, neither its legend nor the maintenance table,
    // reaches the file.
    EXPECT_EQ(text.find("Tm - Maintenance period."), std::string::npos);
    EXPECT_EQ(text.find("Maintenance model:"), std::string::npos);
    // Text after the header, if any, can only be an unfinished row, so only the missing line feed
    // is checked.
    EXPECT_EQ(text.find("\n", at + header.size()), std::string::npos) << "no row of that table was finished";
}
