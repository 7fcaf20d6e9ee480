// Enumerations and their text forms, the library exception, the owning
// pointer list and the element counter.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "rel_base_light.h"
#include "rel_exception.h"
#include "rel_pointer_list.h"
#include "rel_types.h"
#include "rel_value.h"

using namespace rel;

// The parser matches the whole text and is case-sensitive. A change of case, a leading or trailing
// space, the empty string, or a name from another enumeration such as "exp" all give 0 instead of
// a kind.
TEST(TextForms, ElementKindsParseExactly)
{
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"element", 1}, {"and", 2}, {"or", 3},  {"Element", 0}, {" element", 0},
        {"element ", 0}, {"AND", 0}, {"", 0},   {"unknown", 0}, {"exp", 0},
    };
    // The text is printed between quotes in the failure message, so the cases that differ only by
    // a space, and the empty case, can be told apart.
    for (const auto &c : cases) EXPECT_EQ(string_to_rel_type(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextForms, ElementKindsPrintAndRoundTrip)
{
    // Values outside the named kinds print as "unknown" rather than failing, whether they fall
    // below the range (0, -1) or above it (7).
    EXPECT_EQ(rel_type_to_string(static_cast<rel_type>(0)), "unknown");
    EXPECT_EQ(rel_type_to_string(static_cast<rel_type>(7)), "unknown");
    EXPECT_EQ(rel_type_to_string(static_cast<rel_type>(-1)), "unknown");
    // Each of the six names parses to a kind whose text form is that same name. Printing therefore
    // undoes parsing for every named kind.
    for (const char *text : {"element", "and", "or", "vote", "ref", "not"}) EXPECT_EQ(rel_type_to_string(string_to_rel_type(text)), text);
}

TEST(TextForms, DistributionKinds)
{
    // The array is indexed by the enumeration value, so names[i] is the text of kind i for 0
    // through 6. The loop checks both directions, including "unknown" parsing back to 0.
    const char *names[] = {"unknown", "exp", "weibull", "normal", "gamma", "rayleigh", "fixed"};
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(rel_type_probability_to_string(static_cast<rel_type_probability>(i)), names[i]);
        EXPECT_EQ(string_to_rel_type_probability(names[i]), i);
    }
    // Seven is one past the last kind and prints as unknown. Parsing stays exact here too, so a
    // capitalised or space-padded name gives 0.
    EXPECT_EQ(rel_type_probability_to_string(static_cast<rel_type_probability>(7)), "unknown");
    EXPECT_EQ(string_to_rel_type_probability("Weibull"), 0);
    EXPECT_EQ(string_to_rel_type_probability("normal "), 0);
}

TEST(TextForms, DistributionParameterCaptions)
{
    const struct {
        int kind;
        const char *first;
        const char *second;
    } cases[] = {
        {0, "", ""},           {1, "time", ""},         {2, "scale", "shape"}, {3, "mean", "dev"},
        {4, "scale", "shape"}, {5, "scale", ""},        {6, "probability", ""}, {7, "", ""}, {-2, "", ""},
    };
    for (const auto &c : cases) {
        // Both strings start as "old" to show that the function always overwrites them. For kinds
        // 0, 7 and -2 it clears them to empty rather than leaving the caller's text, and for
        // one-parameter kinds it clears the second.
        std::string first = "old", second = "old";
        rel_type_probability_to_string_params(static_cast<rel_type_probability>(c.kind), first, second);
        EXPECT_EQ(first, c.first) << c.kind;
        EXPECT_EQ(second, c.second) << c.kind;
    }
}

