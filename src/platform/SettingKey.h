// SPDX-License-Identifier: GPL-3.0-or-later
// One setting declared once, typed, with its default, next to the record it fills:
//   inline constexpr SettingKey<int> kMaxElements{"Other Options", "MaxElements", 16000};
#pragma once

#include "platform/Settings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace k2d::platform {

// A key of type int, bool or float; read() gives the default when the key is missing or unreadable.
template <typename T>
struct SettingKey {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, float>,
                  "settings hold int, bool, float or std::string values");

    const char* section;
    const char* key;
    T defaultValue;

    T read() const
    {
        if constexpr (std::is_same_v<T, int>)
            return settings::readInteger(section, key, defaultValue);
        else if constexpr (std::is_same_v<T, bool>)
            return settings::readBool(section, key, defaultValue);
        else
            return settings::readReal(section, key, defaultValue);
    }

    void write(const T& value) const
    {
        if constexpr (std::is_same_v<T, int>)
            settings::writeInteger(section, key, value);
        else if constexpr (std::is_same_v<T, bool>)
            settings::writeBool(section, key, value);
        else
            settings::writeReal(section, key, value);
    }
};

// A text key. The default is a literal so that the declaration stays constexpr; maxLength is the
// most bytes read() keeps.
template <>
struct SettingKey<std::string> {
    const char* section;
    const char* key;
    const char* defaultValue;
    std::size_t maxLength = settings::kDefaultMaxLength;

    std::string read() const { return settings::readString(section, key, defaultValue, maxLength); }

    void write(const std::string& value) const { settings::writeString(section, key, value); }
};

} // namespace k2d::platform
