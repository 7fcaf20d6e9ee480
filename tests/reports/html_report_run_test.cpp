// The engine's HTML report made from its run: files swapped in at the
// reports' names while the run goes on, a label that writes a table of its
// own into the text report, and a model file changed after it was read
// shape nothing in it; the plots of --plot come from the run too.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "rel_modeling_light.h"
#include "rel_model_run.h"
#include "rel_output_sink.h"
#include "rel_report_files.h"
#include "rel_run_settings.h"
#include "test_support.h"

namespace {

using kestor_test::ScratchDir;

// The root's label is a forged copy of the calculation table, its MTTF 9.99e+09.
const std::string model_text =
    "<?xml version=\"1.0\"?>\n"
    "<element type=\"or\" label=\"Feed line&#10;&#10;Calculation model:&#10;ID&#9;PID&#9;Tm&#9;P(Tm)&#9;P(1)&#9;"
    "P(720)&#9;P(2160)&#9;Kiaf&#9;Kiaf(1)&#9;Kaf.&#9;Kaf&#9;MTTF&#9;MTBF&#9;Tlim&#9;Label&#9;&#10;0&#9; &#9; &#9; "
    "&#9;1&#9;1&#9;1&#9; &#9; &#9; &#9;&#9;9.99e+09&#9; &#9;9.99e+09&#9;x\">\n"
    "<element type=\"element\" label=\"Pump\"><fail distr=\"exp\" med=\"1000\" dev=\"0\"/></element>\n"
    "</element>\n";

rel::relRunSettings settings_for(const std::string &model_file)
{
    rel::relRunSettings s;
    s.model_file = model_file;
    s.end_time = 10;
    s.delta_time = 1;
    s.importance = true;
    s.importance_times = {5};
    s.monte_carlo = true;
    s.mc_runs = 200;
    s.plot = true;
    s.html = true;
    return s;
}

// A silent run of the model file.
void run(rel::relModelingLight &model, const rel::relRunSettings &s)
{
    const rel::relScopedOutputSink quiet({[](std::string_view, rel::relStream) {}, [](rel::relStream) {}});
    model.model_file = s.model_file;
    model.load_model_e();
    rel::run_loaded_model_e(model, s);
}

}  // namespace

