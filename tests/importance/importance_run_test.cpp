// The engine's --importance option: its values, its report, and that runs
// without it are not touched.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_importance_report.h"
#include "run_settings.h"
#include "test_support.h"

using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

// Maintenance, report points at 1000 and 8760 h (and a Koaf point, which is no
// time of the importance report), operations, counts and spare parts.
const char *const station = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<maint>
	<item id="1" label="Daily round" interval="720" detect="2" coming="4" supply="48" />
</maint>
<print>
	<item pt="8760" label="P(year)" />
	<item pt="1000" label="P(1000)" />
	<item kogt="720" label="Koaf(720)" />
	<item pt="1000" label="again" />
</print>
<operation>
	<item index="1" label="Normal" />
	<item index="2" label="Peak" />
</operation>
<element type="or" label="Station" count_or="1">
	<element type="and" label="Pump line" count_or="1">
		<element type="element" exp_or_spta="2" min_spta="0" label="Motor" count_or="1">
			<fail distr="exp" med="20000" dev="0" />
			<maint id="1" repair_time="6" />
		</element>
		<element type="element" label="Standby pump" count_and="2">
			<fail distr="gamma" med="8000" dev="3" />
			<operation>
				<item index="2" label="Peak" />
			</operation>
		</element>
	</element>
	<element type="element" label="Seal&#9;[tab]" count_or="3">
		<fail distr="weibull" med="30000" dev="2" />
	</element>
</element>
)xml";

// Two exponential elements of mean 1000 h in series.
const char *const series = R"(<?xml version="1.0"?>
<element type="or" label="S">
  <element type="element" label="A"><fail distr="exp" med="1000" dev="0"/></element>
  <element type="element" label="B"><fail distr="exp" med="1000" dev="0"/></element>
</element>
)";

// One report line kept as its ten raw text cells, so tests compare numbers exactly as printed (for
// example Q against the element file's q cell) rather than after parsing.
struct Row {
    std::string t, id, pid, label, q, birnbaum, criticality, diagnostic, raw, rrw;
};

// Splits on every separator and keeps empty cells between separators, so "1\t\t2" gives three
// cells with an empty middle one; an empty line gives no cells at all.
std::vector<std::string> split(const std::string &line, char sep)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, sep)) cells.push_back(cell);
    // std::getline yields nothing after a final separator, so "a\tb\t" would come back as two
    // cells; adding the empty cell gives three. Rows whose last cells are empty (RRW at Q = 0)
    // need this to reach ten cells.
    if (!line.empty() && line.back() == sep) cells.push_back("");
    return cells;
}

// The report's rows; fails the test when the header or a row's cell count is wrong.
std::vector<Row> read_report(const std::string &path)
{
    // The header mismatch is reported with EXPECT rather than ASSERT, so the data rows are still
    // read and checked.
    std::istringstream in(read_file(path));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "t\tID\tPID\tLabel\tQ\tBirnbaum\tCriticality\tDiagnostic\tRAW\tRRW");
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        const auto c = split(line, '\t');
        // A row with the wrong cell count is reported and skipped, so the indexing up to c[9]
        // below never goes out of range.
        EXPECT_EQ(c.size(), 10u) << line;
        if (c.size() != 10) continue;
        rows.push_back({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]});
    }
    return rows;
}

// Formats as printf %g, six significant digits, for example 1 - e^-1 as "0.632121"; tests compare
// these strings with the report cell for cell, so the report must print the same form.
std::string g(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Every file of the directory but the importance report, by name.
std::map<std::string, std::string> other_files(const std::string &dir)
{
    // Keyed by file name, so the order the directory is listed in does not matter; any name
    // containing ".importance." is skipped, which leaves files that two runs, one with the option
    // and one without, should write byte for byte alike.
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".importance.") == std::string::npos) files[name] = read_file(entry.path().string());
    }
    return files;
}

// Takes args by value and points argv into those strings' own buffers, which stay alive through
// the call; "kestor" stands in as argv[0] and the array ends with a null pointer as main's argv
// does.
kestor::RunSettings parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "kestor");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    kestor::RunSettings s;
    kestor::parse_command_line(static_cast<int>(args.size()), argv.data(), s);
    return s;
}

}  // namespace

