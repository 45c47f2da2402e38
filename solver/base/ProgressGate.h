// SPDX-License-Identifier: GPL-3.0-or-later
// Throttles the progress hook: tick() is cheap to call often and calls the hook at most every interval.
#pragma once

#include "SolverTypes.h"

#include <chrono>

namespace k2d::solver::base {

class ProgressGate {
public:
    // interval: the least time between two hook calls.
    explicit ProgressGate(const ProgressHook& hook,
                          std::chrono::steady_clock::duration interval = std::chrono::milliseconds(20));

    // Calls the hook when the interval has passed since the last call; false once the hook has said stop.
    bool tick();
    // Calls the hook now (unless it has already said stop).
    bool force();
    bool cancelled() const { return m_cancelled; }

private:
    const ProgressHook& m_hook;
    std::chrono::steady_clock::duration m_interval;
    std::chrono::steady_clock::time_point m_last;
    bool m_cancelled = false;
};

} // namespace k2d::solver::base
