// SPDX-License-Identifier: GPL-3.0-or-later
// Where the result layers send their running commentary ("Processing special boundary geometry!");
// the window connects it to the message window. An empty callback drops the lines.
#pragma once

#include <functional>
#include <string>

namespace k2d::plot {

using LayerLog = std::function<void(const std::string&)>;

// Sends the line when a callback is connected.
inline void logLine(const LayerLog& log, const std::string& line)
{
    if (log)
        log(line);
}

} // namespace k2d::plot
