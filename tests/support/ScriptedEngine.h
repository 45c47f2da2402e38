// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in engine for tests of the run controller: it defines KELVOR and plays a script that the
// test sets, so that pause, continue, stop and events happen in a known order.
#pragma once

#include "records/KelvorRecords.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace k2d::testing {

// What the script sees inside one KELVOR call.
class EngineContext {
public:
    KELVOR2DRUNHEADER* header = nullptr;
    KELVOR2DMODELGEOMETRY* geometry = nullptr;
    KELVOR2DSTRESSDATA* stress = nullptr;
    KELVOR2D_AE* emissions = nullptr;
    KELVOR2D_JOINT* joints = nullptr;
    KELVOR2D_PERMEABILITY* conductivity = nullptr;
    int32_t geometryCapacity = 0;
    int32_t stressCapacity = 0;
    std::string path1; // text slots read after command 5
    std::string path2;

    // Posts an event code through the bridge (SetKelvorMessage).
    void postEvent(int32_t code);
    // Sends a log line through the bridge (OutMessage).
    void log(const std::string& line);
    // Polls WindowMessageIn every millisecond until a command arrives; 0 after `timeout`.
    int32_t nextCommand(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Polls until `code` arrives (other codes are recorded and skipped); false after `timeout`.
    bool waitForCommand(int32_t code, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Blocks until the test calls ScriptedEngine::openGate() (or `timeout` passes); returns whether opened.
    bool waitForGate(std::chrono::milliseconds timeout = std::chrono::seconds(10));
};

using EngineScript = std::function<void(EngineContext&)>;

class ScriptedEngine {
public:
    // Forgets the script, the records of earlier calls and the gate. Drains the bridge's slots.
    static void reset();
    // The body of the next KELVOR calls. Without one, the engine serves commands: 1 posts event 1,
    // 14 posts event 31, 2 returns.
    static void setScript(EngineScript script);
    // The default body, for scripts that want it after their own steps.
    static void serveCommands(EngineContext& context);

    static void openGate();
    // Waits until `count` KELVOR calls have returned; false after `timeout`.
    static bool waitForReturns(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until the engine has fetched `count` commands in all (one slot: post the next only then).
    static bool waitForCommands(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // What the calls saw.
    static int callCount();
    static int returnCount();
    static std::vector<int32_t> commands(); // every command fetched, in order, the first 5 included
    static std::string lastPath1();
    static std::string lastPath2();
    static int32_t lastGeometryCapacity();
    static int32_t lastStressCapacity();
};

} // namespace k2d::testing
