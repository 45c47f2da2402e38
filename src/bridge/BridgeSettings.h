// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge's own settings: one integer under a section and key of the program's settings file
// (platform::settingsFilePath()), opened and closed around each call. UI thread only.
#pragma once

#include <string_view>

namespace k2d::bridge {

// The stored integer, or `defaultValue` when the file, section or key is missing or unreadable.
int readIniInteger(std::string_view section, std::string_view key, int defaultValue);
// False when the file could not be written.
bool writeIniInteger(std::string_view section, std::string_view key, int value);

} // namespace k2d::bridge
