// SPDX-License-Identifier: GPL-3.0-or-later
// Small text helpers shared by the profile file and the number conversions (ASCII rules only).
#pragma once

#include <cstddef>
#include <string_view>

namespace k2d::platform {

// True for the blanks that profile files and number edits ignore around their text.
constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The text without leading and trailing blanks (spaces and tabs).
constexpr std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

constexpr char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-insensitive equality for ASCII letters, as section and key names compare.
constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace k2d::platform
