// SPDX-License-Identifier: GPL-3.0-or-later
// The display window running the scripted engine: opening, cycling, pausing, stopping, saving, closing.
#include "display/session/RunFiles.h"
#include "display/WorkingWnd.h"
#include "records/EngineCodes.h"
#include "records/KelvorEngine.h"
#include "bridge/Sabrel.h"
#include "platform/qt/Prompts.h"
#include "ScriptedResponder.h"

#include "../support/ScriptedEngine.h"
#include "../support/TempHome.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

#include <QEvent>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using k2d::display::CycleAnswer;
using k2d::display::RunButton;
using k2d::display::RunController;
using k2d::display::TDrawForm;
using k2d::platform::PromptAnswer;
using k2d::platform::PromptKind;
using k2d::testing::ScriptedEngine;
using k2d::testing::PaintCounter;
using k2d::testing::waitUntil;

namespace {

// Runs a real TDrawForm against a scripted engine, a fake frame and a scripted responder that
// answers and records the prompts. A test queues its answers first, then clicks, because the
// prompt is asked inside the click. The run itself goes on in a thread of its own: commands travel
// to it through the window message slot and its events come back through the Kelvor message slot,
// which pollEngine reads. Whatever the engine thread changes must therefore be waited for and not
// checked at once. SetUp clears the state shared between tests, and TearDown ends any run still
// going.
class RunWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine script, the shared controller and the file memory are shared beyond one
        // window, so they are put back before the form is built; otherwise a test would start with
        // the counters and last folder of the one before.
        ScriptedEngine::reset();
        RunController::shared() = {};
        k2d::display::runFileMemory() = {};
        case1 = (home.path() / "case1.dat").string();
        k2d::testing::writeFile(case1, "TITLE\nscripted\n");
        form = std::make_unique<TDrawForm>(frame, &KELVOR);
        // Takes the place of the modal cycle dialog. The answer is read at the time of the call,
        // so a test may change cycleAnswer between two clicks, and each number offered is kept in
        // order.
        form->setCyclePrompt([this](int offered) {
            offeredCycles.push_back(offered);
            return cycleAnswer;
        });
        // Only notes the exit code, so that closing the window during a run does not end the test
        // program.
        form->setEndProgram([this](int code) { endCodes.push_back(code); });
    }

    void TearDown() override
    {
        // The run must be over before the form goes: the thread is reached through the form, and
        // its end is still delivered to the window through the event queue.
        stopRun();
        form.reset();
    }

    // Opens case1.dat; the scripted engine then serves commands until it gets 2.
    void openCase1()
    {
        // The answer has to be queued before the click, which asks for the file straight away.
        responder.enqueue(PromptAnswer::file(case1));
        form->DataMovieFiles1Click();
        // The path is set once the engine has been called on its own thread, so its presence shows
        // that the run has really begun.
        ASSERT_TRUE(waitUntil([] { return !ScriptedEngine::lastPath1().empty(); }));
        ASSERT_TRUE(form->isRunActive());
    }

    // Ends a run that is still active the way the engine does on command 2, and waits for the thread.
    void stopRun()
    {
        // The stop command is posted only for an active run; posted without one, it would stay in
        // the slot for a later run to read.
        if (form && form->isRunActive()) {
            const int32_t stop = k2d::records::CommandStop;
            WindowMessageOut(&stop);
        }
        // Checked apart from the run being active, because a run that has already ended by itself
        // may still have its thread object. Both conditions are awaited, since the thread
        // finishing and the window learning of it are two separate moments.
        if (form && form->RunThread()) {
            ASSERT_TRUE(waitUntil([this] { return form->RunThread()->isFinished() && !form->isRunActive(); }));
        }
        k2d::testing::pumpEvents(20ms); // the thread's queued end of run
    }

    // Plays the engine's part from the test: the event waits in the slot until the next
    // pollEngine. The call wants an address, which the by-value parameter provides.
    static void postEvent(int32_t code) { SetKelvorMessage(&code); }

    // Returns copies in the order asked, so the result stays usable when the responder is cleared
    // or records more prompts.
    std::vector<k2d::platform::ScriptedResponder::Record> recordsOf(PromptKind kind) const
    {
        std::vector<k2d::platform::ScriptedResponder::Record> found;
        for (const auto& r : responder.records()) {
            if (r.request.kind == kind)
                found.push_back(r);
        }
        return found;
    }

    // Members are destroyed in reverse order, so this order matters: the form goes before the
    // frame it was given, and the responder is taken out of use before it is destroyed itself.
    k2d::testing::TempHome home;
    k2d::platform::ScriptedResponder responder;
    k2d::platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    std::unique_ptr<TDrawForm> form;
    std::string case1;
    CycleAnswer cycleAnswer;
    std::vector<int> offeredCycles;
    std::vector<int> endCodes;
};