// The bare option turns importance on with an empty time list; a value must be a comma-separated
// list of finite non-negative numbers, with spaces around items allowed.
TEST(ImportanceOption, ValuesAreTimeLists)
{
    EXPECT_FALSE(parse({}).importance);
    const kestor::RunSettings bare = parse({"--importance"});
    EXPECT_TRUE(bare.importance);
    EXPECT_TRUE(bare.importance_times.empty());
    const struct {
        const char *value;
        std::vector<double> times;
    } good[] = {
        {"1000,8760", {1000, 8760}},
        {" 5 , 0.5", {5, 0.5}},
        {"2e3", {2000}},
        {"-0", {0}},
    };
    for (const auto &c : good) {
        const kestor::RunSettings s = parse({std::string("--importance=") + c.value});
        EXPECT_TRUE(s.importance) << c.value;
        EXPECT_EQ(s.importance_times, c.times) << c.value;
        // "-0" is accepted but must be stored as +0, so no negative zero reaches the report's time
        // column.
        EXPECT_FALSE(std::signbit(s.importance_times.front())) << c.value;
    }
    // The last use counts, as for the other options.
    EXPECT_EQ(parse({"--importance=1", "--importance=2"}).importance_times, std::vector<double>{2});
    // Rejected: an empty value, empty items, leading or trailing commas, words, units, negatives,
    // inf, nan and 1e999, which overflows a double.
    for (const char *bad : {"", "1,,2", "1,", ",1", "x", "10h", "-5", "inf", "nan", "1e999"})
        EXPECT_THROW(parse({std::string("--importance=") + bad}), kestor::BadOptionValue) << bad;
}

TEST(ImportanceRun, WithoutTheOptionNothingChangesAndTheOldReportGoes)
{
    // Both directories start with the same model and a stale importance report, so the only
    // difference between the runs is the option.
    ScratchDir plain, with;
    for (const ScratchDir *d : {&plain, &with}) {
        write_file(d->file("m.xml"), station);
        write_file(d->file("m.xml.importance.txt"), "from an earlier run");
    }
    const auto a = run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=2000", "--dt=10"}, plain.path().string());
    const auto b =
        run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=2000", "--dt=10", "--importance"}, with.path().string());
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // The plain run deletes the stale report instead of leaving outdated values beside fresh main
    // reports.
    EXPECT_FALSE(kestor_test::file_exists(plain.file("m.xml.importance.txt")));
    EXPECT_TRUE(kestor_test::file_exists(with.file("m.xml.importance.txt")));
    // The option must not change what the run prints on stdout or stderr.
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    const auto fa = other_files(plain.path().string()), fb = other_files(with.path().string());
    EXPECT_EQ(fa.size(), fb.size());
    for (const auto &[name, text] : fa) {
        ASSERT_TRUE(fb.count(name)) << name;
        EXPECT_TRUE(text == fb.at(name)) << name << " differs";
    }

    // A run refused before any report is touched (here an element file's name
    // is taken by a directory) keeps the importance report with the others.
    const std::string main_report = read_file(with.file("m.xml.txt"));
    // Replacing element file 1 with a non-empty directory makes the run fail (status 2); the
    // checks then show the earlier importance and main reports were neither removed nor rewritten.
    std::filesystem::remove(with.file("m.xml.1.txt"));
    std::filesystem::create_directories(with.file("m.xml.1.txt/in the way"));
    const auto c = run_program(KESTOR_ENGINE, {"--model=m.xml", "--importance"}, with.path().string());
    EXPECT_EQ(c.status, 2) << c.out;
    EXPECT_TRUE(kestor_test::file_exists(with.file("m.xml.importance.txt")));
    EXPECT_EQ(read_file(with.file("m.xml.txt")), main_report);
}

