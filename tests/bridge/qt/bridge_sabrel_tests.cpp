// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Sabrel.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"
#include "platform/qt/WindowRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace k2d::platform;

namespace {

// Checks the bridge's exported calls inside a running Qt program. The fixture registers a
// recording frame window, queues scripted answers for prompts and can install a log handler, so a
// test sees what reaches the window, the handler and the message boxes. Window and handler draw
// numbers from one shared counter, which makes the order of their records comparable across
// threads. Tests that call the bridge from a worker keep the UI thread handling events meanwhile,
// since the bridge passes such calls over to it and the worker waits.
const char* const FrameCaption = "Kelvor2D Bridge Test Frame";

// Stands in for the frame window's copy-data handling.
class FrameReceiver : public CopyDataReceiver {
public:
    struct Line {
        uintptr_t kind;
        uint32_t size;
        WindowHandle wParam;
        std::string text;
        bool onUiThread;
        int order;
    };

    intptr_t copyDataReceived(WindowHandle wParam, const COPYDATASTRUCT& record) override
    {
        // Holding the line here keeps m_finished false for a while, so a sender that returned
        // without waiting would be noticed.
        if (m_delay.count() > 0)
            std::this_thread::sleep_for(m_delay);
        const auto* bytes = static_cast<const char*>(record.lpData);
        // cbData counts the terminating null, so the text is one byte shorter: 16 gives the 15
        // characters of "Movie Frame = 7". The test for zero keeps the subtraction from wrapping
        // to a huge length.
        Line line{record.dwData, record.cbData, wParam, std::string(bytes, record.cbData ? record.cbData - 1 : 0),
                  QThread::currentThread() == QCoreApplication::instance()->thread(), m_order->fetch_add(1)};
        {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        }
        // Set after the line is stored, so whoever reads true also finds the line in lines().
        m_finished = true;
        return 1;
    }

    std::vector<Line> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    // Dereferenced without a check for each line received, so it has to be set before the receiver
    // is registered.
    std::atomic<int>* m_order = nullptr;
    std::chrono::milliseconds m_delay{0};
    std::atomic<bool> m_finished{false};

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

struct HandlerLine {
    std::string text;
    bool onUiThread;
    int order;
};

class SabrelBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bridge's state is process-wide: start from empty slots and no target or handler.
        int32_t status = 0;
        // Taking a value clears its slot, so each loop ends at the first 0. The status comes back
        // through a pointer, hence the do-while below.
        while (WindowMessageIn() != 0) {}
        while (GetKelvorMessage() != 0) {}
        do { GetKelvorStatus(&status); } while (status != 0);
        SabrelSetLogHandler(nullptr, nullptr);
        InitDllApp(nullptr, "no such window");

        m_receiver.m_order = &m_order;
        m_frame = std::make_unique<QWidget>();
        m_frame->setWindowTitle(FrameCaption);
        m_registration = WindowRegistry::registerWindow(m_frame.get(), &m_receiver);
    }

    void TearDown() override
    {
        // The handler's context is this fixture. It must be gone before the fixture is destroyed,
        // or a later line would call into a dead object.
        SabrelSetLogHandler(nullptr, nullptr);
        InitDllApp(nullptr, "no such window");
    }

    void catchLogLines() { SabrelSetLogHandler(&SabrelBridge::catchLine, this); }

    static void catchLine(const char* line, void* context)
    {
        auto* self = static_cast<SabrelBridge*>(context);
        std::lock_guard lock(self->m_handlerMutex);
        // Runs on whichever thread sent the line, so the list is locked and the thread is recorded
        // at the moment of the call.
        self->m_handlerLines.push_back(
            {line, QThread::currentThread() == QCoreApplication::instance()->thread(), self->m_order.fetch_add(1)});
    }

    // Runs `work` on a worker thread while the UI thread keeps handling events, as the program's does.
    static void runOnWorker(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        // qWaitFor handles UI events while it polls. Joining straight away would block the UI
        // thread and deadlock with a worker waiting for it. The join comes before returning
        // because the worker uses `work` and `done` by reference.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
        worker.join();
    }