TEST_F(RunWindow, NewWindowIsCaptionedWithTheWindowCount)
{
    // The caption is compared with the live count and not with a fixed 1, so the test does not
    // depend on other windows being open.
    EXPECT_EQ(form->windowTitle(), QString("Display Window - %1").arg(TDrawForm::displayWindowCount()));
    const int before = TDrawForm::displayWindowCount();
    {
        // The inner block ends the second window's life, which must bring the count back to its
        // former value.
        TDrawForm second(frame);
        EXPECT_EQ(second.windowTitle(), QString("Display Window - %1").arg(before + 1));
    }
    EXPECT_EQ(TDrawForm::displayWindowCount(), before);
    EXPECT_EQ(form->arrays().header.CycleLimit, 1000);
    EXPECT_EQ(form->arrays().stress.size(), 278144u);
}

// The run must start with CommandStart as its first command, get the model path and a movie path
// with the extension changed to .mvi, and leave the buttons, menu items and caption showing a run.
TEST_F(RunWindow, OpeningAnInputFileRunsItWithItsMoviePath)
{
    openCase1();
    EXPECT_EQ(ScriptedEngine::commands().front(), k2d::records::CommandStart);
    EXPECT_EQ(ScriptedEngine::lastPath1(), case1);
    EXPECT_EQ(ScriptedEngine::lastPath2(), (home.path() / "case1.mvi").string());
    EXPECT_EQ(ScriptedEngine::lastGeometryCapacity(), 16000);
    // The same number as the size of the stress array in a new window, so the engine is told the
    // real length of the buffer it writes to.
    EXPECT_EQ(ScriptedEngine::lastStressCapacity(), 278144);
    EXPECT_EQ(form->windowTitle(), "Kelvor2D - case1.dat");
    EXPECT_EQ(form->inputFilePath(), case1);

    const auto open = recordsOf(PromptKind::OpenFile);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].request.filter, k2d::display::kOpenRunFilter);
    EXPECT_EQ(open[0].request.flags, k2d::platform::FileMustExist);

    EXPECT_FALSE(frame.isEnabled(RunButton::Run));
    EXPECT_TRUE(frame.isEnabled(RunButton::Pause));
    EXPECT_TRUE(frame.isEnabled(RunButton::Stop));
    EXPECT_FALSE(frame.isDown(RunButton::Pause));
    EXPECT_GE(frame.broughtToFront, 1);
    EXPECT_TRUE(frame.dialogVisible) << "Progress Status is checked and the run goes on";
    EXPECT_TRUE(form->actions().ProgressStatus1->isChecked());
    EXPECT_FALSE(form->actions().DataMovieFiles1->isEnabled());
    EXPECT_EQ(form->runController().UpdateCount, 0);

    // The next open dialog proposes the file's name; a second open is refused while the run goes on.
    form->DataMovieFiles1Click();
    // The refusal comes before any file is asked for, so the number of open dialogs stays at one.
    EXPECT_EQ(responder.last().request.text, "Kelvor is running! Stop it first");
    EXPECT_EQ(recordsOf(PromptKind::OpenFile).size(), 1u);
}

TEST_F(RunWindow, OpeningAMovieLeavesTheEngineAlone)
{
    const std::string movie = (home.path() / "old.MVI").string();
    // 24 zero bytes hold no tag, so the extension alone makes this a movie, of version 0. Opening
    // it must neither create a thread nor leave anything in either message slot.
    k2d::testing::writeFile(movie, std::string(24, '\0'));
    responder.enqueue(PromptAnswer::file(movie));
    form->DataMovieFiles1Click();
    EXPECT_EQ(form->movieFilePath(), movie);
    EXPECT_EQ(form->movieVersion(), 0);
    EXPECT_EQ(form->windowTitle(), "Kelvor2D - old.MVI");
    EXPECT_EQ(form->RunThread(), nullptr);
    EXPECT_EQ(GetKelvorMessage(), 0);
    EXPECT_EQ(WindowMessageIn(), 0) << "no command was posted";

    // The file is offered by the next open dialog, in its folder.
    form->DataMovieFiles1Click();
    EXPECT_EQ(responder.last().request.fileName, movie);
}