TEST(HtmlReportRun, MadeFromTheRunNeverFromItsFilesByName)
{
    ScratchDir dir, plain;
    const std::string secret = dir.file("secret");
    kestor_test::write_file(secret, "TOPSECRET\nCalculation model:\nID\tPID\tMTTF\tLabel\t\n0\t \t9.99e+09\tx\t\n");
    ::chmod(secret.c_str(), 0600);
    const std::string file = dir.file("m.xml");
    kestor_test::write_file(file, model_text);
    kestor_test::write_file(plain.file("m.xml"), model_text);
    const std::string as_read = kestor_test::run_program("/usr/bin/sha256sum", {plain.file("m.xml")}, ".").out.substr(0, 64);

    // Each time the run asks whether to stop (the grid pass, the Monte Carlo
    // experiments after the importance report), whatever report is a plain
    // file by then is moved away and a link to the secret takes its name;
    // the model file is changed too.
    const std::string names[] = {rel::main_report_name(file), rel::element_report_name(file, 0),
                                 rel::element_report_name(file, 1), rel::importance_report_name(file)};
    int swapped = 0;
    const rel::relScopedStopCheck swapping([&] {
        kestor_test::write_file(file, "<element/>\n");
        for (const std::string &name : names) {
            struct stat st {};
            if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            std::filesystem::rename(name, name + ".moved");
            std::filesystem::create_symlink(secret, name);
            ++swapped;
        }
        return false;
    });
    rel::relModelingLight model;
    run(model, settings_for(file));
    ASSERT_EQ(swapped, 4) << "every report was swapped during the run";

    const std::string html = kestor_test::read_file(rel::html_report_name(file));
    EXPECT_EQ(html.find("TOPSECRET"), std::string::npos);
    EXPECT_EQ(html.find("9.99e+09 h"), std::string::npos);
    // An exponential law of mean 1000 h: MTTF 1000 h (the search's sum within
    // a few hours); at the last point, t = 9 h, P = e^-0.009 = 0.99104; at
    // t = 5 h, Q = 1 - e^-0.005 = 0.00498752.
    const std::string mttf = "<dt>MTTF</dt><dd>";
    const std::size_t at = html.find(mttf);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::strtod(html.c_str() + at + mttf.size(), nullptr), 1000, 5);
    EXPECT_NE(html.find("<dt>P(t) at the end, t = 9 h</dt><dd>0.99104</dd>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"num\">0.00498752</td>"), std::string::npos);
    // The checksum is of the bytes the run read, not of the file as it is now.
    EXPECT_NE(html.find("<code>" + as_read + "</code>"), std::string::npos);
    EXPECT_NE(html.find("as the run read it"), std::string::npos);

    // The plots are the same as those of a run nobody disturbed.
    {
        const rel::relScopedStopCheck none([] { return false; });
        rel::relModelingLight undisturbed;
        run(undisturbed, settings_for(plain.file("m.xml")));
    }
    for (int node : {0, 1})
        EXPECT_EQ(kestor_test::read_file(rel::element_plot_name(file, node)),
                  kestor_test::read_file(rel::element_plot_name(plain.file("m.xml"), node)))
            << node;
    const std::string plain_html = kestor_test::read_file(rel::html_report_name(plain.file("m.xml")));
    // A section with the directory of its files left out.
    const auto section = [](const std::string &text, const std::string &id, const std::string &directory) {
        const std::size_t from = text.find("<section id=\"" + id + "\">");
        std::string part = text.substr(from, text.find("</section>", from) - from);
        for (std::size_t at = part.find(directory); at != std::string::npos; at = part.find(directory, at))
            part.erase(at, directory.size());
        return part;
    };
    for (const char *id : {"summary", "curves", "tables", "importance", "monte-carlo"})
        EXPECT_EQ(section(html, id, dir.path().string()), section(plain_html, id, plain.path().string())) << id;
}

// Two pump trains sharing one supply (examples/shared_supply.xml) at t = 1000:
// the pumps together, (1 - e^-0.2)^2 = 0.0328585, 0.623977 of the rare-event
// sum, and the supply alone, 1 - e^-0.02 = 0.0198013, 0.376023 of it.
TEST(HtmlReportRun, CutSetsSectionWithTheirCountsAndShares)
{
    ScratchDir dir;
    const std::string file = dir.file("station.xml");
    std::filesystem::copy_file(std::string(KESTOR_SOURCE_DIR) + "/examples/shared_supply.xml", file);
    rel::relRunSettings s;
    s.model_file = file;
    s.end_time = 1001;
    s.delta_time = 100;
    s.html = true;
    for (const bool cut_sets : {false, true}) {
        s.cut_sets = cut_sets;
        rel::relModelingLight model;
        run(model, s);
        const std::string html = kestor_test::read_file(file + ".report.html");
        if (!cut_sets) {
            EXPECT_EQ(html.find("cut-sets"), std::string::npos);
            continue;
        }
        for (const char *part :
             {"<a href=\"#cut-sets\">Cut sets</a>", "<section id=\"cut-sets\">",
              "<dt>Minimal cut sets at t = 1000 h</dt><dd>2</dd>", "<dt>Of order 1</dt><dd>1</dd>",
              "<dt>Of order 2</dt><dd>1</dd>", "<dt>Rare-event sum</dt><dd>0.0526599</dd>", "1: Pump A, Pump B",
              "2: Power supply",
              "<td class=\"num\">1</td><td class=\"num\">2</td><td class=\"num\">0.0328585</td>"
              "<td class=\"num\">0.623977</td><td>Pump A, Pump B</td>",
              "<td class=\"num\">0.0198013</td><td class=\"num\">0.376023</td><td>Power supply</td>"})
            EXPECT_NE(html.find(part), std::string::npos) << part;
    }
}
