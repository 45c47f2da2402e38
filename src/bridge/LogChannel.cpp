// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/LogChannel.h"

#include "platform/qt/WindowRegistry.h"

#include <string>

namespace k2d::bridge {

LogChannel& LogChannel::instance()
{
    static LogChannel channel;
    return channel;
}

void LogChannel::setTarget(platform::WindowHandle target)
{
    m_target.store(target, std::memory_order_release);
}

platform::WindowHandle LogChannel::target() const
{
    return m_target.load(std::memory_order_acquire);
}

void LogChannel::setHandler(SabrelLogHandler handler, void* context)
{
    std::lock_guard lock(m_handlerMutex);
    m_handler = handler;
    m_context = context;
}

void LogChannel::send(const char* text)
{
    if (!text)
        return;

    SabrelLogHandler handler = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(m_handlerMutex);
        handler = m_handler;
        context = m_context;
    }
    // Called outside the lock: a handler may log or change the handler itself.
    if (handler)
        handler(text, context);

    const platform::WindowHandle window = target();
    if (window == 0)
        return;
    // The receiver may keep nothing of the record past the send, so a private copy is enough.
    const std::string line(text);
    platform::COPYDATASTRUCT record;
    record.dwData = SABREL_LOG_LINE_KIND;
    record.cbData = static_cast<uint32_t>(line.size() + 1);
    record.lpData = line.c_str();
    platform::WindowRegistry::sendCopyData(window, window, record);
}

} // namespace k2d::bridge
