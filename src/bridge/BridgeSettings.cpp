// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/BridgeSettings.h"

#include "platform/Settings.h"

namespace k2d::bridge {

// The name views pass straight through to the settings layer, so the text behind them must stay
// alive until the call returns.
int readIniInteger(std::string_view section, std::string_view key, int defaultValue)
{
    return platform::settings::readInteger(section, key, defaultValue);
}

bool writeIniInteger(std::string_view section, std::string_view key, int value)
{
    return platform::settings::writeInteger(section, key, value);
}

} // namespace k2d::bridge
