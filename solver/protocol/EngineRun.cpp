// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"

#include "bridge/Sabrel.h"
#include "records/EngineCodes.h"
#include "records/ResultArrays.h"
#include "platform/SameFile.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace k2d::solver::protocol {

using namespace k2d::records;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kTickInterval = std::chrono::milliseconds(250);
// A host that fetches an event within this time polls continuously and never needs the spacing.
constexpr auto kQuickHost = std::chrono::milliseconds(25);

void log(const std::string& line) { OutMessage(line.c_str()); }

// The header fields the engine owns; the program's inputs (increments, CycleLimit) are left alone.
void copyEngineFields(const KELVOR2DRUNHEADER& from, KELVOR2DRUNHEADER& to)
{
    std::memcpy(to.RunTitle, from.RunTitle, sizeof to.RunTitle);
    std::memcpy(to.WindowCopy, from.WindowCopy, sizeof to.WindowCopy);
    to.WindowXMin = from.WindowXMin;
    to.WindowYMin = from.WindowYMin;
    to.WindowXMax = from.WindowXMax;
    to.WindowYMax = from.WindowYMax;
    to.GridNumX = from.GridNumX;
    to.GridNumY = from.GridNumY;
    to.ElementCount = from.ElementCount;
    to.Sxx = from.Sxx;
    to.Syy = from.Syy;
    to.Sxy = from.Sxy;
    to.StressCount1 = from.StressCount1;
    to.StressCount2 = from.StressCount2;
    to.CreepV1 = from.CreepV1;
    to.CreepV2 = from.CreepV2;
    to.CreepTotalTime = from.CreepTotalTime;
    to.CreepMinStep = from.CreepMinStep;
    to.CreepMaxStep = from.CreepMaxStep;
    to.CreepN1 = from.CreepN1;
    to.CreepN2 = from.CreepN2;
    to.CreepTime = from.CreepTime;
    to.CreepTimeStep = from.CreepTimeStep;
    to.MaxCrackVelocity = from.MaxCrackVelocity;
    to.Cycle = from.Cycle;
    to.CycleCount = from.CycleCount;
    to.JointCount = from.JointCount;
    to.ConductivityCount = from.ConductivityCount;
}

sim::Options optionsFor(const SharedRecords& shared)
{
    sim::Options options;
    options.elementCapacity = shared.geometryCapacity;
    options.stressCapacity = shared.stressCapacity;
    return options;
}

} // namespace

EngineRun::EngineRun(const SharedRecords& shared)
    : m_shared(shared),
      m_sim(sim::Callbacks{[](const std::string& line) { log(line); }, [this] { return keepGoing(); }},
            optionsFor(shared))
{
}

EngineRun::~EngineRun() = default;

void EngineRun::entry(KELVOR2DRUNHEADER* header, KELVOR2DMODELGEOMETRY* geometry, KELVOR2DSTRESSDATA* stress,
                      int32_t* geometryCapacity, int32_t* stressCapacity, KELVOR2D_AE* emissions,
                      KELVOR2D_JOINT* joints, KELVOR2D_PERMEABILITY* conductivity)
{
    if (!header || !geometry || !stress || !geometryCapacity || !stressCapacity || !emissions || !joints) {
        SetErrorMsg("the engine was called without its result arrays", false);
        return;
    }
    const SharedRecords shared{header, geometry, stress, emissions, joints, conductivity, *geometryCapacity,
                               *stressCapacity};
    try {
        EngineRun(shared).run();
    } catch (const std::exception& e) {
        // Nothing may escape into a caller that may not even be C++.
        SetErrorMsg(std::string("the engine failed: ") + e.what(), false);
    }
}

// Stored as the bridge's last error too, so that the program can say why a run ended.
void EngineRun::error(const std::string& text) const { SetErrorMsg(text, false); }

