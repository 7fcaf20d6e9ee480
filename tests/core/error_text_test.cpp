// An error as a person reads it: the code's headline, then the detail.
#include <gtest/gtest.h>

#include <string>

#include "rel_exception.h"

using namespace rel;

// error_text joins the code's fixed text and the detail with a newline, even when the detail is
// empty. error_text_short leaves the newline out in that case, as with "Run refused". The code
// none has no text of its own and reads as the unknown headline.
TEST(ErrorText, HeadlineThenDetail)
{
    const struct {
        relError code;
        std::string detail;
        const char *text;
        const char *short_text;
    } cases[] = {
        {relError::bad_time_interval, "--dt=0: delta time must be greater than 0",
         "Fail setting time interval\n--dt=0: delta time must be greater than 0",
         "Fail setting time interval\n--dt=0: delta time must be greater than 0"},
        {relError::run_refused, "", "Run refused\n", "Run refused"},
        {relError::none, "x", "Unknown exception.\nx", "Unknown exception.\nx"},
    };
    for (const auto &c : cases) {
        const relException e(c.code, c.detail);
        EXPECT_EQ(error_text(e), c.text);
        EXPECT_EQ(error_text_short(e), c.short_text);
    }
}

TEST(ErrorText, NamedCodesKeepTheirNumbers)
{
    // The numbers are what callers and exit messages have always seen.
    EXPECT_EQ(relException(relError::out_of_range).getcode(), 1);
    // getcode() gives the code's number, while error() gives the same code back as the enumeration
    // value.
    EXPECT_EQ(relException(relError::model_not_loaded).getcode(), 35);
    EXPECT_EQ(relException(relError::report_not_written).getcode(), 52);
    EXPECT_EQ(relException(relError::run_refused).getcode(), 53);
    EXPECT_EQ(relException(relError::run_refused).error(), relError::run_refused);
}