TEST_F(RunWindow, CancellingTheOpenDialogChangesNothing)
{
    // A marker value: if the arrays were cleared before the dialog was answered, it would be gone
    // after the cancel.
    form->arrays().emissions[0].x = 5.0f;
    const QString caption = form->windowTitle();
    form->DataMovieFiles1Click();
    ASSERT_EQ(recordsOf(PromptKind::OpenFile).size(), 1u);
    EXPECT_FLOAT_EQ(form->arrays().emissions[0].x, 5.0f);
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_EQ(form->RunThread(), nullptr);
    EXPECT_EQ(WindowMessageIn(), 0);
}

// With no run to continue, Run asks for a file and must not offer a number of cycles.
TEST_F(RunWindow, RunWithoutARunOpensTheFileDialog)
{
    form->Run3Click();
    EXPECT_EQ(responder.last().request.kind, PromptKind::OpenFile);
    EXPECT_TRUE(offeredCycles.empty());
}

TEST_F(RunWindow, CommandsWithoutARunSayKelvorIsNotRunning)
{
    // Pointers to member functions let one loop put the three commands through the same check: one
    // box each, and nothing in the command slot afterwards.
    struct Case {
        const char* name;
        void (TDrawForm::*command)();
    };
    const Case cases[] = {{"pause", &TDrawForm::Pause1Click},
                          {"stop", &TDrawForm::Stop1Click},
                          {"save run", &TDrawForm::Run2Click}};
    for (const Case& c : cases) {
        responder.clear();
        (form.get()->*c.command)();
        ASSERT_EQ(responder.count(), 1u) << c.name;
        EXPECT_EQ(responder.last().request.text, "Kelvor is not running!") << c.name;
    }
    EXPECT_EQ(WindowMessageIn(), 0);
}

TEST_F(RunWindow, CancelledCycleDialogKeepsItsNumberSendsNothingAndPausesAgain)
{
    openCase1();
    frame.setDown(RunButton::Pause, true);
    form->pollEngine(); // paused: Run becomes enabled on the next command update
    // The button is enabled by hand, so the test does not have to wait for the engine to report
    // the pause.
    frame.setEnabled(RunButton::Run, true);

    frame.setDown(RunButton::Run, true); // the user presses Run
    // Cancelled, but with 250 typed in. The number is kept for the next offer, so the dialog shows
    // 1000 the first time and 250 the second.
    cycleAnswer = {false, 250};
    form->Run3Click();
    EXPECT_EQ(offeredCycles, std::vector<int>{1000});
    EXPECT_TRUE(frame.isDown(RunButton::Pause));
    // The start command is the first one, so a second command within 100 ms would mean that the
    // cancelled dialog had sent something.
    EXPECT_FALSE(ScriptedEngine::waitForCommands(2, 100ms)) << "nothing was sent";

    cycleAnswer = {true, 300};
    form->Run3Click();
    EXPECT_EQ(offeredCycles.back(), 250);
    ASSERT_TRUE(ScriptedEngine::waitForCommands(2));
    // Index 0 is the start of the run, so the restart is found at index 1. The number accepted
    // goes into the header's CycleLimit, and both buttons return to the state of a run going on.
    EXPECT_EQ(ScriptedEngine::commands()[1], k2d::records::CommandRestart);
    EXPECT_EQ(form->arrays().header.CycleLimit, 300);
    EXPECT_FALSE(frame.isDown(RunButton::Pause));
    EXPECT_FALSE(frame.isEnabled(RunButton::Run));
}

