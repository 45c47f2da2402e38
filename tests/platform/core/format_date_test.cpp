// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DateFormat.h"

#include <gtest/gtest.h>

#include <ctime>

namespace k2d::platform {
namespace {

// Checks formatDateTime by comparing its text with fixed expected strings. The first test runs a
// table of patterns over DateTime values, so a new rule needs only a new row; the second passes a
// std::tm and expects the same kind of text. No clock is read, so the results do not depend on the
// day the tests run.
TEST(FormatDateTimeTest, Patterns)
{
    // A Tuesday afternoon.
    const DateTime afternoon{2024, 3, 5, 14, 7, 9, 42};
    // Hour 0 must print as 00 on the 24-hour clock but as 12 with AM/PM.
    const DateTime midnight{1999, 12, 31, 0, 0, 5, 7};
    const struct {
        const char* pattern;
        DateTime time;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy hh:nn:ss", afternoon, "05/03/2024 14:07:09"},
        {"hh:nn:ss dd/mm/yyyy", afternoon, "14:07:09 05/03/2024"},
        {"dd/mm/yyyy hh:nn:ss", midnight, "31/12/1999 00:00:05"},
        {"d/m/yy h:n:s", afternoon, "5/3/24 14:7:9"},
        {"hh:mm", afternoon, "14:07"},           // m after h is the minute
        {"h:m d/m", afternoon, "14:7 5/3"},      // after d it is the month again
        {"hh:nn mm", afternoon, "14:07 03"},
        {"ddd dddd mmm mmmm", afternoon, "Tue Tuesday Mar March"},
        {"DD/MM/YYYY HH:NN", afternoon, "05/03/2024 14:07"},
        {"s.z ss.zzz", midnight, "5.7 05.007"},
        {"h:nn am/pm", afternoon, "2:07 pm"},
        {"hh AM/PM", midnight, "12 AM"},
        {"h a/p", DateTime{2024, 3, 5, 9, 0, 0, 0}, "9 a"},
        {"hh ampm", afternoon, "02 PM"},
        {"'dd/mm/yyyy' yyyy", afternoon, "dd/mm/yyyy 2024"},
        {"\"at\" hh", afternoon, "at 14"},
        {"yy", DateTime{2005, 1, 1, 0, 0, 0, 0}, "05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(c.pattern, c.time), c.expected) << c.pattern;
}

TEST(FormatDateTimeTest, BrokenDownTime)
{
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so tm_mon 0 prints as 01. tm_wday stays 0,
    // which would mean Sunday, yet Wednesday is expected: the weekday has to come from the date.
    time.tm_year = 2024 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 31;
    time.tm_hour = 23;
    time.tm_min = 59;
    time.tm_sec = 58;
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss dddd", time), "31/01/2024 23:59:58 Wednesday");
}

} // namespace
} // namespace k2d::platform