// The blocking directory is non-empty, so it cannot simply be replaced; the run without the option
// never writes that path and succeeds.
TEST(ImportanceRun, AReportNameTakenByADirectoryStopsOnlyRunsThatWriteIt)
{
    ScratchDir dir;
    write_file(dir.file("s.xml"), series);
    std::filesystem::create_directories(dir.file("s.xml.importance.txt/in the way"));
    const auto plain = run_program(KESTOR_ENGINE, {"--model=s.xml"}, dir.path().string());
    EXPECT_EQ(plain.status, 0) << plain.err;
    const auto with = run_program(KESTOR_ENGINE, {"--model=s.xml", "--importance"}, dir.path().string());
    // The run with the option fails with status 2, names the blocked file, and leaves the
    // directory in place.
    EXPECT_EQ(with.status, 2);
    EXPECT_NE(with.err.find("s.xml.importance.txt"), std::string::npos) << with.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("s.xml.importance.txt/in the way")));
}

TEST(ImportanceRun, RowsByHandForTwoElementsInSeries)
{
    ScratchDir dir;
    write_file(dir.file("s.xml"), series);
    // The times are given as 1000,0 but the rows come out with t = 0 first, so the report orders
    // times ascending.
    const auto r = run_program(KESTOR_ENGINE, {"--model=s.xml", "--importance=1000,0"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    // q = 1 - e^-1 for each element, Q = 1 - e^-2; Q1 = 1, Q0 = q of the other.
    const double e = std::exp(-1.0), q = 1 - e, big_q = 1 - e * e;
    const std::string element_cells = "\t" + g(q) + "\t" + g(e) + "\t" + g(e * q / big_q) + "\t" + g(q / big_q) +
                                      "\t" + g(1 / big_q) + "\t" + g(big_q / q) + "\n";
    // At t = 0, Q = 0, so only Q and Birnbaum are printed and the four ratio cells stay empty; the
    // root's PID cell is always empty and its RRW at 1000 is "inf".
    const std::string expected = "t\tID\tPID\tLabel\tQ\tBirnbaum\tCriticality\tDiagnostic\tRAW\tRRW\n"
                                 "0\t0\t\tS\t0\t1\t\t\t\t\n"
                                 "0\t1\t0\tA\t0\t1\t\t\t\t\n"
                                 "0\t2\t0\tB\t0\t1\t\t\t\t\n"
                                 "1000\t0\t\tS\t" + g(big_q) + "\t1\t1\t1\t" + g(1 / big_q) + "\tinf\n"
                                 "1000\t1\t0\tA" + element_cells +
                                 "1000\t2\t0\tB" + element_cells;
    EXPECT_EQ(read_file(dir.file("s.xml.importance.txt")), expected);
}

TEST(ImportanceRun, DefaultTimesAreTheEndAndTheReportPoints)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), station);
    // With no times given, the times are the end time 2000 and the "pt" report points; the Koaf
    // point is not used and the repeated 1000 appears once, giving 1000, 2000, 8760.
    auto r = run_program(KESTOR_ENGINE, {"--model=m.xml", "--et=2000", "--dt=10", "--importance"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> times, ids;
    for (const Row &row : read_report(dir.file("m.xml.importance.txt"))) {
        if (times.empty() || times.back() != row.t) times.push_back(row.t);
        // Node IDs are collected for the first time only, so the list shows the row order within
        // one time.
        if (times.size() == 1) ids.push_back(row.id);
        if (row.id == "4") {
            // The model's label holds a tab (&#9;); the report writes a space in its place so the
            // row keeps ten cells.
            EXPECT_EQ(row.label, "Seal [tab]");  // a tab in a label would break the row
        }
        // Only the root (ID 0) has an empty PID.
        EXPECT_EQ(row.pid.empty(), row.id == "0");
    }
    EXPECT_EQ(times, (std::vector<std::string>{"1000", "2000", "8760"}));
    EXPECT_EQ(ids, (std::vector<std::string>{"0", "1", "2", "3", "4"}));  // the order of the main report

    // The automatic grid: its end is the end the search found.
    r = run_program(KESTOR_ENGINE, {"--model=m.xml", "--auto", "--importance"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto found = r.out.find("Calc. end time t:");
    ASSERT_NE(found, std::string::npos);
    const double printed_end = std::atof(r.out.c_str() + r.out.rfind("Calc. end time t:") + 17);
    std::set<double> seen;
    for (const Row &row : read_report(dir.file("m.xml.importance.txt"))) seen.insert(std::atof(row.t.c_str()));
    // Removing both report points must leave exactly one time, which must equal the printed end
    // within 0.5, allowing for the printed rounding.
    seen.erase(1000);
    seen.erase(8760);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(*seen.begin(), printed_end, 0.5);
}

TEST(ImportanceRun, TheRunsSimplificationsApplyAndQIsTheElementFilesQ)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), station);
    // The run options (--calc=nc, --operation=1) must shape the importance report just as they
    // shape the element files.
    const auto r = run_program(KESTOR_ENGINE,
                               {"--model=m.xml", "--et=2000", "--dt=10", "--calc=nc", "--operation=1",
                                "--importance=1000"},
                               dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = read_report(dir.file("m.xml.importance.txt"));
    std::set<std::string> ids;
    for (const Row &row : rows) {
        ids.insert(row.id);
        // The element file's row at t = 1000: t, p, q, ...
        const std::string file = read_file(dir.file("m.xml." + row.id + ".txt"));
        // Searching for "\n1000\t" matches only a row that starts with t = 1000, not one with
        // 10000 or 21000.
        const auto at = file.find("\n1000\t");
        ASSERT_NE(at, std::string::npos) << row.id;
        const auto cells = split(file.substr(at + 1, file.find('\n', at + 1) - at - 1), '\t');
        // The third cell of an element file row is q; the report must print the identical text.
        EXPECT_EQ(row.q, cells.at(2)) << row.id;
    }
    // The standby pump works only in the other operation.
    EXPECT_EQ(ids, (std::set<std::string>{"0", "1", "2", "4"}));
    // Without counts the seal is a single unit: q = 1 - exp(-(t/30000)^2) ... as a
    // Weibull of scale 30000 and shape 2 (the element file gave the same above).
    for (const Row &row : rows) {
        if (row.id == "4") {
            // Although the model gives count_or 3, the seal's Q here is that of one unit: 1 -
            // exp(-(1000/30000)^2) = 0.00111049.
            EXPECT_EQ(row.q, g(1 - std::exp(-std::pow(1000.0 / 30000, 2))));
        }
    }
}

TEST(ImportanceReport, TimesThatCannotBeEvaluatedAreLeftOutAndNamed)
{
    // A normal distribution without spread cannot be evaluated at any time (a
    // run refuses it earlier; the report must still not write half a table).
    rel::relBaseLight root("Root", rel::rel_type_and);
    // A normal law with zero spread fails at every time, so both requested times are skipped.
    root.add(new rel::relBaseLight("Odd", rel::relDistrElement(rel::rel_distr_normal, 100, 0)));
    ScratchDir dir;
    const auto skipped = rel::write_importance_report_e(dir.file("r.txt"), root, {0, 1.5});
    ASSERT_EQ(skipped.size(), 2u);
    // Each skipped time is returned with its value and the evaluation's error message, and the
    // file keeps only the header.
    EXPECT_EQ(skipped[1].time, 1.5);
    EXPECT_NE(skipped[1].reason.find("variance <= 0"), std::string::npos) << skipped[1].reason;
    EXPECT_EQ(read_file(dir.file("r.txt")), std::string(rel::importance_report_header) + "\n");

    // A path whose directory does not exist makes the writer throw relException.
    EXPECT_THROW(rel::write_importance_report_e(dir.file("no such dir/r.txt"), root, {1}), rel::relException);
}

TEST(ImportanceRun, BadTimesStopBeforeAnythingIsTouched)
{
    ScratchDir dir;
    write_file(dir.file("s.xml"), series);
    write_file(dir.file("s.xml.txt"), "old report");
    const auto r = run_program(KESTOR_ENGINE, {"--model=s.xml", "--importance=10,ten"}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--importance"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"ten\""), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("s.xml.txt")), "old report");
}