// The first result event of a run neither repaints nor adds to the history; from the second on,
// each does. UpdateCount still counts the first, so three events give 3.
TEST_F(RunWindow, ResultEventsRepaintFromTheSecondAndBuildTheEmissionHistory)
{
    form->resize(300, 200);
    // Only a visible window receives paint events. Those caused by showing it and by the start of
    // the run are let through before the count is taken, so that later paints can be put down to
    // the result events.
    form->show();
    openCase1();
    PaintCounter counter;
    form->installEventFilter(&counter);
    k2d::testing::pumpEvents(50ms);

    auto& arrays = form->arrays();
    const int before = counter.paints;
    // ElementCount says how many entries of the emission array belong to the current step.
    arrays.header.ElementCount = 2;
    arrays.emissions[0] = {1, 1, 0};
    arrays.emissions[1] = {2, 2, -7};
    postEvent(k2d::records::EventResult31);
    form->pollEngine();
    k2d::testing::pumpEvents(50ms);
    EXPECT_EQ(counter.paints, before);
    EXPECT_EQ(form->emissionHistory().size(), 0u);

    // The arrays are unchanged since the first event, yet the history holds 2 events and not 4,
    // because the first event added none.
    postEvent(k2d::records::EventResult31);
    form->pollEngine();
    k2d::testing::pumpEvents(50ms);
    EXPECT_GT(counter.paints, before);
    EXPECT_EQ(form->emissionHistory().size(), 2u);

    // One more event on top of two: the size becomes 3 and the mark 2, so index 2 is the new one.
    // EventResult40 is handled like EventResult31 here.
    arrays.header.ElementCount = 1;
    arrays.emissions[0] = {3, 3, 2};
    postEvent(k2d::records::EventResult40);
    form->pollEngine();
    ASSERT_EQ(form->emissionHistory().size(), 3u);
    EXPECT_EQ(form->emissionHistory().previousCount(), 2);
    EXPECT_FLOAT_EQ(form->emissionHistory().events()[2].x, 3.0f);
    EXPECT_EQ(form->runController().UpdateCount, 3);
    form->removeEventFilter(&counter);
}

TEST_F(RunWindow, ProgressTicksAndPollsMoveTheTwoBars)
{
    openCase1();
    ASSERT_TRUE(frame.dialogExists);
    for (int i = 0; i < 30; ++i) {
        postEvent(k2d::records::EventProgress);
        form->pollEngine();
    }
    // After 30 progress events the shared counter stands at 20, and the last value given to the
    // bar must agree with it.
    EXPECT_EQ(RunController::shared().simulating, 20);
    EXPECT_EQ(frame.simulatingBar.back(), 20);

    // The plotting bar moves by one on every poll, with or without an event, and starts again
    // after 99: from 98 it goes to 99, 0 and 1. The values recorded by the earlier polls are
    // cleared first.
    RunController::shared().plotting = 98;
    frame.plottingBar.clear();
    for (int i = 0; i < 3; ++i)
        form->pollEngine();
    EXPECT_EQ(frame.plottingBar, (std::vector<int>{99, 0, 1}));
}

// The flag follows the state of the Pause button at each poll, in both directions; pressing the
// button alone does not change it until the next poll.
TEST_F(RunWindow, LoadingCommandsOnlyWhilePaused)
{
    openCase1();
    form->pollEngine();
    EXPECT_FALSE(form->runController().commands().loadingCommandsEnabled);
    frame.setDown(RunButton::Pause, true);
    form->pollEngine();
    EXPECT_TRUE(form->runController().commands().loadingCommandsEnabled);
    frame.setDown(RunButton::Pause, false);
    form->pollEngine();
    EXPECT_FALSE(form->runController().commands().loadingCommandsEnabled);
}

// Pausing takes two steps: the click presses the button, shows the box and sends the command, and
// the menu changes only once the engine has reported the pause.
TEST_F(RunWindow, PauseMenuItemPausesAndTheEngineReportsIt)
{
    openCase1();
    form->actions().Pause1->trigger();
    EXPECT_TRUE(frame.isDown(RunButton::Pause));
    EXPECT_EQ(responder.last().request.text, "Kelvor2D simulation is paused.");
    ASSERT_TRUE(ScriptedEngine::waitForCommands(2));
    EXPECT_EQ(ScriptedEngine::commands()[1], k2d::records::CommandPause);
    // The scripted engine answers with event 1.
    ASSERT_TRUE(waitUntil([this] { return form->actions().Run3->isEnabled(); }));
    EXPECT_TRUE(form->actions().Pause1->isChecked());
    EXPECT_TRUE(frame.isEnabled(RunButton::Run));
}

namespace {

// Keeps the paused box open until the run is over and its end has reached the window: a user slower
// than the engine's last cycle.
class SlowOnThePausedBox : public k2d::platform::ScriptedResponder {
public:
    // Left empty, it makes this class behave like its base, so it must be set before the box is
    // due.
    std::function<bool()> runOver;
    // Tells the test whether the run really ended while the box was open; without that the checks
    // afterwards would prove nothing.
    bool heldOpen = false;