bool EngineRun::told(const sim::Result& result) const
{
    if (!result.failed())
        return result.ok();
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = result.message.find('\n', from);
        error(result.message.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return false;
}

void EngineRun::run()
{
    // The program posts the start command before the call; allow it a moment if it is late.
    int32_t command = 0;
    for (int i = 0; i < 2000 && command == 0; ++i) {
        command = WindowMessageIn();
        if (command == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (command != CommandStart) {
        error("the engine was called without a start command (got " + std::to_string(command) + ")");
        return;
    }
    char input[SABREL_TEXT_SLOT_SIZE] = {};
    char movie[SABREL_TEXT_SLOT_SIZE] = {};
    WindowTextIn(input, movie);

    Flow flow = Flow::Stop;
    if (load(input, movie)) {
        flow = Flow::Continue;
        if (m_sim.resumed()) {
            // A resumed run shows where it stood and waits for the user.
            if (!told(m_sim.solveAndSample()))
                flow = Flow::Stop;
            else {
                publish();
                postEvent(EventResult31);
                flow = pause();
            }
        }
        if (flow == Flow::Continue)
            flow = cycleUntil(m_sim.cycleCount());
        if (flow == Flow::Continue)
            log("Kelvor calculation completed " + std::to_string(m_sim.cycle()) + " cycles.");
        else
            log("Kelvor calculation is stopped at cycle " + std::to_string(m_sim.cycle()) + ".");
    }
    if (m_sim.movieOpen() && !m_sim.closeMovie().ok())
        log("Warning: the movie file could not be written (" + m_sim.movieError() + "); its last frames may be missing.");
    flushEvents(true);
    postEvent(EventStopped);
    flushEvents(true);
    // The program's poll must fetch the last event before the call returns. A host that fetches at once
    // (k2dplot, batch runs) lets it return at once; the program, whose window polls every 250 ms, is given
    // one more poll to act on it before the thread's own end is announced.
    const auto posted = Clock::now();
    waitUntilFetched(posted + kEventSpacing);
    if (Clock::now() - posted > kQuickHost)
        std::this_thread::sleep_for(kEventSpacing);
}

bool EngineRun::eventFetched()
{
    // The slot holds one value: take it and put it back unless the host has fetched it already. A poll
    // that falls in between reads nothing and gets the event at its next turn; looking at most every
    // 2 ms keeps that rare when the cycles are fast.
    // Only the engine fills the slot, so an empty slot stays empty until the next post.
    const auto now = Clock::now();
    if (m_slotEmpty || now - m_lastPeek < std::chrono::milliseconds(2))
        return m_slotEmpty;
    m_lastPeek = now;
    int32_t code = GetKelvorMessage();
    m_slotEmpty = code == 0;
    if (!m_slotEmpty)
        SetKelvorMessage(&code);
    return m_slotEmpty;
}

void EngineRun::waitUntilFetched(Clock::time_point deadline)
{
    while (Clock::now() < deadline && !eventFetched()) {
        WindowMessageIn(); // keep the engine's own windows alive; nothing more is run now
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool EngineRun::load(const std::string& input, const std::string& movie)
{
    if (input.empty()) {
        error("no input file was given to the engine");
        return false;
    }
    // Refused before anything is read: the movie's first frame would be renamed over the input.
    if (!movie.empty() && platform::sameFile(input, movie)) {
        error("the movie file " + movie + " is the input file " + input + " itself; choose another name for the movie");
        return false;
    }
    if (!told(m_sim.load(input)))
        return false;
    // The program's run goes on without its movie; it is told why.
    if (!movie.empty())
        if (const sim::Result opened = m_sim.openMovie(movie); !opened.ok())
            log("Warning: " + opened.message);
    return true;
}

EngineRun::Flow EngineRun::cycleUntil(int32_t lastCycle)
{
    while (m_sim.cycle() < lastCycle) {
        for (int32_t command = WindowMessageIn(); command != 0; command = WindowMessageIn())
            handle(command, false);
        if (m_stopRequested)
            return Flow::Stop;
        if (m_pauseRequested) {
            m_pauseRequested = false;
            if (pause() == Flow::Stop)
                return Flow::Stop;
            lastCycle = m_sim.cycleCount();
            continue;
        }
        std::vector<int32_t> deferred;
        deferred.swap(m_deferred);
        for (int32_t command : deferred)
            handle(command, true);

        if (!told(m_sim.runCycle()))
            return Flow::Stop;
        if (m_sim.published()) {
            publish();
            postEvent(EventResult31);
        }
        flushEvents(false);
        keepGoing();
    }
    return Flow::Continue;
}

EngineRun::Flow EngineRun::pause()
{
    log("Kelvor calculation is paused at cycle " + std::to_string(m_sim.cycle()) + ".");
    postEvent(EventPaused);
    for (;;) {
        flushEvents(false);
        const int32_t command = WindowMessageIn();
        if (command == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (command == CommandStop)
            return Flow::Stop;
        if (command == CommandPause) {
            postEvent(EventPaused);
            continue;
        }
        if (command == CommandRestart) {
            const int32_t cycles = m_shared.header->CycleLimit;
            if (cycles < 1) {
                log("Kelvor: " + std::to_string(cycles) + " cycles asked; the calculation stays paused.");
                postEvent(EventPaused);
                continue;
            }
            m_sim.setCycleCount(m_sim.cycle() + cycles);
            log("Kelvor calculation continues for " + std::to_string(cycles) + " cycles.");
            return Flow::Continue;
        }
        handle(command, true);
    }
}

EngineRun::Flow EngineRun::handle(int32_t command, bool paused)
{
    KELVOR2DRUNHEADER& shared = *m_shared.header;
    switch (command) {
    case CommandPause:
        m_pauseRequested = true;
        break;
    case CommandStop:
        m_stopRequested = true;
        return Flow::Stop;
    case CommandRestart:
        if (shared.CycleLimit > 0)
            m_sim.setCycleCount(m_sim.cycle() + shared.CycleLimit);
        break;
    case CommandWindowChanged: {
        sim::SampleWindow window{shared.WindowXMin, shared.WindowYMin, shared.WindowXMax, shared.WindowYMax,
                                 shared.GridNumX,   shared.GridNumY};
        const std::string title = records::runTitle(shared);
        // While paused the new window is shown at once; a running calculation samples it after its step.
        if (told(m_sim.setWindow(window, title)) && paused && told(m_sim.resample())) {
            publish();
            postEvent(EventResult31);
        }
        break;
    }
    case CommandStressChangeFile: {
        char path[SABREL_TEXT_SLOT_SIZE] = {};
        char unused[SABREL_TEXT_SLOT_SIZE] = {};
        WindowTextIn(path, unused);
        told(m_sim.applyStressChangeFile(path));
        break;
    }
    case CommandFarFieldIncrement:
        told(m_sim.addFarFieldIncrement(shared.DeltaSxx, shared.DeltaSyy, shared.DeltaSxy));
        break;
    case CommandBoundaryIncrement:
        told(m_sim.addBoundaryIncrement(shared.DeltaSs, shared.DeltaSn));
        break;
    case CommandSaveRun: {
        char path[SABREL_TEXT_SLOT_SIZE] = {};
        char unused[SABREL_TEXT_SLOT_SIZE] = {};
        WindowTextIn(path, unused);
        if (told(m_sim.saveRun(path)))
            log(std::string("Kelvor run is saved to ") + path);
        break;
    }
    case CommandCreep:
        m_sim.setCreep({shared.CreepV1, shared.CreepV2, shared.CreepTotalTime, shared.CreepMinStep,
                        shared.CreepMaxStep, shared.CreepN1, shared.CreepN2});
        break;
    case CommandStart:
        log("Kelvor: a calculation is already running; the start command is ignored.");
        break;
    default:
        log("Kelvor: unknown command " + std::to_string(command) + " is ignored.");
        break;
    }
    return Flow::Continue;
}

bool EngineRun::keepGoing()
{
    const auto now = Clock::now();
    if (now - m_lastPoll >= kPollInterval) {
        m_lastPoll = now;
        const int32_t command = WindowMessageIn();
        if (command == CommandStop) {
            m_stopRequested = true;
        } else if (command == CommandPause) {
            m_pauseRequested = true;
        } else if (command != 0) {
            m_deferred.push_back(command); // loading changes wait for the end of the solve
        }
    }
    if (now - m_lastEvent >= kEventSpacing && now - m_lastTick >= kTickInterval && !m_pendingEvent) {
        m_lastTick = now;
        int32_t tick = EventProgress;
        SetKelvorMessage(&tick);
        m_slotEmpty = false;
    }
    return !m_stopRequested;
}

void EngineRun::publish()
{
    // Runs on the program's thread (or here when there is none), so the program never reads a half-written step.
    SabrelRunOnHostThread(
        [](void* context) {
            auto* self = static_cast<EngineRun*>(context);
            const SharedRecords& to = self->m_shared;
            const sim::Simulation& from = self->m_sim;
            copyEngineFields(from.header(), *to.header);
            auto copy = [](auto* target, const auto& source, std::size_t limit) {
                if (target && !source.empty())
                    std::memcpy(target, source.data(), std::min(source.size(), limit) * sizeof(source[0]));
            };
            const std::size_t elements = std::size_t(std::max(to.geometryCapacity, 0));
            copy(to.geometry, from.geometry(), elements);
            copy(to.emissions, from.emissions(), elements);
            copy(to.stress, from.stress(), std::size_t(std::max(to.stressCapacity, 0)));
            copy(to.joints, from.joints(), 2 * elements);
            copy(to.conductivity, from.conductivity(), std::size_t(std::max(to.stressCapacity, 0)));
        },
        this);
}

void EngineRun::postEvent(int32_t code)
{
    const auto now = Clock::now();
    // Spacing keeps an event the host has not fetched yet from being overwritten; once it is fetched the
    // next one may follow at once.
    if (now - m_lastEvent >= kEventSpacing || eventFetched()) {
        SetKelvorMessage(&code);
        m_slotEmpty = false;
        m_lastEvent = now;
        m_pendingEvent.reset();
    } else {
        m_pendingEvent = code; // the latest state wins
    }
}

void EngineRun::flushEvents(bool waitForSpacing)
{
    if (!m_pendingEvent)
        return;
    if (waitForSpacing)
        waitUntilFetched(m_lastEvent + kEventSpacing);
    postEvent(*m_pendingEvent); // posts when spaced or fetched, else stays pending
}

} // namespace k2d::solver::protocol
