// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressGate.h"

namespace k2d::solver::base {

// The clock starts here, so the first tick() that calls the hook comes at least one interval
// later.
ProgressGate::ProgressGate(const ProgressHook& hook, std::chrono::steady_clock::duration interval)
    : m_hook(hook), m_interval(interval), m_last(std::chrono::steady_clock::now())
{
}

bool ProgressGate::tick()
{
    // A stop is final: the hook is not asked again.
    if (m_cancelled)
        return false;
    if (!m_hook)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last < m_interval)
        return true;
    m_last = now;
    m_cancelled = !m_hook();
    return !m_cancelled;
}

bool ProgressGate::force()
{
    if (m_cancelled)
        return false;
    if (m_hook) {
        // Restarts the interval, so a tick() right after does not call the hook again.
        m_last = std::chrono::steady_clock::now();
        m_cancelled = !m_hook();
    }
    return !m_cancelled;
}

} // namespace k2d::solver::base
