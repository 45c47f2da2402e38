// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/session/RunSession.h"

#include "display/session/RunFiles.h"
#include "records/EngineCodes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace k2d::display {

// Joins the parts of one window's session: the result arrays, the engine link, the engine thread,
// the run controller and the movie playback. User commands go in through run, pause and stop to
// the controller. What the controller and the playback want shown comes back through the view
// methods, which mostly emit signals or call the prompts. A timer drives the controller's poll
// four times a second until stopPolling.
RunSession::RunSession(RunButtons& buttons, ProgressDisplay& progress, SessionPrompts& prompts,
                       records::KelvorEntry entry, QObject* parent)
    : QObject(parent),
      m_buttons(buttons),
      m_prompts(prompts),
      m_entry(entry),
      m_capacities(records::ResultCapacities::fromSettings()),
      m_arrays(std::make_shared<records::ResultArrays>(m_capacities)),
      m_run(*this, buttons, progress, m_link, *m_arrays, m_emissionHistory)
{
    MovieView& movieView = *this;
    m_movie = std::make_unique<MoviePlayback>(m_run, m_buttons, *m_arrays, m_emissionHistory, movieView);

    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(250);
    connect(m_pollTimer, &QTimer::timeout, this, &RunSession::poll);
    m_pollTimer->start();
}

RunSession::~RunSession()
{
    // Polling ends first, because releasing the movie can serve queued work while it waits, and no
    // poll should run in a half-closed session.
    stopPolling();
    close();
}

void RunSession::stopPolling() { m_pollTimer->stop(); }

void RunSession::close()
{
    m_movie->release();
    releaseRunThread();
}

std::vector<std::string> RunSession::openFiles() const
{
    std::vector<std::string> files;
    if (!m_inputPath.empty()) {
        files.push_back(m_inputPath);
        // startRun handed this same derived path to the engine as the movie file, so it counts as
        // open along with the input file.
        files.push_back(withExtension(m_inputPath, ".mvi"));
    }
    if (!m_moviePath.empty())
        files.push_back(m_moviePath);
    return files;
}

void RunSession::allocateArrays() { m_arrays->allocate(m_capacities); }

void RunSession::clearRecords()
{
    m_emissionHistory.clear();
    KELVOR2DRUNHEADER& header = m_arrays->header;
    // Just the counts are reset. Code that goes by them finds no records, although the arrays keep
    // their old contents.
    header.ElementCount = 0;
    header.StressCount1 = 0;
    header.StressCount2 = 0;
    header.JointCount = 0;
    header.ConductivityCount = 0;
    header.RunTitle[0] = '\0';
}

void RunSession::startRun(const std::string& path)
{
    m_inputPath = path;
    log("Open Input Data File: " + path);
    // The paths and then the start command must be in place before m_run.start launches the
    // thread, which works from them.
    m_link.setTexts(path, withExtension(path, ".mvi"));
    m_run.sendCommand(records::CommandStart);
    // resultArrived treats the first two sets of a run specially, so the count must be back at 0
    // before any result comes in.
    m_run.UpdateCount = 0;
    // Set before processEvents, which may deliver waiting clicks; by then Run is already disabled.
    m_buttons.releaseAll();
    m_buttons.setEnabled(RunButton::Run, false);
    m_buttons.setEnabled(RunButton::Pause, true);
    m_buttons.setEnabled(RunButton::Stop, true);
    QCoreApplication::processEvents();
    discardFields();
    m_run.start();
    log("Run Simulation on the model file: " + fileNameOf(path));
    waitWithoutInput(500);
    m_run.setProgressStatusChecked(true);
    QCoreApplication::processEvents();
    // Events handled just before may have ended the run or pressed Pause, so the dialog's
    // visibility is decided once more.
    m_run.updateProgressVisibility();
}

void RunSession::setMovieFile(const std::string& path, int version)
{
    m_moviePath = path;
    m_movieVersion = version;
    log("Open Movie File: " + path);
}

void RunSession::playMovie() { m_movie->start(m_moviePath, m_movieVersion); }

void RunSession::saveRun(const std::string& path)
{
    m_link.setTexts(path, "");
    m_run.sendCommand(records::CommandSaveRun);
}

