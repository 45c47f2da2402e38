// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DateFormat.h"

#include "platform/TextUtil.h"

#include <chrono>

namespace k2d::platform {

namespace {

// Indexed by the result of dayOfWeek, so Sunday has to stay first in both day tables.
constexpr const char* kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
constexpr const char* kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};

// The width counts digits only, since the sign is put in front after the padding: -5 at width 2
// gives "-05". A longer number is never cut.
std::string padded(int value, int width)
{
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

// 0 = Sunday.
int dayOfWeek(const DateTime& t)
{
    using namespace std::chrono;
    // No check that the date exists: a day the month lacks counts on into the next one, so 31
    // April gets the weekday of 1 May.
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
    return static_cast<int>(weekday{sys_days{date}}.c_encoding());
}

// `at` must not lie past the end of text: the unsigned subtraction would wrap round and substr
// would throw.
bool startsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.size() - at >= prefix.size() && equalsIgnoreCase(text.substr(at, prefix.size()), prefix);
}

bool isQuote(char c)
{
    return c == '\'' || c == '"';
}

// Whether the pattern holds an am/pm marker outside quotes, which turns h into the 12-hour clock.
bool usesTwelveHourClock(std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (isQuote(pattern[i])) {
            const std::size_t close = pattern.find(pattern[i], i + 1);
            // An unclosed quote makes the rest of the pattern literal, as in formatDateTime, so no
            // marker can follow.
            if (close == std::string_view::npos)
                return false;
            // Left on the closing quote; the loop's own step moves past it.
            i = close;
        } else if (startsWithIgnoreCase(pattern, i, "am/pm") || startsWithIgnoreCase(pattern, i, "a/p")
                   || startsWithIgnoreCase(pattern, i, "ampm")) {
            return true;
        }
    }
    return false;
}

// "am" or "pm" in the letter case of the marker it replaces (marker "Am/Pm" writes "Am" or "Pm").
std::string markerInCase(std::string_view marker, std::string_view word)
{
    // The word must come in lower case, as letters are only ever raised: marker "PM" with "pm"
    // gives "PM".
    std::string out(word);
    for (std::size_t i = 0; i < out.size() && i < marker.size(); ++i) {
        const bool upper = marker[i] >= 'A' && marker[i] <= 'Z';
        out[i] = upper ? static_cast<char>(out[i] - 'a' + 'A') : out[i];
    }
    return out;
}

} // namespace

DateTime toDateTime(const std::tm& time, int millisecond)
{
    return DateTime{time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour,
                    time.tm_min,         time.tm_sec,     millisecond};
}

DateTime localDateTimeNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so the two parts belong to one moment.
    const auto millisecond =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return toDateTime(local, static_cast<int>(millisecond));
}

std::string formatDateTime(std::string_view pattern, const DateTime& t)
{
    // Settled before the loop because h usually stands ahead of the marker: "h:nn am/pm" at 15:04
    // gives "3:04 pm".
    const bool twelveHour = usesTwelveHourClock(pattern);
    const bool monthValid = t.month >= 1 && t.month <= 12;
    std::string out;
    // The last letter run handled. Quoted text and separators leave it alone, so the mm of "hh:mm"
    // still counts as following h.
    char lastToken = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (isQuote(c)) {
            const std::size_t close = pattern.find(c, i + 1);
            // Without a closing quote the text runs to the pattern's end, and i then lands one
            // past it, which ends the loop.
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const char lower = asciiLower(c);
        if (lower < 'a' || lower > 'z') {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t count = 1;
        while (i + count < pattern.size() && asciiLower(pattern[i + count]) == lower)
            ++count;
        char token = lower;
        // Minutes are remembered as n, so a further m is a month again: in "hh:mm mm" the first mm
        // is minutes, the second the month.
        if (token == 'm' && lastToken == 'h')
            token = 'n';
        lastToken = token;

        switch (token) {
        case 'y':
            out += count <= 2 ? padded(t.year % 100, 2) : padded(t.year, 4);
            break;
        case 'm':
            if (count <= 2)
                out += padded(t.month, static_cast<int>(count));
            else if (monthValid)
                out += (count == 3 ? kShortMonthNames : kLongMonthNames)[t.month - 1];
            break;
        case 'd':
            if (count <= 2)
                out += padded(t.day, static_cast<int>(count));
            else
                out += (count == 3 ? kShortDayNames : kLongDayNames)[dayOfWeek(t)];
            break;
        case 'h': {
            int hour = t.hour;
            if (twelveHour) {
                // Hours 0 and 12 both become 12, and 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += padded(hour, count >= 2 ? 2 : 1);
            break;
        }
        case 'n':
            out += padded(t.minute, count >= 2 ? 2 : 1);
            break;
        case 's':
            out += padded(t.second, count >= 2 ? 2 : 1);
            break;
        case 'z':
            // One or two z write the number unpadded: 7 ms is "7" with z and "007" with zzz.
            out += padded(t.millisecond, count >= 3 ? 3 : 1);
            break;
        case 'a':
            if (startsWithIgnoreCase(pattern, i, "am/pm")) {
                // Each half of the marker sets its own case: the second starts 3 characters in, so
                // "am/PM" gives "am" in the morning and "PM" from noon.
                const std::string_view marker = pattern.substr(t.hour < 12 ? i : i + 3, 2);
                out += markerInCase(marker, t.hour < 12 ? "am" : "pm");
                // Replaces the run length, which covers only the letter a, so that the rest of the
                // marker is not read as month or minutes.
                count = 5;
            } else if (startsWithIgnoreCase(pattern, i, "a/p")) {
                const std::string_view marker = pattern.substr(t.hour < 12 ? i : i + 2, 1);
                out += markerInCase(marker, t.hour < 12 ? "a" : "p");
                count = 3;
            } else if (startsWithIgnoreCase(pattern, i, "ampm")) {
                out += t.hour < 12 ? "AM" : "PM";
                count = 4;
            } else {
                out.push_back(c);
                // Steps a single character even in a run of a's, so the marker in "aam/pm" is
                // still found at the second a.
                count = 1;
            }
            break;
        default:
            // Not a specifier: copied one character at a time.
            out.push_back(c);
            count = 1;
            break;
        }
        i += count;
    }
    return out;
}

std::string formatDateTime(std::string_view pattern, const std::tm& time)
{
    // A std::tm has no milliseconds, so z writes "0" and zzz "000" here.
    return formatDateTime(pattern, toDateTime(time));
}

} // namespace k2d::platform
