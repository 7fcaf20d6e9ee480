// The check of a run's figures before any report is touched: what it refuses,
// what it lets through, and that a refused run leaves the old reports alone.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rel_exception.h"
#include "rel_modeling_light.h"
#include "rel_parameter_check.h"
#include "test_support.h"

using kestor_test::read_file;
using kestor_test::run_program;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

// Template for a maintenance section with one crew of id 1; %I, %D and %S mark the interval,
// detect and supply figures that model_with fills in, while coming stays at 2.
const char *const maint_section =
    R"(<maint><item id="1" label="Crew" interval="%I" detect="%D" coming="2" supply="%S"/></maint>)";

// Each match is replaced. The next search starts after the text just inserted, so a replacement
// that itself contains `from` is not replaced again. For example, replace_all("%I-%I", "%I",
// "720") gives "720-720".
std::string replace_all(std::string s, const std::string &from, const std::string &to)
{
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// A root group holding one element "Motor" with the given law, element
// attributes and maintenance figures.
std::string model_with(const std::string &law, const std::string &attributes = "", const std::string &interval = "720",
                       const std::string &detect = "1", const std::string &supply = "48")
{
    // The placeholders are filled one after another, and the maintenance section goes ahead of the
    // root group. The law text is placed as it stands inside `<fail ...>`, and the extra
    // attributes go inside Motor's opening tag. Motor refers to crew 1 with a repair time of 6, so
    // every model this builds has one maintained element.
    std::string maint = replace_all(replace_all(replace_all(maint_section, "%I", interval), "%D", detect), "%S", supply);
    return maint + R"(<element type="or" label="Root"><element type="element" label="Motor" )" + attributes +
           "><fail " + law + R"(/><maint id="1" repair_time="6"/></element></element>)";
}

// Loads the text from a fresh scratch directory and runs only the parameter check on it. It
// returns "" when the check passes, and the refusal's message when it does not. A refusal with a
// code other than 51 fails the expectation but still hands back its message. An exception from
// loading the model is not caught here, so it fails the test.
std::string check_message(const std::string &model_text)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), model_text);
    rel::relModelingLight model;
    model.model_file = dir.file("m.xml");
    model.load_model_e();
    try {
        rel::check_model_parameters(model);
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.getcode(), 51);
        return e.getmessage();
    }
    return "";
}

}  // namespace

