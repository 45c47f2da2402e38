// SPDX-License-Identifier: GPL-3.0-or-later
// A display window's session driven without any window: the scripted engine runs a model, the session
// announces its steps with the arrays filled, a stop ends the run, and a movie plays to its end.
#include "display/session/RunFiles.h"
#include "display/session/RunSession.h"
#include "records/EngineCodes.h"
#include "records/KelvorEngine.h"
#include "bridge/Sabrel.h"
#include "movie/MovieThread.h"

#include "../../support/MovieFixture.h"
#include "../../support/ScriptedEngine.h"
#include "../../support/TempHome.h"
#include "../run_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using k2d::display::CycleAnswer;
using k2d::display::RunButton;
using k2d::display::RunController;
using k2d::display::RunSession;
using k2d::testing::EngineContext;
using k2d::testing::ScriptedEngine;
using k2d::testing::waitUntil;

namespace {

// Answers every question of the session the way the test says and keeps what was shown.
class ScriptedPrompts : public k2d::display::SessionPrompts {
public:
    void showMessage(const std::string& text) override { shown.push_back(text); }
    // The question is recorded before the answer is given, so a declined question counts in asked
    // as well. The stop test relies on this: one refusal and one consent leave two entries.
    bool askYesNo(const std::string& text, const std::string&) override
    {
        asked.push_back(text);
        return yes;
    }
    // Hands the proposed number back unchanged and records nothing, so asked holds the yes/no
    // questions alone.
    CycleAnswer askCycles(int number) override { return {false, number}; }

    bool yes = true;
    std::vector<std::string> shown;
    std::vector<std::string> asked;
};

// What the session announced, in order.
struct Observer {
    // The lambdas keep this and the session by reference and are connected without a context
    // object, so they stay connected as long as the session lives. The observer must therefore
    // outlive the last signal, which is why TearDown resets the session while the observer still
    // exists.
    explicit Observer(RunSession& session)
    {
        QObject::connect(&session, &RunSession::stepArrived, [this, &session] {
            events.push_back("step");
            // The arrays hold the step when it is announced.
            elementsAtStep.push_back(session.arrays().header.ElementCount);
            // Both sizes are read inside the signal. Read after the wait in the test, they could
            // already belong to a later result.
            historyAtStep.push_back(session.emissionHistory().size());
        });
        QObject::connect(&session, &RunSession::plotTitleChanged,
                         [this](const std::string& title) { events.push_back("title " + title); });
        QObject::connect(&session, &RunSession::resultsReplaced, [this] { events.push_back("replaced"); });
        QObject::connect(&session, &RunSession::rangesChanged,
                         [this](bool model) { events.push_back(model ? "ranges+model" : "ranges"); });
        QObject::connect(&session, &RunSession::legendDateDue, [this] { events.push_back("date"); });
        QObject::connect(&session, &RunSession::calculationStarted, [this] { events.push_back("started"); });
        QObject::connect(&session, &RunSession::calculationEnded, [this] { events.push_back("ended"); });
        // State changes are only counted, and log lines go to their own list. Kept out of events,
        // they cannot disturb the tests that compare the exact order of announcements.
        QObject::connect(&session, &RunSession::runStateChanged, [this] { ++stateChanges; });
        QObject::connect(&session, &RunSession::logLine, [this](const std::string& line) { log.push_back(line); });
        QObject::connect(&session, &RunSession::moviePlaybackBegan, [this] { events.push_back("movie"); });
        QObject::connect(&session, &RunSession::movieFrameLoaded, [this] { events.push_back("frame"); });
        // Movie frames share elementsAtStep with the steps of a run, so a test that reads it
        // should either run a model or play a movie, not both.
        QObject::connect(&session, &RunSession::movieFrameReady, [this, &session] {
            events.push_back("ready");
            elementsAtStep.push_back(session.arrays().header.ElementCount);
        });
    }

    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }

    std::vector<std::string> events;
    std::vector<int32_t> elementsAtStep;
    std::vector<std::size_t> historyAtStep;
    std::vector<std::string> log;
    int stateChanges = 0;
};

