// SPDX-License-Identifier: GPL-3.0-or-later
// Hands a piece of work to the UI thread and waits for it, as a synchronised call does.
#pragma once

#include <functional>

namespace k2d::platform {

// Runs `work` on the application object's thread and returns after it ran: at once when called on
// that thread, otherwise queued there while the caller waits (the UI thread must not be waiting for
// the caller meanwhile). Returns false without running it when there is no application object, or
// when the application goes away before the work got its turn.
bool callOnUiThread(const std::function<void()>& work);

} // namespace k2d::platform