// The same law fields mean different things under different laws. A figure is refused only where
// the named law uses it, and a case with an empty message must pass the check.
TEST(ParameterCheck, RefusesWhatTheLawOrFigureUses)
{
    const struct {
        std::string model;
        std::string message;  // empty: accepted
    } cases[] = {
        {model_with(R"(distr="exp" med="-5000" dev="0")"), "Element [1] Motor: scale must be greater than 0 (found -5000)"},
        {model_with(R"(distr="exp" med="0" dev="0")"), "Element [1] Motor: scale must be greater than 0 (found 0)"},
        {model_with(R"(distr="exp" med="100" dev="nan")"), ""},  // the exponential has no second parameter
        {model_with(R"(distr="weibull" med="100" dev="0")"), "Element [1] Motor: shape must be greater than 0 (found 0)"},
        {model_with(R"(distr="weibull" med="100" dev="-1.5")"), "Element [1] Motor: shape must be greater than 0 (found -1.5)"},
        {model_with(R"(distr="gamma" med="-2" dev="2")"), "Element [1] Motor: scale must be greater than 0 (found -2)"},
        {model_with(R"(distr="gamma" med="100" dev="nan")"), "Element [1] Motor: shape is not a finite number (found nan)"},
        {model_with(R"(distr="normal" med="-300" dev="50")"), ""},  // a mean may be anything finite
        {model_with(R"(distr="normal" med="300" dev="0")"), "Element [1] Motor: deviation must be greater than 0 (found 0)"},
        {model_with(R"(distr="rayleigh" med="0.25" dev="-7")"), ""},
        {model_with(R"(distr="rayleigh" med="-0.25" dev="1")"), "Element [1] Motor: scale must be greater than 0 (found -0.25)"},
        // A real is read to single precision and shown as written, not as the double it became.
        {model_with(R"(distr="exp" med="-0.1" dev="0")"), "Element [1] Motor: scale must be greater than 0 (found -0.1)"},
        {model_with(R"(distr="weibull" med="100" dev="-3.3")"), "Element [1] Motor: shape must be greater than 0 (found -3.3)"},
        {model_with(R"(distr="exp" med="100" dev="0")", R"(count_or="-3")"), ""},  // counts of 0 or below have results
        {model_with(R"(distr="exp" med="100" dev="0")", "", "720", "-1"),
         "Element [1] Motor: maintenance system 1 detect must not be negative (found -1)"},
        {model_with(R"(distr="exp" med="100" dev="0")", "", "0", "1", "48"),
         "Element [1] Motor: maintenance system 1 interval must be greater than 0 when parts take time to be supplied (found 0)"},
        {model_with(R"(distr="exp" med="100" dev="0")", "", "0", "1", "0"), ""},
        // Spare parts: counts of parts, the threshold below the stock, drawn on by one copy or more.
        {model_with(R"(distr="exp" med="100" dev="0")", R"(exp_or_spta="4" min_spta="-2")"),
         "Element [1] Motor: min_spta (replenishment threshold) must not be negative (found -2)"},
        {model_with(R"(distr="exp" med="100" dev="0")", R"(exp_or_spta="-4" min_spta="0")"),
         "Element [1] Motor: exp_or_spta (spare parts held) must not be negative (found -4)"},
        {model_with(R"(distr="exp" med="100" dev="0")", R"(count_or="3000" exp_or_spta="5" min_spta="7")"),
         "Element [1] Motor: min_spta (replenishment threshold) must be smaller than exp_or_spta (spare parts held) 5 (found 7)"},
        {model_with(R"(distr="exp" med="100" dev="0")", R"(exp_or_spta="5" min_spta="5")"),
         "Element [1] Motor: min_spta (replenishment threshold) must be smaller than exp_or_spta (spare parts held) 5 (found 5)"},
        {model_with(R"(distr="exp" med="100" dev="0")", R"(count_or="-5" exp_or_spta="5" min_spta="1")"),
         "Element [1] Motor: count_or must be at least 1 when the element holds spare parts (found -5)"},
        {model_with(R"(distr="exp" med="100" dev="0")", R"(count_or="0" exp_or_spta="5" min_spta="1")"),
         "Element [1] Motor: count_or must be at least 1 when the element holds spare parts (found 0)"},
        {model_with(R"(distr="exp" med="100" dev="0")", R"(count_or="2" exp_or_spta="5" min_spta="4")"), ""},
        {model_with(R"(distr="exp" med="100" dev="0")", R"(exp_or_spta="0" min_spta="0")"), ""},
        // Read only for exponential-like laws: another law's figures are not the element's.
        {model_with(R"(distr="weibull" med="100" dev="2")", R"(count_or="-5" exp_or_spta="5" min_spta="9")"), ""},
        // Report times.
        {R"x(<print><item pt="-5" label="P(past)"/></print>)x" + model_with(R"(distr="exp" med="100" dev="0")"),
         "Report parameter P(past): time must not be negative (found -5)"},
        {R"x(<print><item pt="-0.7" label="P(past)"/></print>)x" + model_with(R"(distr="exp" med="100" dev="0")"),
         "Report parameter P(past): time must not be negative (found -0.7)"},
        {R"(<print><item kogt="-0.5"/></print>)" + model_with(R"(distr="weibull" med="100" dev="2")"),
         "Report parameter K\xD0\xBE" "af(-0.5): time must not be negative (found -0.5)"},
        {R"(<print><item pt="0"/><item kogt="720"/></print>)" + model_with(R"(distr="weibull" med="100" dev="2")"), ""},
    };
    // On a mismatch the whole model text is printed, so the failing case can be identified.
    for (const auto &c : cases) EXPECT_EQ(check_message(c.model), c.message) << c.model;
}

