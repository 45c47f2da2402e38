// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/WindowRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace k2d::platform;

namespace {

// Checks that windows can be found by caption and sent copy-data records, from the UI thread and
// from a worker. A test registers a QWidget with a RecordingReceiver, holds the registration for
// as long as its handle must work, sends what recordOf builds and inspects what the receiver
// noted. The receiver's plain fields are written in the callback and read once the send is over;
// m_finished is atomic because the worker reads it.
class RecordingReceiver : public CopyDataReceiver {
public:
    intptr_t copyDataReceived(WindowHandle wParam, const COPYDATASTRUCT& record) override
    {
        // The delay gives a send that fails to wait time to return first, which the worker test
        // would then notice.
        if (m_delay.count() > 0)
            std::this_thread::sleep_for(m_delay);
        m_wParam = wParam;
        m_kind = record.dwData;
        // Copies by length, so the terminating zero counted in cbData ends up in m_text, and the
        // text outlives the sender's buffer.
        m_text.assign(static_cast<const char*>(record.lpData), record.cbData);
        m_onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++m_calls;
        // Set after the other fields, so true means the whole record has been noted.
        m_finished = true;
        return m_result;
    }

    std::chrono::milliseconds m_delay{0};
    // Not 0, which is what a send to an unknown handle returns.
    intptr_t m_result = 42;
    WindowHandle m_wParam = 0;
    uintptr_t m_kind = 0;
    std::string m_text;
    bool m_onUiThread = false;
    int m_calls = 0;
    std::atomic<bool> m_finished{false};
};

// The record only points into text, so the string must outlive the send. The size includes the
// terminating zero: "lost" gives cbData = 5.
COPYDATASTRUCT recordOf(const std::string& text, uintptr_t kind = 1)
{
    COPYDATASTRUCT record;
    record.dwData = kind;
    record.cbData = static_cast<uint32_t>(text.size() + 1);
    record.lpData = text.c_str();
    return record;
}

TEST(WindowRegistry, FindsRegisteredWindowsByTheirCurrentCaption)
{
    RecordingReceiver receiver;
    QWidget frame;
    frame.setWindowTitle("Registry Frame");
    QWidget other;
    other.setWindowTitle("Registry Other");
    auto frameRegistration = WindowRegistry::registerWindow(&frame, &receiver);
    auto otherRegistration = WindowRegistry::registerWindow(&other, &receiver);
    ASSERT_NE(frameRegistration.handle(), 0u);
    ASSERT_NE(otherRegistration.handle(), frameRegistration.handle());

    EXPECT_EQ(WindowRegistry::findWindow("Registry Frame"), frameRegistration.handle());
    EXPECT_EQ(WindowRegistry::findWindow("Registry Other"), otherRegistration.handle());
    EXPECT_EQ(WindowRegistry::window(frameRegistration.handle()), &frame);
    // A caption must match whole and exactly: these differ by case, by a trailing space, by being
    // just a prefix, or entirely.
    for (const char* miss : {"registry frame", "Registry Frame ", "Registry", "No Such Window"})
        EXPECT_EQ(WindowRegistry::findWindow(miss), 0u) << miss;

    // The caption is changed without registering again, so the lookup must use the current title
    // and not one stored at registration.
    frame.setWindowTitle("Registry Frame - case1.dat");
    EXPECT_EQ(WindowRegistry::findWindow("Registry Frame"), 0u);
    EXPECT_EQ(WindowRegistry::findWindow("Registry Frame - case1.dat"), frameRegistration.handle());
}

TEST(WindowRegistry, RefusesWhatIsNotATopLevelWindowWithAReceiver)
{
    RecordingReceiver receiver;
    QWidget frame;
    QWidget* child = new QWidget(&frame);
    EXPECT_EQ(WindowRegistry::registerWindow(child, &receiver).handle(), 0u);
    EXPECT_EQ(WindowRegistry::registerWindow(&frame, nullptr).handle(), 0u);
    EXPECT_EQ(WindowRegistry::registerWindow(nullptr, &receiver).handle(), 0u);
}

TEST(WindowRegistry, SendOnTheUiThreadCallsTheReceiverDirectly)
{
    RecordingReceiver receiver;
    QWidget frame;
    auto registration = WindowRegistry::registerWindow(&frame, &receiver);
    const std::string text = "Kelvor Calculation is started!";

    // No event loop runs here, so a queued delivery would leave m_calls at 0. The 77 is no
    // registered handle; it must simply arrive unchanged.
    EXPECT_EQ(WindowRegistry::sendCopyData(registration.handle(), 77, recordOf(text, 3)), 42);
    EXPECT_EQ(receiver.m_calls, 1);
    EXPECT_EQ(receiver.m_wParam, 77u);
    EXPECT_EQ(receiver.m_kind, 3u);
    EXPECT_EQ(receiver.m_text, text + '\0');
    EXPECT_TRUE(receiver.m_onUiThread);
}

TEST(WindowRegistry, SendFromAWorkerWaitsForTheHandlerOnTheUiThread)
{
    RecordingReceiver receiver;
    receiver.m_delay = std::chrono::milliseconds(100);
    // A negative result shows that the sign survives the way back to the worker.
    receiver.m_result = -5;
    QWidget frame;
    auto registration = WindowRegistry::registerWindow(&frame, &receiver);
    const WindowHandle target = registration.handle();

    std::atomic<bool> done{false};
    // Plain variables are enough: the worker writes them and the test reads them only after
    // join().
    intptr_t result = 0;
    bool finishedBeforeReturn = false;
    std::thread worker([&] {
        const std::string text = "Movie Frame = 7";
        result = WindowRegistry::sendCopyData(target, target, recordOf(text));
        finishedBeforeReturn = receiver.m_finished.load();
        done = true;
    });
    // Waiting here processes events, which lets the UI thread run the handler while the worker is
    // blocked in its send. Joining first would leave both threads waiting for each other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    worker.join();

    EXPECT_TRUE(finishedBeforeReturn);
    EXPECT_EQ(result, -5);
    EXPECT_EQ(receiver.m_calls, 1);
    EXPECT_TRUE(receiver.m_onUiThread);
    EXPECT_EQ(receiver.m_text, std::string("Movie Frame = 7") + '\0');
}

TEST(WindowRegistry, UnregisteredOrDestroyedWindowsAreUnknown)
{
    RecordingReceiver receiver;
    const std::string text = "lost";

    auto window = std::make_unique<QWidget>();
    window->setWindowTitle("Registry Short-lived");
    auto registration = WindowRegistry::registerWindow(window.get(), &receiver);
    // The number is kept apart from the registration so that it can still be tried once the window
    // is gone.
    const WindowHandle destroyed = registration.handle();
    window.reset();
    EXPECT_EQ(WindowRegistry::findWindow("Registry Short-lived"), 0u);
    EXPECT_EQ(WindowRegistry::window(destroyed), nullptr);
    EXPECT_EQ(WindowRegistry::sendCopyData(destroyed, destroyed, recordOf(text)), 0);
    registration.reset();  // after the widget: harmless

    QWidget frame;
    frame.setWindowTitle("Registry Reset");
    auto first = WindowRegistry::registerWindow(&frame, &receiver);
    const WindowHandle released = first.handle();
    // Here the widget lives on and only the registration ends; that alone must make caption and
    // handle unknown.
    first.reset();
    EXPECT_EQ(WindowRegistry::findWindow("Registry Reset"), 0u);
    EXPECT_EQ(WindowRegistry::sendCopyData(released, released, recordOf(text)), 0);

    // A handle is never given out twice, so the stale one stays unknown after a new registration.
    auto second = WindowRegistry::registerWindow(&frame, &receiver);
    EXPECT_NE(second.handle(), released);
    EXPECT_EQ(WindowRegistry::sendCopyData(released, released, recordOf(text)), 0);
    EXPECT_EQ(WindowRegistry::sendCopyData(0, 0, recordOf(text)), 0);
    // Covers all the sends above: none of the stale handles, nor handle 0, reached the receiver.
    EXPECT_EQ(receiver.m_calls, 0);

    // Moving a registration keeps the window registered under the same handle.
    WindowRegistry::Registration moved = std::move(second);
    // The moved-from object holds no handle any more, so the registration has a single owner.
    EXPECT_EQ(second.handle(), 0u);
    EXPECT_EQ(WindowRegistry::findWindow("Registry Reset"), moved.handle());
}

} // namespace
