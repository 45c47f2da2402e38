// SPDX-License-Identifier: GPL-3.0-or-later
// One engine run: the conversation with the program through the bridge, the cycles, results, movie and
// saved runs around the displacement discontinuity solver.
#pragma once

#include "Namespace.h"

#include "sim/ModelElements.h"
#include "sim/MovieWriter.h"
#include "physics/DdmSolver.h"
#include "physics/GrowthCycle.h"
#include "linear/MemoryNeed.h"
#include "records/KelvorRecords.h"
#include "model/PropertyParams.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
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
    bool loadModel(const model::PropertyParams& model, const std::string& source,
                   FractureMouths mouths = FractureMouths::OnNodes);
    bool loadSavedRun(const std::string& path);
    bool saveRun(const std::string& path, std::error_code& error) const;

    Flow cycleUntil(int32_t lastCycle);
    Flow pause();
    Flow handle(int32_t command, bool paused);
    bool solveAndSample();
    // One cycle step (grow, solve, emit) and, when anything changed, the sampling; false to stop the run.
    bool stepAndSample(bool& changed);
    void applyCreepToGrowth();
    bool sample();
    void publish();
    void postEvent(int32_t code);
    void flushEvents(bool waitForSpacing);
    bool eventFetched();
    void waitUntilFetched(std::chrono::steady_clock::time_point deadline);
    bool keepGoing(); // the solver's progress hook
    // A far-field shear stress keeps the model's symmetry (none, or a point's; not a line's).
    bool shearKeepsSymmetry() const;
    void applyStressChangeFile();
    bool readWindowFromHeader();
    void error(const std::string& text) const;
    // The solver's size with addedFractures more fracture elements, for the memory need.
    SystemSize systemSize(int64_t addedFractures) const;
    std::string memoryRefusal(int64_t need, int64_t elements) const;

    SharedRecords m_shared;
    model::PropertyParams m_model;
    std::string m_modelText; // the model as written, for saved runs
    std::unique_ptr<DdmSolver> m_solver;
    std::unique_ptr<GrowthCycle> m_growth; // the cycle step: grow, solve, emit
    int m_modelElements = 0;               // elements of the model itself; growth appends after them
    FractureMouths m_mouths = FractureMouths::OnNodes; // how the model's elements were built
    int64_t m_budget = 0;                  // bytes the run may use (MemoryNeed.h)
    bool m_growthLimitedByMemory = false;  // the budget, not the display window's records, bounds growth
    MovieWriter m_movie;

    // What the run shows: built on the engine thread, copied into the shared memory on the program's thread.
    KELVOR2DRUNHEADER m_header{};
    std::vector<KELVOR2DMODELGEOMETRY> m_geometry;
    std::vector<KELVOR2D_AE> m_emissions;
    std::vector<KELVOR2DSTRESSDATA> m_stress;
    std::vector<KELVOR2D_JOINT> m_joints;
    std::vector<KELVOR2D_PERMEABILITY> m_conductivity; // one per stress point
    int32_t m_gridPoints = 0; // stress records of the display window grid; the rest lie beside the boundary

    bool m_dirty = true;        // loading or states changed since the last solve
    bool m_pauseRequested = false;
    bool m_stopRequested = false;
    bool m_resampleRequested = false;
    bool m_startPaused = false; // a resumed saved run waits for the user first
    std::vector<int32_t> m_deferred; // loading commands that arrived while running

    std::chrono::steady_clock::time_point m_lastEvent{};
    std::chrono::steady_clock::time_point m_lastTick{};
    std::chrono::steady_clock::time_point m_lastPoll{};
    std::chrono::steady_clock::time_point m_lastPeek{};
    bool m_slotEmpty = false; // the host has fetched every event posted so far (as last seen)
    std::optional<int32_t> m_pendingEvent;
};

} // namespace k2d::solver::protocol
