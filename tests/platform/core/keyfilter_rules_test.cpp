// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyFilters.h"

#include <gtest/gtest.h>

namespace k2d::platform {
namespace {

// Checks which typed characters the three number filters let through. One table holds each
// character with the answer expected from each filter, and the loop asks all three about it. A
// call carries the character alone, so a filter cannot judge whether the whole text is a number.
TEST(KeyFilterRulesTest, KeptCharacters)
{
    const struct {
        char32_t key;
        bool real;
        // Differs from real only in refusing the minus sign, so an exponent such as 1E-5 cannot be
        // typed here either.
        bool positiveReal;
        bool positiveInteger;
    } cases[] = {
        {U'0', true, true, true},
        {U'5', true, true, true},
        {U'9', true, true, true},
        {U'-', true, false, false},
        {U'.', true, true, false},
        {U'E', true, true, false},
        {U'e', true, true, false},
        {kKeyBackspace, true, true, true},
        {kKeyEscape, true, true, true},
        {kKeyCtrlC, true, true, true},
        {kKeyCtrlV, true, true, true},
        {U'+', false, false, false},
        {U',', false, false, false},
        {U' ', false, false, false},
        {U'a', false, false, false},
        {U'x', false, false, false},
        {kKeyCtrlA, true, true, true}, // select all, so that typing replaces the offered number
        {kKeyCtrlX, true, true, true},
        {kKeyCtrlZ, true, true, true},
        {kKeyCtrlY, true, true, true},
        {2, false, false, false},   // Ctrl+B
        {11, false, false, false},  // Ctrl+K
        {9, false, false, false},   // Tab as a character
        {127, false, false, false}, // Ctrl+Backspace
        {U'\u0663', false, false, false}, // a digit of another script
        {U'\u00e9', false, false, false},
    };
    for (const auto& c : cases) {
        // The cast shows a failing character as its code, which also works for control characters
        // that have no visible form.
        EXPECT_EQ(FloatNumberKeyPress(c.key), c.real) << static_cast<unsigned>(c.key);
        EXPECT_EQ(PositiveFloatNumberKeyPress(c.key), c.positiveReal) << static_cast<unsigned>(c.key);
        EXPECT_EQ(PositiveIntegerKeyPress(c.key), c.positiveInteger) << static_cast<unsigned>(c.key);
    }
}

} // namespace
} // namespace k2d::platform
