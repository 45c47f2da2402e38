// SPDX-License-Identifier: GPL-3.0-or-later
// Date and time to text with the pattern language of the program's log and status bar.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace k2d::platform {

// A calendar date and wall-clock time: month 1..12, day 1..31, hour 0..23.
struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The broken-down time of a std::tm (years since 1900, months from 0) as a DateTime.
DateTime toDateTime(const std::tm& time, int millisecond = 0);

// The local date and time now, to the millisecond.
DateTime localDateTimeNow();

// Formats a date and time. Specifiers (case-insensitive): d dd (day), ddd dddd (English day
// name, short and long), m mm (month; minutes when right after h or hh), mmm mmmm (English month
// name), yy yyyy, h hh, n nn (minutes), s ss, z zzz (milliseconds), am/pm and a/p (12-hour clock
// for every h, written in the case of the specifier), ampm ("AM"/"PM"). Text in ' or " quotes
// and every other character are copied as they are ('/' and ':' included).
std::string formatDateTime(std::string_view pattern, const DateTime& time);
std::string formatDateTime(std::string_view pattern, const std::tm& time);

} // namespace k2d::platform
