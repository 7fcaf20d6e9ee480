// Every XML file the system writes for other programs (the XML report, the
// plots, the MEF export) is well-formed XML 1.0, whatever bytes the labels of
// the model hold: what XML cannot hold (control characters, bytes that are not
// UTF-8, U+FFFE) is written as U+FFFD, everything else as it is. A strict
// parser (expat) reads each output; the peer MEF analyser reads the export.
#include <filesystem>
#include <string>
#include <vector>

#include <expat.h>
#include <gtest/gtest.h>

#include "exchange_test_util.h"
#include "rel_xml_text.h"
#include "test_support.h"

using namespace kestor_exchange_test;
using kestor_test::read_file;
using kestor_test::ScratchDir;
using kestor_test::write_file;

namespace {

const std::string fffd = "\xEF\xBF\xBD";

/// What a strict parser reads of an XML text: its error ("" when it is
/// well-formed) and its attribute values and character data, one per line.
struct Parsed {
    std::string error;
    std::string content;
};

Parsed parse_strictly(const std::string &text)
{
    Parsed result;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &result.content);
    XML_SetStartElementHandler(parser, [](void *data, const XML_Char *, const XML_Char **attributes) {
        auto &content = *static_cast<std::string *>(data);
        for (const XML_Char **a = attributes; *a; a += 2) content += std::string(a[1]) + "\n";
    });
    XML_SetCharacterDataHandler(parser, [](void *data, const XML_Char *s, int length) {
        static_cast<std::string *>(data)->append(s, static_cast<std::size_t>(length));
    });
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK)
        result.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                       std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return result;
}

/// A model whose every label (root, element, maintenance system, report
/// point, operation) holds the label text as written in the attribute.
std::string model_with_labels(const std::string &label)
{
    return "<?xml version=\"1.0\"?>\n"
           "<maint><item id=\"1\" label=\"M" + label + "\" interval=\"720\" detect=\"2\" coming=\"4\" supply=\"48\"/></maint>\n"
           "<print><item pt=\"5\" label=\"P" + label + "\"/></print>\n"
           "<operation><item index=\"1\" label=\"O" + label + "\"/></operation>\n"
           "<element type=\"or\" label=\"R" + label + "\" count_or=\"1\">\n"
           "<element type=\"element\" label=\"A" + label + "\" count_or=\"1\"><fail distr=\"exp\" med=\"1000\" dev=\"0\"/>"
           "<maint id=\"1\" repair_time=\"2\"/></element>\n"
           "<element type=\"element\" label=\"B" + label + "\" count_or=\"1\"><fail distr=\"weibull\" med=\"500\" dev=\"2\"/></element>\n"
           "</element>\n";
}

const struct {
    const char *what;
    std::string in_file;  ///< the label as the model file's attribute holds it
    std::string read;     ///< the label as a strict parser reads it from every output
} hostile_labels[] = {
    {"control character as a reference", "ctl&#1;x", "ctl" + fffd + "x"},
    {"unit separator in hexadecimal", "us&#x1F;x", "us" + fffd + "x"},
    {"byte 0xFF", "ff\xFFx", "ff" + fffd + "x"},
    {"overlong NUL", "ov\xC0\x80x", "ov" + fffd + fffd + "x"},
    {"encoded surrogate", "sur\xED\xA0\x80x", "sur" + fffd + fffd + fffd + "x"},
    {"sequence cut short", "cut\xE2\x82", "cut" + fffd + fffd},
    {"noncharacter U+FFFE", "nc&#xFFFE;x", "nc" + fffd + "x"},
    {"legal text stays", "ok &lt;&amp;&gt;&quot;' \xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", "ok <&>\"' \xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
};

void expect_well_formed(const std::string &path, const std::string &label, const std::string &what)
{
    ASSERT_TRUE(std::filesystem::exists(path)) << what << ": " << path;
    const Parsed parsed = parse_strictly(read_file(path));
    EXPECT_EQ(parsed.error, "") << what << ": " << path;
    EXPECT_NE(parsed.content.find(label), std::string::npos) << what << ": " << path << " does not hold the label";
}

}  // namespace

