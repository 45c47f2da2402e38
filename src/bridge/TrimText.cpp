// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/TrimText.h"

#include "bridge/Sabrel.h"

#include <cstring>
#include <new>
#include <vector>

namespace k2d::bridge {

namespace {

// Trims zero-terminated texts in place: the right end by writing an earlier terminator, the left
// by shifting the rest down. The string version runs both on a copy of the characters.
bool inSet(char c, const char* characters)
{
    // strchr also finds the set's own terminating zero, so without the first test trimLeft would
    // run past the end of the text.
    return c != '\0' && std::strchr(characters, c) != nullptr;
}

} // namespace

char* trimLeft(char* text, const char* characters)
{
    if (!text || !characters)
        return text;
    std::size_t start = 0;
    while (inSet(text[start], characters))
        ++start;
    if (start > 0)
        std::memmove(text, text + start, std::strlen(text + start) + 1);
    return text;
}

char* trimRight(char* text, const char* characters)
{
    if (!text || !characters)
        return text;
    std::size_t end = std::strlen(text);
    while (end > 0 && inSet(text[end - 1], characters))
        --end;
    text[end] = '\0';
    return text;
}

char* trimBoth(char* text, const char* characters)
{
    // Cutting the right end first leaves fewer characters for trimLeft to move.
    return trimLeft(trimRight(text, characters), characters);
}

void TrimString(std::string& text, const char* characters)
{
    try {
        std::vector<char> copy(text.c_str(), text.c_str() + text.size() + 1);
        text = trimBoth(copy.data(), characters);
    } catch (const std::bad_alloc&) {
        SetErrorMsg("Fail to allocate memory in TrimString", false);
    }
}

} // namespace k2d::bridge
