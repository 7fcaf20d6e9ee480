/*
 * Shared helpers of the exchange tests: they run the engine or an external MEF analyser in a
 * scratch directory, read their outputs, compare figures and build test models. A curve comparison
 * reads an engine element file with element_file_curve, gets the analyser's curve for the same MEF
 * text from analyser_curve, and passes both to expect_same_curve; single probabilities go through
 * analyser_probability and expect_same_printed_probability. Each analyser helper writes its report
 * under a fixed name in the directory, so a second call on one directory overwrites the first
 * report. random_fault_tree gives the same tree for the same seed and flag.
 */
#include "exchange_test_util.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "model_generator.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"

namespace kestor_exchange_test {

// Runs the engine with args exactly as given, in dir as the working directory, so relative file
// names resolve inside it.
kestor_test::ProgramResult run_kestor(const kestor_test::ScratchDir &dir, const std::vector<std::string> &args)
{
    return kestor_test::run_program(KESTOR_ENGINE, args, dir.path().string());
}

// The MEF text must be refused at load time: status 2, the load headline and the given message on
// stderr, and no model file written.
void expect_import_refused(const std::string &mef_text, const std::string &message)
{
    kestor_test::ScratchDir dir;
    kestor_test::write_file(dir.file("in.mef"), mef_text);
    const auto r = run_kestor(dir, {"--import-mef=in.mef", "--model=out.xml"});
    EXPECT_EQ(r.status, 2) << message;
    EXPECT_NE(r.err.find("Fail load model from file\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << "expected: " << message << "\ngot: " << r.err;
    EXPECT_FALSE(kestor_test::file_exists(dir.file("out.xml"))) << message;
}

// Loads text as a model and saves it again through the checked save, returning what was written,
// so a test can compare a model with its saved form.
std::string saved_form(const kestor_test::ScratchDir &dir, const std::string &text)
{
    kestor_test::write_file(dir.file("in.xml"), text);
    rel::relModelingLight m;
    m.model_file = dir.file("in.xml");
    m.load_model_e();
    rel::save_model_checked_e(m, dir.file("saved.xml"));
    return kestor_test::read_file(dir.file("saved.xml"));
}

// The first of two fixed install paths that exists, or the empty string when neither does.
std::string mef_analyser()
{
    for (const char *p : {"/usr/bin/scram", "/usr/local/bin/scram"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

// Runs the analyser over the mission time in steps of dt, adding --ccf 1 when ccf is set, and
// returns the X/Y points of the report's curve in report order.
Curve analyser_curve(const kestor_test::ScratchDir &dir, const std::string &mef_file, double mission_time, double dt,
                     bool ccf)
{
    std::ostringstream t, step;
    // Both numbers are printed with the stream's default six significant digits, so 0.5 becomes
    // "0.5" and 8760 becomes "8760".
    t << mission_time;
    step << dt;
    const std::string report = dir.file("analyser-report.xml");
    std::vector<std::string> args{"--probability", "1", "--mission-time", t.str(), "--time-step", step.str()};
    if (ccf) args.insert(args.end(), {"--ccf", "1"});
    args.insert(args.end(), {mef_file, "-o", report});
    const kestor_test::ProgramResult r = kestor_test::run_program(mef_analyser(), args, dir.path().string());
    // These expectations do not stop the helper, so a failed run returns an empty curve, which the
    // size check of expect_same_curve then rejects against a non-empty one.
    EXPECT_EQ(r.status, 0) << r.err;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(report.c_str())) << report;
    Curve curve;
    for (pugi::xml_node p : doc.child("report").child("results").child("curve").children("point"))
        curve.emplace_back(p.attribute("X").as_double(), p.attribute("Y").as_double());
    return curve;
}

// Runs the analyser once over all mef_files with the extra options and returns the probability
// attribute of the report's sum-of-products, or -1 when it is missing.
double analyser_probability(const kestor_test::ScratchDir &dir, const std::vector<std::string> &mef_files,
                            double mission_time, const std::vector<std::string> &options)
{
    std::ostringstream t;
    // Seventeen significant digits give any double back exactly, so a time such as 8760.25 reaches
    // the analyser unrounded.
    t << std::setprecision(17) << mission_time;
    const std::string report = dir.file("analyser-probability.xml");
    std::vector<std::string> args{"--probability", "1", "--mission-time", t.str(), "-l", "2"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), mef_files.begin(), mef_files.end());
    args.insert(args.end(), {"-o", report});
    const kestor_test::ProgramResult r = kestor_test::run_program(mef_analyser(), args, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(report.c_str())) << report;
    const pugi::xml_attribute p = doc.child("report").child("results").child("sum-of-products").attribute("probability");
    EXPECT_TRUE(p) << "no probability in " << report;
    return p.as_double(-1);
}

// The 0.0001e-6 above 5e-6 leaves room for rounding in the subtraction, and the 1e-300 lets a zero
// reference pass for a q within 1e-300 of zero; a reference of 0.123456 allows a difference of
// about 6.2e-7.
void expect_same_printed_probability(double q, double reference, const std::string &what)
{
    // Six significant digits: half a unit of the sixth is at most 5e-6 of the figure.
    EXPECT_LE(std::fabs(q - reference), 5.0001e-6 * std::fabs(reference) + 1e-300)
        << what << ": ours " << std::setprecision(17) << q << ", reference " << reference;
}

// Every line up to and including the one starting with the t, p(t), q(t) header is skipped; after
// it, each line that parses as three numbers gives the pair (t, q), and other lines are dropped.
Curve element_file_curve(const std::string &path)
{
    std::istringstream in(kestor_test::read_file(path));
    std::string line;
    bool rows = false;
    Curve curve;
    while (std::getline(in, line)) {
        if (!rows) {
            rows = line.rfind("t\tp(t)\tq(t)", 0) == 0;
            continue;
        }
        std::istringstream cells(line);
        double t = 0, p = 0, q = 0;
        if (cells >> t >> p >> q) curve.emplace_back(t, q);
    }
    return curve;
}

// The curves must have the same length and identical times; their values may differ by 1e-5 of the
// larger magnitude, for example 5e-6 at 0.5.
void expect_same_curve(const Curve &ours, const Curve &reference, const std::string &what)
{
    // An empty curve is refused first, so two empty curves cannot pass as equal.
    ASSERT_FALSE(ours.empty()) << what;
    ASSERT_EQ(ours.size(), reference.size()) << what;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_DOUBLE_EQ(ours[i].first, reference[i].first) << what;
        const double a = ours[i].second, b = reference[i].second;
        // Six significant digits on both sides: half a unit of the last digit each.
        EXPECT_LE(std::fabs(a - b), 1.0e-5 * std::max(std::fabs(a), std::fabs(b)) + 1e-300)
            << what << " at t=" << ours[i].first << ": ours " << a << ", reference " << b;
    }
}

namespace {

// Builds a generated model of the given seed and size, with depth at most 4 and fifteen part
// kinds, then rewrites every normal distribution as a rayleigh one.
std::string supported_model(unsigned seed, int nodes, bool voting)
{
    kestor_bench::ModelShape shape;
    shape.voting = voting;
    shape.nodes = nodes;
    shape.max_depth = 4;
    shape.part_kinds = 15;
    shape.time_scale = 1;
    const std::string text = kestor_bench::generate_model(seed, shape);
    return std::regex_replace(text, std::regex("distr=\"normal\""), "distr=\"rayleigh\"");
}

}  // namespace

std::string generated_supported_model(unsigned seed, int nodes) { return supported_model(seed, nodes, false); }

std::string generated_supported_voting_model(unsigned seed, int nodes) { return supported_model(seed, nodes, true); }

namespace {

// The prefix followed by the decimal index, such as e3 or g10.
std::string numbered(char prefix, unsigned i)
{
    std::string name(1, prefix);
    name += std::to_string(i);
    return name;
}

}  // namespace

// Builds an MEF fault tree of five to ten events, then gates that take more than half of their
// inputs from nodes no gate uses yet, and a top gate that takes every node still unused. Each gate
// reads only earlier nodes, so the tree has no cycle and no node outside it. With coherent set,
// the tree has no house events and no NOT gates.
std::string random_fault_tree(unsigned seed, bool coherent)
{
    std::mt19937 rng(seed);
    // A modulo draw from the engine seeded once, so the same seed always yields the same sequence
    // of choices.
    const auto pick = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    std::string defs;
    std::vector<std::string> nodes;  // references to the events and gates defined so far
    std::vector<std::size_t> unused;
    const unsigned events = 5 + pick(6);
    for (unsigned i = 0; i < events; ++i) {
        const std::string name = numbered('e', i);
        const unsigned kind = pick(10);
        // In a non-coherent tree, kind 0 makes a house event with a random constant; in a coherent
        // tree, kind 0 falls through to an exponential event.
        if (kind == 0 && !coherent) {
            defs += "<define-house-event name=\"" + name + "\"><constant value=\"" + (pick(2) ? "true" : "false") +
                    "\"/></define-house-event>\n";
            nodes.push_back("<house-event name=\"" + name + "\"/>");
        } else {
            // Kinds below 6 get an exponential law with a rate from 1e-4 to 50e-4; the others get
            // a constant written as "0." followed by 1 to 98, so 5 gives 0.5 and 12 gives 0.12.
            defs += "<define-basic-event name=\"" + name + "\">" +
                    (kind < 6 ? "<exponential><float value=\"" + std::to_string(1 + pick(50)) +
                                    "e-4\"/><system-mission-time/></exponential>"
                              : "<float value=\"0." + std::to_string(1 + pick(98)) + "\"/>") +
                    "</define-basic-event>\n";
            nodes.push_back("<basic-event name=\"" + name + "\"/>");
        }
        // Every new node starts unused, waiting for a later gate to take it.
        unused.push_back(nodes.size() - 1);
    }
    // Takes up to n / 2 + 1 unused nodes, oldest first, removing them from unused, then random
    // nodes until n distinct ones are chosen. There are at least five nodes and n is at most four,
    // so the filling loop ends; the set returns the references in index order.
    const auto inputs = [&](std::size_t n) {
        std::set<std::size_t> chosen;
        while (chosen.size() < n / 2 + 1 && !unused.empty()) {
            chosen.insert(unused.front());
            unused.erase(unused.begin());
        }
        while (chosen.size() < n) chosen.insert(pick(static_cast<unsigned>(nodes.size())));
        std::vector<std::string> refs;
        for (std::size_t c : chosen) refs.push_back(nodes[c]);
        return refs;
    };
    const auto joined = [](const std::vector<std::string> &refs) {
        std::string text;
        for (const std::string &r : refs) text += r;
        return text;
    };
    // Four to nine ordinary gates, then the top gate as the extra pass where i equals gates.
    const unsigned gates = 4 + pick(6);
    for (unsigned i = 0; i <= gates; ++i) {
        const std::string name = numbered('g', i);
        std::string formula;
        if (i == gates) {
            // The top gate: every node not used yet, and one more.
            std::string text;
            for (std::size_t u : unused) text += nodes[u];
            // and one of the nodes used already
            std::size_t more = pick(static_cast<unsigned>(nodes.size()));
            while (std::find(unused.begin(), unused.end(), more) != unused.end()) more = (more + 1) % nodes.size();
            // The stepping loop above ends because at least one node is already used: the first
            // gate took its inputs from unused.
            text += nodes[more];
            unused.clear();
            formula = "<or>" + text + "</or>";
        } else {
            // Case 0 is a NOT of one input, or an OR of two in a coherent tree; case 1 is an
            // at-least gate; case 2 is a nested formula; case 3 is an AND; cases 4 and 5 are an
            // OR.
            switch (pick(6)) {
            case 0:
                formula = coherent ? "<or>" + joined(inputs(2)) + "</or>" : "<not>" + joined(inputs(1)) + "</not>";
                break;
            case 1: {
                const std::vector<std::string> refs = inputs(3 + pick(2));
                // With 3 inputs the threshold is 2, and with 4 it is 2 or 3, so the vote is never
                // 1 of n or n of n.
                formula = "<atleast min=\"" + std::to_string(2 + pick(static_cast<unsigned>(refs.size()) - 2)) + "\">" +
                          joined(refs) + "</atleast>";
                break;
            }
            case 2: {
                // a nested formula: (a and b) or c
                const std::vector<std::string> refs = inputs(3);
                // The set hands refs back in node-index order, so the two lowest indices go into
                // the AND.
                formula = "<or><and>" + refs[0] + refs[1] + "</and>" + refs[2] + "</or>";
                break;
            }
            case 3: formula = "<and>" + joined(inputs(2 + pick(2))) + "</and>"; break;
            default: formula = "<or>" + joined(inputs(2 + pick(2))) + "</or>"; break;
            }
        }
        defs += "<define-gate name=\"" + name + "\">" + formula + "</define-gate>\n";
        nodes.push_back("<gate name=\"" + name + "\"/>");
        unused.push_back(nodes.size() - 1);
    }
    // One fault tree in an opsa-mef document, with its events and gates defined in the order they
    // were built.
    return "<?xml version=\"1.0\"?>\n<opsa-mef>\n<define-fault-tree name=\"random\">\n" + defs +
           "</define-fault-tree>\n</opsa-mef>\n";
}

}  // namespace kestor_exchange_test
