// SPDX-License-Identifier: GPL-3.0-or-later
// One engine run as the program sees it: the conversation through the bridge (commands in, events and
// result records out) over a Simulation, which does the work.
#pragma once

#include "Namespace.h"

#include "sim/Simulation.h"
#include "records/KelvorRecords.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace k2d::solver::protocol {

// The caller's memory as KELVOR receives it.
struct SharedRecords {
    KELVOR2DRUNHEADER* header = nullptr;
    KELVOR2DMODELGEOMETRY* geometry = nullptr;
    KELVOR2DSTRESSDATA* stress = nullptr;
    KELVOR2D_AE* emissions = nullptr;
    KELVOR2D_JOINT* joints = nullptr;
    KELVOR2D_PERMEABILITY* conductivity = nullptr;
    int32_t geometryCapacity = 0; // records; AE follows it, joints are twice it
    int32_t stressCapacity = 0;   // records; conductivity follows it
};

class EngineRun {
public:
    explicit EngineRun(const SharedRecords& shared);
    ~EngineRun();

    // The engine entry's body: checks the arguments and runs one calculation; never throws.
    static void entry(KELVOR2DRUNHEADER* header, KELVOR2DMODELGEOMETRY* geometry, KELVOR2DSTRESSDATA* stress,
                      int32_t* geometryCapacity, int32_t* stressCapacity, KELVOR2D_AE* emissions,
                      KELVOR2D_JOINT* joints, KELVOR2D_PERMEABILITY* conductivity);

    // Waits for the start command, loads the input, runs the cycles and serves the commands until the
    // calculation ends or is stopped.
    void run();

    // Least time between two events other than progress ticks: the program polls every 250 ms and a
    // slot holds one value, so closer events would overwrite each other.
    static constexpr std::chrono::milliseconds kEventSpacing{300};

private:
    enum class Flow { Continue, Stop };

    bool load(const std::string& input, const std::string& movie);
    Flow cycleUntil(int32_t lastCycle);
    Flow pause();
    Flow handle(int32_t command, bool paused);
    // A failed call is told as the bridge's error (one per line of its message); true when it went well.
    bool told(const sim::Result& result) const;
    void publish();
    void postEvent(int32_t code);
    void flushEvents(bool waitForSpacing);
    bool eventFetched();
    void waitUntilFetched(std::chrono::steady_clock::time_point deadline);
    bool keepGoing(); // the simulation's progress hook
    void error(const std::string& text) const;

    SharedRecords m_shared;
    sim::Simulation m_sim;

    bool m_pauseRequested = false;
    bool m_stopRequested = false;
    std::vector<int32_t> m_deferred; // loading commands that arrived while running

    std::chrono::steady_clock::time_point m_lastEvent{};
    std::chrono::steady_clock::time_point m_lastTick{};
    std::chrono::steady_clock::time_point m_lastPoll{};
    std::chrono::steady_clock::time_point m_lastPeek{};
    bool m_slotEmpty = false; // the host has fetched every event posted so far (as last seen)
    std::optional<int32_t> m_pendingEvent;
};

} // namespace k2d::solver::protocol
