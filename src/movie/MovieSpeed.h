// SPDX-License-Identifier: GPL-3.0-or-later
// The stored movie speed, apart from the movie thread: the plot setup's rules read and write it without
// Qt's threads.
#pragma once

#include "platform/SettingKey.h"

namespace k2d::movie {

// Milliseconds between two movie frames; read when a playback starts.
inline const platform::SettingKey<int> kMovieSpeed{"Movie Paras", "Speed", 500};

} // namespace k2d::movie