    std::atomic<int> m_order{0};
    FrameReceiver m_receiver;
    std::unique_ptr<QWidget> m_frame;
    // Declared after the receiver and the frame, so it is destroyed, and the window unregistered,
    // before either of them.
    WindowRegistry::Registration m_registration;
    ScriptedResponder m_prompts;
    // Must stay below m_prompts: it is built from it and has to end first.
    Prompts::ScopedResponder m_promptGuard{m_prompts};
    std::mutex m_handlerMutex;
    std::vector<HandlerLine> m_handlerLines;
};

TEST_F(SabrelBridge, ALogLineFromAWorkerReachesTheFrameOnTheUiThreadWhileTheSenderWaits)
{
    InitDllApp(nullptr, FrameCaption);
    catchLogLines();
    // 100 ms in the receiver: if OutMessage did not wait, the worker would read m_finished while
    // it is still false.
    m_receiver.m_delay = std::chrono::milliseconds(100);

    int32_t result = 0;
    bool handledBeforeReturn = false;
    runOnWorker([&] {
        result = OutMessage("Kelvor Calculation is started!");
        handledBeforeReturn = m_receiver.m_finished.load();
    });

    EXPECT_EQ(result, 1);
    EXPECT_TRUE(handledBeforeReturn);
    const auto lines = m_receiver.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, 1u);
    EXPECT_EQ(lines[0].text, "Kelvor Calculation is started!");
    EXPECT_EQ(lines[0].size, lines[0].text.size() + 1);
    EXPECT_EQ(lines[0].wParam, m_registration.handle());
    EXPECT_TRUE(lines[0].onUiThread);

    // The handler saw the line first, on the sending thread.
    ASSERT_EQ(m_handlerLines.size(), 1u);
    EXPECT_EQ(m_handlerLines[0].text, "Kelvor Calculation is started!");
    EXPECT_FALSE(m_handlerLines[0].onUiThread);
    // With the counter starting at 0, the handler takes 0 and the frame 1.
    EXPECT_LT(m_handlerLines[0].order, lines[0].order);
}

TEST_F(SabrelBridge, FormattedAndStringLinesKeepTheirText)
{
    InitDllApp(nullptr, FrameCaption);

    EXPECT_EQ(_OutMessage1("Movie Frame = %d", 7), 1);
    // A null or empty format returns 0 and sends nothing, which is why only two lines arrive
    // below.
    EXPECT_EQ(_OutMessage1(nullptr), 0);
    EXPECT_EQ(_OutMessage1(""), 0);
    // The text holds "% c", which a formatting call would treat as a conversion; this overload has
    // to pass it through unchanged.
    OutMessage(std::string("Open Input Data File: /data/100% case.dat"));

    const auto lines = m_receiver.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Movie Frame = 7");
    EXPECT_EQ(lines[0].size, 16u);
    EXPECT_EQ(lines[1].text, "Open Input Data File: /data/100% case.dat");
}

TEST_F(SabrelBridge, LinesAreDroppedWithoutATargetWindow)
{
    catchLogLines();
    // No window has this caption; the handler still hears every line.
    InitDllApp(nullptr, "Kelvor2D (not shown)");
    // The result is 1 although no window got the line, so it does not tell whether the line was
    // delivered.
    EXPECT_EQ(OutMessage("first"), 1);

    // A frame that was found but is gone since.
    InitDllApp(nullptr, FrameCaption);
    // Unregistered before the widget is deleted. The target was looked up while the frame existed,
    // and later lines must cope with its absence.
    m_registration.reset();
    m_frame.reset();
    EXPECT_EQ(OutMessage("second"), 1);
    EXPECT_EQ(_OutMessage1("third %s", "line"), 1);

    EXPECT_TRUE(m_receiver.lines().empty());
    ASSERT_EQ(m_handlerLines.size(), 3u);
    EXPECT_EQ(m_handlerLines[2].text, "third line");
}

TEST_F(SabrelBridge, AQuietErrorIsLoggedAndKeptButNotShown)
{
    InitDllApp(nullptr, FrameCaption);

    // The logged line gets the prefix "Error: ", while the kept message stays the bare text.
    SetErrorMsg("abc", false);

    const auto lines = m_receiver.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Error: abc");
    EXPECT_EQ(m_prompts.count(), 0u);
    EXPECT_EQ(GetLastErrorMsg(), "abc");
}