class RunSessionTest : public ::testing::Test {
protected:
    // The engine script and the shared controller are static and would carry over from the test
    // before, so both are reset before the session is built. The observer is connected before a
    // test can start anything, so it misses no announcement of a run.
    void SetUp() override
    {
        ScriptedEngine::reset();
        RunController::shared() = {};
        model = (home.path() / "case1.dat").string();
        k2d::testing::writeFile(model, "TITLE\nscripted\n");
        session = std::make_unique<RunSession>(frame, frame, prompts, &KELVOR);
        observer = std::make_unique<Observer>(*session);
    }

    // Ends a call the test left open, for example after a failed ASSERT. The stop is posted before
    // the gate opens, so a script held at the gate finds it once it serves commands. The session
    // goes only after all calls have returned.
    void TearDown() override
    {
        if (ScriptedEngine::callCount() > ScriptedEngine::returnCount()) {
            const int32_t stop = k2d::records::CommandStop;
            WindowMessageOut(&stop);
            ScriptedEngine::openGate();
            ScriptedEngine::waitForReturns(ScriptedEngine::callCount());
        }
        session.reset();
        // Lets events still queued for this thread be delivered while the fixture's members exist.
        k2d::testing::pumpEvents(20ms);
    }

    // Members are destroyed in reverse order: the folder, the frame and the prompts come before
    // the session that uses them and so outlive it.
    k2d::testing::TempHome home;
    k2d::testing::FakeFrame frame;
    ScriptedPrompts prompts;
    std::unique_ptr<RunSession> session;
    std::unique_ptr<Observer> observer;
    std::string model;
};

// Two result sets, as an engine writes them: the records first, then the event.
void writeTwoResultSets(EngineContext& engine)
{
    engine.header->ElementCount = 2;
    engine.emissions[0] = {1, 1, 0};
    engine.emissions[1] = {2, 2, -7};
    // The blanks on both sides are deliberate: the run test expects the title "scripted run"
    // without them. strncpy also fills the rest of the field with zeros.
    std::strncpy(engine.header->RunTitle, "  scripted run  ", KELVOR2D_TITLE_SIZE);
    engine.postEvent(k2d::records::EventResult31);
    // The slot holds one event: the second waits until the session has taken the first.
    engine.waitForGate();
    engine.postEvent(k2d::records::EventResult31);
    // Keeps the call inside the engine after the second result. Without it the call would return
    // at once and the run would end while the test is still checking it.
    ScriptedEngine::serveCommands(engine);
}

TEST_F(RunSessionTest, AScriptedRunFillsTheArraysAndAnnouncesEachStep)
{
    ScriptedEngine::setScript(writeTwoResultSets);
    session->startRun(model);
    EXPECT_EQ(session->inputFilePath(), model);
    EXPECT_EQ(ScriptedEngine::lastPath1(), model);
    // The movie path is derived from the model's: case1.dat gives case1.mvi in the same folder,
    // and the engine receives it as its second path.
    EXPECT_EQ(ScriptedEngine::lastPath2(), (home.path() / "case1.mvi").string());
    ASSERT_TRUE(session->runActive());
    EXPECT_TRUE(frame.dialogExists) << "the progress dialog shows once the run is under way";

    // The session's own timer polls the engine.
    ASSERT_TRUE(waitUntil([this] { return session->runController().UpdateCount == 1; }));
    EXPECT_EQ(observer->count("step"), 0) << "the first result set only fixes the model window";
    // UpdateCount 1 shows that the first event has been taken, so the slot is free and the script
    // may post the second.
    ScriptedEngine::openGate();
    ASSERT_TRUE(waitUntil([this] { return observer->count("step") == 1; }));

    EXPECT_EQ(session->plotTitle(), "scripted run");
    EXPECT_EQ(observer->elementsAtStep, std::vector<int32_t>{2});
    EXPECT_EQ(observer->historyAtStep, std::vector<std::size_t>{2});
    // The first set gives three announcements; the second gives the same three, then the date and
    // the step, eight in all. The step comes last, when title, fields and ranges are already up to
    // date.
    const std::vector<std::string> resultSteps = {"title scripted run", "replaced", "ranges+model",
                                                  "title scripted run", "replaced", "ranges+model", "date", "step"};
    std::vector<std::string> seen;
    // The start is left out of the order check and counted on its own below.
    for (const std::string& e : observer->events) {
        if (e != "started")
            seen.push_back(e);
    }
    // The start itself discards the fields once before any result.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "replaced");
    seen.erase(seen.begin());
    EXPECT_EQ(seen, resultSteps);
    EXPECT_EQ(observer->count("started"), 1);
    EXPECT_GT(observer->stateChanges, 0);
    EXPECT_NE(std::find(observer->log.begin(), observer->log.end(), "Open Input Data File: " + model),
              observer->log.end());
}

