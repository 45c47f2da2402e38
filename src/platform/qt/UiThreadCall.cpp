// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/UiThreadCall.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace k2d::platform {

namespace {

struct Task {
    const std::function<void()>* work = nullptr;
    bool finished = false;
    bool ran = false;
};

// The hand-over runs through our own locks; Qt's queue only carries a wake-up without data. That keeps
// the ordering visible to thread checkers, which cannot see into Qt's own synchronisation.
struct Handover {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<Task*> tasks;
    bool watchingApplication = false;

    void runPending()
    {
        for (;;) {
            Task* task = nullptr;
            {
                std::lock_guard lock(mutex);
                if (tasks.empty())
                    return;
                task = tasks.front();
                tasks.pop_front();
            }
            (*task->work)();
            std::lock_guard lock(mutex);
            task->ran = true;
            task->finished = true;
            finished.notify_all();
        }
    }

    // The application is going away: nobody will run what is still queued.
    void abandonPending()
    {
        std::lock_guard lock(mutex);
        for (Task* task : tasks)
            task->finished = true;
        tasks.clear();
        watchingApplication = false;
        finished.notify_all();
    }
};

Handover& handover()
{
    static Handover instance;
    return instance;
}

} // namespace

class UiThreadRelay : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void runPending() { handover().runPending(); }
};

namespace {

UiThreadRelay* relayOnUiThread(QCoreApplication* app)
{
    // Made on the UI thread as the application starts (below), so the UI thread never reads an object a
    // worker built behind Qt's back; a worker makes it only for an application that existed before this
    // library was loaded. Lives until the process ends.
    static std::mutex creation;
    static std::unique_ptr<UiThreadRelay> relay;
    std::lock_guard lock(creation);
    if (!relay) {
        relay = std::make_unique<UiThreadRelay>();
        relay->moveToThread(app->thread());
    }
    return relay.get();
}

void makeRelayAtStart()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        relayOnUiThread(app);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(makeRelayAtStart)

bool callOnUiThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (QThread::currentThread() == app->thread()) {
        work();
        return true;
    }

    UiThreadRelay* relay = relayOnUiThread(app);
    Handover& h = handover();
    Task task;
    task.work = &work;
    {
        std::lock_guard lock(h.mutex);
        if (!h.watchingApplication) {
            QObject::connect(app, &QObject::destroyed, [] { handover().abandonPending(); });
            h.watchingApplication = true;
        }
        h.tasks.push_back(&task);
    }
    QMetaObject::invokeMethod(relay, "runPending", Qt::QueuedConnection);
    std::unique_lock lock(h.mutex);
    h.finished.wait(lock, [&] { return task.finished; });
    return task.ran;
}

} // namespace k2d::platform

#include "UiThreadCall.moc"
