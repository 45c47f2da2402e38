// SPDX-License-Identifier: GPL-3.0-or-later
// Trimming of zero-terminated texts by a set of characters, for the engine's message texts.
#pragma once

#include <string>

namespace k2d::bridge {

// Each removes, in place, every character of `characters` from the start, the end or both ends of
// the zero-terminated `text` and returns `text`. A null text or set leaves the text as it is.
char* trimLeft(char* text, const char* characters);
char* trimRight(char* text, const char* characters);
char* trimBoth(char* text, const char* characters);

// trimBoth on a string. Without memory for its working copy it reports "Fail to allocate memory in
// TrimString" as a quiet error and leaves the text unchanged.
void TrimString(std::string& text, const char* characters);

} // namespace k2d::bridge
