// SPDX-License-Identifier: GPL-3.0-or-later
// Top-level windows that can be found by caption and sent copy-data records from any thread.
#pragma once

#include "platform/qt/CopyDataReceiver.h"

#include <string>

class QWidget;

namespace k2d::platform {

class WindowRegistry {
public:
    // Keeps a window registered while it lives; move-only. Destroy it on the window's thread.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();

        // The window's handle; 0 when nothing is registered.
        WindowHandle handle() const { return m_handle; }
        // Unregisters now.
        void reset();

    private:
        friend class WindowRegistry;
        explicit Registration(WindowHandle handle) : m_handle(handle) {}
        WindowHandle m_handle = 0;
    };

    // Registers a top-level widget with the receiver of its copy-data records; call on the widget's
    // thread. The window leaves the registry when the result is destroyed or the widget is.
    // A null or non-top-level widget or a null receiver is refused (handle 0).
    [[nodiscard]] static Registration registerWindow(QWidget* window, CopyDataReceiver* receiver);

    // The first registered window whose current caption equals `caption` (UTF-8, exact); 0 if none.
    static WindowHandle findWindow(const std::string& caption);

    // Delivers the record to the target's receiver and returns its result: directly on the
    // target's thread, otherwise on that thread while the caller waits. An unknown or destroyed
    // target gives 0 at once.
    static intptr_t sendCopyData(WindowHandle target, WindowHandle wParam, const COPYDATASTRUCT& record);

    // The registered widget, or null; use it on the widget's thread.
    static QWidget* window(WindowHandle handle);
};

} // namespace k2d::platform
