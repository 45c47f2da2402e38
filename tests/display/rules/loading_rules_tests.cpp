// SPDX-License-Identifier: GPL-3.0-or-later
// The loading commands' rules: the far-field pairs with the example numbers, strict reading, creep edits.
#include "display/LoadingRules.h"

#include <gtest/gtest.h>

using namespace k2d;

// Checks the text rules behind the loading commands as plain functions, without a dialog: the
// stress and percentage edits that fill each other, the strict number reader and the creep edits.
TEST(LoadingRules, FarFieldPairs)
{
    // 10 percent of -1.0e7 is -1000000, and -2000000 is 20 percent of it. A current stress of 0
    // gives no partner in either direction, and neither does a lone sign or point, while an empty
    // edit counts as 0.
    struct Case {
        const char* typed;
        double current;
        bool fromPercentage;
        std::optional<std::string> partner;
    } cases[] = {
        {"10", -1.0e7, true, "-1000000"},   {"-2000000", -1.0e7, false, "20"}, {"5", 0, true, std::nullopt},
        {"5", 0, false, std::nullopt},      {"-", -1.0e7, false, std::nullopt}, {".", 2, true, std::nullopt},
        {"", -1.0e7, true, "0"},            {"12.5", 1e6, true, "125000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display::partnerText(c.typed, c.current, c.fromPercentage).text, c.partner) << c.typed;
    const display::PartnerUpdate bad = display::partnerText("1E", 5, true);
    EXPECT_FALSE(bad.text);
    EXPECT_EQ(bad.error, "'1E' is not a valid floating point value");
}

TEST(LoadingRules, StrictReadingRefusesALoneSign)
{
    // An empty text reads as 0 and spaces around a number are ignored.
    EXPECT_EQ(display::readStrict3("", " 2 ", "-3e2").values, (std::array<double, 3>{0, 2, -300}));
    EXPECT_EQ(display::readStrict3("-", "0", "0").error, "'-' is not a valid floating point value");
    EXPECT_FALSE(display::readStrict2("1e39", "0").error.empty()) << "beyond float32";
    EXPECT_EQ(display::currentStressText("Current Sxx: ", -1.0e7), "Current Sxx: -10000000.0000");
}

TEST(LoadingRules, CreepEditsKeepWhatWasNotChanged)
{
    KELVOR2DRUNHEADER h{};
    h.CreepV1 = 1.0e-9f;
    h.CreepN1 = 3;
    h.CreepV2 = 2.5f;
    h.CreepN2 = 4;
    h.CreepTotalTime = 100;
    h.CreepMinStep = 0.5f;
    h.CreepMaxStep = 10;
    // Kept as the reference for applyCreepTexts: a field whose text still equals it is not read
    // back, otherwise the velocity 1.0e-9 would become 0.
    const auto shown = display::creepTexts(h);
    EXPECT_EQ(shown[0], "0") << "the format shows the small velocity as 0";
    auto edited = shown;
    edited[2] = "";      // emptied: kept
    edited[3] = "x7";    // no number: kept
    edited[4] = "250 s"; // the leading number
    edited[1] = "5";
    display::applyCreepTexts(h, shown, edited);
    EXPECT_FLOAT_EQ(h.CreepV1, 1.0e-9f) << "unchanged text keeps the exact value";
    EXPECT_EQ(h.CreepN1, 5);
    EXPECT_FLOAT_EQ(h.CreepV2, 2.5f);
    EXPECT_EQ(h.CreepN2, 4);
    EXPECT_FLOAT_EQ(h.CreepTotalTime, 250);
}
