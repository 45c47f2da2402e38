// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/CycleRules.h"

#include "platform/TextUtil.h"

#include <algorithm>
#include <cstdint>

namespace k2d::display {

// Turns the text of the cycle edit into numbers and back, in two ways. The lenient reader stops at
// the first character that is no digit and clamps, so it yields a number for any text; the strict
// reader returns none unless the whole text is a number in range. Stepping clamps to the same
// limits.
int cycleNumberFromText(std::string_view text)
{
    text = platform::trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The value is capped at 32501, one above the maximum, so "99999" ends at 32501 and is clamped
    // to 32500 below.
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Saturate long digit strings instead of overflowing.
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(kCycleMaximum) + 1);
    }
    if (negative)
        value = -value;
    // A sign is applied before the clamp, so "-5" becomes 0.
    return int(std::clamp<int64_t>(value, kCycleMinimum, kCycleMaximum));
}

std::optional<int> cycleNumberInRange(std::string_view text)
{
    text = platform::trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Nine digits give at most 999999999, which fits an int, so the loop cannot overflow. Leading
    // zeros count towards the nine.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        // Only a plus sign was removed above, so a minus sign is refused here, even in "-0".
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < kCycleMinimum || value > kCycleMaximum)
        return std::nullopt;
    return value;
}

std::string cycleRangeMessage(std::string_view text)
{
    return "'" + std::string(platform::trimBlanks(text)) + "' is not a number of cycles: enter a whole number from " +
           std::to_string(kCycleMinimum) + " to " + std::to_string(kCycleMaximum) + ".";
}

int steppedCycleNumber(int number, int steps)
{
    // The sum is formed in 64 bits, so a large number plus steps cannot overflow before it is
    // clamped.
    return int(std::clamp<int64_t>(int64_t(number) + steps, kCycleMinimum, kCycleMaximum));
}

std::string cycleText(int number) { return std::to_string(number); }

} // namespace k2d::display
