// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of the cycle dialog ("Start Calculation by Cycling"), apart from its widgets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace k2d::display {

// Range of the dialog's up-down control.
inline constexpr int kCycleMinimum = 0;
inline constexpr int kCycleMaximum = 32500;

// The number an edit text stands for: a leading optional sign and digits after blanks, clamped to
// kCycleMinimum..kCycleMaximum (so a negative number reads as 0); text without digits reads as 0.
int cycleNumberFromText(std::string_view text);
// The number of an edit text that is a whole number within kCycleMinimum..kCycleMaximum (blanks
// around it allowed), or none: the dialog refuses it rather than run a number the user did not type.
std::optional<int> cycleNumberInRange(std::string_view text);
// What the dialog says when it refuses `text`, naming the range.
std::string cycleRangeMessage(std::string_view text);
// The number after `steps` clicks of the up-down control (positive = up), kept within the range.
int steppedCycleNumber(int number, int steps);
// The edit's text for a number.
std::string cycleText(int number);

} // namespace k2d::display
