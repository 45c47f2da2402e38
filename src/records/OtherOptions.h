// SPDX-License-Identifier: GPL-3.0-or-later
// The "Other Options" keys: array limits and the closed-path tolerance.
#pragma once

#include "platform/SettingKey.h"

#include <string>

namespace k2d::records {

inline const platform::SettingKey<int> kMaxElements{"Other Options", "MaxElements", 16000};
inline const platform::SettingKey<int> kMaxNX{"Other Options", "MaxNX", 512};
inline const platform::SettingKey<int> kMaxNY{"Other Options", "MaxNY", 512};
inline const platform::SettingKey<float> kAccuracyFactor{"Other Options", "AccuracyFactor", 0.001f};

} // namespace k2d::records
