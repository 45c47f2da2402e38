// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextToNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace k2d::platform {
namespace {

// Pins down which texts count as numbers, through tables where nullopt marks a text that must be
// refused. The strict conversions need the whole text to be a number, apart from blanks around it,
// and otherwise give an error text. The edit readers are as strict, but take an empty text as
// zero. The leading readers accept trailing characters and take the number in front of them.
TEST(StrToFloatTest, StrictConversion)
{
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1.5", 1.5},
        {"  -2.5e3  ", -2500.0},
        {"\t3\t", 3.0},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"-0", 0.0},
        {"1E-2", 0.01},
        {"1e+2", 100.0},
        {"1e-999", 0.0}, // below the smallest double: zero
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1E", std::nullopt}, // a mantissa with a bare exponent mark, as while typing
        {"1e+", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"1,5", std::nullopt},
        {"1.5.2", std::nullopt},
        {"1 000", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt}, // beyond double
    };
    for (const auto& c : cases) {
        const ConversionResult<double> result = strToFloat(c.text);
        EXPECT_EQ(result.ok, c.expected.has_value()) << '"' << c.text << '"';
        if (c.expected && result.ok) {
            // Reached only when both sides have a value, so a wrong verdict above is reported
            // without reading an empty optional. The comparison treats -0.0 and 0.0 as equal, so
            // the "-0" row does not check the sign.
            EXPECT_DOUBLE_EQ(result.value, *c.expected) << c.text;
        }
        // The optional variant must accept and refuse the same texts; its value is not compared
        // here.
        EXPECT_EQ(tryStrToFloat(c.text).has_value(), c.expected.has_value()) << c.text;
    }
}

TEST(StrToIntTest, StrictConversion)
{
    // Decimal text must fit a signed int, while hexadecimal text may fill all 32 bits: "$FFFFFFFF"
    // gives -1, but "$100000000" needs a 33rd bit and is refused. A sign goes before the prefix,
    // so "-$10" is -16. The smallest int is written as a subtraction because 2147483648 is itself
    // no int literal.
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"42", 42},
        {" -17 ", -17},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FF", 255},
        {"0x1f", 31},
        {"0X00FF00", 0x00FF00},
        {"$FFFFFFFF", -1}, // 32 bits of hexadecimal text
        {"-$10", -16},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const auto& c : cases) {
        const ConversionResult<int> result = strToInt(c.text);
        EXPECT_EQ(result.ok, c.expected.has_value()) << '"' << c.text << '"';
        if (c.expected && result.ok) {
            EXPECT_EQ(result.value, *c.expected) << c.text;
        }
    }
}

TEST(StrictConversionTest, ErrorTextsNameTheText)
{
    const ConversionResult<double> real = strToFloat("abc");
    EXPECT_FALSE(real);
    // A failed conversion still carries a defined value, zero, so only ok or the error tells it
    // from a real 0.
    EXPECT_EQ(real.value, 0.0);
    EXPECT_EQ(real.error, "'abc' is not a valid floating point value");
    EXPECT_EQ(strToInt("abc").error, "'abc' is not a valid integer value");
    EXPECT_EQ(strToFloat("").error, "'' is not a valid floating point value");
    EXPECT_TRUE(strToFloat("2.5").error.empty());
}

TEST(ReadEditTest, EmptyEditReadsAsZeroOtherTextStrictly)
{
    // The result itself is tested here: an empty edit counts as a success, not as a failure that
    // happens to hold zero.
    EXPECT_TRUE(readEditFloat(""));
    EXPECT_EQ(readEditFloat("   ").value, 0.0);
    EXPECT_EQ(readEditFloat(" 2.5 ").value, 2.5);
    // The message quotes the text without its surrounding blanks: " 1E " is reported as '1E'.
    EXPECT_EQ(readEditFloat(" 1E ").error, "'1E' is not a valid floating point value");
    EXPECT_EQ(readEditInteger("").value, 0);
    EXPECT_EQ(readEditInteger(" 12 ").value, 12);
    EXPECT_EQ(readEditInteger("1.5").error, "'1.5' is not a valid integer value");
}

TEST(LeadingNumberTest, TakesTheLeadingNumberOrKeepsCurrent)
{
    // An exponent without digits is dropped, so "7e-" gives 7, whereas "2e3x" uses its exponent
    // and gives 2000. A number beyond double gives nullopt, not infinity.
    const struct {
        const char* text;
        std::optional<double> expected;
    } reals[] = {
        {"1.5E", 1.5},   {"  -3.25 m", -3.25}, {".5x", 0.5},         {"2e3x", 2000.0},      {"7e", 7.0},
        {"7e-", 7.0},    {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
        {"x1", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const auto& c : reals) {
        const std::optional<double> value = leadingFloat(c.text);
        EXPECT_EQ(value.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (value && c.expected) {
            EXPECT_DOUBLE_EQ(*value, *c.expected) << c.text;
        }
    }

    // Reading stops at the first character that cannot continue a decimal integer: "12.7" gives 12
    // without rounding, and "0x10" gives 0 because the prefix is not understood here. A value too
    // large for int gives nullopt and is not clamped.
    const struct {
        const char* text;
        std::optional<int> expected;
    } integers[] = {
        {"12.7", 12}, {" -4x", -4}, {"0x10", 0}, {"x4", std::nullopt}, {"", std::nullopt},
        {"+", std::nullopt}, {"99999999999", std::nullopt},
    };
    // Comparing the optionals checks presence and value at once, which is enough for exact
    // integers.
    for (const auto& c : integers)
        EXPECT_EQ(leadingInteger(c.text), c.expected) << '"' << c.text << '"';
}

} // namespace
} // namespace k2d::platform