    PromptAnswer respond(const k2d::platform::PromptRequest& request) override
    {
        if (request.text == "Kelvor2D simulation is paused." && runOver) {
            // The wait happens inside the prompt, so Pause1Click has not returned yet when the end
            // of the run is handled. Code after the box then meets a run that is already over.
            heldOpen = waitUntil(runOver);
            k2d::testing::pumpEvents(20ms); // the thread's queued end of run
        }
        return ScriptedResponder::respond(request);
    }
};

} // namespace

// When the box closes after the end of the run, Pause1Click must not put the window back into the
// paused state: both buttons are up, only Run can be used, and the menu agrees.
TEST_F(RunWindow, APauseTheEngineNeverAnswersLeavesTheRunStoppedNotPaused)
{
    // The engine reads the request in its last cycle and returns without pausing.
    ScriptedEngine::setScript([](k2d::testing::EngineContext& engine) { engine.waitForCommand(k2d::records::CommandPause); });
    SlowOnThePausedBox slow;
    // Evaluated only when the paused box appears, by which time the run has its thread.
    slow.runOver = [this] { return form->RunThread()->isFinished(); };
    // The file is queued on this responder, not on the fixture's, which is why openCase1 cannot be
    // used here.
    slow.enqueue(PromptAnswer::file(case1));
    // Declared after slow, so it is gone before the responder it refers to is destroyed.
    k2d::platform::Prompts::ScopedResponder guard(slow);
    form->DataMovieFiles1Click();
    ASSERT_TRUE(waitUntil([] { return !ScriptedEngine::lastPath1().empty(); }));

    frame.setDown(RunButton::Pause, true);
    form->Pause1Click();
    ASSERT_TRUE(slow.heldOpen);
    EXPECT_EQ(slow.last().request.text, "Kelvor2D simulation is paused.");
    EXPECT_FALSE(form->isRunActive());
    EXPECT_FALSE(frame.isDown(RunButton::Pause));
    EXPECT_FALSE(frame.isDown(RunButton::Run));
    EXPECT_TRUE(frame.isEnabled(RunButton::Run));
    EXPECT_FALSE(frame.isEnabled(RunButton::Pause));
    EXPECT_FALSE(form->actions().Pause1->isChecked());
    EXPECT_FALSE(form->actions().Pause1->isEnabled());
    EXPECT_TRUE(form->actions().Run3->isEnabled());
}

// Follows a stop from the question to the box that ends the run, then checks that the window is
// ready for another file.
TEST_F(RunWindow, StopAsksThenSendsTwoAndTheRunEndsWithTheTerminatedBox)
{
    openCase1();
    EXPECT_TRUE(waitUntil([this] { return form->cursor().shape() == Qt::BusyCursor; }));
    // Removes the open dialog from the records, so that the question is the first one.
    responder.clear();
    frame.setDown(RunButton::Stop, true);
    responder.enqueue(PromptAnswer::button(k2d::platform::IDYES));
    form->Stop1Click();
    // At least one and not exactly one, because the box that ends the run goes into the same
    // records.
    ASSERT_GE(responder.count(), 1u);
    EXPECT_EQ(responder.records()[0].request.text, "Do you really want to stop the calculation?");
    EXPECT_EQ(responder.records()[0].request.caption, "Run Kelvor2D");
    ASSERT_TRUE(ScriptedEngine::waitForReturns(1));
    // The complete list of commands: 5 started the run and 2 stopped it, with nothing in between.
    EXPECT_EQ(ScriptedEngine::commands(), (std::vector<int32_t>{5, 2}));

    ASSERT_TRUE(waitUntil([this] { return form->RunThread()->isFinished(); }));
    // The thread is finished before the window has handled its end, so the queued event has to be
    // delivered before the box can be looked for.
    k2d::testing::pumpEvents(20ms);
    const auto last = responder.last();
    EXPECT_EQ(last.request.text, "Kelvor2D process is terminated!");
    EXPECT_EQ(last.request.caption, "Message");
    EXPECT_EQ(last.request.flags, k2d::platform::MB_OK | k2d::platform::MB_TOPMOST);
    EXPECT_EQ(last.request.owner, nullptr);
    // The end comes from the engine's thread, but a box may only be shown from the thread that
    // runs the user interface.
    EXPECT_TRUE(last.onUiThread);

    EXPECT_FALSE(form->isRunActive());
    EXPECT_TRUE(frame.isEnabled(RunButton::Run));
    EXPECT_FALSE(frame.isEnabled(RunButton::Pause));
    EXPECT_TRUE(frame.openEnabled);
    EXPECT_TRUE(form->actions().DataMovieFiles1->isEnabled());
    EXPECT_FALSE(form->actions().Stop1->isEnabled());
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor) << "the busy cursor is gone";

    // A new file runs on a new thread.
    openCase1();
    EXPECT_EQ(ScriptedEngine::callCount(), 2);
}

