// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a display window's fields on a worker thread: the gridding and contour fields of a build input
// (a copy of everything the build reads), while the window goes on painting what it has. One build is
// current at a time; starting another, or cancelling, abandons the current one, whose thread finishes on
// its own (it stops at its next check) and is joined once it has. Nothing of an abandoned build reaches
// the window.
#pragma once

#include "plot/FieldDriver.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace k2d::display {

class FieldBuilder : public QObject {
    Q_OBJECT
public:
    explicit FieldBuilder(QObject* parent = nullptr);
    // Cancels every build and joins its thread (none waits for the UI thread, so this cannot hang).
    ~FieldBuilder() override;
    FieldBuilder(const FieldBuilder&) = delete;
    FieldBuilder& operator=(const FieldBuilder&) = delete;

    // Starts building `input`, abandoning the build in progress.
    void start(plot::FieldBuildInput input);
    // Abandons the build in progress (if any).
    void cancel();
    // A build is current: started, neither finished nor abandoned.
    bool busy() const { return m_current != nullptr; }

    // What the build said, in order, for the window to log once it is handed over.
    struct Line {
        bool error = false; // "Error: " lines of a failed computation
        std::string text;
    };
    struct Finished {
        plot::FieldBuildResult result;
        std::vector<Line> lines;
    };

signals:
    // The current build's status-bar text ("" clears it); queued from the worker.
    void progress(const QString& text);
    // The current build has finished; `finished` is its result and report, for the UI thread to install.
    void built(std::shared_ptr<k2d::display::FieldBuilder::Finished> finished);

    // Emitted by a worker, received on the UI thread (queued): a job's status text, and its end.
    void jobStatus(quintptr job, const QString& text);
    void jobEnd(quintptr job);

private:
    struct Job;
    void jobEnded(Job* job);

    std::vector<std::unique_ptr<Job>> m_jobs; // the current one and the abandoned ones not yet ended
    Job* m_current = nullptr;
};

} // namespace k2d::display
