// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/session/MoviePlayback.h"

#include "movie/MovieThread.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace k2d::display {

namespace {

// Bits of the thread's button snapshot.
constexpr unsigned kMoviePauseDown = 1;
// Each state has its own bit, so all four fit into one value that is written and read as a whole.
constexpr unsigned kMovieRunDown = 2;
constexpr unsigned kMoviePreviousRequested = 4;
constexpr unsigned kMovieNextRequested = 8;

void setChecked(QAction* item, bool checked)
{
    // The request items are optional, so a missing one is skipped.
    if (item)
        item->setChecked(checked);
}

} // namespace

MoviePlayback::MoviePlayback(RunController& run, RunButtons& buttons, records::ResultArrays& arrays,
                             plot::EmissionHistory& history, MovieView& view, QObject* parent)
    : QObject(parent), m_run(run), m_frame(buttons), m_arrays(arrays), m_history(history), m_view(view)
{
    m_buttonTimer = new QTimer(this);
    // The movie thread reads a stored snapshot instead of the widgets; this timer renews it every
    // 20 ms from the thread that owns them.
    m_buttonTimer->setInterval(20);
    connect(m_buttonTimer, &QTimer::timeout, this, &MoviePlayback::refreshButtons);
}

// The thread keeps a reference to this object as its host, so it must have ended before the
// members go.
MoviePlayback::~MoviePlayback() { release(); }

void MoviePlayback::setFrameInterval(int intervalMs)
{
    // Negative input becomes 0, because a negative m_frameInterval means that no interval was set
    // and frameInterval() falls back to the stored movie speed. A current thread gets the new
    // value as well.
    m_frameInterval = std::max(intervalMs, 0);
    if (m_thread)
        m_thread->setIntervalMs(m_frameInterval);
}

int MoviePlayback::frameInterval() const { return m_frameInterval >= 0 ? m_frameInterval : movie::kMovieSpeed.read(); }

void MoviePlayback::start(const std::string& path, int version)
{
    // Ends any earlier movie first. That may raise MovieStopRequest, so the flag is cleared
    // afterwards; in the other order the new movie could start with a stop already requested.
    release();
    m_run.MovieStopRequest = false;
    movie::MovieHost& host = *this;
    m_thread = std::make_unique<movie::TMovieThread>(host, path, version, frameInterval(), m_arrays.capacities());
    // The snapshot is filled before the thread starts, since the timer's first tick comes only 20
    // ms later.
    refreshButtons();
    m_buttonTimer->start();
    m_thread->start();
}

