// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyFilters.h"

namespace k2d::platform {

namespace {

// Judges one typed character at a time, not whether the whole text is a number; each wider rule
// adds its characters and calls the next narrower one, so the editing keys pass all three by way
// of PositiveIntegerKeyPress.
bool isEditingKey(char32_t key)
{
    return key == kKeyBackspace || key == kKeyEscape || key == kKeyCtrlA || key == kKeyCtrlC || key == kKeyCtrlX ||
           key == kKeyCtrlV || key == kKeyCtrlZ || key == kKeyCtrlY;
}

bool isDigit(char32_t key)
{
    return key >= U'0' && key <= U'9';
}

} // namespace

bool FloatNumberKeyPress(char32_t key)
{
    return key == U'-' || PositiveFloatNumberKeyPress(key);
}

bool PositiveFloatNumberKeyPress(char32_t key)
{
    return key == U'.' || key == U'E' || key == U'e' || PositiveIntegerKeyPress(key);
}

bool PositiveIntegerKeyPress(char32_t key)
{
    return isDigit(key) || isEditingKey(key);
}

} // namespace k2d::platform