TEST_F(SabrelBridge, AShownErrorOpensATopMostErrorBox)
{
    // The answer has to be queued before the call, because the box is answered while SetErrorMsg
    // is still running.
    m_prompts.enqueue(PromptAnswer::button(IDOK));

    SetErrorMsg("Gridding failed: fewer than three points", true);

    ASSERT_EQ(m_prompts.count(), 1u);
    const auto box = m_prompts.last();
    EXPECT_EQ(box.request.kind, PromptKind::MessageBox);
    EXPECT_EQ(box.request.caption, "Error");
    EXPECT_EQ(box.request.text, "Gridding failed: fewer than three points");
    EXPECT_EQ(box.request.flags, MB_OK | MB_ICONERROR | MB_TOPMOST);
    EXPECT_EQ(box.request.owner, nullptr);

    // With an owner window and the box's own answer passed back.
    m_prompts.enqueue(PromptAnswer::button(IDCANCEL));
    // Shows the message kept by the earlier SetErrorMsg. IDCANCEL differs from the first answer,
    // so a fixed result of IDOK would fail.
    EXPECT_EQ(ShowLastError(m_registration.handle()), IDCANCEL);
    EXPECT_EQ(m_prompts.last().request.owner, m_frame.get());
    EXPECT_EQ(m_prompts.last().request.text, "Gridding failed: fewer than three points");
}

TEST_F(SabrelBridge, AnErrorBoxAskedForByAWorkerIsShownOnTheUiThread)
{
    // Kept without a box, so the single prompt counted below can only come from ShowLastError.
    SetErrorMsg("Equation solving failed", false);
    m_prompts.enqueue(PromptAnswer::button(IDOK));

    int32_t result = 0;
    runOnWorker([&] { result = ShowLastError(); });

    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(m_prompts.count(), 1u);
    EXPECT_TRUE(m_prompts.last().onUiThread);
    EXPECT_EQ(m_prompts.last().request.caption, "Error");
}

TEST_F(SabrelBridge, EnginePumpsProcessOnlyTheCallingThreadsEvents)
{
    struct Pump {
        const char* name;
        std::function<void()> call;
    };
    const int32_t tick = 40;
    const Pump pumps[] = {
        {"WindowMessageIn", [] { WindowMessageIn(); }},
        {"SetKelvorMessage", [&] { SetKelvorMessage(&tick); }},
    };
    for (const Pump& pump : pumps) {
        bool uiEventRan = false;
        std::atomic<bool> workerEventRan{false};
        // Queued for the UI thread before the engine starts, so it is pending during the whole
        // pump call.
        QMetaObject::invokeMethod(qApp, [&] { uiEventRan = true; }, Qt::QueuedConnection);

        // A QThread has its own event loop, like the engine thread's; joined without serving the UI's.
        std::unique_ptr<QThread> engine(QThread::create([&] {
            // Created inside the thread so that it belongs to it; the queued call then lands in
            // that thread's own event queue.
            QObject onEngineThread;
            QMetaObject::invokeMethod(&onEngineThread, [&] { workerEventRan = true; }, Qt::QueuedConnection);
            pump.call();
        }));
        engine->start();
        engine->wait();

        EXPECT_TRUE(workerEventRan.load()) << pump.name;
        EXPECT_FALSE(uiEventRan) << pump.name;
        // Delivers the waiting call, which proves that it was pending rather than lost, and does
        // so before the local flag it refers to goes out of scope.
        QCoreApplication::processEvents();
        EXPECT_TRUE(uiEventRan) << pump.name;
    }
    // The 40 posted by the second pump is still there, and taking it empties the slot again.
    EXPECT_EQ(GetKelvorMessage(), 40);
}

} // namespace

TEST_F(SabrelBridge, WorkHandedToTheHostRunsOnTheUiThreadWhileTheEngineWaits)
{
    struct Probe {
        bool onUiThread = false;
        int value = 0; // written by the work, read by the worker after the call: no lock needed
    } probe;
    bool seenByWorker = false;
    runOnWorker([&] {
        SabrelRunOnHostThread(
            [](void* context) {
                auto* p = static_cast<Probe*>(context);
                p->onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                p->value = 42;
            },
            &probe);
        // Had the call returned before the work ran, value would still be 0 and this would stay
        // false.
        seenByWorker = probe.value == 42;
    });
    EXPECT_TRUE(probe.onUiThread);
    EXPECT_TRUE(seenByWorker);
    SabrelRunOnHostThread(nullptr, nullptr); // ignored
}
