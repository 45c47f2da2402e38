// SPDX-License-Identifier: GPL-3.0-or-later
// The engine thread of one run: calls the engine entry with a display window's header and arrays and
// announces the end of the run.
#pragma once

#include "records/ResultArrays.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <string>

namespace k2d::engine {

// The box at the end of every run: "Kelvor2D process is terminated!", followed by the engine's reason
// when the run ended on an error.
std::string terminatedText(const std::string& reason);

class TKelvorThread : public QThread {
    Q_OBJECT
public:
    // Holds the engine arguments of `arrays` (shared, so that they outlive a window destroyed while the
    // engine still writes them). A null entry ends the run at once. Nothing runs before launch().
    TKelvorThread(records::KelvorEntry entry, std::shared_ptr<records::ResultArrays> arrays,
                  QObject* parent = nullptr);
    // Waits for the thread if it still runs; destroy it only after finished() or from a thread that
    // the worker is not waiting for.
    ~TKelvorThread() override;

    // Sets Running and starts the worker; connect the two signals first.
    void launch();
    // True from launch() until the engine call has returned.
    bool Running() const { return m_running.load(std::memory_order_acquire); }

signals:
    // Emitted on the worker when the engine is about to be called (the window shows the busy cursor).
    void calculationStarted();
    // Emitted on the worker after the end of the run was announced (the window restores its cursor
    // and updates its commands); connect queued.
    void calculationEnded();

protected:
    void run() override;

private:
    records::KelvorEntry m_entry;
    std::shared_ptr<records::ResultArrays> m_arrays;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_bodyDone{false};
    bool m_started = false; // UI thread only
};

} // namespace k2d::engine
