// SPDX-License-Identifier: GPL-3.0-or-later
// Typed reads and writes of the program's settings file (settingsFilePath()). Each call opens the
// file, reads or writes one key and closes it again; nothing is cached. Only the UI thread calls
// these. A missing file, section or key, or a value that does not convert, gives the default.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace k2d::platform::settings {

// Most characters a read string keeps, as the fixed text buffers of the settings readers hold.
inline constexpr std::size_t kDefaultMaxLength = 1023;

// The stored text (or the default) cut to at most maxLength bytes, never inside a UTF-8 character.
std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                       std::size_t maxLength = kDefaultMaxLength);
// Decimal text, or hexadecimal written "$FF" or "0xFF" (colours are 0x00BBGGRR values).
int readInteger(std::string_view section, std::string_view key, int defaultValue);
// The stored real as a 32-bit float; values outside the float range give the default.
float readReal(std::string_view section, std::string_view key, float defaultValue);
// The stored integer compared with 0 ("true" is not an integer and gives the default).
bool readBool(std::string_view section, std::string_view key, bool defaultValue);

// Each write returns false when the file could not be written; callers may ignore it.
bool writeString(std::string_view section, std::string_view key, std::string_view value);
// Decimal text.
bool writeInteger(std::string_view section, std::string_view key, int value);
// floatToStr text of the value ("0.25", "1.5E-9").
bool writeReal(std::string_view section, std::string_view key, double value);
// "1" or "0".
bool writeBool(std::string_view section, std::string_view key, bool value);

// A line for the user when the settings file is there but cannot be read (a pipe, a device or a folder
// in its place, a file far too large, no permission): "Warning: the settings file X is not a regular file
// (a pipe or a device); the defaults are used and settings are not saved". Empty when it reads or is
// missing.
std::string settingsFileWarning();

} // namespace k2d::platform::settings