TEST(ImportanceReport, ReadsBackWhatItWrote)
{
    ScratchDir dir;
    write_file(dir.file("s.xml"), series);
    const auto r = run_program(KESTOR_ENGINE, {"--model=s.xml", "--importance=0,1000"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = rel::read_importance_report_e(dir.file("s.xml.importance.txt"));
    // Two times with three nodes each give six rows, time by time in node order; rows[3] is the
    // root at t = 1000.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].time, 0);
    EXPECT_EQ(rows[0].parent_id, -1);
    // An empty cell reads back as NaN in values while cells keeps the empty text; values run Q,
    // Birnbaum, criticality, diagnostic, RAW, RRW at indexes 0 to 5.
    EXPECT_TRUE(std::isnan(rows[0].values[2]));  // criticality at Q = 0: an empty cell
    EXPECT_EQ(rows[0].cells[2], "");
    const rel::relImportanceRow &a = rows[4];
    EXPECT_EQ(a.time, 1000);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(a.parent_id, 0);
    EXPECT_EQ(a.label, "A");
    EXPECT_NEAR(a.values[1], std::exp(-1.0), 1e-6);  // Birnbaum, as printed
    EXPECT_EQ(rows[3].values[5], std::numeric_limits<double>::infinity());  // the root's RRW

    const std::string header = std::string(rel::importance_report_header) + "\n";
    const char *const bad[] = {
        "",                                                  // no header
        "t\tID\n",                                           // another header
        "+1000\t1\t0\tA\t0.5\t0.5\t0.5\t0.5\t0.5\n",         // nine cells
        "x\t1\t0\tA\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\n",        // a time that is no number
        "1000\t1\t0\tA\t0.5\t0.5\t0.5\t0.5\t0.5\tlots\n",    // a measure that is no number
    };
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        // The first two cases are written without a header line; the others follow a valid header,
        // so only their data row is faulty.
        write_file(dir.file("bad.txt"), i < 2 ? std::string(bad[i]) : header + bad[i]);
        EXPECT_THROW(rel::read_importance_report_e(dir.file("bad.txt")), rel::relException) << i;
    }
    EXPECT_THROW(rel::read_importance_report_e(dir.file("missing.txt")), rel::relException);
}

TEST(ImportanceReport, ElementsRankByOneMeasureAtOneTime)
{
    // Root (or) over a group G (and) of A and B, and C and E beside it.
    rel::relBaseLight root("Root", rel::rel_type_or);
    auto *g = new rel::relBaseLight("G", rel::rel_type_and);
    root.add(g);
    const rel::relDistrElement law(rel::rel_distr_exp, 100, 0);
    auto *a = new rel::relBaseLight("A", law), *b = new rel::relBaseLight("B", law);
    auto *c = new rel::relBaseLight("C", law), *e = new rel::relBaseLight("E", law);
    g->add(a);
    g->add(b);
    root.add(c);
    root.add(e);
    int index = 0;
    // IDs are assigned by hand, 0 to 5 for Root, G, A, B, C, E, so the rows' IDs map to these
    // nodes.
    for (rel::relBaseLight *n : {&root, g, a, b, c, e}) n->index = index++;

    const double nan = std::nan("");
    const auto row = [](double t, int id, double criticality) {
        rel::relImportanceRow r;
        r.time = t;
        r.id = id;
        r.values[2] = criticality;
        return r;
    };
    const std::vector<rel::relImportanceRow> rows = {
        row(10, 0, 1), row(10, 1, 0.9), row(10, 2, 0.2), row(10, 3, nan), row(10, 4, 0.5), row(10, 5, 0.2),
        row(20, 2, 0.99)};
    std::vector<int> ids;
    // Only rows at time 10 with element nodes are ranked by values[2] (criticality): the root and
    // G are dropped, as is A's row at time 20.
    for (const rel::relImportanceRow *r : rel::ranked_elements(rows, 10, 2, root)) ids.push_back(r->id);
    // Groups left out, highest first, the tie in the report's order, no number last.
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 5, 3}));

    // 16 lies 6 from 10 and 4 from 20, so 20 is chosen; at 15 both are 5 away and the first time
    // in the rows wins; an empty list gives 0.
    EXPECT_EQ(rel::nearest_importance_time(rows, 16), 20);
    EXPECT_EQ(rel::nearest_importance_time(rows, 15), 10);  // as near as 20: the first
    EXPECT_EQ(rel::nearest_importance_time(rows, -5), 10);
    EXPECT_EQ(rel::nearest_importance_time({}, 15), 0);
}
