// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle dialog's rules: the edit text read as a number within the up-down range.
#include "display/CycleRules.h"

#include <gtest/gtest.h>

TEST(CycleRules, EditTextReadsAsANumberWithinTheUpDownRange)
{
    using k2d::display::cycleNumberFromText;
    struct Case {
        const char* text;
        int number;
    };
    const Case cases[] = {{"250", 250}, {" 12 ", 12}, {"", 0},          {"abc", 0},
                          {"-5", 0},    {"32500", 32500}, {"32501", 32500}, {"99999999999999999999", 32500},
                          {"17x", 17}};
    for (const Case& c : cases)
        EXPECT_EQ(cycleNumberFromText(c.text), c.number) << '"' << c.text << '"';

    EXPECT_EQ(k2d::display::steppedCycleNumber(0, -1), 0);
    EXPECT_EQ(k2d::display::steppedCycleNumber(32500, 1), 32500);
    EXPECT_EQ(k2d::display::steppedCycleNumber(1000, 1), 1001);
}