TEST_F(RunWindow, SaveRunProposesTheSavedRunNameAndSendsFifteen)
{
    openCase1();
    const std::string target = (home.path() / "kept.sav").string();
    // The 2 is the filter chosen in the dialog, which has to be remembered for the next save.
    responder.enqueue(PromptAnswer::file(target, 2));
    form->Run2Click();
    const auto save = recordsOf(PromptKind::SaveFile);
    ASSERT_EQ(save.size(), 1u);
    // In the model's folder, so that the dialog opens there.
    EXPECT_EQ(save[0].request.fileName, (home.path() / "case1.sav").string());
    EXPECT_EQ(save[0].request.filter, k2d::display::kSaveRunFilter);
    EXPECT_EQ(save[0].request.flags, k2d::platform::OverwritePrompt);
    ASSERT_TRUE(ScriptedEngine::waitForCommands(2));
    EXPECT_EQ(ScriptedEngine::commands()[1], k2d::records::CommandSaveRun);
    // WindowTextIn is given no lengths, so both buffers must have the full slot size.
    char text1[SABREL_TEXT_SLOT_SIZE] = {};
    char text2[SABREL_TEXT_SLOT_SIZE] = {};
    WindowTextIn(text1, text2);
    EXPECT_EQ(std::string(text1), target);
    // Saving uses only the first text slot; the second must be empty and not hold text from an
    // earlier command.
    EXPECT_EQ(std::string(text2), "");
    EXPECT_EQ(k2d::display::runFileMemory().saveRunFilterIndex, 2);
}

// The window refuses to close in both cases. No changes nothing, so the run is still there to ask
// about again, and Yes hands the exit code to the end-of-program callback.
TEST_F(RunWindow, ClosingDuringARunAsksAndYesEndsTheProgram)
{
    openCase1();
    for (const int answer : {k2d::platform::IDNO, k2d::platform::IDYES}) {
        responder.clear();
        responder.enqueue(PromptAnswer::button(answer));
        EXPECT_FALSE(form->close());
        ASSERT_EQ(responder.count(), 1u);
        EXPECT_EQ(responder.last().request.text, "Kelvor2D is running! Do you want to terminate it & close the Window?");
        EXPECT_EQ(responder.last().request.caption, "Message");
    }
    // A single 0 shows that No did not call it and that Yes called it once.
    EXPECT_EQ(endCodes, std::vector<int>{0});
}

TEST_F(RunWindow, ClosingWithoutARunSavesTheOpenFilterIndex)
{
    // The filter index 3 is only remembered when the file is opened; closing the window writes it
    // to the setting read below.
    responder.enqueue(PromptAnswer::file(case1, 3));
    form->DataMovieFiles1Click();
    // With the run over, closing asks nothing and ends no program, so the window simply closes.
    stopRun();
    responder.clear();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(responder.count(), 0u);
    EXPECT_EQ(k2d::display::kOpenFilterFilterIndex.read(), 3);
    EXPECT_TRUE(endCodes.empty());
}

} // namespace

