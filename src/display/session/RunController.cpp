// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/session/RunController.h"

#include "records/EngineCodes.h"

#include <algorithm>

namespace k2d::display {

namespace {

// Turns a display window's Run, Pause and Stop clicks into engine commands, and the engine's
// events into button states, menu states and redraws. Requests leave through m_link. Answers come
// back through poll, which reads one event per call and passes result sets on to resultArrived.
// Menu states are kept in m_commands and tool buttons in m_buttons, and several decisions read the
// buttons back, so the order of the changes matters. A run can end while a dialog is open, which
// is why runActive is asked again after such calls.
constexpr const char* kNotRunning = "Kelvor is not running!";
constexpr const char* kPaused = "Kelvor2D simulation is paused.";

// Without the cast, a signed char above 127 would be negative and count as blank, so accented
// letters at either end of a title would be cut off.
bool blankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

RunController::Shared& RunController::shared()
{
    static Shared values;
    return values;
}

RunController::RunController(RunView& view, RunButtons& buttons, ProgressDisplay& progress, engine::EngineLink& link,
                             records::ResultArrays& arrays, plot::EmissionHistory& history)
    : m_view(view), m_buttons(buttons), m_progress(progress), m_link(link), m_arrays(arrays), m_history(history)
{
}

void RunController::start()
{
    // The cells are filled before the thread starts, because the engine thread works on these same
    // arrays.
    m_arrays.setCapacityCells();
    m_view.startRunThread();
    m_buttons.releaseAll();
    m_buttons.setEnabled(RunButton::Run, false);
    m_buttons.setEnabled(RunButton::Pause, true);
    m_buttons.setEnabled(RunButton::Stop, true);
}

void RunController::Run3Click()
{
    if (MovieMode)
        return;
    if (!runActive()) {
        m_view.openFile();
        return;
    }
    continueRun();
}

void RunController::continueRun()
{
    Shared& values = shared();
    if (!values.cycleChoice)
        values.cycleChoice = m_arrays.header.CycleLimit;
    const CycleAnswer answer = m_view.askCycles(*values.cycleChoice);
    // A negative answer counts as 0: an entry of -5 is remembered and sent as 0 cycles.
    const int cycles = std::max(0, answer.number);
    // Kept even when cancelled, so the dialog offers the same number next time.
    values.cycleChoice = cycles;
    if (!runActive()) {
        // The run ended while the dialog was open: there is nothing left to continue.
        runEnded();
        return;
    }

    if (answer.confirmed) {
        m_view.log("Calculation is restarted!");
        // The engine reads the field once it has fetched the command, so write it first.
        m_arrays.header.CycleLimit = cycles;
        m_link.sendCommand(records::CommandRestart);
        m_buttons.releaseAll();
        m_buttons.setEnabled(RunButton::Run, false);
        m_buttons.setEnabled(RunButton::Pause, true);
        m_buttons.setEnabled(RunButton::Stop, true);
    } else {
        // The run is still paused after a cancel, so Pause goes down again. Pause1Click reads this
        // button afterwards to decide whether Run is enabled.
        m_buttons.setDown(RunButton::Pause, true);
    }
    // Has to follow the button changes, since it reads Pause. After a confirmed restart Pause is
    // up and a checked "Progress Status" brings the dialog back; after a cancel it stays closed.
    updateProgressVisibility();
}

void RunController::Pause1Click()
{
    setPauseChecked(!m_commands.pauseChecked);
    if (MovieMode)
        return;
    if (!runActive()) {
        m_view.showMessage(kNotRunning);
        m_view.log(kNotRunning);
        return;
    }
    // The button's position chooses the direction, not the check mark toggled above, so the caller
    // must have changed the button before calling.
    if (m_buttons.isDown(RunButton::Pause)) {
        m_link.sendCommand(records::CommandPause);
        // An engine that has done its cycles returns without reading the request: nothing is paused then.
        if (runActive()) {
            m_view.log(kPaused);
            m_view.showMessage(kPaused);
        }
    } else {
        continueRun();
    }
    if (!runActive()) {
        // The run ended before the engine answered, or while the box or the cycle dialog was open.
        runEnded();
        return;
    }
    // Read afresh, because continueRun presses Pause again when its dialog is cancelled.
    // Cancelled: Run is enabled and up. Confirmed: Run is disabled and shown pressed.
    const bool paused = m_buttons.isDown(RunButton::Pause);
    setRunEnabled(paused);
    m_buttons.setDown(RunButton::Run, !paused);
}

void RunController::Stop1Click()
{
    m_view.log("Stop is activated!");
    if (runActive()) {
        if (m_view.askYesNo("Do you really want to stop the calculation?", "Run Kelvor2D")) {
            m_view.log("Kelvor2D calculation is going to be stopped!");
            // Just the request goes out here. The buttons come up in runEnded, once the engine
            // call has returned.
            m_link.sendCommand(records::CommandStop);
        } else {
            // Pressing Stop released Pause, as the three form one group. Releasing Stop does not
            // bring Pause back, so a paused run needs it pressed again.
            m_buttons.setDown(RunButton::Stop, false);
            // An enabled Run button means the run was paused before Stop was pressed.
            if (m_buttons.isEnabled(RunButton::Run))
                m_buttons.setDown(RunButton::Pause, true);
        }
    } else if (MovieMode) {
        m_view.log("The movie is going to be stopped!");
        MovieStopRequest = true;
    } else {
        m_view.showMessage(kNotRunning);
    }
}

// Reached from the thread's queued end signal and also directly from Pause1Click and continueRun,
// so one end can be handled twice. The second call sets the same states again.
void RunController::runEnded()
{
    // A queued end of an earlier thread must not touch a run or a movie started since.
    if (!runActive() && !MovieMode) {
        // The end of the run wins over a pause or a stop the engine never answered.
        m_buttons.releaseAll();
        m_view.withdrawMessage(kPaused);
        setPauseChecked(false);
    }
    updateCommandState();
}

void RunController::ProgressStatus1Click()
{
    setProgressStatusChecked(!m_commands.progressStatusChecked);
}

void RunController::setProgressStatusChecked(bool checked)
{
    m_commands.progressStatusChecked = checked;
    m_view.commandsChanged();
    updateProgressVisibility();
}

void RunController::poll()
{
    if (MovieMode)
        return;
    if (!runActive()) {
        // With no run active, updateProgressVisibility takes its closing branch, so this removes a
        // dialog left over from the run.
        if (m_progress.progressDialogExists() && m_progress.progressDialogVisible())
            updateProgressVisibility();
        return;
    }

    const int32_t event = m_link.fetchEvent();
    m_link.discardStatus();

    Shared& values = shared();
    // The bars show activity, not a share of the work done. Simulating moves 4 per progress event
    // and wraps from 96 to 0; plotting moves 1 per poll, so at 250 ms a full turn takes 25
    // seconds.
    if (event == records::EventProgress)
        values.simulating = (values.simulating + 4) % 100;
    values.plotting = (values.plotting + 1) % 100;
    if (m_progress.progressDialogExists()) {
        m_progress.setProgressBar(1, values.simulating);
        m_progress.setProgressBar(2, values.plotting);
    }

    updateCommandState();

    if (event == records::EventPaused) {
        // These are the states Pause1Click leaves after a pause, so a pause reported by the engine
        // looks the same as one asked for by the user.
        m_buttons.setDown(RunButton::Pause, true);
        setPauseChecked(true);
        setRunEnabled(true);
        m_buttons.setDown(RunButton::Run, false);
        m_view.recomputeDataRanges(true);
        m_view.showStep();
        hideProgressDialog();
    } else if (event == records::EventStopped) {
        updateCommandState();
        hideProgressDialog();
    } else if (records::isResultEvent(event)) {
        resultArrived();
    }
}

void RunController::resultArrived()
{
    m_view.setPlotTitle(plotTitleFromRun(m_arrays.header));
    m_view.discardFields();
    // Set 1 fixes the ranges, clears the history and returns without drawing. Set 2 does the same
    // but is then appended and shown, so the history begins with set 2. From set 3 on, sets are
    // appended and the model window is left alone.
    ++UpdateCount;
    if (UpdateCount >= 3) {
        m_view.recomputeDataRanges(false);
    } else {
        // The first two result sets of a run fix the model window and start the emission history.
        m_view.recomputeDataRanges(true);
        m_history.clear();
        if (UpdateCount == 1)
            return;
    }
    m_history.append(m_arrays.emissions.data(), m_arrays.emissionCount());
    m_view.stampLegendDate();
    m_view.showStep();
}

// Handles an active run and an idle window. While a movie plays, the Pause and Stop commands are
// left to setMoviePlaying, and just the file commands are updated here.
void RunController::updateCommandState()
{
    const bool active = runActive();
    if (active) {
        m_commands.pauseEnabled = true;
        m_commands.stopEnabled = true;
        m_commands.loadingCommandsEnabled = m_buttons.isDown(RunButton::Pause);
    } else if (!MovieMode) {
        m_commands.runEnabled = true;
        m_commands.pauseEnabled = false;
        m_commands.stopEnabled = false;
        m_commands.loadingCommandsEnabled = false;
        m_buttons.setEnabled(RunButton::Run, true);
        m_buttons.setEnabled(RunButton::Pause, false);
        m_buttons.setEnabled(RunButton::Stop, false);
        m_buttons.setPreviousFrameEnabled(false);
        m_buttons.setNextFrameEnabled(false);
    }
    m_commands.dataMovieFilesEnabled = !active && !MovieMode;
    m_buttons.setOpenEnabled(m_commands.dataMovieFilesEnabled);
    m_view.commandsChanged();
}

void RunController::updateProgressVisibility()
{
    if (m_commands.progressStatusChecked && runActive() && !m_buttons.isDown(RunButton::Pause))
        m_progress.showProgressDialog();
    else if (m_progress.progressDialogExists())
        m_progress.closeProgressDialog();
}

// Leaves the "Progress Status" check mark alone, so updateProgressVisibility can bring the dialog
// back when the run continues.
void RunController::hideProgressDialog()
{
    if (m_progress.progressDialogExists())
        m_progress.closeProgressDialog();
}

RunController::CloseAnswer RunController::closeQuery()
{
    // A movie thread object outlives the movie it played, so its existence alone does not prove
    // that a movie is running; MovieMode must be set too.
    const char* question = nullptr;
    if (runActive())
        question = "Kelvor2D is running! Do you want to terminate it & close the Window?";
    else if (m_view.movieThreadExists() && MovieMode)
        question = "Movie is running! Do you want to terminate it & close the Window?";
    if (!question)
        return CloseAnswer::Close;
    return m_view.askYesNo(question, "Message") ? CloseAnswer::EndProgram : CloseAnswer::Stay;
}

void RunController::setMoviePlaying(bool playing)
{
    if (playing) {
        m_commands.pauseEnabled = true;
        m_commands.stopEnabled = true;
    } else {
        // Pause stays enabled here. updateCommandState disables it once MovieMode is off and no
        // run is active.
        m_commands.stopEnabled = false;
        m_commands.pauseChecked = false;
    }
    m_view.commandsChanged();
}

void RunController::setPauseChecked(bool checked)
{
    m_commands.pauseChecked = checked;
    m_view.commandsChanged();
}

// Menu item and button change together. Stop1Click later takes an enabled Run button as the sign
// of a paused run.
void RunController::setRunEnabled(bool enabled)
{
    m_commands.runEnabled = enabled;
    m_buttons.setEnabled(RunButton::Run, enabled);
    m_view.commandsChanged();
}

std::string plotTitleFromRun(KELVOR2DRUNHEADER& header)
{
    header.RunTitle[KELVOR2D_TITLE_SIZE - 1] = '\0';
    std::string title = records::runTitle(header);
    const auto first = std::find_if_not(title.begin(), title.end(), blankOrControl);
    // base() points one past the last character kept. For "  Case 1 " first is 2 and last is 8,
    // giving "Case 1". A title of blanks puts first at the end and last at the beginning, which
    // yields the empty string.
    const auto last = std::find_if_not(title.rbegin(), title.rend(), blankOrControl).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace k2d::display
