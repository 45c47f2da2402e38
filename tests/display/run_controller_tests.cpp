// SPDX-License-Identifier: GPL-3.0-or-later
// The run controller's decisions against a fake window, frame and mailbox.
#include "display/session/RunController.h"
#include "records/EngineCodes.h"

#include "run_fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using k2d::display::CycleAnswer;
using k2d::plot::EmissionHistory;
using k2d::display::RunButton;
using k2d::display::RunCommandState;
using k2d::display::RunController;
using k2d::records::ResultArrays;
using k2d::records::ResultCapacities;
using k2d::testing::FakeFrame;

namespace {

// The tests run the controller against in-memory fakes, so no window, thread or engine is needed.
// The fake view holds the run flag and records what the controller asks of it, the fake link hands
// out queued events and records commands, and the frame keeps the button states. A typical test
// starts a run, queues an event or sets a button, calls the controller and reads the fakes. Hooks
// in the view and link change the state in the middle of a controller call, which is how a run can
// end while a box is open.
class FakeView : public k2d::display::RunView {
public:
    bool runActive() const override { return active; }
    bool movieThreadExists() const override { return movieThread; }
    void startRunThread() override
    {
        // Starting only raises the flag that runActive reports; tests end a run by clearing it
        // themselves.
        ++threadsStarted;
        active = true;
    }
    void openFile() override { ++filesOpened; }
    void commandsChanged() override {}
    void log(const std::string& line) override { logLines.push_back(line); }
    void showMessage(const std::string& text) override
    {
        messages.push_back(text);
        // The hook runs before the call returns, like events delivered while a modal box is open.
        // It is tested first because calling an empty std::function throws.
        if (whileAsking)
            whileAsking();
    }
    void withdrawMessage(const std::string& text) override { withdrawn.push_back(text); }
    bool askYesNo(const std::string& text, const std::string& caption) override
    {
        // Caption and text are joined into one string, so the expected questions in the tests read
        // as caption, colon, text.
        questions.push_back(caption + ": " + text);
        return yes;
    }
    CycleAnswer askCycles(int number) override
    {
        offered.push_back(number);
        // The run may end here, before the answer is returned, so the controller then holds a
        // valid answer for a run that is gone.
        if (whileAsking)
            whileAsking();
        return cycleAnswer;
    }
    void setPlotTitle(const std::string& title) override { plotTitle = title; }
    void discardFields() override { ++fieldsDiscarded; }
    void recomputeDataRanges(bool copyToModelWindow) override { rangeCopies.push_back(copyToModelWindow); }
    void stampLegendDate() override {}
    void showStep() override { ++repaints; }

    bool active = false;
    bool movieThread = false;
    bool yes = false;
    // The first value says whether to continue and the second is the number of cycles; the number
    // counts even when the first is false.
    CycleAnswer cycleAnswer;
    int threadsStarted = 0;
    int filesOpened = 0;
    int fieldsDiscarded = 0;
    int repaints = 0;
    // One entry is added for each recomputation, holding whether the model window was to be copied
    // too.
    std::vector<bool> rangeCopies;
    std::vector<int> offered;
    std::vector<std::string> logLines, messages, questions, withdrawn;
    std::string plotTitle;
    std::function<void()> whileAsking;
};

// Stands in for the mailbox to the engine: events are taken in the order they were queued, and
// commands are kept in the order they were sent.
class FakeLink : public k2d::engine::EngineLink {
public:
    void sendCommand(int32_t code) override
    {
        sent.push_back(code);
        // The code is recorded before the hook runs, so a test can end the run right after a
        // command is sent and still find that command in the list.
        if (afterSend)
            afterSend();
    }
    int32_t fetchEvent() override
    {
        // An empty queue reports 0, meaning no event; reading the front of an empty deque would be
        // undefined.
        if (events.empty())
            return 0;
        const int32_t code = events.front();
        events.pop_front();
        return code;
    }
    void discardStatus() override { ++statusFetches; }
    void setTexts(const std::string& a, const std::string& b) override { texts = {a, b}; }

