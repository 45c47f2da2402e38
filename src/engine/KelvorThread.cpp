// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/KelvorThread.h"

#include "bridge/Sabrel.h"
#include "platform/qt/Prompts.h"

#include <utility>

namespace k2d::engine {

std::string terminatedText(const std::string& reason)
{
    std::string text = "Kelvor2D process is terminated!";
    if (!reason.empty())
        text += "\n\nReason: " + reason;
    return text;
}

TKelvorThread::TKelvorThread(records::KelvorEntry entry, std::shared_ptr<records::ResultArrays> arrays,
                             QObject* parent)
    : QThread(parent), m_entry(entry), m_arrays(std::move(arrays))
{
}

TKelvorThread::~TKelvorThread()
{
    wait();
    // QThread's own end-of-thread signalling is not visible to race checkers; this load pairs with the
    // store at the end of run(), so everything the body did happens before the object goes away.
    if (m_started)
        while (!m_bodyDone.load(std::memory_order_acquire))
            yieldCurrentThread();
}

void TKelvorThread::launch()
{
    // Set before the worker exists, so that the window sees the run as active from this moment on.
    m_running.store(true, std::memory_order_release);
    m_started = true;
    start();
}

void TKelvorThread::run()
{
    m_running.store(true, std::memory_order_release);
    OutMessage("Kelvor Calculation is started!");
    emit calculationStarted();

    const uint64_t errorsBefore = SabrelErrorCount();
    if (m_entry && m_arrays)
        records::callEngine(m_entry, *m_arrays);

    m_running.store(false, std::memory_order_release);
    // Shown on the UI thread while this thread waits for it to be closed.
    platform::Prompts::messageBox(terminatedText(SabrelErrorCount() != errorsBefore ? GetLastErrorMsg() : std::string()),
                                  "Message", platform::MB_OK | platform::MB_TOPMOST, nullptr);

    OutMessage("Kelvor Calculation is Stopped!");
    emit calculationEnded();
    m_bodyDone.store(true, std::memory_order_release);
}

} // namespace k2d::engine
