// SPDX-License-Identifier: GPL-3.0-or-later
// The document of a display window: the result arrays and the emission history, the engine link, the run
// controller and the engine thread of a run, the movie playback, and the paths of what is open. No widget:
// a window observes it through its signals and answers its questions (boxes, the cycle dialog) through
// SessionPrompts; tests drive it without a window.
#pragma once

#include "display/session/MoviePlayback.h"
#include "display/session/ProgressDisplay.h"
#include "display/session/RunButtons.h"
#include "display/session/RunController.h"
#include "display/session/RunView.h"
#include "display/session/SessionPrompts.h"
#include "engine/KelvorThread.h"
#include "engine/SabrelEngineLink.h"
#include "plot/EmissionHistory.h"
#include "records/ResultArrays.h"
#include "records/ResultCapacities.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QTimer;

namespace k2d::display {

class RunSession : public QObject, private RunView, private MovieView {
    Q_OBJECT
public:
    // `buttons`, `progress` and `prompts` must outlive the session. `entry` is the engine a run calls
    // (none: a run ends at once). The array limits come from the settings. Polls the engine every 250 ms.
    RunSession(RunButtons& buttons, ProgressDisplay& progress, SessionPrompts& prompts,
               records::KelvorEntry entry = nullptr, QObject* parent = nullptr);
    // Ends a movie and lets go of the engine thread (see close()).
    ~RunSession() override;

    records::ResultArrays& arrays() { return *m_arrays; }
    const records::ResultArrays& arrays() const { return *m_arrays; }
    // Shared with the engine thread, which may outlive the session while the engine still writes them.
    const std::shared_ptr<records::ResultArrays>& sharedArrays() const { return m_arrays; }
    plot::EmissionHistory& emissionHistory() { return m_emissionHistory; }
    const plot::EmissionHistory& emissionHistory() const { return m_emissionHistory; }
    engine::EngineLink& link() { return m_link; }
    RunController& runController() { return m_run; }
    const RunController& runController() const { return m_run; }
    MoviePlayback& moviePlayback() { return *m_movie; }
    const MoviePlayback& moviePlayback() const { return *m_movie; }
    // The engine thread of the current or last run, or null.
    const engine::TKelvorThread* runThread() const { return m_runThread.get(); }
    // The thread of the current or last movie, or null.
    const movie::TMovieThread* movieThread() const { return m_movie->thread(); }

    // A run is active: the engine call of its thread has not returned.
    bool runActive() const override;
    // A movie thread object exists (running or not).
    bool movieThreadExists() const override;
    // Nothing writes the arrays now: no run or movie thread, or it is paused or stopped (the engine or
    // the movie thread writes them otherwise).
    bool resultsAtRest() const;

    void setEngineEntry(records::KelvorEntry entry) { m_entry = entry; }
    // The window's checkable frame request items (see MoviePlayback::setRequestItems).
    void setFrameRequestItems(QAction* previous, QAction* next) { m_movie->setRequestItems(previous, next); }

    // What is open: the model or saved run of the last run, the movie of the last movie, its version, and
    // the plot title (the run's title, the movie's name or the one the plot setup gave).
    const std::string& inputFilePath() const { return m_inputPath; }
    const std::string& movieFilePath() const { return m_moviePath; }
    int movieVersion() const { return m_movieVersion; }
    const std::string& plotTitle() const { return m_plotTitle; }
    void setPlotTitle(const std::string& title) override;
    // The files an output may not be written over: the model or saved run, its movie, the movie on show.
    std::vector<std::string> openFiles() const;

    // A file is about to be opened: a movie playing now has ended (its thread hands frames to the arrays),
    // then the arrays are allocated anew with the session's limits.
    void releaseMovie() { m_movie->release(); }
    void allocateArrays();
    // Nothing of the last file stays: no records, no run title, an empty emission history.
    void clearRecords();
    // Runs the model or saved run `path`, writing its movie beside it: engine thread, run buttons, then the
    // progress dialog once the engine has had a moment to start.
    void startRun(const std::string& path);
    // `path` (movie `version`) is the file on show; playMovie() then plays it.
    void setMovieFile(const std::string& path, int version);
    void playMovie();
    // Asks the engine of the active run to save it to `path` (it writes it in its own time).
    void saveRun(const std::string& path);

    // The run commands, with the movie's snapshot of the buttons brought up to date.
    void run();
    void pause() override;
    void stop();
    // The frame request items or the buttons changed: the movie's snapshot follows.
    void refreshMovieButtons() { m_movie->refreshButtons(); }
    // One poll of the engine (the 250 ms timer calls it).
    void poll() { m_run.poll(); }
    // No more polls: the observer is going.
    void stopPolling();

    // Ends a movie (serving its last requests) and lets go of the engine thread object: deleted now when it
    // has finished, else once it finishes. The engine of a run still active keeps its arrays.
    void close();

signals:
    // The run commands' states changed (RunController::commands()).
    void runStateChanged();
    // A line for the message window.
    void logLine(const std::string& line);
    void plotTitleChanged(const std::string& title);
    // New records replace the ones on show: field grids made of the old ones are stale.
    void resultsReplaced();
    // The data ranges are to be taken from the arrays; the first sets of a run also fix the model window.
    void rangesChanged(bool copyToModelWindow);
    // The legend's date becomes now (a new result set is on show).
    void legendDateDue();
    // The arrays hold a step to show (a result set, or the state at a pause): lay out and repaint.
    void stepArrived();
    // "&Run" without a run: the window opens a file as "Data/Movie Files" does.
    void openFileRequested();
    // The engine thread calls the engine (busy cursor), and its call has returned.
    void calculationStarted();
    void calculationEnded();
    // A movie begins to play: its model boundary is always shown.
    void moviePlaybackBegan();
    // A movie frame was copied into the arrays (legend date, fields stale).
    void movieFrameLoaded();
    // Lay out and paint the movie frame before returning: the movie thread reads the next frame only after
    // this one is drawn (connect directly).
    void movieFrameReady();

private:
    // RunView
    void startRunThread() override;
    void openFile() override;
    void commandsChanged() override;
    void log(const std::string& line) override;
    void showMessage(const std::string& text) override;
    void withdrawMessage(const std::string& text) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    CycleAnswer askCycles(int number) override;
    void discardFields() override;
    void recomputeDataRanges(bool copyToModelWindow) override;
    void stampLegendDate() override;
    void showStep() override;

    // MovieView
    void showModelBoundary() override;
    void frameLoaded() override;
    void layoutAndRepaintNow() override;
    void reportMovieDamage(const std::string& text) override;

    void releaseRunThread();
    static void waitWithoutInput(int milliseconds);

    RunButtons& m_buttons;
    SessionPrompts& m_prompts;
    records::KelvorEntry m_entry = nullptr;
    records::ResultCapacities m_capacities;
    std::shared_ptr<records::ResultArrays> m_arrays;
    plot::EmissionHistory m_emissionHistory;
    engine::SabrelEngineLink m_link;
    RunController m_run;
    std::unique_ptr<engine::TKelvorThread> m_runThread;
    std::unique_ptr<MoviePlayback> m_movie;
    QTimer* m_pollTimer = nullptr;

    std::string m_inputPath;
    std::string m_moviePath;
    int m_movieVersion = 0;
    std::string m_plotTitle;
};

} // namespace k2d::display