TEST(TextForms, ReportParameterKinds)
{
    // Only 1 and 2 are named report parameter kinds, and 0 and 3 print as unknown. Parsing is
    // case-sensitive, and the text "unknown" itself parses to 0.
    EXPECT_EQ(rel_type_print_to_string(static_cast<rel_type_print>(1)), "pt");
    EXPECT_EQ(rel_type_print_to_string(static_cast<rel_type_print>(2)), "kogt");
    EXPECT_EQ(rel_type_print_to_string(static_cast<rel_type_print>(0)), "unknown");
    EXPECT_EQ(rel_type_print_to_string(static_cast<rel_type_print>(3)), "unknown");
    EXPECT_EQ(string_to_rel_type_print("pt"), 1);
    EXPECT_EQ(string_to_rel_type_print("kogt"), 2);
    EXPECT_EQ(string_to_rel_type_print("PT"), 0);
    EXPECT_EQ(string_to_rel_type_print("unknown"), 0);
}

// what() depends only on the code. Codes with no fixed text give "Unknown exception.": negative
// ones, ones past the end, and unassigned ones between named codes.
TEST(Exception, FixedTextsByCode)
{
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {0, "Unknown exception."},
        {-3, "Unknown exception."},
        {60, "Unknown exception."},
        {2, "Unknown exception."},
        {15, "Unknown exception."},
        {21, "Unknown exception."},
        {31, "Unknown exception."},
        {42, "Unknown exception."},
        {47, "Unknown exception."},
        {1, "Error range"},
        {16, "Pole error occurred in an earlier floating-point operation"},
        {17, "Inexact result: rounding was necessary to store the result of an earlier floating-point operation"},
        {18, "Domain error occurred in an earlier floating-point operation"},
        {19, "The result of the earlier floating-point operation was too large to be representable"},
        {20, "The result of the earlier floating-point operation was subnormal with a loss of precision"},
        {32, "Unknown type element"},
        {33, "Unknown distribution"},
        {34, "Fail setting time interval"},
        {35, "Fail load model from file"},
        {36, "Fail save model from file"},
        {37, "Model not definede"},
        {38, "NAN"},
        {39, "INF"},
        {40, "Element not exponential distribution"},
        {41, "Element not defined supply"},
        {48, "Operations not defined"},
        {49, "Ext. params report not defined"},
        {50, "Maintenance not defined:"},
        {51, "Invalid model parameter"},
        {52, "Fail write report file"},
        {53, "Run refused"},
    };
    // Each exception is built from the code alone, with no detail, so what() is the fixed text by
    // itself.
    for (const auto &c : cases) EXPECT_STREQ(relException(static_cast<relError>(c.code)).what(), c.text) << c.code;
}

TEST(Exception, DetailIsKeptApartFromTheFixedText)
{
    // The detail given at construction is returned by getmessage() and never joins what(), which
    // stays the code's fixed text.
    relException e(relError::model_not_loaded, std::string("Error opening file"));
    EXPECT_STREQ(e.what(), "Fail load model from file");
    EXPECT_EQ(e.getmessage(), "Error opening file");

    // A copy carries both the code and the detail.
    relException copy(e);
    EXPECT_STREQ(copy.what(), "Fail load model from file");
    EXPECT_EQ(copy.getmessage(), "Error opening file");

    // A null message leaves the previous detail in place; a non-null one replaces it.
    copy.setmessage(nullptr);
    EXPECT_EQ(copy.getmessage(), "Error opening file");
    copy.setmessage("other");
    EXPECT_EQ(copy.getmessage(), "other");

    // A default-constructed exception reports the unknown text and an empty detail.
    relException plain;
    EXPECT_STREQ(plain.what(), "Unknown exception.");
    EXPECT_EQ(plain.getmessage(), "");
    EXPECT_EQ(relException(relError::out_of_range, "rel_cdf_exp_e: x < 0").getmessage(), "rel_cdf_exp_e: x < 0");
}

TEST(Exception, CaughtAsStdException)
{
    // relException derives from std::exception, so a handler for the standard base receives it
    // along with its fixed text.
    try {
        throw relException(relError::bad_time_interval);
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Fail setting time interval");
        return;
    }
    // This line is reached only if the try block finishes without throwing, because the handler
    // returns.
    FAIL() << "not caught as std::exception";
}

