// SPDX-License-Identifier: GPL-3.0-or-later
// How the field numerics talk to their host without knowing it: log lines, computation errors, the
// status-bar text and a chance for the window to process pending events. Any callback may be empty.
#pragma once

#include <functional>
#include <string>

namespace k2d::fields {

struct FieldReport {
    std::function<void(const std::string&)> log;    // running commentary (the message window)
    std::function<void(const std::string&)> error;  // a failed computation ("Error: " is the host's prefix)
    std::function<void(const std::string&)> status; // first status-bar panel; "" clears it
    std::function<void()> events;                   // let the host process pending window events

    void logLine(const std::string& line) const { if (log) log(line); }
    void errorLine(const std::string& line) const { if (error) error(line); }
    void statusText(const std::string& text) const { if (status) status(text); }
    void processEvents() const { if (events) events(); }
};

} // namespace k2d::fields