void MoviePlayback::release()
{
    // With no thread there is nothing to do, so start() and the destructor can call this at any
    // time.
    if (!m_thread)
        return;
    // No button refresh while the thread is let go: the frame may be closing around the window.
    m_buttonTimer->stop();
    // A thread that has already finished needs neither the stop request nor the waiting loop.
    if (!m_thread->isFinished()) {
        m_run.MovieStopRequest = true;
        // The thread waits for this thread at every frame, so keep serving it (without the user's
        // input) until it has ended.
        while (!m_thread->wait(QDeadlineTimer(2)))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Destroyed only after the thread has ended; the loop above does not leave earlier.
    m_thread.reset();
    m_buttonTimer->stop();
}

void MoviePlayback::setRequestItems(QAction* previous, QAction* next)
{
    m_previous = previous;
    m_next = next;
    // Publishes the marks of the new items at once, or drops the old request bits if the items are
    // null.
    refreshButtons();
}

void MoviePlayback::refreshButtons()
{
    // The bits are gathered in a local and stored once, so the reader does not see a half-built
    // state. Pause down together with a request for the previous frame gives 1 + 4 = 5.
    unsigned bits = 0;
    if (m_frame.isDown(RunButton::Pause))
        bits |= kMoviePauseDown;
    if (m_frame.isDown(RunButton::Run))
        bits |= kMovieRunDown;
    if (m_previous && m_previous->isChecked())
        bits |= kMoviePreviousRequested;
    if (m_next && m_next->isChecked())
        bits |= kMovieNextRequested;
    m_buttons.store(bits, std::memory_order_release);
}

// Read straight from the flag and not from the snapshot, so a stop does not wait for the next
// timer tick.
bool MoviePlayback::stopRequested() const { return m_run.MovieStopRequest.load(); }

movie::MovieButtons MoviePlayback::buttons() const
{
    // One load serves all four results, so they belong to the same moment. The acquire pairs with
    // the release store in refreshButtons().
    const unsigned bits = m_buttons.load(std::memory_order_acquire);
    return {(bits & kMoviePauseDown) != 0, (bits & kMovieRunDown) != 0, (bits & kMoviePreviousRequested) != 0,
            (bits & kMovieNextRequested) != 0};
}

records::ResultArrays& MoviePlayback::movieArrays() { return m_arrays; }

void MoviePlayback::moviePlaybackStarted(const std::string& fileName)
{
    m_view.setPlotTitle(fileName);
    m_run.MovieMode = true;
    m_run.updateCommandState();
    m_view.showModelBoundary();
    m_run.setMoviePlaying(true);
    m_frame.setEnabled(RunButton::Run, false);
    m_frame.setEnabled(RunButton::Pause, true);
    m_frame.setEnabled(RunButton::Stop, true);
    // Pause and Stop are raised so that a press left from before does not hold or end the new
    // movie. The frame step buttons start disabled and are switched later through
    // setPreviousFrameEnabled() and setNextFrameEnabled().
    m_frame.setDown(RunButton::Pause, false);
    m_frame.setDown(RunButton::Stop, false);
    m_frame.setPreviousFrameEnabled(false);
    m_frame.setNextFrameEnabled(false);
    // Last, so that the snapshot shows the raised Pause without waiting for the timer.
    refreshButtons();
}

void MoviePlayback::moviePlaybackEnded()
{
    // Cleared here too, so a stop that ended this movie does not stay set. The thread object and
    // the button timer remain until release().
    m_run.MovieStopRequest = false;
    m_run.MovieMode = false;
    m_run.setMoviePlaying(false);
    // Requests and a pressed Stop belong to this movie; a later run or movie starts without them.
    setChecked(m_previous, false);
    setChecked(m_next, false);
    m_frame.setDown(RunButton::Stop, false);
    m_frame.setDown(RunButton::Pause, false);
    // The reverse of the start: Run is available again, Pause and Stop are not.
    m_frame.setEnabled(RunButton::Run, true);
    m_frame.setEnabled(RunButton::Pause, false);
    m_frame.setEnabled(RunButton::Stop, false);
    m_run.updateCommandState();
    refreshButtons();
}

void MoviePlayback::clearEmissionHistory() { m_history.clear(); }

void MoviePlayback::appendEmissions(const KELVOR2D_AE* records, int32_t count) { m_history.append(records, count); }

void MoviePlayback::removeLastEmissions(std::size_t count) { m_history.removeLast(count); }

void MoviePlayback::movieFrameLoaded() { m_view.frameLoaded(); }

void MoviePlayback::layoutAndRepaintNow() { m_view.layoutAndRepaintNow(); }

void MoviePlayback::setMoviePlotTitle(const std::string& title) { m_view.setPlotTitle(title); }

void MoviePlayback::movieLog(const std::string& line) { m_view.log(line); }

void MoviePlayback::movieFileDamaged(const std::string& message) { m_view.reportMovieDamage(message); }

void MoviePlayback::recomputeMovieRanges(bool copyToModelWindow) { m_view.recomputeDataRanges(copyToModelWindow); }

void MoviePlayback::followRunToPause()
{
    // Run is enabled exactly while Pause is down, so during a movie it serves only to leave a
    // pause.
    m_frame.setEnabled(RunButton::Run, m_frame.isDown(RunButton::Pause));
    refreshButtons();
}

void MoviePlayback::setPreviousFrameEnabled(bool enabled) { m_frame.setPreviousFrameEnabled(enabled); }

void MoviePlayback::setNextFrameEnabled(bool enabled) { m_frame.setNextFrameEnabled(enabled); }

void MoviePlayback::forwardToPause() { m_view.pause(); }

void MoviePlayback::clearPreviousRequest()
{
    // The request is the item's check mark. The snapshot is renewed at once, because until the
    // next tick the thread would still see the old bit and could take one request for two.
    setChecked(m_previous, false);
    refreshButtons();
}

void MoviePlayback::clearNextRequest()
{
    // As for the previous frame: with Pause down the snapshot goes from 9 to 1 here, and not up to
    // 20 ms later.
    setChecked(m_next, false);
    refreshButtons();
}

} // namespace k2d::display