namespace {
// Appends its one-character name to a shared log when it is destroyed, so the log records which
// objects were deleted and in what order.
struct Tracked {
    explicit Tracked(std::string &log, char name) : log(log), name(name) {}
    ~Tracked() { log += name; }
    // A reference, so the log string must outlive every Tracked that writes to it.
    std::string &log;
    char name;
};
}  // namespace

TEST(PointerList, ItemOutsideTheListThrowsOutOfRange)
{
    // Item checks the index against both ends. Index -1, an index equal to the size, and any index
    // on an empty list all throw std::out_of_range.
    relPointerList<int *> list;
    list.push_back(new int(1));
    list.push_back(new int(2));
    EXPECT_EQ(*list.Item(0), 1);
    EXPECT_EQ(*list.Item(1), 2);
    EXPECT_THROW(list.Item(-1), std::out_of_range);
    EXPECT_THROW(list.Item(2), std::out_of_range);
    relPointerList<int *> empty;
    EXPECT_THROW(empty.Item(0), std::out_of_range);
}

TEST(PointerList, ClearDestroysInOrderAndSkipsNulls)
{
    std::string log;
    {
        // The list owns its pointers. Clear deletes them in insertion order, passes over null
        // entries, and leaves an empty list that can still be used.
        relPointerList<Tracked *> list;
        list.push_back(new Tracked(log, 'a'));
        list.push_back(nullptr);
        list.push_back(new Tracked(log, 'b'));
        list.Clear();
        EXPECT_EQ(log, "ab");
        EXPECT_TRUE(list.empty());
        list.push_back(new Tracked(log, 'c'));
    }
    // 'c' is appended only at the closing brace, which shows that the list's destructor deletes
    // whatever Clear did not.
    EXPECT_EQ(log, "abc");  // the destructor clears what is left
}

TEST(ElementCounter, ConstructorsNumberFromOneAfterReset)
{
    // The counter is a global shared by every relBaseLight, so it is reset first to keep the
    // indices independent of earlier tests.
    relBaseLight::clear_global_count_elements();
    EXPECT_EQ(rel_elements_count, 0);
    relBaseLight a;
    relBaseLight b("pump", rel_type_element);
    // Each constructor, default or named, increments the counter and takes the new value as its
    // index, so numbering starts at 1.
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(b.index, 2);
    // This call increments the counter and returns the new value. After two constructions it
    // returns 3 and leaves rel_elements_count at 3.
    EXPECT_EQ(relBaseLight::get_global_count_elements_incr(), 3);
    EXPECT_EQ(rel_elements_count, 3);
}

TEST(Value, FreshPointIsZero)
{
    relValue v;
    EXPECT_EQ(v.fail_probability, 0);
    EXPECT_EQ(v.time, 0);
    EXPECT_EQ(v.prev_time, 0);
    EXPECT_EQ(v.prev_fail_probability, 0);
}

TEST(Value, StoringAPointShiftsThePreviousOneAndTimeZeroRestarts)
{
    relValue v;
    // store(time, p) moves the current point into the prev_ fields before setting the new one.
    v.store(1, 0.1);
    v.store(2, 0.3);
    EXPECT_EQ(v.time, 2);
    EXPECT_EQ(v.prev_time, 1);
    EXPECT_EQ(v.fail_probability, 0.3);
    EXPECT_EQ(v.prev_fail_probability, 0.1);
    // Storing at time 0 does not shift: the previous point is zeroed as on a fresh start, so time
    // 2 and probability 0.3 are dropped.
    v.store(0, 0.05);
    EXPECT_EQ(v.time, 0);
    EXPECT_EQ(v.prev_time, 0);
    EXPECT_EQ(v.prev_fail_probability, 0);
    EXPECT_EQ(v.fail_probability, 0.05);
}
