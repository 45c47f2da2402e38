// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the engine conversation, against the scripted engine: paths and command 5
// before the call, commands in, events out, the call returning on stop.
#include "ScriptedEngine.h"
#include "bridge/Sabrel.h"
#include "records/EngineCodes.h"
#include "records/KelvorEngine.h"
#include "records/ResultArrays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using k2d::records::ResultArrays;
using k2d::records::ResultCapacities;
using k2d::testing::EngineContext;
using k2d::testing::ScriptedEngine;

namespace {

int32_t waitForEvent(std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (int32_t code = GetKelvorMessage(); code != 0)
            return code;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

void post(int32_t code) { WindowMessageOut(&code); }

// Starts a run the way the display window does: paths, command 5, then the call on its own thread.
std::thread startRun(ResultArrays& arrays, const char* input, const char* movie)
{
    SetKelvorText(input, movie);
    post(k2d::records::CommandStart);
    return std::thread([&arrays] { k2d::records::callEngine(&KELVOR, arrays); });
}

} // namespace

TEST(EngineLink, PauseContinueStopThroughTheMailbox)
{
    ScriptedEngine::reset();
    ResultArrays arrays(ResultCapacities{100, 512, 512});
    std::thread run = startRun(arrays, "/data/case1.dat", "/data/case1.mvi");
    // One slot: the next command may be posted only once the engine has taken the start command.
    ASSERT_TRUE(ScriptedEngine::waitForCommands(1));

    post(k2d::records::CommandPause);
    EXPECT_EQ(waitForEvent(), k2d::records::EventPaused);
    arrays.header.CycleLimit = 7;
    post(k2d::records::CommandRestart);
    EXPECT_TRUE(k2d::records::isResultEvent(waitForEvent()));
    ASSERT_TRUE(ScriptedEngine::waitForCommands(3));
    post(k2d::records::CommandStop);
    ASSERT_TRUE(ScriptedEngine::waitForReturns(1));
    run.join();

    EXPECT_EQ(ScriptedEngine::lastPath1(), "/data/case1.dat");
    EXPECT_EQ(ScriptedEngine::lastPath2(), "/data/case1.mvi");
    EXPECT_EQ(ScriptedEngine::lastGeometryCapacity(), 100);
    EXPECT_EQ(ScriptedEngine::lastStressCapacity(), 262244);
    EXPECT_EQ(ScriptedEngine::commands(), (std::vector<int32_t>{5, 1, 14, 2}));
}

TEST(EngineLink, ScriptWritesResultsTheProgramReadsAfterTheEvent)
{
    ScriptedEngine::reset();
    ScriptedEngine::setScript([](EngineContext& engine) {
        engine.geometry[0] = {0, 0, 1, 0, 1, 5, 0, 1};
        engine.stress[0].sigma1 = -2.0e6f;
        engine.header->ElementCount = 1;
        engine.header->StressCount1 = 1;
        engine.postEvent(k2d::records::EventResult31);
        engine.waitForGate();
    });
    ResultArrays arrays(ResultCapacities{10, 4, 4});
    std::thread run = startRun(arrays, "a.dat", "a.mvi");

    ASSERT_EQ(waitForEvent(), k2d::records::EventResult31);
    EXPECT_EQ(arrays.geometryCount(), 1);
    EXPECT_EQ(arrays.geometry[0].type, 5);
    EXPECT_EQ(arrays.stressCount(), 1);
    EXPECT_FLOAT_EQ(arrays.stress[0].sigma1, -2.0e6f);
    EXPECT_EQ(ScriptedEngine::returnCount(), 0); // still inside the call
    ScriptedEngine::openGate();
    run.join();
    EXPECT_EQ(ScriptedEngine::returnCount(), 1);
}
