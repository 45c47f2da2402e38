// SPDX-License-Identifier: GPL-3.0-or-later
// Run, pause, continue and stop of a display window's calculation, the 250 ms poll of the engine's
// events, the command state and the progress dialog. Plain logic on the UI thread; the window, the
// frame's run buttons and progress dialog and the bridge are reached through interfaces.
#pragma once

#include "plot/EmissionHistory.h"
#include "engine/EngineLink.h"
#include "display/session/ProgressDisplay.h"
#include "display/session/RunButtons.h"
#include "display/session/RunCommandState.h"
#include "display/session/RunView.h"
#include "records/ResultArrays.h"

#include <atomic>
#include <optional>
#include <string>

namespace k2d::display {

class RunController {
public:
    // Values shared by every display window of the process.
    struct Shared {
        std::optional<int> cycleChoice; // last number of the cycle dialog; set from CycleLimit on first use
        int simulating = 0;             // "Simulating" bar, 0..99
        int plotting = 0;               // "Plotting" bar, 0..99
    };
    static Shared& shared();

    enum class CloseAnswer {
        Close,     // nothing runs: the window may close
        Stay,      // the user wants to keep it
        EndProgram // the user agreed to end the program at once
    };

    RunController(RunView& view, RunButtons& buttons, ProgressDisplay& progress, engine::EngineLink& link,
                  records::ResultArrays& arrays, plot::EmissionHistory& history);

    // Result updates since the current run was started.
    int UpdateCount = 0;
    // The window shows a movie; run commands are ignored then. Written by the movie thread too.
    std::atomic<bool> MovieMode{false};
    // Set by Stop to end movie playback; read by the movie thread.
    std::atomic<bool> MovieStopRequest{false};

    const RunCommandState& commands() const { return m_commands; }
    bool runActive() const { return m_view.runActive(); }

    // Starts the run whose files and command 5 are in the mailbox: capacity cells, engine thread,
    // run buttons.
    void start();
    void sendCommand(int32_t code) { m_link.sendCommand(code); }

    // "&Run": without a run opens a file; with one asks for cycles and continues (command 14).
    void Run3Click();
    // "&Pause" after the frame's Pause button changed: down pauses (command 1), up continues as "&Run".
    void Pause1Click();
    // "&Stop": asks, then sends command 2; without a run stops a movie.
    void Stop1Click();
    // The engine call has returned (the thread's end, on the UI thread): the run buttons come up,
    // "&Pause" is unchecked and the commands are those of a window without a run.
    void runEnded();
    // Toggles "Progress Status" and shows or closes the progress dialog.
    void ProgressStatus1Click();
    // Checks "Progress Status" without toggling it (a run was just opened).
    void setProgressStatusChecked(bool checked);

    // One poll of the engine's events (the window's 250 ms timer).
    void poll();
    // Enables the run, loading and open commands for the current run and movie state.
    void updateCommandState();
    // Shows the progress dialog exactly when "Progress Status" is checked, a run is active and the
    // Pause button is up; closes it otherwise.
    void updateProgressVisibility();

    // The close query: asks when a run or a movie is active.
    CloseAnswer closeQuery();

    // Movie playback: while a movie plays "&Pause" and "&Stop" are enabled; once it ends "&Stop" is
    // disabled and "&Pause" unchecked.
    void setMoviePlaying(bool playing);

private:
    // "&Run" from the cycle dialog on (also Pause released while running).
    void continueRun();
    void resultArrived();
    void hideProgressDialog();
    void setPauseChecked(bool checked);
    void setRunEnabled(bool enabled);

    RunView& m_view;
    RunButtons& m_buttons;
    ProgressDisplay& m_progress;
    engine::EngineLink& m_link;
    records::ResultArrays& m_arrays;
    plot::EmissionHistory& m_history;
    RunCommandState m_commands;
};

// The plot title of a new result set: the run title with a terminating zero forced at its last byte,
// without blanks and control characters at either end.
std::string plotTitleFromRun(KELVOR2DRUNHEADER& header);

} // namespace k2d::display
