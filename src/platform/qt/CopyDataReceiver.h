// SPDX-License-Identifier: GPL-3.0-or-later
// A window that accepts copy-data records (log lines from the bridge, for one).
#pragma once

#include <cstdint>

namespace k2d::platform {

// A registered top-level window; 0 = none.
using WindowHandle = uintptr_t;

// The record a copy-data message carries. It and the bytes it points at belong to the sender and
// live only until the send returns.
struct COPYDATASTRUCT {
    uintptr_t dwData = 0;        // kind code chosen by the sender
    uint32_t cbData = 0;         // number of bytes at lpData
    const void* lpData = nullptr;
};

class CopyDataReceiver {
public:
    virtual ~CopyDataReceiver() = default;
    // Handles one record on the window's own thread while the sender waits; `wParam` is the
    // sender's word (the bridge passes the target's own handle). The result goes back to the sender.
    virtual intptr_t copyDataReceived(WindowHandle wParam, const COPYDATASTRUCT& record) = 0;
};

} // namespace k2d::platform