TEST(XmlWellFormed, TheRuleReplacesOnlyWhatXmlCannotHold)
{
    const struct {
        std::string in, legal, escaped;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"a\tb\nc\rd", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
        {"<&>\"'", "<&>\"'", "&lt;&amp;&gt;&quot;'"},
        {std::string("n\0l", 3), "n" + fffd + "l", "n" + fffd + "l"},
        {"\x1F\x7F", fffd + "\x7F", fffd + "\x7F"},
        {"\xC2\x80\xDF\xBF", "\xC2\x80\xDF\xBF", "\xC2\x80\xDF\xBF"},          // U+0080, U+07FF
        {"\xEF\xBF\xBD\xEF\xBF\xBF", fffd + fffd, fffd + fffd},                // U+FFFD stays, U+FFFF goes
        {"\xF4\x8F\xBF\xBF\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF" + fffd + fffd + fffd + fffd,
         "\xF4\x8F\xBF\xBF" + fffd + fffd + fffd + fffd},                        // U+10FFFF, then above it
        {"\xE0\x9F\xBF", fffd + fffd + fffd, fffd + fffd + fffd},              // overlong U+07FF
        {"\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},  // U+D7FF, U+E000
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rel::xml_legal_text(c.in), c.legal) << c.in;
        EXPECT_EQ(rel::xml_escaped_text(c.in), c.escaped) << c.in;
        EXPECT_EQ(rel::is_xml_legal_text(c.in), c.in == c.legal) << c.in;
    }
}

// The XML report (with the cut sets' event labels), the plots and the MEF export.
TEST(XmlWellFormed, EveryXmlOutputParsesWhateverTheLabels)
{
    const std::string analyser = mef_analyser();
    for (const auto &l : hostile_labels) {
        ScratchDir dir;
        write_file(dir.file("m.xml"), model_with_labels(l.in_file));
        auto r = run_kestor(dir, {"-m", "m.xml", "--report=xls;", "--et=10", "--dt=5", "--plot", "--cut-sets"});
        ASSERT_EQ(r.status, 0) << l.what << r.err;
        expect_well_formed(dir.file("m.xml.report.xml"), "R" + l.read, l.what);
        EXPECT_NE(read_file(dir.file("m.xml.report.xml")).find("<cut-sets "), std::string::npos) << l.what;
        for (int node = 0; node <= 2; ++node)
            expect_well_formed(dir.file("m.xml." + std::to_string(node) + ".svg"), l.read, l.what);

        r = run_kestor(dir, {"-m", "m.xml", "--export-mef=m.mef"});
        ASSERT_EQ(r.status, 0) << l.what << r.err;
        expect_well_formed(dir.file("m.mef"), "A" + l.read, l.what);
        if (!analyser.empty()) {
            const auto a = kestor_test::run_program(analyser, {"--probability", "1", "--mission-time", "10", "m.mef", "-o",
                                                               "scram.xml"}, dir.path().string());
            EXPECT_EQ(a.status, 0) << l.what << ": the MEF analyser refuses the export\n" << a.err;
        }

        // and the export comes back as a model
        r = run_kestor(dir, {"--import-mef=m.mef", "--model=back.xml"});
        EXPECT_EQ(r.status, 0) << l.what << r.err;
    }
}

// The separator is the byte after "s": the first byte of a multi-byte
// character is not UTF-8 on its own.
TEST(XmlWellFormed, MultiByteSeparatorInTheXmlReport)
{
    ScratchDir dir;
    write_file(dir.file("m.xml"), model_with_labels("plain"));
    const auto r = run_kestor(dir, {"-m", "m.xml", "--report=xls\xE2\x82\xAC", "--et=10", "--dt=5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Parsed parsed = parse_strictly(read_file(dir.file("m.xml.report.xml")));
    EXPECT_EQ(parsed.error, "");
    EXPECT_NE(parsed.content.find("\n" + fffd + "\n"), std::string::npos) << parsed.content;
}