TEST(ParameterCheck, RefusedRunLeavesTheOldReportsAsTheyWere)
{
    // A good run first writes a full set of reports. Their texts are then saved so that a refused
    // run can be shown to leave every one of them byte for byte as it was.
    ScratchDir dir;
    const std::string example = read_file(std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml");
    write_file(dir.file("p.xml"), example);
    ASSERT_EQ(run_program(KESTOR_ENGINE, {"--model=p.xml", "--et=50"}, dir.path().string()).status, 0);
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto &f : std::filesystem::directory_iterator(dir.path()))
        if (f.path().extension() == ".txt") before.emplace_back(f.path().string(), read_file(f.path().string()));
    // More than five .txt files means the snapshot holds the main report and element files, not
    // only a stray file.
    ASSERT_GT(before.size(), 5u);

    const std::string motor = R"(label="Motor" count_or="1">)";
    std::string bad = example;
    // The search starts at Motor's label, so that element's own med="20000" is the one changed and
    // not an earlier element with the same figure.
    const std::size_t at = bad.find(R"(med="20000")", bad.find(motor));
    ASSERT_NE(at, std::string::npos);
    // Both attribute texts are 11 characters long, so the replacement swaps exactly the old
    // attribute and nothing around it.
    bad.replace(at, 11, R"(med="-5000")");
    write_file(dir.file("p.xml"), bad);
    const kestor_test::ProgramResult r = run_program(KESTOR_ENGINE, {"--model=p.xml", "--et=50"}, dir.path().string());
    // Exit status 2 is the refusal. The message must name Motor and the value as written.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Motor: scale must be greater than 0 (found -5000)"), std::string::npos) << r.err;
    for (const auto &[name, text] : before) EXPECT_EQ(read_file(name), text) << name;

    // A report time before 0, with a maintained Weibull element whose Koaf(t) it asks for.
    const std::string past = R"x(<print><item kogt="-5" label="Koaf(past)"/></print>)x" +
                             model_with(R"(distr="weibull" med="3000" dev="2")");
    // The valid model is run again before the bad one, so the refusal is judged against reports
    // that a successful run has just written.
    write_file(dir.file("p.xml"), example);
    ASSERT_EQ(run_program(KESTOR_ENGINE, {"--model=p.xml", "--et=50"}, dir.path().string()).status, 0);
    write_file(dir.file("p.xml"), past);
    const kestor_test::ProgramResult rp = run_program(KESTOR_ENGINE, {"--model=p.xml", "--et=50"}, dir.path().string());
    EXPECT_EQ(rp.status, 2);
    EXPECT_NE(rp.err.find("Report parameter Koaf(past): time must not be negative (found -5)"), std::string::npos) << rp.err;
    // The refusal must come from the parameter check, not from an error raised while the law's
    // distribution is being computed for a negative time.
    EXPECT_EQ(rp.err.find("rel_cdf"), std::string::npos) << rp.err;
    for (const auto &[name, text] : before) EXPECT_EQ(read_file(name), text) << name;

    // Left out by the operation filter, the element's figures do not matter.
    std::string filtered = bad;
    // An operation block inside Motor lists only operation 2. A run with --operation=1 therefore
    // leaves Motor out, and its negative scale must not stop the run.
    filtered.replace(filtered.find(motor), motor.size(), R"(label="Motor" count_or="1"><operation><item index="2"/></operation>)");
    write_file(dir.file("p.xml"), filtered);
    // The same bad figure that was refused at 612 is now accepted, because the filtered-out
    // element is never checked.
    EXPECT_EQ(run_program(KESTOR_ENGINE, {"--model=p.xml", "--et=50", "--operation=1"}, dir.path().string()).status, 0);
}
