// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace k2d::platform {
namespace {

// Checks how formatFloat and floatToStr turn a double into text. Rows of pattern, value and
// expected text feed one parameterised test, and the suites instantiated below split them into
// plain, scientific and sectioned patterns. A separate table test covers floatToStr, which takes
// no pattern.
struct FormatCase {
    // May hold sections split by semicolons, for positive, negative and zero values in that order.
    // With 0.00;(0.00);'zero' the value -1.5 gives (1.50), without a minus sign because the
    // section supplies its own marking. A semicolon inside quotes is plain text and splits
    // nothing.
    const char* pattern;
    double value;
    // Rounding can carry into a new digit, so the exponent must be settled after it: 0.#####E+
    // keeps six significant digits, 9.999996 rounds to 10.0000 and the text is 1E+1. With four
    // integer placeholders, as in ###0.####E-0, 1.5 is scaled to 1500 and the exponent drops to
    // -3.
    const char* expected;
};

// Empty because the fixture only carries the parameter type; the rows come from the
// INSTANTIATE_TEST_SUITE_P blocks.
class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

// Runs once per row, each as a test of its own, so a wrong row does not hide the ones after it.
TEST_P(FormatFloatTest, WritesPattern)
{
    const FormatCase& c = GetParam();
    // By default the generated test names hold only the suite and the row's index, so the message
    // has to name the pattern and value.
    EXPECT_EQ(formatFloat(c.pattern, c.value), c.expected) << "pattern \"" << c.pattern << "\" value " << c.value;
}

// Plain patterns of labels and edits.
INSTANTIATE_TEST_SUITE_P(Plain, FormatFloatTest,
    ::testing::Values(
        FormatCase{"###0.####", 12345.678, "12345.678"},
        FormatCase{"###0.####", -12345.678, "-12345.678"},
        FormatCase{"###0.####", 0.0, "0"},
        FormatCase{"###0.####", -0.0, "0"},
        FormatCase{"###0.####", 1e-9, "0"},
        FormatCase{"###0.####", -1e-9, "0"},     // shows zero: no minus sign
        FormatCase{"###0.####", 0.5, "0.5"},
        FormatCase{"###0.####", 0.03125, "0.0313"}, // exact tie: half away from zero
        FormatCase{"###0.####", -0.03125, "-0.0313"},
        FormatCase{"###0.####", 0.00005, "0.0001"},
        FormatCase{"###0.####", 0.00004999, "0"},
        FormatCase{"###0.####", 9999.99999, "10000"},
        FormatCase{"###0.####", 1234567.891, "1234567.891"},
        FormatCase{"###0.####", 1e15, "1000000000000000"},
        FormatCase{"###0.####", 123456789012345678.0, "123456789012346000"}, // 15 significant digits
        FormatCase{"###0.####", 1e19, "1E19"},   // too many integer digits: general text
        FormatCase{"####0.#####", 3.14159265, "3.14159"},
        FormatCase{"####0.#####", 100.0, "100"},
        FormatCase{"####0.#####", 0.000005, "0.00001"},
        FormatCase{"####0.#####", -0.000001, "0"},
        FormatCase{"###0.0###", 2.0, "2.0"},
        FormatCase{"###0.0###", 0.0, "0.0"},
        FormatCase{"###0.0###", -0.25, "-0.25"},
        FormatCase{"###0.0###", 1.23456, "1.2346"},
        FormatCase{"###0.0###", -1e-9, "0.0"},
        FormatCase{"###0.######", 3.14159265358979, "3.141593"},
        FormatCase{"###0.######", 0.0000005, "0"}, // the double lies just below the tie
        FormatCase{"###0.######", 1e10, "10000000000"},
        FormatCase{"0.####", 12.34567, "12.3457"},
        FormatCase{"0.####", -0.00001, "0"},
        FormatCase{"0.####", 0.0, "0"},
        FormatCase{"0.####", -7.5, "-7.5"}));

// Scientific patterns: integer digits of the mantissa = placeholders before '.', significant
// digits = all placeholders.
INSTANTIATE_TEST_SUITE_P(Scientific, FormatFloatTest,
    ::testing::Values(
        FormatCase{"0.#####E+", 12345.0, "1.2345E+4"},
        FormatCase{"0.#####E+", -12345.0, "-1.2345E+4"},
        FormatCase{"0.#####E+", 0.0, "0E+0"},
        FormatCase{"0.#####E+", 1e-9, "1E-9"},
        FormatCase{"0.#####E+", 123456.7, "1.23457E+5"},
        FormatCase{"0.#####E+", 0.000123, "1.23E-4"},
        FormatCase{"0.#####E+", 9.999996, "1E+1"},
        FormatCase{"###0.####E-0", 12345.678, "1234.5678E1"},
        FormatCase{"###0.####E-0", 1.5, "1500E-3"},
        FormatCase{"###0.####E-0", -1.5, "-1500E-3"},
        FormatCase{"###0.####E-0", 2e10, "2000E7"},
        FormatCase{"###0.####E-0", 1e-9, "1000E-12"},
        FormatCase{"###0.####E-0", 0.0, "0E0"},
        FormatCase{"0.0###E+00", 2.0e10, "2.0E+10"},
        FormatCase{"0.0###E+00", 12345.0, "1.2345E+04"},
        FormatCase{"0.0###E+00", -0.00012345678, "-1.2346E-04"},
        FormatCase{"0.0###E+00", 9.99999, "1.0E+01"},
        FormatCase{"0.0###E+00", 1.5e-300, "1.5E-300"},
        FormatCase{"0.0###E+00", 0.0, "0.0E+00"},
        FormatCase{"0.00e-000", 1234.0, "1.23e003"}));

// Sections, grouping, literals and special values.
INSTANTIATE_TEST_SUITE_P(Sections, FormatFloatTest,
    ::testing::Values(
        FormatCase{"0.00;(0.00);'zero'", 1.5, "1.50"},
        FormatCase{"0.00;(0.00);'zero'", -1.5, "(1.50)"},
        FormatCase{"0.00;(0.00);'zero'", 0.0, "zero"},
        FormatCase{"0.00;(0.00);'zero'", 0.001, "zero"},  // zero once rounded
        FormatCase{"0.00;(0.00);'zero'", -0.001, "zero"},
        FormatCase{"0.0;;'nil'", -1.5, "-1.5"},           // empty negative section: the positive one
        FormatCase{"#,##0.00", 1234567.891, "1,234,567.89"},
        FormatCase{"#,##0.00", -1234.0, "-1,234.00"},
        FormatCase{"#,##0.00", 999.0, "999.00"},
        FormatCase{"0.0' m'", 2.25, "2.3 m"},
        FormatCase{"'x;y='0", 7.0, "x;y=7"},
        FormatCase{"\"a\"#.##", 0.5, "a.5"},
        FormatCase{"00-00", 1234.0, "12-34"},
        FormatCase{"", 0.25, "0.25"},
        FormatCase{"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        FormatCase{"0.00", std::numeric_limits<double>::infinity(), "INF"},
        FormatCase{"0.00", -std::numeric_limits<double>::infinity(), "-INF"}));

// Up to 15 significant digits are kept and trailing zeros dropped, so 2.0 / 3.0 ends in a rounded
// 7 and 100.0 has no point. Exponent form takes over when the integer part needs 16 digits, as for
// 1e15, and for small values: 0.0001 is still plain, 0.00001 is 1E-5.
TEST(FloatToStrTest, GeneralText)
{
    const struct {
        // A float is widened before the call: 0.1f becomes about 0.10000000149011612, so 15 digits
        // show the float's own error instead of 0.1.
        double value;
        // An infinity keeps its sign, but zero never shows one, even for -0.0.
        const char* expected;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {100.0, "100"},
        {0.1, "0.1"},
        {12345.678, "12345.678"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1f, "0.100000001490116"},            // a float setting written through double
        {999999999999999.0, "999999999999999"}, // 15 integer digits: still plain
        {1e15, "1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e300, "1E300"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-9, "1.5E-9"},
        {-1.5e-9, "-1.5E-9"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(floatToStr(c.value), c.expected) << c.value;
}

} // namespace
} // namespace k2d::platform
