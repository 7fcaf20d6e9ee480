// The library's text reaches whatever sink its caller sets, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rel_modeling_light.h"
#include "rel_output_sink.h"
#include "test_support.h"

using namespace rel;
using kestor_test::ScratchDir;
using kestor_test::StdoutCapture;

namespace {

// Collects what the library writes, per stream, and counts the flushes.
struct Collected {
    std::string out;
    std::string err;
    int flushes = 0;

    relOutputSink sink()
    {
        return {[this](std::string_view text, relStream stream) { (stream == relStream::out ? out : err) += text; },
                [this](relStream) { ++flushes; }};
    }
};

}  // namespace

TEST(OutputSink, CollectsTheProgressLinesOfACalculation)
{
    ScratchDir dir;
    kestor_test::write_file(dir.file("pair.xml"), R"(<element type="and" label="Pair">
  <element type="element" label="Pump"><fail distr="exp" med="500"/></element>
  <element type="element" label="Motor"><fail distr="exp" med="800"/></element>
</element>)");
    relModelingLight m;
    m.model_file = dir.file("pair.xml");
    m.load_model_e();
    m.end_time = 100;
    m.delta_time = 10;
    m.open_outfile("\t");

    Collected got;
    StdoutCapture stdout_text;
    {
        relScopedOutputSink scoped(got.sink());
        m.modeling_e(false);
    }
    EXPECT_EQ(stdout_text.take(), "");  // nothing past the sink

    // The grid 0, 10, ..., 90: a progress line ended by '\r' per point
    // (each on its own, or after the To pass of every node), then a line end.
    for (int t = 0; t < 100; t += 10) {
        char line[40];
        std::snprintf(line, sizeof line, "Calculation model t:%06d\r", t);
        EXPECT_NE(got.out.find(line), std::string::npos) << line;
    }
    for (int node = 0; node <= 2; ++node) {
        const std::string start = "Calc. " + std::to_string(node) + " To t:\r";
        EXPECT_NE(got.out.find(start), std::string::npos) << start;
    }
    EXPECT_EQ(got.out.back(), '\n');
    EXPECT_EQ(got.err, "");
    EXPECT_GT(got.flushes, 0);  // the progress is pushed out, not left in a buffer
}

TEST(OutputSink, FormatsAsPrintfAndRestoresThePreviousSink)
{
    Collected outer;
    Collected inner;
    relScopedOutputSink first(outer.sink());
    {
        relScopedOutputSink second(inner.sink());
        output_printf("t:%06.0f %s\r", 12.4, "x");
        output_text("note\n", relStream::err);
        output_flush();
    }
    output_text("after");
    EXPECT_EQ(inner.out, "t:000012 x\r");
    EXPECT_EQ(inner.err, "note\n");
    EXPECT_EQ(inner.flushes, 1);
    EXPECT_EQ(outer.out, "after");
}

TEST(OutputSink, AnEmptySinkDiscardsTheText)
{
    StdoutCapture stdout_text;
    {
        relScopedOutputSink silent(relOutputSink{});
        output_printf("%s\n", "lost");
        output_flush();
    }
    EXPECT_EQ(stdout_text.take(), "");
}
