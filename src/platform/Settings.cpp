// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Settings.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"

#include <cmath>
#include <limits>

namespace k2d::platform::settings {

namespace {

// Turns typed settings into text in an INI file and back. Each read or write builds its own
// IniFile from settingsFilePath, so the calls share no object here. The numeric reads fetch the
// raw text and convert it, readBool goes through readInteger, and the typed writes format their
// value and hand it to writeString.
IniFile settingsFile()
{
    return IniFile(settingsFilePath());
}

// Cuts to maxLength bytes, backing off so that a multi-byte character is not split.
void cutToLength(std::string& text, std::size_t maxLength)
{
    if (text.size() <= maxLength)
        return;
    std::size_t length = maxLength;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to that
    // character's first byte: "aé" is 61 C3 A9, and a limit of 2 lands on A9 and cuts to "a".
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    text.resize(length);
}

} // namespace

std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                       std::size_t maxLength)
{
    std::string value = settingsFile().readString(section, key, defaultValue);
    cutToLength(value, maxLength);
    return value;
}

int readInteger(std::string_view section, std::string_view key, int defaultValue)
{
    return tryStrToInt(settingsFile().readString(section, key, "")).value_or(defaultValue);
}

float readReal(std::string_view section, std::string_view key, float defaultValue)
{
    const auto value = tryStrToFloat(settingsFile().readString(section, key, ""));
    // The range is checked before the cast, since converting a double beyond the float range is
    // undefined; 1e39 gives the default.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
        return defaultValue;
    return static_cast<float>(*value);
}

bool readBool(std::string_view section, std::string_view key, bool defaultValue)
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::string settingsFileWarning()
{
    const IniFile file = settingsFile();
    const std::string reason = file.unreadableReason();
    if (reason.empty())
        return {};
    return "Warning: the settings file " + file.path().string() + " " + reason
           + "; the defaults are used and settings are not saved";
}

bool writeString(std::string_view section, std::string_view key, std::string_view value)
{
    return settingsFile().writeString(section, key, value);
}

bool writeInteger(std::string_view section, std::string_view key, int value)
{
    return writeString(section, key, std::to_string(value));
}

bool writeReal(std::string_view section, std::string_view key, double value)
{
    return writeString(section, key, floatToStr(value));
}

bool writeBool(std::string_view section, std::string_view key, bool value)
{
    // Digits rather than words, because readBool parses an integer.
    return writeString(section, key, value ? "1" : "0");
}

} // namespace k2d::platform::settings
