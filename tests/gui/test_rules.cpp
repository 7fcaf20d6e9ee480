// The editor's rules that need no window: text <-> value conversions, the
// engine's command line, its progress lines, the catalogue checks and the
// undo history.
#include <algorithm>

#include <gtest/gtest.h>

#include "edit_rules.h"
#include "engine_command.h"
#include "engine_progress.h"
#include "model_history.h"
#include "text_values.h"

// Each value is formatted and then read back, and must come back bit for bit; the expected texts
// show that short values stay short, while 0.1 + 0.2 keeps the seventeen digits that tell it apart
// from 0.3.
TEST(TextValues, NumbersAreShownSoThatTheyReadBackUnchanged)
{
    for (double v : {1234.56, 1.237, 0.4, 1.0 / 3, 1e-300, 123456789012345.0, 0.1 + 0.2, 40000.0, 1e20}) {
        double back = 0;
        ASSERT_TRUE(parse_real(format_real(v), back)) << v;
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(format_real(1234.56), "1234.56");
    EXPECT_EQ(format_real(40000), "40000");
    EXPECT_EQ(format_real(0.1 + 0.2), "0.30000000000000004");
}

TEST(TextValues, OnlyAWholeNumberTextIsRead)
{
    struct Case {
        const char *text;
        bool real_ok;
        double real;
        bool int_ok;
        int whole;
    };
    // parse_real accepts space around a number but rejects trailing letters, "nan" and 1e309,
    // which overflows a double. parse_int also rejects fractions, exponent forms and 2147483648,
    // one more than the largest 32-bit int.
    const Case cases[] = {
        {"25", true, 25, true, 25},         {" 7 ", true, 7, true, 7},
        {"25k", false, 0, false, 0},        {"six", false, 0, false, 0},
        {"", false, 0, false, 0},           {"2.5", true, 2.5, false, 0},
        {"-3", true, -3, true, -3},         {"1e3", true, 1000, false, 0},
        {"nan", false, 0, false, 0},        {"1e309", false, 0, false, 0},
        {"2147483648", true, 2147483648.0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        double r = -1;
        int i = -1;
        EXPECT_EQ(parse_real(c.text, r), c.real_ok);
        if (c.real_ok) {
            EXPECT_EQ(r, c.real);
        }
        EXPECT_EQ(parse_int(c.text, i), c.int_ok);
        if (c.int_ok) {
            EXPECT_EQ(i, c.whole);
        }
    }
    using R = NumberField::Range;
    double v = 9;
    // On a failure read_number returns a message naming the field, the text and the allowed range,
    // and it leaves the target at 9. With the fourth flag set, empty text is accepted with no
    // message and the target is still untouched. not_negative lets 0 through.
    EXPECT_EQ(read_number({"Scale", false, R::positive}, "0", v), "Scale: \"0\" is out of range (allowed: a number, greater than 0).");
    EXPECT_EQ(v, 9);
    EXPECT_EQ(read_number({"Detect", false, R::not_negative, true}, "", v), "");
    EXPECT_EQ(v, 9);
    EXPECT_EQ(read_number({"Detect", false, R::not_negative}, "0", v), "");
    EXPECT_EQ(v, 0);
}

TEST(EngineCommand, WriteBackOnlyForTheWholeModelAndTheLineMadeFromTheArguments)
{
    EngineOptions o;
    o.model_file = "plant.xml";
    o.write_model = true;
    o.separator = ";";
    EXPECT_EQ(engine_arguments(o), (std::vector<std::string>{"--model=plant.xml", "-w", "--auto=0", "--report=s;"}));
    // The command line quotes the values of --model and --report, and ends with a space.
    EXPECT_EQ(engine_command_line(engine_arguments(o)), "kestor --model=\"plant.xml\" -w  --auto=0 --report=\"s;\" ");
    // Every simplification withholds -w.
    for (bool EngineOptions::*flag : {&EngineOptions::no_maint, &EngineOptions::no_spta, &EngineOptions::no_restore,
                                      &EngineOptions::use_operation}) {
        EngineOptions s = o;
        s.*flag = true;
        EXPECT_TRUE(simplifies_model(s));
        const std::vector<std::string> args = engine_arguments(s);
        EXPECT_EQ(std::count(args.begin(), args.end(), "-w"), 0);
    }
}

TEST(EngineProgress, GridTimeAgainstTheEndTime)
{
    // The fraction is (t - start) / (end - start): here 2500 / 5000 = 0.5. Only a line ended by \r
    // or \n counts, so "t:0012" is not read until "00\r" completes it.
    EngineProgress fixed(0, 5000);
    EXPECT_EQ(fixed.fraction(), 0);
    fixed.feed("Model file:plant.xml\nCalculation model t:0012");
    EXPECT_LT(fixed.time(), 0);  // the line is not complete yet
    fixed.feed("00\rCalculation model t:002500\r");
    EXPECT_EQ(fixed.time(), 2500);
    EXPECT_DOUBLE_EQ(fixed.fraction(), 0.5);

    EngineProgress automatic;
    // Lines with no digits leave the fraction at 0. The end time comes from the "Calc. end time"
    // line, which gives 2000 / 8000 = 0.25.
    automatic.feed("Calc. end time t:\rCalc. %d To t:\r");
    EXPECT_EQ(automatic.fraction(), 0);
    automatic.feed("Calc. end time t:008000\nCalculation model t:002000\r");
    EXPECT_EQ(automatic.end_time(), 8000);
    EXPECT_DOUBLE_EQ(automatic.fraction(), 0.25);

    EngineProgress later(1000, 3000);
    later.feed("Calculation model t:004000\r");
    // (4000 - 1000) / (3000 - 1000) would be 1.5, but the fraction stops at 1.
    EXPECT_EQ(later.fraction(), 1);
}

TEST(EditRules, CatalogueDuplicatesNumbersAndTheSpareLimit)
{
    rel::relOperationList ops;
    ops.push_back(new rel::relOperation("Day", 3));
    ops.push_back(new rel::relOperation("Night", 5));
    // Without a fourth argument every entry is compared. With 0, entry 0 is the one being edited
    // and is skipped, so its own index and label are no clash.
    EXPECT_EQ(operation_conflict(ops, 3, "Storm"), OperationConflict::index);
    EXPECT_EQ(operation_conflict(ops, 9, "Night"), OperationConflict::label);
    EXPECT_EQ(operation_conflict(ops, 9, "Storm"), OperationConflict::none);
    EXPECT_EQ(operation_conflict(ops, 3, "Day", 0), OperationConflict::none);  // unchanged
    EXPECT_EQ(operation_conflict(ops, 5, "Day", 0), OperationConflict::index);
    EXPECT_EQ(operation_conflict(ops, 3, "Night", 0), OperationConflict::label);

    rel::relPrintList prints;
    prints.push_back(new rel::relPrint(rel::rel_print_pt, "P(1000)", 1000));
    // A print clashes on the same type at the same time, or on the same label whatever its type.
    EXPECT_EQ(print_conflict(prints, rel::rel_print_pt, 1000, "other"), PrintConflict::type_and_time);
    EXPECT_EQ(print_conflict(prints, rel::rel_print_kogt, 1000, "other"), PrintConflict::none);
    EXPECT_EQ(print_conflict(prints, rel::rel_print_kogt, 5, "P(1000)"), PrintConflict::label);
    EXPECT_EQ(print_conflict(prints, rel::rel_print_pt, 7, "P(1000)", 0), PrintConflict::none);

    rel::relMaintenanceList maints;
    // The next id is 0 for an empty list, otherwise one past the id in use (4 gives 5). Label
    // matching is case-sensitive.
    EXPECT_EQ(next_maint_id(maints), 0);
    maints.push_back(new rel::relMaintenance());
    maints[0]->id = 4;
    maints[0]->label = "Crew";
    EXPECT_EQ(next_maint_id(maints), 5);
    EXPECT_TRUE(maint_label_used(maints, "Crew"));
    EXPECT_FALSE(maint_label_used(maints, "crew"));

    EXPECT_EQ(spare_limit(4, 4), 3);
    EXPECT_EQ(spare_limit(0, 5), 5);
    EXPECT_EQ(spare_limit(4, 2), 2);
}

TEST(ModelHistory, UndoRedoAndTheSavedText)
{
    // record returns false when the text equals the current state. reset and mark_saved set the
    // saved point, and a new record after an undo drops the redo steps, so undo from "d" lands on
    // the saved "b".
    ModelHistory h;
    h.reset("a");
    EXPECT_FALSE(h.record("a"));
    EXPECT_TRUE(h.record("b"));
    EXPECT_TRUE(h.record("c"));
    EXPECT_FALSE(h.at_saved());
    EXPECT_EQ(h.undo(), "b");
    EXPECT_EQ(h.undo(), "a");
    EXPECT_TRUE(h.at_saved());
    EXPECT_FALSE(h.can_undo());
    EXPECT_EQ(h.redo(), "b");
    h.mark_saved();
    EXPECT_TRUE(h.record("d"));
    EXPECT_FALSE(h.can_redo());
    EXPECT_EQ(h.undo(), "b");
    EXPECT_TRUE(h.at_saved());
}
