// SPDX-License-Identifier: GPL-3.0-or-later
// How the field numerics talk to their host without knowing it: log lines, computation errors, the
// status-bar text and whether the host has given up on the result. Any callback may be empty. A host
// that runs the numerics on a worker thread gives callbacks that are safe to call from that thread.
#pragma once

#include <functional>
#include <string>

namespace k2d::fields {

struct FieldReport {
    std::function<void(const std::string&)> log;    // running commentary (the message window)
    std::function<void(const std::string&)> error;  // a failed computation ("Error: " is the host's prefix)
    std::function<void(const std::string&)> status; // first status-bar panel; "" clears it
    std::function<bool()> cancelled;                // true: the result is no longer wanted, stop early

    void logLine(const std::string& line) const { if (log) log(line); }
    void errorLine(const std::string& line) const { if (error) error(line); }
    void statusText(const std::string& text) const { if (status) status(text); }
    bool stopRequested() const { return cancelled && cancelled(); }
};

} // namespace k2d::fields
