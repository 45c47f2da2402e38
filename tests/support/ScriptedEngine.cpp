// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedEngine.h"

#include "bridge/Sabrel.h"
#include "records/KelvorEngine.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace k2d::testing {

namespace {

// Plays the engine's part behind the KELVOR entry point, so that tests decide what a run does. A
// test calls reset, may set a script, then lets the program call KELVOR, which waits for command
// 5, fetches the two paths and runs the script or, without one, serveCommands. Test and engine
// code may run on different threads and meet in this one struct: its fields are touched under
// mutex, and changed is notified when the gate opens, a command arrives or a call returns.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    EngineScript script;
    bool gateOpen = false;
    int calls = 0;
    // Counted at the end of a call, while calls is counted at its start; the difference is the
    // number still running.
    int returns = 0;
    std::vector<int32_t> commands;
    std::string path1;
    std::string path2;
    int32_t geometryCapacity = 0;
    int32_t stressCapacity = 0;
};

State& state()
{
    static State s;
    return s;
}

// Takes the mutex itself, so it must not be called with it held. The lock is released before the
// notify, so a woken waiter can take it straight away.
void recordCommand(int32_t code)
{
    {
        std::lock_guard lock(state().mutex);
        state().commands.push_back(code);
    }
    state().changed.notify_all();
}

} // namespace

void EngineContext::postEvent(int32_t code) { SetKelvorMessage(&code); }

void EngineContext::log(const std::string& line) { OutMessage(line.c_str()); }

// Polls about once a millisecond. Zero means that nothing came in time; a timeout of zero returns
// without polling at all.
int32_t EngineContext::nextCommand(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (int32_t code = WindowMessageIn(); code != 0) {
            recordCommand(code);
            return code;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// Other commands that arrive first are consumed, though they still appear in commands(). The
// timeout covers the whole wait, not each command.
bool EngineContext::waitForCommand(int32_t code, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        const int32_t got = nextCommand(left);
        if (got == code)
            return true;
        if (got == 0)
            return false;
    }
    return false;
}

// The gate stays open until reset, so a wait that starts after openGate returns at once.
bool EngineContext::waitForGate(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state().mutex);
    return state().changed.wait_for(lock, timeout, [] { return state().gateOpen; });
}

// Call this between runs: a call still in progress would add its return to the count just zeroed.
void ScriptedEngine::reset()
{
    {
        std::lock_guard lock(state().mutex);
        state().script = nullptr;
        state().gateOpen = false;
        state().calls = 0;
        state().returns = 0;
        state().commands.clear();
        state().path1.clear();
        state().path2.clear();
        state().geometryCapacity = 0;
        state().stressCapacity = 0;
    }
    // Whatever these reads return is dropped. They come after the lock is released, so the mutex
    // is not held during bridge calls.
    WindowMessageIn();
    GetKelvorMessage();
    int32_t status = 0;
    GetKelvorStatus(&status);
}

// KELVOR copies the script as it starts, so a change here takes effect from the next call.
void ScriptedEngine::setScript(EngineScript script)
{
    std::lock_guard lock(state().mutex);
    state().script = std::move(script);
}

// Answers command 1 with event 1 and command 14 with event 31, and ends on command 2 or after 30
// seconds without any command. Others are recorded but get no answer.
void ScriptedEngine::serveCommands(EngineContext& context)
{
    for (;;) {
        const int32_t code = context.nextCommand(std::chrono::seconds(30));
        if (code == 0 || code == 2)
            return;
        if (code == 1)
            context.postEvent(1);
        else if (code == 14)
            context.postEvent(31);
    }
}

void ScriptedEngine::openGate()
{
    {
        std::lock_guard lock(state().mutex);
        state().gateOpen = true;
    }
    state().changed.notify_all();
}

// Counts returns since reset, not since this call, so it succeeds at once if enough have already
// happened.
bool ScriptedEngine::waitForReturns(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state().mutex);
    return state().changed.wait_for(lock, timeout, [count] { return state().returns >= count; });
}

// The opening command 5 counts too: to see one command after it, wait for 2.
bool ScriptedEngine::waitForCommands(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state().mutex);
    return state().changed.wait_for(lock, timeout, [count] { return state().commands.size() >= count; });
}

int ScriptedEngine::callCount()
{
    std::lock_guard lock(state().mutex);
    return state().calls;
}

int ScriptedEngine::returnCount()
{
    std::lock_guard lock(state().mutex);
    return state().returns;
}

std::vector<int32_t> ScriptedEngine::commands()
{
    std::lock_guard lock(state().mutex);
    return state().commands;
}

// Holds the previous call's path until a later call has received command 5.
std::string ScriptedEngine::lastPath1()
{
    std::lock_guard lock(state().mutex);
    return state().path1;
}

std::string ScriptedEngine::lastPath2()
{
    std::lock_guard lock(state().mutex);
    return state().path2;
}

// Set as the call starts, before command 5 arrives, so it is known earlier than the paths.
int32_t ScriptedEngine::lastGeometryCapacity()
{
    std::lock_guard lock(state().mutex);
    return state().geometryCapacity;
}

int32_t ScriptedEngine::lastStressCapacity()
{
    std::lock_guard lock(state().mutex);
    return state().stressCapacity;
}

} // namespace k2d::testing

extern "C" void KELVOR(KELVOR2DRUNHEADER* header, KELVOR2DMODELGEOMETRY* geometry, KELVOR2DSTRESSDATA* stress,
                       int32_t* geometryCapacity, int32_t* stressCapacity, KELVOR2D_AE* emissions,
                       KELVOR2D_JOINT* joints, KELVOR2D_PERMEABILITY* conductivity)
{
    using namespace k2d::testing;
    EngineContext context;
    context.header = header;
    context.geometry = geometry;
    context.stress = stress;
    context.emissions = emissions;
    context.joints = joints;
    context.conductivity = conductivity;
    context.geometryCapacity = geometryCapacity ? *geometryCapacity : 0;
    context.stressCapacity = stressCapacity ? *stressCapacity : 0;

    // Copied under the lock but run outside it: the context's own methods lock the same mutex,
    // which is not recursive.
    EngineScript script;
    {
        std::lock_guard lock(state().mutex);
        ++state().calls;
        state().geometryCapacity = context.geometryCapacity;
        state().stressCapacity = context.stressCapacity;
        script = state().script;
    }

    // The program posts command 5 before the call; the paths are valid once it has been fetched.
    if (context.waitForCommand(5, std::chrono::seconds(10))) {
        char buffer1[SABREL_TEXT_SLOT_SIZE] = {};
        char buffer2[SABREL_TEXT_SLOT_SIZE] = {};
        WindowTextIn(buffer1, buffer2);
        context.path1 = buffer1;
        context.path2 = buffer2;
        {
            std::lock_guard lock(state().mutex);
            state().path1 = context.path1;
            state().path2 = context.path2;
        }
        if (script)
            script(context);
        else
            ScriptedEngine::serveCommands(context);
    }

    {
        // Reached even when command 5 did not come within 10 seconds, so waitForReturns also sees
        // a call that ran no script.
        std::lock_guard lock(state().mutex);
        ++state().returns;
    }
    state().changed.notify_all();
}
