// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/WindowRegistry.h"

#include "platform/qt/UiThreadCall.h"

#include <QCoreApplication>
#include <QWidget>

#include <map>
#include <mutex>

namespace k2d::platform {

namespace {

// What a handle leads to. Both pointers are borrowed: erasing an entry deletes neither the widget
// nor the receiver.
struct Entry {
    QWidget* widget = nullptr;
    CopyDataReceiver* receiver = nullptr;
    // Kept up to date on the widget's thread, so that lookups from any thread need not wait for it.
    QString caption;
    // Filled in by the second locked step of registerWindow; until then both are empty
    // connections.
    QMetaObject::Connection destroyedConnection;
    QMetaObject::Connection captionConnection;
};

// The mutex guards the map and the counter together. The map is ordered by handle, hence by time
// of registration, which decides what findWindow returns.
struct Registry {
    std::mutex mutex;
    std::map<WindowHandle, Entry> entries;
    // Handles are never reused, so a stale one stays unknown.
    WindowHandle nextHandle = 1;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Reached from Registration::reset and from the widget's destroyed signal, in either order;
// whichever comes second finds no entry and returns.
void unregisterHandle(WindowHandle handle)
{
    if (handle == 0)
        return;
    Entry entry;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.entries.find(handle);
        if (it == r.entries.end())
            return;
        // Moved out so that the disconnects below run after the lock is released, keeping Qt's own
        // locking out of ours.
        entry = std::move(it->second);
        r.entries.erase(it);
    }
    QObject::disconnect(entry.destroyedConnection);
    QObject::disconnect(entry.captionConnection);
}

// A handle that has already left the registry is ignored.
void setCaption(WindowHandle handle, const QString& caption)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(handle);
    if (it != r.entries.end())
        it->second.caption = caption;
}

// Holds the lock for the lookup only, so the receiver is later called without it and may use the
// registry itself.
CopyDataReceiver* receiverOf(WindowHandle handle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(handle);
    return it == r.entries.end() ? nullptr : it->second.receiver;
}

} // namespace

WindowRegistry::Registration::Registration(Registration&& other) noexcept
    : m_handle(other.m_handle)
{
    // The source keeps handle 0, so its destructor does not unregister the window that moved here.
    other.m_handle = 0;
}

WindowRegistry::Registration& WindowRegistry::Registration::operator=(Registration&& other) noexcept
{
    // Without this test a self-move would unregister the window and lose its handle.
    if (this != &other) {
        reset();
        m_handle = other.m_handle;
        other.m_handle = 0;
    }
    return *this;
}

WindowRegistry::Registration::~Registration()
{
    reset();
}

void WindowRegistry::Registration::reset()
{
    // Does nothing for handle 0, so repeated resets are harmless.
    unregisterHandle(m_handle);
    m_handle = 0;
}

WindowRegistry::Registration WindowRegistry::registerWindow(QWidget* window, CopyDataReceiver* receiver)
{
    if (!window || !receiver || !window->isWindow())
        return Registration();

    Registry& r = registry();
    WindowHandle handle = 0;
    {
        std::lock_guard lock(r.mutex);
        handle = r.nextHandle++;
        Entry& entry = r.entries[handle];
        entry.widget = window;
        entry.receiver = receiver;
        entry.caption = window->windowTitle();
    }
    // Connected outside the lock: a caption change re-enters the registry.
    auto destroyedConnection = QObject::connect(window, &QObject::destroyed, [handle] { unregisterHandle(handle); });
    // The window is the context object, so the caption is updated on its thread.
    auto captionConnection = QObject::connect(window, &QWidget::windowTitleChanged, window,
                                              [handle](const QString& caption) { setCaption(handle, caption); });
    {
        // Looked up again, as the entry may have gone while the lock was free. The title is read a
        // second time because a change made before the signal was connected would otherwise be
        // missed.
        std::lock_guard lock(r.mutex);
        auto it = r.entries.find(handle);
        if (it != r.entries.end()) {
            it->second.destroyedConnection = destroyedConnection;
            it->second.captionConnection = captionConnection;
            it->second.caption = window->windowTitle();
        }
    }
    return Registration(handle);
}

WindowHandle WindowRegistry::findWindow(const std::string& caption)
{
    const QString wanted = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Runs in ascending handle order: among equal captions the window registered first wins.
    for (const auto& [handle, entry] : r.entries) {
        if (entry.caption == wanted)
            return handle;
    }
    return 0;
}

intptr_t WindowRegistry::sendCopyData(WindowHandle target, WindowHandle wParam, const COPYDATASTRUCT& record)
{
    // Answers for an unknown target without waiting for the UI thread.
    if (!QCoreApplication::instance() || !receiverOf(target))
        return 0;

    // Widgets live on the application's thread. The receiver is looked up again there, so a window
    // destroyed while the record was on its way is simply not called.
    intptr_t result = 0;
    // The captures by reference stay valid because the call returns only after the work ran or was
    // given up; in the latter case the result remains 0.
    callOnUiThread([&] {
        if (CopyDataReceiver* receiver = receiverOf(target))
            result = receiver->copyDataReceived(wParam, record);
    });
    return result;
}

QWidget* WindowRegistry::window(WindowHandle handle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(handle);
    return it == r.entries.end() ? nullptr : it->second.widget;
}

} // namespace k2d::platform