void RunSession::run()
{
    m_run.Run3Click();
    // The movie thread reads a copy of the buttons. Refreshing it here passes the click on at once
    // instead of at the next timer tick.
    m_movie->refreshButtons();
}

void RunSession::pause()
{
    m_run.Pause1Click();
    m_movie->refreshButtons();
}

void RunSession::stop()
{
    m_run.Stop1Click();
    m_movie->refreshButtons();
}

void RunSession::releaseRunThread()
{
    if (!m_runThread)
        return;
    // From here the session no longer owns the thread, which has to delete itself or be deleted
    // below.
    engine::TKelvorThread* thread = m_runThread.release();
    QObject::disconnect(thread, nullptr, this, nullptr);
    // A thread still announcing the end of its run waits for the UI thread; never block on it here.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Checked after the connect, so no end is missed: a thread that finished earlier sends no
    // further signal and is deleted here, while one that finishes later is deleted through the
    // signal.
    if (thread->isFinished())
        delete thread;
}

// Slots run inside this nested loop, so callers must expect changed state on return; a run may
// even have ended.
void RunSession::waitWithoutInput(int milliseconds)
{
    // Timers, queued calls and the engine's log lines go on; the user's clicks and keys wait.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// RunView

bool RunSession::runActive() const { return m_runThread && m_runThread->Running(); }

bool RunSession::movieThreadExists() const { return m_movie->threadExists(); }

// A movie thread counts as activity until it is released, even when its movie is over. Pause or
// Stop held down makes the results count as at rest during a run or movie.
bool RunSession::resultsAtRest() const
{
    return !(runActive() || movieThreadExists()) || m_buttons.isDown(RunButton::Pause) ||
           m_buttons.isDown(RunButton::Stop);
}

void RunSession::startRunThread()
{
    if (runActive())
        return;
    // Assigning over the old pointer would delete a thread that may still be announcing its end,
    // so it is handed off first.
    releaseRunThread();
    m_runThread = std::make_unique<engine::TKelvorThread>(m_entry, m_arrays);
    // Connected before launch so that the start signal cannot be missed, and queued so that the
    // slots run on the session's thread rather than the engine's.
    connect(m_runThread.get(), &engine::TKelvorThread::calculationStarted, this,
            [this] { emit calculationStarted(); }, Qt::QueuedConnection);
    connect(m_runThread.get(), &engine::TKelvorThread::calculationEnded, this,
            [this] {
                emit calculationEnded();
                m_run.runEnded();
            },
            Qt::QueuedConnection);
    m_runThread->launch();
}

void RunSession::openFile() { emit openFileRequested(); }

void RunSession::commandsChanged() { emit runStateChanged(); }

void RunSession::log(const std::string& line) { emit logLine(line); }

void RunSession::showMessage(const std::string& text) { m_prompts.showMessage(text); }

void RunSession::withdrawMessage(const std::string& text) { m_prompts.withdrawMessage(text); }

bool RunSession::askYesNo(const std::string& text, const std::string& caption)
{
    return m_prompts.askYesNo(text, caption);
}

CycleAnswer RunSession::askCycles(int number) { return m_prompts.askCycles(number); }

void RunSession::setPlotTitle(const std::string& title)
{
    m_plotTitle = title;
    emit plotTitleChanged(title);
}

void RunSession::discardFields() { emit resultsReplaced(); }

void RunSession::recomputeDataRanges(bool copyToModelWindow) { emit rangesChanged(copyToModelWindow); }

void RunSession::stampLegendDate() { emit legendDateDue(); }

void RunSession::showStep() { emit stepArrived(); }

// MovieView

void RunSession::showModelBoundary() { emit moviePlaybackBegan(); }

void RunSession::frameLoaded() { emit movieFrameLoaded(); }

// The playback counts on painting being done on return, so the receiving slot needs a direct
// connection; a queued one would paint later.
void RunSession::layoutAndRepaintNow() { emit movieFrameReady(); }

void RunSession::reportMovieDamage(const std::string& text)
{
    // Logged first, so the line is already there while the message box is open.
    log("Error: " + text);
    m_prompts.showMessage(text);
}

} // namespace k2d::display
