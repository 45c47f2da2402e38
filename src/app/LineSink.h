// SPDX-License-Identifier: GPL-3.0-or-later
// The receiving side of the message log: the message window while it exists.
#pragma once

#include <string>

namespace k2d::app {

class LineSink {
public:
    virtual ~LineSink() = default;
    // One finished log line ("N: text"), on the UI thread.
    virtual void addLine(const std::string& line) = 0;
    // The log is being destroyed: forget it, no further call follows.
    virtual void logDestroyed() = 0;
};

} // namespace k2d::app