// A run that ends on an engine error says why in the box that ends it; one that ends well says nothing more.
TEST_F(RunWindow, TheTerminatedBoxGivesTheEnginesReason)
{
    // The first case expects the engine's message after a blank line and the word Reason, the
    // second the bare sentence, so an empty reason must not leave a heading behind.
    struct Case {
        std::string error; // empty: the run ends without one
        std::string text;
    } const cases[] = {
        {"the model file " + case1 + " has no ENDFILE keyword",
         "Kelvor2D process is terminated!\n\nReason: the model file " + case1 + " has no ENDFILE keyword"},
        {"", "Kelvor2D process is terminated!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is copied into the script, since the script runs on the engine's thread. It
        // returns without waiting for a command, so the run ends by itself.
        ScriptedEngine::setScript([error = c.error](k2d::testing::EngineContext&) {
            if (!error.empty())
                SetErrorMsg(error, false);
        });
        responder.clear();
        responder.enqueue(PromptAnswer::file(case1));
        form->DataMovieFiles1Click();
        // RunThread() is null until a first run has been started, hence the test before it is
        // used.
        ASSERT_TRUE(waitUntil([this] { return form->RunThread() && form->RunThread()->isFinished(); }));
        k2d::testing::pumpEvents(20ms);
        EXPECT_EQ(responder.last().request.text, c.text);
    }
}

// The open dialog starts where the last file came from, showing that file, not in the working folder.
TEST_F(RunWindow, TheOpenDialogStartsInTheFolderOfTheLastFile)
{
    openCase1();
    // While the run goes on, a second open would be refused before any dialog appeared.
    stopRun();
    responder.clear();
    form->DataMovieFiles1Click(); // cancelled
    const auto open = recordsOf(PromptKind::OpenFile);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].request.fileName, case1);
}

// Paths go to the engine whole: odd letters pass unchanged, and one longer than a text slot holds is refused
// with a message before anything is sent (cut short it would name another file).
TEST_F(RunWindow, PathsReachTheEngineWholeOrAreRefused)
{
    // Spaces, both kinds of quotes and letters outside ASCII in one path, which a careless
    // conversion or quoting step would change.
    const std::filesystem::path odd = home.path() / "Ölfeld 2 'alt' \"neu\"";
    std::filesystem::create_directory(odd);
    const std::string model = (odd / "tunnel ä.dat").string();
    k2d::testing::writeFile(model, "TITLE\nscripted\n");
    responder.enqueue(PromptAnswer::file(model));
    form->DataMovieFiles1Click();
    ASSERT_TRUE(waitUntil([] { return !ScriptedEngine::lastPath1().empty(); }));
    EXPECT_EQ(ScriptedEngine::lastPath1(), model);
    EXPECT_EQ(ScriptedEngine::lastPath2(), (odd / "tunnel ä.mvi").string());

    // While it runs, a saved run under a path too long for the engine is refused.
    const std::string tooLong = (home.path() / std::string(200, 'd') / std::string(200, 'd') / std::string(200, 'd') /
                                 std::string(200, 'd') / std::string(200, 'd') / "run.sav").string();
    responder.enqueue(PromptAnswer::file(tooLong));
    form->Run2Click();
    const std::string refusal = "The path of run.sav is too long for the engine (" + std::to_string(tooLong.size()) +
                                " bytes, at most 1023). Move the file to a folder with a shorter path.";
    EXPECT_EQ(responder.last().request.text, refusal);
    k2d::testing::pumpEvents(50ms);
    // The one command is the start of the run.
    EXPECT_EQ(ScriptedEngine::commands().size(), 1u) << "no save command was sent";
    stopRun();

    // A model there is refused before the window changes or a run starts.
    const QString caption = form->windowTitle();
    const int calls = ScriptedEngine::callCount();
    // The extensions are equally long, so the model path passes the limit by the same amount.
    const std::string longModel = std::filesystem::path(tooLong).replace_extension(".dat").string();
    responder.enqueue(PromptAnswer::file(longModel));
    form->DataMovieFiles1Click();
    EXPECT_EQ(responder.last().request.text,
              "The path of run.dat is too long for the engine (" + std::to_string(longModel.size()) +
                  " bytes, at most 1023). Move the file to a folder with a shorter path.");
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_FALSE(form->isRunActive());
    // Compared with the count taken before, because the first run of this test already called the
    // engine once.
    EXPECT_EQ(ScriptedEngine::callCount(), calls);
    EXPECT_EQ(WindowMessageIn(), 0) << "no command was posted";
}

