// The calculation in memory (no file) against the engine's run of the same
// model: the same rows, whichever evaluation and threads; and the caller's
// stop check ending a run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "rel_exception.h"
#include "rel_model_run.h"
#include "rel_modeling_light.h"
#include "rel_output_sink.h"
#include "rel_row_arrays.h"
#include "test_support.h"

namespace {

using rel::relRowArrays;

// Every figure of every row, as bits, then the times.
std::vector<std::uint64_t> row_bits(relRowArrays &rows)
{
    std::vector<std::uint64_t> bits;
    // Each column holds one figure per node and time point, so nodes × points values are read from
    // it.
    const std::size_t n = rows.nodes() * rows.points();
    for (relRowArrays::Column c : {relRowArrays::p_column, relRowArrays::q_column, relRowArrays::omega_column,
                                   relRowArrays::lambda_column}) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t b;
            // Copying the double's bits makes the comparison demand identical values bit for bit,
            // not merely close ones.
            std::memcpy(&b, &rows.column(c)[i], sizeof b);
            bits.push_back(b);
        }
    }
    for (double t : rows.t()) {
        std::uint64_t b;
        std::memcpy(&b, &t, sizeof b);
        bits.push_back(b);
    }
    return bits;
}

// An end of 3000 with a step of 1.5 gives the 3000 / 1.5 = 2000 points asserted below.
rel::relRunSettings year_grid(rel::relEvaluation evaluation, int threads)
{
    rel::relRunSettings s;
    s.end_time = 3000;
    s.delta_time = 1.5;
    s.evaluation = evaluation;
    s.threads = threads;
    return s;
}

const std::string example = std::string(KESTOR_SOURCE_DIR) + "/examples/pumping_station.xml";

TEST(InMemoryCalculation, GivesTheRowsOfTheEnginesRunWithoutAnyFile)
{
    const rel::relScopedOutputSink quiet(rel::relOutputSink{});
    // The engine's run, with its files, in a scratch directory.
    kestor_test::ScratchDir dir;
    const std::string model_file = dir.file("m.xml");
    // The engine loads the model from this copy in the scratch directory, so any files it writes
    // beside the model land there.
    kestor_test::write_file(model_file, kestor_test::read_file(example));
    rel::relModelingLight engine_model;
    engine_model.model_file = model_file;
    engine_model.load_model_e();
    relRowArrays engine_rows(engine_model.root);
    rel::run_loaded_model_e(engine_model, year_grid(rel::relEvaluation::fast, 1), &engine_rows);
    engine_rows.finish();
    // 2000 points from the grid; the example model has 10 nodes.
    ASSERT_EQ(engine_rows.points(), 2000u);
    ASSERT_EQ(engine_rows.nodes(), 10u);
    const std::vector<std::uint64_t> expected = row_bits(engine_rows);

    struct Case {
        rel::relEvaluation evaluation;
        int threads;
    };
    // The first case repeats the engine run's settings; two threads and the reference evaluation
    // must still give the same bits.
    for (const Case c : {Case{rel::relEvaluation::fast, 1}, Case{rel::relEvaluation::fast, 2},
                         Case{rel::relEvaluation::reference, 1}}) {
        kestor_test::ScratchDir empty;
        rel::relModelingLight model;
        model.model_file = empty.file("m.xml");  // names the file; nothing is read or written there
        model.load_model_text_e(kestor_test::read_file(example));
        relRowArrays rows(model.root);
        rel::calculate_in_memory_e(model, year_grid(c.evaluation, c.threads), rows);
        rows.finish();
        EXPECT_EQ(row_bits(rows), expected) << rel::evaluation_name(c.evaluation) << " " << c.threads;
        // The directory the model file is named in stays empty, showing that the in-memory run
        // wrote nothing there.
        EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
        // Beyond the rows, node 3's MTTF must equal the engine run's exactly, not just closely.
        EXPECT_EQ(model.root.find(3)->mttf, engine_model.root.find(3)->mttf);
    }
}

TEST(InMemoryCalculation, StopsWhereTheStopCheckAsks)
{
    const rel::relScopedOutputSink quiet(rel::relOutputSink{});
    int asked = 0;
    // The check returns true only on its 50th call, and the counter records how often the run
    // asked.
    const rel::relScopedStopCheck stop([&asked] { return ++asked == 50; });
    rel::relModelingLight model;
    model.load_model_text_e(kestor_test::read_file(example));
    relRowArrays rows(model.root);
    try {
        rel::calculate_in_memory_e(model, year_grid(rel::relEvaluation::fast, 1), rows);
        // Getting here means the run finished even though the stop check asked it to stop.
        FAIL() << "the run went on";
    } catch (const rel::relException &e) {
        EXPECT_EQ(e.error(), rel::relError::stopped);
        EXPECT_STREQ(e.what(), "Run stopped");
    }
    // Exactly 50 calls: the run asks no further once the check has said stop.
    EXPECT_EQ(asked, 50);
    // The points before the stop were delivered; none after it.
    EXPECT_LT(rows.t().size(), 50u);
}

}  // namespace