TEST_F(RunSessionTest, StopEndsTheRunAndTheCommandsComeBackForAWindowWithoutOne)
{
    session->startRun(model);
    ASSERT_TRUE(session->runActive());
    EXPECT_FALSE(frame.isEnabled(RunButton::Run));
    EXPECT_TRUE(session->runController().commands().stopEnabled);

    prompts.yes = false;
    session->stop();
    EXPECT_TRUE(session->runActive()) << "declined: the run goes on";
    prompts.yes = true;
    session->stop();
    ASSERT_EQ(prompts.asked.size(), 2u);
    // The engine returns on its own thread, so stop() does not end the run at once. The state is
    // checked only after the end has been announced.
    ASSERT_TRUE(waitUntil([this] { return observer->count("ended") == 1; }));
    EXPECT_FALSE(session->runActive());
    EXPECT_EQ(ScriptedEngine::commands().back(), k2d::records::CommandStop);
    const auto& c = session->runController().commands();
    EXPECT_TRUE(c.runEnabled);
    EXPECT_FALSE(c.pauseEnabled);
    EXPECT_FALSE(c.stopEnabled);
    EXPECT_TRUE(c.dataMovieFilesEnabled);
    EXPECT_TRUE(frame.isEnabled(RunButton::Run));
    EXPECT_FALSE(frame.isEnabled(RunButton::Stop));
}

TEST_F(RunSessionTest, ASessionClosedDuringARunLeavesTheEngineItsArrays)
{
    session->startRun(model);
    ASSERT_TRUE(session->runActive());
    // A weak pointer, because a shared one held by the test would itself keep the arrays alive and
    // prove nothing.
    const std::weak_ptr<k2d::records::ResultArrays> arrays = session->sharedArrays();
    session.reset();
    ASSERT_FALSE(arrays.expired()) << "the engine still writes them";

    // The session that would send the stop is gone, so the test posts it through the bridge. The
    // call has then returned, and TearDown finds nothing left to stop.
    const int32_t stop = k2d::records::CommandStop;
    WindowMessageOut(&stop);
    ASSERT_TRUE(ScriptedEngine::waitForReturns(1));
    // The thread object goes once its end has been announced on this thread.
    ASSERT_TRUE(waitUntil([&] { return arrays.expired(); }));
}

TEST_F(RunSessionTest, AMoviePlaysRoundAndStopsWithEveryFrameInTheArraysWhenAnnounced)
{
    const std::string path = (home.path() / "three.mvi").string();
    k2d::testing::MovieFixture(2).sampleFrames(3, 4).save(path);
    session->moviePlayback().setFrameInterval(0);
    // No engine run starts here, so the arrays the frames are loaded into have to be allocated by
    // hand.
    session->allocateArrays();
    session->setMovieFile(path, 2);
    session->playMovie();
    // Past the last frame it starts again at the first.
    ASSERT_TRUE(waitUntil([this] { return observer->count("ready") >= 5; }));
    EXPECT_TRUE(session->runController().MovieMode);
    session->stop();
    // The thread can be finished before this thread has handled the news. The pumping lets the
    // session leave movie mode before the checks.
    ASSERT_TRUE(waitUntil([this] { return session->movieThread()->isFinished(); }));
    k2d::testing::pumpEvents(20ms);

    EXPECT_EQ(session->movieFilePath(), path);
    // Starting again at the first frame does not announce a new playback.
    EXPECT_EQ(observer->count("movie"), 1);
    for (int32_t elements : observer->elementsAtStep)
        EXPECT_EQ(elements, 4);
    EXPECT_FALSE(session->runController().MovieMode);
    EXPECT_TRUE(session->runController().commands().dataMovieFilesEnabled);
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
