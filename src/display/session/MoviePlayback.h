// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's movie glue: owns the movie thread, keeps the snapshot of the frame's buttons and
// the two frame requests that the thread reads, and answers the thread's requests on the UI thread.
#pragma once

#include "display/session/RunButtons.h"
#include "display/session/RunController.h"
#include "movie/MovieHost.h"
#include "plot/EmissionHistory.h"
#include "records/ResultArrays.h"
#include "records/ResultCapacities.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>

class QAction;
class QTimer;

namespace k2d::movie {
class TMovieThread;
}

namespace k2d::display {

// What playback needs of the window that shows the movie.
class MovieView {
public:
    virtual ~MovieView() = default;
    virtual void setPlotTitle(const std::string& title) = 0;
    // Playback begins: the boundary is always shown.
    virtual void showModelBoundary() = 0;
    // A frame was copied into the arrays: legend date now, fields discarded.
    virtual void frameLoaded() = 0;
    virtual void recomputeDataRanges(bool copyToModelWindow) = 0;
    // Lays out and repaints, returning once painting is done.
    virtual void layoutAndRepaintNow() = 0;
    virtual void log(const std::string& line) = 0;
    // The Pause command, as the window's "&Pause" acts.
    virtual void pause() = 0;
    // The movie is damaged (`text` names the file and the damage): logged and shown in a message box.
    virtual void reportMovieDamage(const std::string& text) = 0;
};

class MoviePlayback : public QObject, private movie::MovieHost {
public:
    // Everything given must outlive the playback.
    MoviePlayback(RunController& run, RunButtons& buttons, records::ResultArrays& arrays,
                  plot::EmissionHistory& history, MovieView& view, QObject* parent = nullptr);
    ~MoviePlayback() override;

    // Ends any earlier movie thread, then plays `path` (movie `version`) on a new one.
    void start(const std::string& path, int version);
    // Stops a thread that still runs and waits for its end while serving the queued work it waits for;
    // then deletes the thread object.
    void release();
    // The window's checkable "Go to Previous Frame" / "Go to Next Frame" items, which hold the pending frame
    // requests; they must outlive the playback. Without them (no window) nothing is ever requested.
    void setRequestItems(QAction* previous, QAction* next);
    // Copies the frame's Pause and Run buttons and the two request check marks for the thread.
    void refreshButtons();

    bool threadExists() const { return m_thread != nullptr; }
    // The frame interval of this window's movies (the plot setup's), also for the movie playing now;
    // until it is set, each movie takes the stored "Movie Paras" speed.
    void setFrameInterval(int intervalMs);
    int frameInterval() const;
    // The thread of the current or last movie, or null.
    const movie::TMovieThread* thread() const { return m_thread.get(); }

private:
    int m_frameInterval = -1; // -1: the stored speed
    // MovieHost
    bool stopRequested() const override;
    movie::MovieButtons buttons() const override;
    records::ResultArrays& movieArrays() override;
    void moviePlaybackStarted(const std::string& fileName) override;
    void moviePlaybackEnded() override;
    void clearEmissionHistory() override;
    void appendEmissions(const KELVOR2D_AE* records, int32_t count) override;
    void removeLastEmissions(std::size_t count) override;
    void movieFrameLoaded() override;
    void layoutAndRepaintNow() override;
    void setMoviePlotTitle(const std::string& title) override;
    void movieLog(const std::string& line) override;
    void movieFileDamaged(const std::string& message) override;
    void recomputeMovieRanges(bool copyToModelWindow) override;
    void followRunToPause() override;
    void setPreviousFrameEnabled(bool enabled) override;
    void setNextFrameEnabled(bool enabled) override;
    void forwardToPause() override;
    void clearPreviousRequest() override;
    void clearNextRequest() override;

    RunController& m_run;
    RunButtons& m_frame;
    records::ResultArrays& m_arrays;
    plot::EmissionHistory& m_history;
    MovieView& m_view;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    std::unique_ptr<movie::TMovieThread> m_thread;
    // The thread's view of the buttons and requests: bits of kMovie* in MoviePlayback.cpp.
    std::atomic<unsigned> m_buttons{0};
    // Keeps m_buttons current while a thread exists, whoever changes the buttons.
    QTimer* m_buttonTimer = nullptr;
};

} // namespace k2d::display