    std::deque<int32_t> events;
    std::vector<int32_t> sent;
    std::vector<std::string> texts;
    int statusFetches = 0;
    std::function<void()> afterSend;
};

class RunControllerTest : public ::testing::Test {
protected:
    // The shared state outlives a single fixture, so it is reset here; otherwise progress counts
    // and the chosen cycle number would carry over from one test to the next.
    void SetUp() override { RunController::shared() = {}; }

    // A run that the window has just started.
    void startRun()
    {
        // The controller reaches startRunThread of the fake view, which sets the flag. A failed
        // assertion leaves just this helper, not the test that called it.
        controller.start();
        ASSERT_TRUE(view.active);
    }
    // Queues one event and polls once. The event stays in the queue if the controller declines to
    // fetch, as it does without a run.
    void pollWith(int32_t event)
    {
        link.events.push_back(event);
        controller.poll();
    }
    void setEmissions(std::initializer_list<float> magnitudes)
    {
        // The header's ElementCount tells the controller how many emissions are valid, so it must
        // match the number of entries written below.
        arrays.header.ElementCount = int32_t(magnitudes.size());
        int i = 0;
        for (float m : magnitudes)
            arrays.emissions[std::size_t(i++)] = {float(i), 0.0f, m};
    }

    FakeView view;
    FakeFrame frame;
    FakeLink link;
    ResultArrays arrays{ResultCapacities{10, 4, 4}};
    EmissionHistory history;
    // The controller is declared last because it is built on the members above it; it is
    // constructed after them and destroyed before them. The one fake frame fills two of its
    // parameters.
    RunController controller{view, frame, frame, link, arrays, history};
};

TEST_F(RunControllerTest, StartSetsCapacityCellsAndTheRunButtons)
{
    // Pause is put down first so that the check below proves that starting releases it.
    frame.setDown(RunButton::Pause, true);
    startRun();
    EXPECT_EQ(arrays.geometryCapacityCell, 10);
    // With the capacities 10, 4 and 4 the stress cell holds 4 * 4 + 10 = 26.
    EXPECT_EQ(arrays.stressCapacityCell, 4 * 4 + 10);
    EXPECT_FALSE(frame.isDown(RunButton::Pause));
    EXPECT_FALSE(frame.isEnabled(RunButton::Run));
    EXPECT_TRUE(frame.isEnabled(RunButton::Pause));
    EXPECT_TRUE(frame.isEnabled(RunButton::Stop));
}

TEST_F(RunControllerTest, ResultSetsRepaintFromTheSecondOnAndRestartTheEmissionHistory)
{
    // Without this leftover event, a start or first result set that failed to empty the history
    // would go unnoticed.
    const KELVOR2D_AE old[1] = {{9, 9, 0}};
    history.append(old, 1); // left over from an earlier run
    startRun();

    struct Step {
        int32_t event;
        std::initializer_list<float> magnitudes;
        int repaints;
        bool copiesModelWindow;
        std::size_t historySize;
        // This is the history size before the latest append: the third step adds two events to
        // two, so the size is 4 and the previous count 2.
        int32_t previousCount;
    };
    const Step steps[] = {
        {31, {1.0f, -7.0f}, 0, true, 0, 0},  // ranges only; the history is emptied
        {40, {2.0f, 3.0f}, 1, true, 2, 0},   // emptied again, then this step appended
        {33, {4.0f, -9.0f}, 2, false, 4, 2}, // appended after the earlier events
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        setEmissions(step.magnitudes);
        pollWith(step.event);
        EXPECT_EQ(view.repaints, step.repaints);
        EXPECT_EQ(view.rangeCopies.back(), step.copiesModelWindow);
        EXPECT_EQ(history.size(), step.historySize);
        EXPECT_EQ(history.previousCount(), step.previousCount);
    }
    EXPECT_EQ(controller.UpdateCount, 3);
    EXPECT_EQ(view.fieldsDiscarded, 3);
    // Index 2 is the first event of the third step, which proves that it was added behind the two
    // of the second step.
    EXPECT_FLOAT_EQ(history.events()[2].magnitude, 4.0f);
}

TEST_F(RunControllerTest, ResultSetsTakeTheTrimmedRunTitle)
{
    startRun();
    k2d::records::setRunTitle(arrays.header, " \t Tunnel run 3 \r\n");
    pollWith(32);
    EXPECT_EQ(view.plotTitle, "Tunnel run 3");

    // The whole field is filled, so reading it as a C string would run past its end. The
    // controller must set a zero at index 159 in the header itself, which leaves 159 characters.
    std::memset(arrays.header.RunTitle, 'x', sizeof arrays.header.RunTitle); // no terminating zero
    pollWith(34);
    EXPECT_EQ(view.plotTitle, std::string(159, 'x'));
    EXPECT_EQ(arrays.header.RunTitle[159], '\0');
}

TEST_F(RunControllerTest, PausedEventPutsTheButtonsInThePausedState)
{
    startRun();
    controller.setProgressStatusChecked(true);
    ASSERT_TRUE(frame.dialogVisible);
    // Putting Run down makes its release by the event visible. The fake frame lets one button be
    // down at a time, so this also raises the others.
    frame.setDown(RunButton::Run, true);

    pollWith(k2d::records::EventPaused);
    EXPECT_TRUE(frame.isDown(RunButton::Pause));
    EXPECT_FALSE(frame.isDown(RunButton::Run));
    EXPECT_TRUE(frame.isEnabled(RunButton::Run));
    EXPECT_TRUE(controller.commands().pauseChecked);
    EXPECT_TRUE(controller.commands().runEnabled);
    EXPECT_EQ(view.rangeCopies, std::vector<bool>{true});
    // A pause repaints at once, even as the first event of a run, whereas the first result set
    // does not.
    EXPECT_EQ(view.repaints, 1);
    EXPECT_FALSE(frame.dialogExists);
    // The command state was updated before the event was handled; the next poll offers the loading commands.
    EXPECT_FALSE(controller.commands().loadingCommandsEnabled);
    // This poll finds no event; it merely refreshes the command state from the Pause button, which
    // is now down.
    controller.poll();
    EXPECT_TRUE(controller.commands().loadingCommandsEnabled);
}

TEST_F(RunControllerTest, StoppedEventHidesTheProgressDialog)
{
    startRun();
    controller.setProgressStatusChecked(true);
    pollWith(k2d::records::EventStopped);
    EXPECT_FALSE(frame.dialogExists);
    // Closing the dialog leaves the user's check mark alone.
    EXPECT_TRUE(controller.commands().progressStatusChecked);
}

TEST_F(RunControllerTest, ProgressBarsCountTicksAndPolls)
{
    startRun();
    // The fake frame records bar positions just while its dialog exists, so the option has to be
    // checked before the polls.
    controller.setProgressStatusChecked(true);
    RunController::shared().plotting = 98;
    for (int i = 0; i < 30; ++i)
        pollWith(k2d::records::EventProgress);
    EXPECT_EQ(RunController::shared().simulating, 20);
    EXPECT_EQ(frame.simulatingBar.back(), 20);
    EXPECT_EQ(RunController::shared().plotting, 28); // 98 + 30, wrapping at 100
    // The first poll takes the plotting bar from 98 to 99 and the second wraps it to 0, so 100 is
    // never shown.
    EXPECT_EQ(frame.plottingBar[1], 0);
    EXPECT_EQ(link.statusFetches, 30);
}

TEST_F(RunControllerTest, PollWithoutRunFetchesNothingAndClosesAVisibleDialog)
{
    frame.showProgressDialog();
    link.events.push_back(31);
    controller.poll();
    // The event must remain queued: a poll without a run closes the dialog but does not touch the
    // mailbox.
    EXPECT_EQ(link.events.size(), 1u);
    EXPECT_FALSE(frame.dialogExists);
    EXPECT_EQ(RunController::shared().plotting, 0);
}

TEST_F(RunControllerTest, MovieModeIgnoresTheRunCommandsAndThePoll)
{
    startRun();
    // The run is still active here, so it is movie mode alone that blocks the commands and the
    // fetching.
    controller.MovieMode = true;
    controller.Run3Click();
    pollWith(31);
    EXPECT_TRUE(view.offered.empty());
    EXPECT_EQ(controller.UpdateCount, 0);
    controller.Pause1Click();
    EXPECT_TRUE(controller.commands().pauseChecked) << "only the check mark toggles";
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(RunControllerTest, CommandStateFollowsRunMovieAndPause)
{
    struct Case {
        // Pause down offers the loading commands just while a run is active; in the third row it
        // is down without a run and they stay disabled.
        bool active, movie, pauseDown;
        bool pauseEnabled, loading, dataFiles, frameRunEnabled;
    };
    const Case cases[] = {
        {true, false, false, true, false, false, false},
        {true, false, true, true, true, false, false},
        {false, false, true, false, false, true, true},
        {false, true, false, false, false, false, false}, // a movie leaves the run commands alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << c.movie << c.pauseDown);
        // The fake is overwritten in place because the controller keeps working with this same
        // object. Run is disabled afterwards, so the third row can show that an idle window
        // enables it again.
        frame = FakeFrame{};
        frame.setEnabled(RunButton::Run, false);
        frame.setDown(RunButton::Pause, c.pauseDown);
        view.active = c.active;
        controller.MovieMode = c.movie;
        controller.updateCommandState();
        const auto& s = controller.commands();
        EXPECT_EQ(s.pauseEnabled, c.pauseEnabled);
        EXPECT_EQ(s.stopEnabled, c.pauseEnabled);
        EXPECT_EQ(s.loadingCommandsEnabled, c.loading);
        EXPECT_EQ(s.dataMovieFilesEnabled, c.dataFiles);
        EXPECT_EQ(frame.openEnabled, c.dataFiles);
        EXPECT_EQ(frame.isEnabled(RunButton::Run), c.frameRunEnabled);
        if (!c.active && !c.movie) {
            EXPECT_FALSE(frame.isEnabled(RunButton::Pause));
            EXPECT_FALSE(frame.previousFrameEnabled);
            EXPECT_FALSE(frame.nextFrameEnabled);
        }
    }
}

TEST_F(RunControllerTest, ProgressDialogShowsOnlyWhenCheckedRunningAndNotPaused)
{
    struct Case {
        bool checked, active, pauseDown, shown;
    };
    const Case cases[] = {
        {true, true, false, true},  {false, true, false, false},
        {true, false, false, false}, {true, true, true, false},
    };
    for (const Case& c : cases) {
        // The dialog is opened before each case, so a hidden result must come from the controller
        // closing it.
        frame.showProgressDialog();
        view.active = c.active;
        frame.setDown(RunButton::Pause, c.pauseDown);
        controller.setProgressStatusChecked(c.checked);
        EXPECT_EQ(frame.dialogVisible, c.shown) << c.checked << c.active << c.pauseDown;
    }
}

TEST_F(RunControllerTest, PauseButtonDownPausesAndUpContinuesWithTheCycleDialog)
{
    startRun();
    // The handler decides by the button's state at the time of the click, so the state is set
    // first: down means pause, up means continue.
    frame.setDown(RunButton::Pause, true);
    controller.Pause1Click();
    EXPECT_EQ(link.sent, std::vector<int32_t>{k2d::records::CommandPause});
    EXPECT_EQ(view.messages, std::vector<std::string>{"Kelvor2D simulation is paused."});
    EXPECT_TRUE(controller.commands().pauseChecked);
    EXPECT_TRUE(frame.isEnabled(RunButton::Run));
    EXPECT_FALSE(frame.isDown(RunButton::Run));

    // Releasing Pause continues the run for the cycles chosen.
    frame.setDown(RunButton::Pause, false);
    view.cycleAnswer = {true, 40000};
    controller.Pause1Click();
    // No number was chosen before in this test, and the dialog then offers 1000.
    EXPECT_EQ(view.offered, std::vector<int>{1000});
    EXPECT_EQ(arrays.header.CycleLimit, 40000) << "the dialog keeps its own range";
    EXPECT_EQ(link.sent.back(), k2d::records::CommandRestart);
    EXPECT_FALSE(controller.commands().pauseChecked);
    EXPECT_FALSE(frame.isEnabled(RunButton::Run));
    EXPECT_TRUE(frame.isDown(RunButton::Run)) << "Run shows down while the run goes on";
}

// A pause the engine never answers because its cycles are done: the end of the run wins, whether it
// came before the request was read or while the paused box was open, and whichever way it is reported.
TEST_F(RunControllerTest, TheEndOfTheRunWinsOverAnUnansweredPause)
{
    enum class EndsAt { BeforeTheBox, WhileTheBoxShows };
    for (EndsAt end : {EndsAt::BeforeTheBox, EndsAt::WhileTheBoxShows}) {
        SCOPED_TRACE(int(end));
        // Both rounds use the same fixture, so the records of the first must be dropped before the
        // second is judged.
        view.messages.clear();
        view.logLines.clear();
        view.withdrawn.clear();
        startRun();
        // This clears the flag without telling the controller, which has to notice the end by
        // asking the view again.
        const auto engineReturns = [this] { view.active = false; };
        // Both hooks are assigned in each round, null where unused, so that the hook of the first
        // round cannot end the run in the second.
        link.afterSend = end == EndsAt::BeforeTheBox ? std::function<void()>(engineReturns) : nullptr;
        view.whileAsking = end == EndsAt::WhileTheBoxShows ? std::function<void()>([&] {
            engineReturns();
            controller.runEnded(); // the thread's end arrives while the box is open
        }) : nullptr;
        // The button goes down after the start because starting a run releases it.
        frame.setDown(RunButton::Pause, true);
        controller.Pause1Click();

        EXPECT_EQ(link.sent.back(), k2d::records::CommandPause);
        EXPECT_EQ(view.messages.empty(), end == EndsAt::BeforeTheBox) << "the box only while the run was on";
        // The paused message is withdrawn in both rounds, even in the first, where it was not
        // shown.
        EXPECT_FALSE(view.withdrawn.empty());
        for (const std::string& text : view.withdrawn)
            EXPECT_EQ(text, "Kelvor2D simulation is paused.");
        EXPECT_FALSE(frame.isDown(RunButton::Pause));
        EXPECT_FALSE(frame.isDown(RunButton::Run));
        EXPECT_TRUE(frame.isEnabled(RunButton::Run));
        EXPECT_FALSE(frame.isEnabled(RunButton::Pause));
        EXPECT_FALSE(frame.isEnabled(RunButton::Stop));
        EXPECT_FALSE(controller.commands().pauseChecked);
        EXPECT_FALSE(controller.commands().pauseEnabled);
        EXPECT_TRUE(controller.commands().runEnabled);

        // The thread's own end, arriving after all this, changes nothing more.
        const RunCommandState before = controller.commands();
        // Reporting the end a second time must leave the commands and buttons as they are, since
        // the controller may already have handled the end on its own.
        controller.runEnded();
        EXPECT_EQ(controller.commands(), before);
        EXPECT_FALSE(frame.isDown(RunButton::Pause));
    }
}

// Continuing a run that ended while the cycle dialog was open sends nothing and leaves it ended.
TEST_F(RunControllerTest, ARunThatEndsDuringTheCycleDialogIsNotContinued)
{
    startRun();
    view.cycleAnswer = {true, 20};
    // Nobody calls runEnded here, so the button states below prove that the controller checks the
    // run again after the dialog returns.
    view.whileAsking = [this] { view.active = false; };
    controller.Run3Click();
    EXPECT_TRUE(link.sent.empty());
    // The number is kept as the next choice although no command was sent for it.
    EXPECT_EQ(RunController::shared().cycleChoice, std::optional<int>(20));
    EXPECT_FALSE(frame.isDown(RunButton::Pause));
    EXPECT_TRUE(frame.isEnabled(RunButton::Run));
    EXPECT_FALSE(frame.isEnabled(RunButton::Pause));
    EXPECT_FALSE(frame.isEnabled(RunButton::Stop));
}

// Every run ends with its buttons up, also one continued (Run shown down) or stopped (Stop down).
TEST_F(RunControllerTest, TheEndOfARunReleasesTheRunButtons)
{
    for (RunButton down : {RunButton::Run, RunButton::Stop}) {
        startRun();
        frame.setDown(down, true);
        // The flag falls before the end is reported, so the controller already sees an idle view
        // when it resets the buttons.
        view.active = false;
        controller.runEnded();
        EXPECT_FALSE(frame.isDown(down));
        EXPECT_TRUE(frame.isEnabled(RunButton::Run));
        EXPECT_FALSE(frame.isEnabled(RunButton::Stop));
    }
}

TEST_F(RunControllerTest, CycleDialogStoresANegativeNumberAsZero)
{
    startRun();
    view.cycleAnswer = {false, -5};
    controller.Run3Click();
    // The optional compares equal to 0 just when it holds a value, so this also proves that a
    // declined dialog stores its number, with -5 raised to 0.
    EXPECT_EQ(RunController::shared().cycleChoice, 0);
    EXPECT_TRUE(link.sent.empty());
    // Declining to continue leaves the run paused, so Pause is shown down.
    EXPECT_TRUE(frame.isDown(RunButton::Pause));
}

TEST_F(RunControllerTest, StopAnsweredNoRestoresThePausedButtons)
{
    struct Case {
        bool runEnabled, pauseDownAfter;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        startRun();
        // An enabled Run button is how the controller recognises a paused run here. Pressing Stop
        // raised Pause, so after the answer No it must be put down again in that case and left up
        // otherwise.
        frame.setEnabled(RunButton::Run, c.runEnabled);
        frame.setDown(RunButton::Stop, true);
        view.yes = false;
        controller.Stop1Click();
        EXPECT_FALSE(frame.isDown(RunButton::Stop));
        EXPECT_EQ(frame.isDown(RunButton::Pause), c.pauseDownAfter);
        EXPECT_TRUE(link.sent.empty());
    }
    EXPECT_EQ(view.questions.back(), "Run Kelvor2D: Do you really want to stop the calculation?");
}

TEST_F(RunControllerTest, StopWithoutRunStopsAMovieOrSaysSo)
{
    controller.Stop1Click();
    EXPECT_EQ(view.messages, std::vector<std::string>{"Kelvor is not running!"});
    EXPECT_FALSE(controller.MovieStopRequest);

    controller.MovieMode = true;
    controller.Stop1Click();
    EXPECT_TRUE(controller.MovieStopRequest);
    EXPECT_EQ(view.logLines.back(), "The movie is going to be stopped!");
    // The count is still the one from the first click: stopping a movie writes a log line and
    // opens no box.
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST_F(RunControllerTest, CloseQueryAsksWhileARunOrAMovieIsActive)
{
    struct Case {
        bool active, movieThread, movieMode, yes;
        RunController::CloseAnswer answer;
        // Null means that no question may be asked; the prepared yes then has no effect.
        const char* question;
    };
    using A = RunController::CloseAnswer;
    // In the second row a movie thread exists but movie mode is off, and the window closes without
    // asking. Answering yes during a run or a movie ends the whole program rather than closing one
    // window.
    const Case cases[] = {
        {false, false, false, true, A::Close, nullptr},
        {false, true, false, true, A::Close, nullptr},
        {true, false, false, true, A::EndProgram, "Kelvor2D is running! Do you want to terminate it & close the Window?"},
        {true, false, false, false, A::Stay, "Kelvor2D is running! Do you want to terminate it & close the Window?"},
        {false, true, true, true, A::EndProgram, "Movie is running! Do you want to terminate it & close the Window?"},
    };
    for (const Case& c : cases) {
        view.questions.clear();
        view.active = c.active;
        view.movieThread = c.movieThread;
        controller.MovieMode = c.movieMode;
        view.yes = c.yes;
        EXPECT_EQ(controller.closeQuery(), c.answer);
        if (c.question)
            EXPECT_EQ(view.questions, std::vector<std::string>{std::string("Message: ") + c.question});
        else
            EXPECT_TRUE(view.questions.empty());
    }
}

} // namespace