// No output of a run lands on one of its inputs: a movie name that is a link to the model refuses the
// model before anything changes, and "Save Run" refuses the model and the movie (under any name) but
// may replace the saved run the run was resumed from.
TEST_F(RunWindow, NoOutputOfARunIsWrittenOverItsModelOrMovie)
{
    const std::filesystem::path linked = home.path() / "linked.dat";
    k2d::testing::writeFile(linked, "TITLE\nscripted\n");
    // The link's target is relative to the folder the link is in. The movie path derived from
    // linked.dat is linked.mvi, which leads back to the model, so writing the movie would destroy
    // it.
    std::filesystem::create_symlink("linked.dat", home.path() / "linked.mvi");
    const QString caption = form->windowTitle();
    responder.enqueue(PromptAnswer::file(linked.string()));
    form->DataMovieFiles1Click();
    EXPECT_EQ(responder.last().request.text, "The movie " + (home.path() / "linked.mvi").string() +
                                                 " of the run would replace the model file " + linked.string() +
                                                 " itself (they are one file). Rename one of them.");
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_FALSE(form->isRunActive());
    EXPECT_EQ(ScriptedEngine::callCount(), 0);

    openCase1();
    // A third name for the model, with the extension of a saved run: comparing the texts of the
    // paths would not catch it.
    std::filesystem::create_symlink("case1.dat", home.path() / "model link.sav");
    // The model by its own name, the movie path of the run, and the link to the model. Each
    // refusal repeats the name as chosen, not the file behind it.
    for (const std::string& chosen : {case1, (home.path() / "case1.mvi").string(), (home.path() / "model link.sav").string()}) {
        SCOPED_TRACE(chosen);
        responder.enqueue(PromptAnswer::file(chosen, 2));
        form->Run2Click();
        EXPECT_EQ(responder.last().request.text,
                  "The saved run " + chosen + " would replace the model or movie file of this run; choose another name.");
    }
    k2d::testing::pumpEvents(50ms);
    EXPECT_EQ(ScriptedEngine::commands().size(), 1u) << "no save command was sent";
    stopRun();

    // A resumed run may be saved back over its saved run.
    const std::string saved = (home.path() / "resumed.sav").string();
    k2d::testing::writeFile(saved, "KELVOR SAVED RUN 1\nCYCLE 1 3\n");
    // Empties the recorded path and commands. Otherwise the wait for lastPath1 would be satisfied
    // by the earlier run, and the save command would not be at index 1.
    ScriptedEngine::reset();
    responder.enqueue(PromptAnswer::file(saved));
    form->DataMovieFiles1Click();
    ASSERT_TRUE(waitUntil([] { return !ScriptedEngine::lastPath1().empty(); }));
    // The same file as the one opened. It is an input too, but replacing it is allowed, so the
    // command must be sent.
    responder.enqueue(PromptAnswer::file(saved, 2));
    form->Run2Click();
    ASSERT_TRUE(ScriptedEngine::waitForCommands(2));
    EXPECT_EQ(ScriptedEngine::commands()[1], k2d::records::CommandSaveRun);
}

// A model whose movie cannot be written (here a folder holds the movie's name, as a read-only examples
// folder would refuse it) is said at the start in a box, not by a warning in the message window later: No
// leaves everything as it was, Yes runs without a movie.
TEST_F(RunWindow, AMovieThatCannotBeWrittenIsSaidInABoxBeforeTheRun)
{
    const std::filesystem::path model = home.path() / "blocked.dat";
    k2d::testing::writeFile(model, "TITLE\nscripted\n");
    // A folder cannot be opened as a file for writing whatever rights the user has, so the failure
    // does not depend on who runs the test.
    std::filesystem::create_directory(home.path() / "blocked.mvi");
    const std::string question = "The movie " + (home.path() / "blocked.mvi").string() +
                                 " cannot be written (Is a directory), so this run would record no movie. To keep one, "
                                 "copy the model to a folder you can write to and open it there.\n\nRun without a movie?";
    const QString caption = form->windowTitle();
    responder.enqueue(PromptAnswer::file(model.string()));
    // Queued answers are used in the order asked: the file for the open dialog, then the button
    // for the question.
    responder.enqueue(PromptAnswer::button(k2d::platform::IDNO));
    form->DataMovieFiles1Click();
    EXPECT_EQ(responder.last().request.kind, PromptKind::MessageBox);
    EXPECT_EQ(responder.last().request.text, question);
    // The question comes before the caption changes and before the engine is called, so No has
    // nothing to undo.
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_FALSE(form->isRunActive());
    EXPECT_EQ(ScriptedEngine::callCount(), 0);

    responder.enqueue(PromptAnswer::file(model.string()));
    responder.enqueue(PromptAnswer::button(k2d::platform::IDYES));
    form->DataMovieFiles1Click();
    // Still the last prompt, so after Yes the run starts without a further box.
    EXPECT_EQ(responder.last().request.text, question);
    ASSERT_TRUE(waitUntil([] { return !ScriptedEngine::lastPath1().empty(); }));
    EXPECT_TRUE(form->isRunActive());
}
