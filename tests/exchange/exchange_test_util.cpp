#include "exchange_test_util.h"

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "model_generator.h"
#include "rel_mef_import.h"
#include "rel_modeling_light.h"

namespace kestor_exchange_test {

kestor_test::ProgramResult run_kestor(const kestor_test::ScratchDir &dir, const std::vector<std::string> &args)
{
    return kestor_test::run_program(KESTOR_ENGINE, args, dir.path().string());
}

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

std::string saved_form(const kestor_test::ScratchDir &dir, const std::string &text)
{
    kestor_test::write_file(dir.file("in.xml"), text);
    rel::relModelingLight m;
    m.model_file = dir.file("in.xml");
    m.load_model_e();
    rel::save_model_checked_e(m, dir.file("saved.xml"));
    return kestor_test::read_file(dir.file("saved.xml"));
}

std::string mef_analyser()
{
    for (const char *p : {"/usr/bin/scram", "/usr/local/bin/scram"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

Curve analyser_curve(const kestor_test::ScratchDir &dir, const std::string &mef_file, double mission_time, double dt,
                     bool ccf)
{
    std::ostringstream t, step;
    t << mission_time;
    step << dt;
    const std::string report = dir.file("analyser-report.xml");
    std::vector<std::string> args{"--probability", "1", "--mission-time", t.str(), "--time-step", step.str()};
    if (ccf) args.insert(args.end(), {"--ccf", "1"});
    args.insert(args.end(), {mef_file, "-o", report});
    const kestor_test::ProgramResult r = kestor_test::run_program(mef_analyser(), args, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(report.c_str())) << report;
    Curve curve;
    for (pugi::xml_node p : doc.child("report").child("results").child("curve").children("point"))
        curve.emplace_back(p.attribute("X").as_double(), p.attribute("Y").as_double());
    return curve;
}

double analyser_probability(const kestor_test::ScratchDir &dir, const std::vector<std::string> &mef_files,
                            double mission_time, const std::vector<std::string> &options)
{
    std::ostringstream t;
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

void expect_same_printed_probability(double q, double reference, const std::string &what)
{
    // Six significant digits: half a unit of the sixth is at most 5e-6 of the figure.
    EXPECT_LE(std::fabs(q - reference), 5.0001e-6 * std::fabs(reference) + 1e-300)
        << what << ": ours " << std::setprecision(17) << q << ", reference " << reference;
}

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

void expect_same_curve(const Curve &ours, const Curve &reference, const std::string &what)
{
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

}  // namespace kestor_exchange_test
