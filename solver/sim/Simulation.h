// SPDX-License-Identifier: GPL-3.0-or-later
// One engine session as a library: load a model or a saved run, change the loading, run cycles, sample,
// save the run and record its movie, in plain C++ (no Qt, no bridge).
//
// Everything a cycle produces is typed: the result records of records/KelvorRecords.h (the same the
// program shows and the movie holds), the fracture tips with their stress intensity factors, the emission
// events; a call that fails says why in its Result, never only in a log line. The log and the progress of
// long solves reach the caller through Callbacks.
//
// Threads: a Simulation is used from one thread at a time. requestPause() and requestStop() may be called
// from any thread at any time; a stop ends the solve in progress within tens of milliseconds (the solve
// then changes nothing). The callbacks are called on the thread that called into the Simulation.
#pragma once

#include "records/KelvorRecords.h"
#include "model/PropertyParams.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace k2d::solver::sim {

// How a call ended. Cancelled: requestStop() (or the progress callback) stopped it; nothing was changed by
// the step it stopped.
struct Result {
    enum class Code { Ok, Cancelled, Failed };
    Code code = Code::Ok;
    std::string message; // why it failed (a sentence fragment without "Error: "), empty when ok

    bool ok() const { return code == Code::Ok; }
    bool failed() const { return code == Code::Failed; }
    bool cancelled() const { return code == Code::Cancelled; }
    static Result success() { return {}; }
    static Result failure(std::string why) { return {Code::Failed, std::move(why)}; }
    static Result cancel() { return {Code::Cancelled, {}}; }
};

struct Callbacks {
    // A line of the engine's log ("Kelvor cycle 3: 2 new fracture element(s).", "Warning: ...").
    std::function<void(const std::string&)> log;
    // Called every few tens of milliseconds during long work; returning false stops it (as requestStop).
    std::function<bool()> progress;
};

struct Options {
    // Result records the caller can hold: growth stops at elementCapacity elements (images included), and
    // a model or sampling window that needs more is refused. The defaults are the display window's.
    int32_t elementCapacity = 16000;
    int64_t stressCapacity = 512LL * 512 + 16000;
    // Threads for assembly, sampling and the linear algebra; 0: the processors this process may use.
    int threads = 0;
    // Bytes the run may use; 0: the budget of KELVOR2D_MEMORY_BUDGET or the machine (docs/memory-budget.md).
    int64_t memoryBudget = 0;
    // Relative accuracy of the hierarchical matrices of large models; 0: HMatrixSystem::defaultTolerance
    // (1e-9). Dense or hierarchical: by the model's size, or $KELVOR2D_SOLVER ("dense" or "hmatrix").
    double hmatrixTolerance = 0;
};

// A fracture tip after the last solve. K_I > 0 opens the tip; the kink angle is the criterion's best
// direction, radians counter-clockwise from the fracture's direction out of the tip.
struct Tip {
    int element = 0;     // the tip element, from 0 in the engine's order (drawn elements)
    bool atEnd = true;   // the tip is the element's end point (x2, y2)
    bool arrested = false;
    double x = 0, y = 0; // m
    double kI = 0, kII = 0; // Pa sqrt(m)
    double kinkAngle = 0;   // radians
    double growthRatio = 0; // G_I / Gic + G_II / Giic in that direction; the tip grows at 1 or more
};

// An acoustic emission event of the last step, at the centre of the element that emitted it.
struct EmissionEvent {
    int element = 0;
    double x = 0, y = 0; // m
    float magnitude = 0;
    double energy = 0; // J per metre of thickness
};

// The loading changes a running model takes between cycles.
struct CreepSettings {
    float v1 = 0, v2 = 0, totalTime = 0, minStep = 0, maxStep = 0;
    int32_t n1 = 0, n2 = 0;
};

struct SampleWindow {
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int32_t pointsX = 0, pointsY = 0; // grid points along x and y (the model's numx + 1, numy + 1)
};

class Simulation {
public:
    explicit Simulation(Callbacks callbacks = {}, Options options = {});
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // A model file or a saved run (told apart by its first line). A saved run resumes paused: call
    // solveAndSample() to see where it stood, then run on.
    Result load(const std::string& path);
    // A model in memory; source names it in messages.
    Result loadModel(const model::PropertyParams& model, const std::string& source = "the model");
    Result loadSavedRun(const std::string& path);
    bool loaded() const;
    // True after a saved run was loaded: it waits for the user before its next cycle.
    bool resumed() const;

    // The movie every published step is appended to; refused (nothing opened) when the file cannot be
    // written or names the input. A movie that fails later stops recording with a warning in the log and
    // movieError() set.
    Result openMovie(const std::string& path);
    bool movieOpen() const;
    const std::string& movieError() const;
    // Ends the movie (its last frames written); a failure says why.
    Result closeMovie();

    // Loading changes; each refuses values that are not finite or that break the model's symmetry, and then
    // changes nothing.
    Result addFarFieldIncrement(double dsxx, double dsyy, double dsxy);
    Result addBoundaryIncrement(double dss, double dsn);
    Result applyStressChangeFile(const std::string& path);
    void setCreep(const CreepSettings& creep);
    // A new sampling window and title; refused (the old kept) when empty or too large for the records.
    Result setWindow(const SampleWindow& window, const std::string& title);
    // Cycles the run goes to (run() and runCycle() stop there).
    void setCycleCount(int32_t cycles);

    // Solves with the current loading and samples (a resumed run shows where it stood).
    Result solveAndSample();
    // Samples the window again without solving.
    Result resample();

    // One cycle: grow, solve, emit, sample; when anything changed (or this is the last cycle) the step is
    // published: published() is true and the movie gets a frame.
    Result runCycle();
    bool published() const;
    // Runs cycles up to cycleCount(), or until a pause request (paused() is then true and the call returns
    // Ok between two cycles), a stop (Cancelled) or a failure. onCycle is called after every published step;
    // returning false pauses there.
    Result run(const std::function<bool()>& onCycle = {});
    bool paused() const;

    // Thread-safe requests: a pause takes effect between cycles, a stop within the solve in progress.
    void requestPause();
    void requestStop();
    bool stopRequested() const;
    // Clears a pause request not yet taken (the run goes on).
    void clearPauseRequest();

    Result saveRun(const std::string& path) const;

    // Results of the last published or sampled step.
    const KELVOR2DRUNHEADER& header() const;
    int32_t cycle() const;
    int32_t cycleCount() const;
    const std::vector<KELVOR2DMODELGEOMETRY>& geometry() const;
    const std::vector<KELVOR2D_AE>& emissions() const;
    const std::vector<KELVOR2DSTRESSDATA>& stress() const;
    const std::vector<KELVOR2D_JOINT>& joints() const;
    const std::vector<KELVOR2D_PERMEABILITY>& conductivity() const;
    std::vector<Tip> tips() const;
    std::vector<EmissionEvent> emissionEvents() const;

    // Counts of the solver's own elements (drawn, without a symmetric model's images).
    int boundaryElements() const;
    int fractureElements() const;
    // Bytes the system needs now, and the budget.
    int64_t memoryNeed() const;
    int64_t memoryBudget() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace k2d::solver::sim
