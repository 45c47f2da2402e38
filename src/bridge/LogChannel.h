// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge's log channel: every log line goes to an optional in-process handler and then, as a
// copy-data record, to the target window.
#pragma once

#include "bridge/Sabrel.h"
#include "platform/qt/CopyDataReceiver.h"

#include <atomic>
#include <mutex>

namespace k2d::bridge {

class LogChannel {
public:
    // The one channel of the process.
    static LogChannel& instance();

    // Window that receives log lines; 0 = none (lines are then only seen by the handler).
    void setTarget(platform::WindowHandle target);
    platform::WindowHandle target() const;

    void setHandler(SabrelLogHandler handler, void* context);

    // Sends one zero-terminated line on the calling thread and returns once the window handled it.
    void send(const char* text);

private:
    std::atomic<platform::WindowHandle> m_target{0};
    std::mutex m_handlerMutex;
    SabrelLogHandler m_handler = nullptr;
    void* m_context = nullptr;
};

} // namespace k2d::bridge
