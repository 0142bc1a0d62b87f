/*
 * Checks how numbers become text and text becomes numbers under either decimal separator, and how
 * step lines are read with the help of those rules. Each test walks a small table or a few values;
 * the conversion between slider position and angle is checked in both directions, so a rounding
 * slip in either would show.
 */
#include "model/numbers.h"

#include <gtest/gtest.h>

#include "model/step_line.h"

namespace tolvane {
namespace {

TEST(Numbers, ShortestFormWithTheRegionalSeparator) {
    struct Case {
        double value;
        const char* sep;
        const char* text;
    };
    // Negative zero must lose its sign, and whole numbers get neither a decimal part nor an
    // exponent.
    for (const Case& c :
         {Case{63.5, ".", "63.5"}, Case{63.5, ",", "63,5"}, Case{-64, ".", "-64"}, Case{-0.5, ",", "-0,5"},
          Case{0.0, ".", "0"}, Case{-0.0, ".", "0"}, Case{1000000, ".", "1000000"}, Case{20, ",", "20"}})
        EXPECT_EQ(formatNumber(c.value, c.sep), c.text) << c.value << " with " << c.sep;
}

TEST(Numbers, ReadingAcceptsSpacesAndOnlyTheRegionalSeparator) {
    struct Case {
        const char* text;
        const char* sep;
        std::optional<double> value;
    };
    // A point is refused when the separator is a comma, rather than skipped, so "12.5" never turns
    // into 125. Exponents are refused too, while a leading plus is accepted.
    for (const Case& c :
         {Case{" 3 ", ".", 3.0}, Case{"-0.5", ".", -0.5}, Case{"-0,5", ",", -0.5},
          Case{"12.5", ",", std::nullopt}, Case{"", ".", std::nullopt}, Case{"-", ".", std::nullopt},
          Case{"1e3", ".", std::nullopt}, Case{"5-3", ".", std::nullopt}, Case{"+7", ".", 7.0},
          Case{"abc", ".", std::nullopt}})
        EXPECT_EQ(parseNumber(c.text, c.sep), c.value) << '"' << c.text << "\" with " << c.sep;
}

TEST(Numbers, RoundingGoesToTheEvenNeighbourOnHalves) {
    // Halves go to the even side: 2.5 falls to 2, but 3.5 rises to 4.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
    EXPECT_EQ(roundHalfEven(12.6), 13);
}

TEST(StepLine, PositionsAndAnglesConvertBothWays) {
    struct Case {
        int position;
        const char* angle;
    };
    for (const char* sep : {".", ","})
        for (const Case& c :
             {Case{255, "63.5"}, Case{127, "-0.5"}, Case{0, "-64"}, Case{128, "0"}, Case{129, "0.5"}}) {
            std::string expected = c.angle;
            if (std::string(sep) == ",")
                for (char& ch : expected)
                    if (ch == '.') ch = ',';
            EXPECT_EQ(angleText(c.position, sep), expected);
            // The angle is (position - 128) / 2, so 127 gives -0.5, and -0.5 must lead back to
            // 127.
            EXPECT_EQ(positionFromAngle(*parseNumber(expected, sep)), c.position) << expected;
        }
}

TEST(StepLine, EveryProducersFormReadsAlike) {
    std::string stored, added;
    for (int c = 0; c < 12; ++c) {
        stored += "-0.5 \u00B0\t";
        added += "-0.5 \u00B0\t";
    }
    stored += "250  ms\t";
    added += "250 ms";
    // One or two spaces before ms, a trailing tab and a break marker must make no difference to
    // the values read.
    for (const std::string& line : {stored, added, added + std::string(kBreakMarker), stored + "\tBREAK!"}) {
        auto step = readStepLine(line, ".");
        ASSERT_TRUE(step) << line;
        EXPECT_EQ(step->duration, 250);
        EXPECT_EQ(step->angles[11], -0.5);
    }
    // Two angles without a duration are no step, so the result is empty.
    EXPECT_FALSE(readStepLine("1 \u00B0\t2 \u00B0", "."));
}

}  // namespace
}  // namespace tolvane
