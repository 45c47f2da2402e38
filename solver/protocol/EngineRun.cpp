// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRun.h"

#include "sim/ModelElements.h"
#include "sim/SavedRun.h"
#include "sim/StressChangeFile.h"
#include "sim/UnsettledStates.h"
#include "bridge/Sabrel.h"
#include "base/AvailableCpus.h"
#include "physics/Conductivity.h"
#include "physics/Emission.h"
#include "linear/MemoryNeed.h"
#include "physics/Principal.h"
#include "records/EngineCodes.h"
#include "model/ModelFile.h"
#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"
#include "platform/SameFile.h"

#include <algorithm>
#include <cmath>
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

std::string formatNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    // The host may run in a locale with a decimal comma; log lines keep the point like the files.
    for (char& c : text)
        if (c == ',')
            c = '.';
    return text;
}

void setTitle(KELVOR2DRUNHEADER& header, const std::string& title)
{
    std::memset(header.RunTitle, 0, sizeof header.RunTitle);
    std::memcpy(header.RunTitle, title.data(), std::min<std::size_t>(title.size(), KELVOR2D_TITLE_SIZE - 1));
}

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

// Only a regular file's start is looked at: a pipe at the name must not block the engine.
bool startsWith(const std::string& path, const char* text)
{
    return platform::readRegularFileStart(path, std::strlen(text)).bytes == text;
}

} // namespace

EngineRun::EngineRun(const SharedRecords& shared) : m_shared(shared) {}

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
        if (m_startPaused) {
            // A resumed run shows where it stood and waits for the user.
            if (!solveAndSample())
                flow = Flow::Stop;
            else {
                publish();
                postEvent(EventResult31);
                flow = pause();
            }
        }
        if (flow == Flow::Continue)
            flow = cycleUntil(m_header.CycleCount);
        if (flow == Flow::Continue)
            log("Kelvor calculation completed " + std::to_string(m_header.Cycle) + " cycles.");
        else
            log("Kelvor calculation is stopped at cycle " + std::to_string(m_header.Cycle) + ".");
    }
    if (m_movie.isOpen() && !m_movie.close())
        log("Warning: the movie file could not be written (" + m_movie.error() + "); its last frames may be missing.");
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
    const MemoryBudget budget = memoryBudget();
    m_budget = budget.bytes;
    if (!budget.warning.empty())
        log("Warning: " + budget.warning + ".");
    bool loaded = false;
    if (startsWith(input, SavedRun::kMagic)) {
        loaded = loadSavedRun(input);
    } else {
        model::PropertyParams model;
        const model::ReadResult read = model::readModel(input, model);
        if (!read.ok())
            error(model::readProblemText(read, "the model file " + input));
        else
            loaded = loadModel(model, input);
    }
    if (!loaded)
        return false;
    if (!movie.empty() && !m_movie.open(movie, m_header))
        log("Warning: cannot write the movie file " + movie + ": " + m_movie.error());
    return true;
}

bool EngineRun::loadModel(const model::PropertyParams& model, const std::string& source, FractureMouths mouths)
{
    // The element count is checked before any element is built (a mistyped nume must not cost memory).
    ModelElements built = buildModelElements(model, m_shared.geometryCapacity, mouths);
    for (const std::string& line : built.errors)
        error(line + " in " + source);
    if (!built.errors.empty())
        return false;

    // The records hold the images of a symmetric model too.
    const int64_t copies = 1 + built.symmetry.images();
    const int64_t elements = int64_t(built.elements.size()) * copies;
    if (elements > m_shared.geometryCapacity) {
        error("the model has " + std::to_string(elements) + " elements, more than the " +
              std::to_string(m_shared.geometryCapacity) + " the display window holds (Other Options)");
        return false;
    }

    m_model = model;
    m_modelText = model::modelFileText(model);
    m_header = KELVOR2DRUNHEADER{};
    setTitle(m_header, model.Title);
    m_header.WindowXMin = model.xll;
    m_header.WindowYMin = model.yll;
    m_header.WindowXMax = model.xur;
    m_header.WindowYMax = model.yur;
    // Bounded so that the point count below cannot overflow; the capacity check refuses large grids.
    m_header.GridNumX = std::clamp(model.numx, 0, 1 << 24) + 1;
    m_header.GridNumY = std::clamp(model.numy, 0, 1 << 24) + 1;
    m_header.CycleCount = std::max(model.Cycles, 1);
    if (!(model.xur > model.xll && model.yur > model.yll)) {
        error("the sampling window of " + source + " is empty (SWINDOW xll < xur and yll < yur)");
        return false;
    }
    const int64_t points = int64_t(m_header.GridNumX) * m_header.GridNumY + built.boundaryCount * copies;
    if (points > m_shared.stressCapacity) {
        error("the sampling grid needs " + std::to_string(points) + " stress points, more than the " +
              std::to_string(m_shared.stressCapacity) + " the display window holds (Other Options)");
        return false;
    }

    m_modelElements = int(built.elements.size());
    m_mouths = mouths;
    m_solver = std::make_unique<DdmSolver>(built.rock, std::move(built.elements), std::move(built.joints), true,
                                           built.symmetry);
    // The solver holds only the elements so far; its matrices are made by the first solve. A model that
    // would not fit the memory budget is refused here, with the figures, rather than failing half-way.
    const SystemSize size = systemSize(0);
    const int64_t need = solveMemoryBytes(size);
    if (need > m_budget) {
        m_solver.reset();
        error(memoryRefusal(need, elements));
        return false;
    }
    m_solver->setThreads(availableCpus());
    m_solver->setBoundaryFaceResults(false); // the records carry no boundary face values
    m_solver->setFarField({model.sxx, model.syy, model.sxy});
    GrowthSettings growth;
    growth.toughness = {model.Gic, model.Giic};
    growth.strength = {model.rphi, model.rcoh, model.sigt};
    if (model.hasIWindow())
        growth.window = {model.IWindow[0], model.IWindow[1], model.IWindow[2], model.IWindow[3]};
    // Growth stops at the display window's records or at the memory budget, whichever comes first.
    // Both count the drawn elements: the images take records but no unknowns.
    const int64_t byMemory = int64_t(size.boundary) + mostFracturesWithin(size, m_budget);
    m_growthLimitedByMemory = byMemory < m_shared.geometryCapacity / copies;
    growth.elementLimit = int(std::min<int64_t>(m_shared.geometryCapacity / copies, byMemory));
    m_growth = std::make_unique<GrowthCycle>(*m_solver, growth);
    m_header.Sxx = model.sxx;
    m_header.Syy = model.syy;
    m_header.Sxy = model.sxy;
    m_dirty = true;

    log("Kelvor model \"" + model.Title + "\": " + std::to_string(elements) + " elements (" +
        std::to_string(built.boundaryCount * copies) + " boundary, " + std::to_string(built.fractureCount * copies) +
        " fracture), " + std::to_string(m_header.GridNumX) + " x " + std::to_string(m_header.GridNumY) +
        " sampling points, " + std::to_string(m_header.CycleCount) + " cycles.");
    if (copies > 1)
        log("Kelvor: symmetry code " + std::to_string(built.symmetry.code) + ": " +
            std::to_string(m_modelElements) + " drawn elements and their " + std::to_string(copies - 1) +
            " image(s) about (" + formatNumber(built.symmetry.x0) + ", " + formatNumber(built.symmetry.y0) + ").");
    return true;
}

bool EngineRun::loadSavedRun(const std::string& path)
{
    SavedRun saved;
    std::string problem;
    if (!SavedRun::read(path, saved, problem)) {
        error("cannot resume the saved run " + path + ": " + problem);
        return false;
    }
    model::PropertyParams model;
    const model::ReadResult read = model::readModelText(saved.modelText, model);
    if (!read.ok()) {
        error("the saved run " + path + " holds no readable model: " + model::readProblemText(read, "its model"));
        return false;
    }
    if (!loadModel(model, path, saved.mouthsOnNodes ? FractureMouths::OnNodes : FractureMouths::AsDrawn))
        return false;
    if (!saved.grown.empty()) {
        std::vector<Element> grown;
        for (const SavedRun::GrownElement& g : saved.grown) {
            Element e;
            e.x1 = g.x1;
            e.y1 = g.y1;
            e.x2 = g.x2;
            e.y2 = g.y2;
            e.type = g.type;
            e.material = g.material;
            e.object = g.object;
            grown.push_back(e);
        }
        if ((int64_t(m_solver->elementCount()) + int64_t(grown.size())) * (1 + m_solver->symmetry().images()) >
            m_shared.geometryCapacity) {
            error("the saved run " + path + " has more elements than the display window holds (Other Options)");
            return false;
        }
        if (const int64_t need = solveMemoryBytes(systemSize(int64_t(grown.size()))); need > m_budget) {
            error(memoryRefusal(need, int64_t(m_solver->elementCount()) + int64_t(grown.size())));
            return false;
        }
        if (m_solver->addFractureElements(grown) != int(grown.size())) {
            error("the saved run " + path + " holds a grown element of zero length");
            return false;
        }
        std::vector<FractureTip> tips;
        for (const SavedRun::Tip& t : saved.tips) {
            FractureTip tip{t.element, t.atEnd, t.arrested, t.creepAdvance};
            tip.grown = t.grown;
            tips.push_back(tip);
        }
        m_growth->setTips(std::move(tips));
    }
    if (int(saved.elements.size()) != m_solver->elementCount()) {
        error("the saved run " + path + " does not match its own model");
        return false;
    }
    m_solver->setFarField({saved.sxx, saved.syy, saved.sxy});
    for (int i = 0; i < m_solver->elementCount(); ++i) {
        const SavedRun::ElementState& e = saved.elements[std::size_t(i)];
        if (m_solver->elements()[std::size_t(i)].isBoundary())
            m_solver->setBoundaryValues(i, e.bvs, e.bvn);
        else
            m_solver->setState(i, e.state);
    }
    m_header.Sxx = float(saved.sxx);
    m_header.Syy = float(saved.syy);
    m_header.Sxy = float(saved.sxy);
    m_header.Cycle = saved.cycle;
    m_header.CycleCount = std::max(saved.cycleCount, saved.cycle);
    m_header.CreepV1 = saved.creep[0];
    m_header.CreepV2 = saved.creep[1];
    m_header.CreepTotalTime = saved.creep[2];
    m_header.CreepMinStep = saved.creep[3];
    m_header.CreepMaxStep = saved.creep[4];
    m_header.CreepN1 = int32_t(saved.creep[5]);
    m_header.CreepN2 = int32_t(saved.creep[6]);
    m_header.CreepTime = saved.creep[7];
    m_header.CreepTimeStep = saved.creep[8];
    m_header.MaxCrackVelocity = saved.creep[9];
    applyCreepToGrowth();
    m_growth->setCreepTime(m_header.CreepTime);
    setTitle(m_header, saved.title);
    m_startPaused = true;
    log("Kelvor saved run " + path + " resumed at cycle " + std::to_string(saved.cycle) + ".");
    return true;
}

SystemSize EngineRun::systemSize(int64_t addedFractures) const
{
    SystemSize size;
    size.boundary = m_solver->boundaryElementCount();
    size.fractures = m_solver->fractureElementCount() + addedFractures;
    size.constrainedLoops = m_solver->constrainedLoopCount();
    size.stressPoints =
        int64_t(m_header.GridNumX) * m_header.GridNumY + size.boundary * (1 + m_solver->symmetry().images());
    return size;
}

std::string EngineRun::memoryRefusal(int64_t need, int64_t elements) const
{
    return "the model needs " + gigabytesText(need) + " of memory for its " + std::to_string(elements) +
           " elements; the memory budget is " + gigabytesText(m_budget) + " (" + kMemoryBudgetVariable + ")";
}

bool EngineRun::saveRun(const std::string& path, std::error_code& error) const
{
    SavedRun saved;
    saved.modelText = m_modelText;
    saved.mouthsOnNodes = m_mouths == FractureMouths::OnNodes;
    saved.title = std::string(m_header.RunTitle, strnlen(m_header.RunTitle, KELVOR2D_TITLE_SIZE - 1));
    saved.cycle = m_header.Cycle;
    saved.cycleCount = m_header.CycleCount;
    saved.sxx = m_solver->farField().sxx;
    saved.syy = m_solver->farField().syy;
    saved.sxy = m_solver->farField().sxy;
    saved.creep = {m_header.CreepV1, m_header.CreepV2, m_header.CreepTotalTime, m_header.CreepMinStep,
                   m_header.CreepMaxStep, float(m_header.CreepN1), float(m_header.CreepN2), m_header.CreepTime,
                   m_header.CreepTimeStep, m_header.MaxCrackVelocity};
    const auto& elements = m_solver->elements();
    const auto& results = m_solver->elementResults();
    for (std::size_t i = 0; i < elements.size(); ++i)
        saved.elements.push_back({elements[i].bvs, elements[i].bvn, i < results.size() ? results[i].state : 0});
    for (std::size_t i = std::size_t(m_modelElements); i < elements.size(); ++i) {
        const Element& e = elements[i];
        saved.grown.push_back({e.x1, e.y1, e.x2, e.y2, e.type, e.material, e.object});
    }
    if (!saved.grown.empty())
        for (const FractureTip& t : m_growth->tips())
            saved.tips.push_back({t.element, t.atEnd, t.arrested, t.grown, t.creepAdvance});
    return SavedRun::write(path, saved, error);
}

EngineRun::Flow EngineRun::cycleUntil(int32_t lastCycle)
{
    while (m_header.Cycle < lastCycle) {
        for (int32_t command = WindowMessageIn(); command != 0; command = WindowMessageIn())
            handle(command, false);
        if (m_stopRequested)
            return Flow::Stop;
        if (m_pauseRequested) {
            m_pauseRequested = false;
            if (pause() == Flow::Stop)
                return Flow::Stop;
            lastCycle = m_header.CycleCount;
            continue;
        }
        std::vector<int32_t> deferred;
        deferred.swap(m_deferred);
        for (int32_t command : deferred)
            handle(command, true);

        ++m_header.Cycle;
        bool changed = false;
        if (!stepAndSample(changed))
            return Flow::Stop;
        if (!changed && m_resampleRequested) {
            if (!sample())
                return Flow::Stop;
            changed = true;
        }
        if (changed || m_header.Cycle == lastCycle) {
            publish();
            if (m_movie.isOpen()
                && !m_movie.writeFrame(m_header, m_geometry.data(), m_emissions.data(), m_stress.data(),
                                       m_joints.data(), m_conductivity.data())) {
                log("Warning: the movie file could not be written (" + m_movie.error() + "); recording stops.");
                m_movie.close();
            }
            postEvent(EventResult31);
        }
        flushEvents(false);
        keepGoing();
    }
    return Flow::Continue;
}

EngineRun::Flow EngineRun::pause()
{
    log("Kelvor calculation is paused at cycle " + std::to_string(m_header.Cycle) + ".");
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
            m_header.CycleCount = m_header.Cycle + cycles;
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
            m_header.CycleCount = m_header.Cycle + shared.CycleLimit;
        break;
    case CommandWindowChanged:
        if (readWindowFromHeader()) {
            if (paused && sample()) {
                publish();
                postEvent(EventResult31);
            } else {
                m_resampleRequested = true;
            }
        }
        break;
    case CommandStressChangeFile:
        applyStressChangeFile();
        break;
    case CommandFarFieldIncrement:
        if (!(std::isfinite(shared.DeltaSxx) && std::isfinite(shared.DeltaSyy) && std::isfinite(shared.DeltaSxy))) {
            error("the far-field stress increment has a value that is not a finite number; nothing was changed");
            break;
        }
        if (shared.DeltaSxy != 0 && !shearKeepsSymmetry()) {
            error("the far-field shear stress increment " + formatNumber(shared.DeltaSxy) +
                  " is not mirror symmetric and the model is mirrored in a line; nothing was changed");
            break;
        }
        m_solver->addFarFieldIncrement(shared.DeltaSxx, shared.DeltaSyy, shared.DeltaSxy);
        m_header.Sxx = float(m_solver->farField().sxx);
        m_header.Syy = float(m_solver->farField().syy);
        m_header.Sxy = float(m_solver->farField().sxy);
        m_dirty = true;
        log("Kelvor: far-field stresses are now Sxx = " + formatNumber(m_header.Sxx) + ", Syy = " +
            formatNumber(m_header.Syy) + ", Sxy = " + formatNumber(m_header.Sxy) + " Pa.");
        break;
    case CommandBoundaryIncrement:
        if (!(std::isfinite(shared.DeltaSs) && std::isfinite(shared.DeltaSn))) {
            error("the boundary increment has a value that is not a finite number; nothing was changed");
            break;
        }
        m_solver->addBoundaryIncrement(shared.DeltaSs, shared.DeltaSn);
        m_dirty = true;
        log("Kelvor: boundary values changed by " + formatNumber(shared.DeltaSs) + " (shear) and " +
            formatNumber(shared.DeltaSn) + " (normal).");
        break;
    case CommandSaveRun: {
        char path[SABREL_TEXT_SLOT_SIZE] = {};
        char unused[SABREL_TEXT_SLOT_SIZE] = {};
        WindowTextIn(path, unused);
        std::error_code reason;
        if (path[0] == '\0')
            error("no file name was given for the saved run");
        else if (saveRun(path, reason))
            log(std::string("Kelvor run is saved to ") + path);
        else
            error(std::string("cannot write the saved run ") + path + ": " + platform::reasonText(reason));
        break;
    }
    case CommandCreep:
        m_header.CreepV1 = shared.CreepV1;
        m_header.CreepV2 = shared.CreepV2;
        m_header.CreepTotalTime = shared.CreepTotalTime;
        m_header.CreepMinStep = shared.CreepMinStep;
        m_header.CreepMaxStep = shared.CreepMaxStep;
        m_header.CreepN1 = shared.CreepN1;
        m_header.CreepN2 = shared.CreepN2;
        applyCreepToGrowth();
        log("Kelvor: creep parameters are set.");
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

void EngineRun::applyCreepToGrowth()
{
    CreepParameters creep;
    creep.v1 = m_header.CreepV1;
    creep.v2 = m_header.CreepV2;
    creep.n1 = m_header.CreepN1;
    creep.n2 = m_header.CreepN2;
    creep.totalTime = m_header.CreepTotalTime;
    creep.minStep = m_header.CreepMinStep;
    creep.maxStep = m_header.CreepMaxStep;
    m_growth->setCreep(creep);
}

bool EngineRun::readWindowFromHeader()
{
    const KELVOR2DRUNHEADER& shared = *m_shared.header;
    const float xmin = shared.WindowXMin, ymin = shared.WindowYMin, xmax = shared.WindowXMax,
                ymax = shared.WindowYMax;
    const int32_t nx = shared.GridNumX, ny = shared.GridNumY;
    std::string title(shared.RunTitle, strnlen(shared.RunTitle, KELVOR2D_TITLE_SIZE - 1));
    setTitle(m_header, title);
    if (!(std::isfinite(xmin) && std::isfinite(xmax) && std::isfinite(ymin) && std::isfinite(ymax) && xmax > xmin
          && ymax > ymin && nx >= 1 && ny >= 1)) {
        error("the new display window is empty; the old one is kept");
        return false;
    }
    int64_t boundary = 0;
    for (const Element& e : m_solver->elements())
        boundary += e.isBoundary() ? 1 : 0;
    boundary *= 1 + m_solver->symmetry().images();
    if (int64_t(nx) * ny + boundary > m_shared.stressCapacity) {
        error("the new sampling grid " + std::to_string(nx) + " x " + std::to_string(ny) +
              " does not fit the stress records; the old one is kept");
        return false;
    }
    m_header.WindowXMin = xmin;
    m_header.WindowYMin = ymin;
    m_header.WindowXMax = xmax;
    m_header.WindowYMax = ymax;
    m_header.GridNumX = nx;
    m_header.GridNumY = ny;
    return true;
}

void EngineRun::applyStressChangeFile()
{
    char path[SABREL_TEXT_SLOT_SIZE] = {};
    char unused[SABREL_TEXT_SLOT_SIZE] = {};
    WindowTextIn(path, unused);
    const StressChangeResult read = readStressChangeFile(path, int(m_model.Objects.size()));
    if (!read.ok) {
        error(std::string("stress-change file ") + path + ", " + read.error + "; nothing was changed");
        return;
    }
    const auto& elements = m_solver->elements();
    for (const StressChange::ObjectChange& change : read.change.objects) {
        const bool hasBoundary = std::any_of(elements.begin(), elements.end(), [&](const Element& e) {
            return e.object == change.object - 1 && e.isBoundary();
        });
        if (!hasBoundary) {
            error(std::string("stress-change file ") + path + ": object " + std::to_string(change.object) +
                  " has no boundary elements; nothing was changed");
            return;
        }
    }
    if (read.change.dsxy != 0 && !shearKeepsSymmetry()) {
        error(std::string("stress-change file ") + path + ": the far-field shear stress change " +
              formatNumber(read.change.dsxy) +
              " is not mirror symmetric and the model is mirrored in a line; nothing was changed");
        return;
    }
    const StressChange& change = read.change;
    m_solver->addFarFieldIncrement(change.dsxx, change.dsyy, change.dsxy);
    m_solver->addBoundaryIncrement(change.dss, change.dsn);
    for (const StressChange::ObjectChange& object : change.objects)
        for (int i = 0; i < m_solver->elementCount(); ++i) {
            const Element& e = m_solver->elements()[std::size_t(i)];
            if (e.object == object.object - 1 && e.isBoundary())
                m_solver->setBoundaryValues(i, e.bvs + object.dss, e.bvn + object.dsn);
        }
    m_header.Sxx = float(m_solver->farField().sxx);
    m_header.Syy = float(m_solver->farField().syy);
    m_header.Sxy = float(m_solver->farField().sxy);
    m_dirty = true;
    log(std::string("Kelvor: stress changes of ") + path + " are applied.");
}

bool EngineRun::shearKeepsSymmetry() const
{
    const Symmetry& symmetry = m_solver->symmetry();
    return !symmetry.active() || symmetry.code == Symmetry::Point;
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

bool EngineRun::solveAndSample()
{
    bool changed = false;
    m_dirty = true;
    return stepAndSample(changed);
}

bool EngineRun::stepAndSample(bool& changed)
{
    const int before = m_solver->elementCount();
    const bool limited = m_growth->limitReached();
    const SolveStatus status = m_growth->step([this] { return keepGoing(); }, m_dirty, changed);
    m_header.CreepTime = float(m_growth->creepTime());
    m_header.CreepTimeStep = float(m_growth->creepTimeStep());
    m_header.MaxCrackVelocity = float(m_growth->maxCrackVelocity());
    if (m_growth->limitReached() && !limited) {
        if (m_growthLimitedByMemory)
            log("Warning: the fractures have reached " + std::to_string(m_solver->elementCount()) +
                " elements, as many as the memory budget of " + gigabytesText(m_budget) +
                " allows; they grow no more.");
        else
            log("Warning: the fractures have reached the " + std::to_string(m_shared.geometryCapacity) +
                " elements the display window holds (Other Options); they grow no more.");
    }
    if (m_solver->elementCount() > before)
        log("Kelvor cycle " + std::to_string(m_header.Cycle) + ": " + std::to_string(m_solver->elementCount() - before) +
            " new fracture element(s).");
    if (!changed && status == SolveStatus::Converged)
        return true; // nothing grew and nothing was changed: the results stand
    switch (status) {
    case SolveStatus::Cancelled:
        return false;
    case SolveStatus::Singular:
        error("the equations of the model cannot be solved (singular system); check for overlapping elements");
        m_stopRequested = true;
        return false;
    case SolveStatus::Empty:
        error("the model has no elements");
        return false;
    case SolveStatus::NotConverged:
        // Closed joints in tension or open ones overlapping are no result: the run stops on them.
        error(unsettledStatesText(m_header.Cycle, m_solver->unsettled(), m_solver->elements()));
        m_stopRequested = true;
        return false;
    case SolveStatus::Converged:
        break;
    }
    m_dirty = false;
    return sample();
}

bool EngineRun::sample()
{
    m_resampleRequested = false;
    // The whole model: the drawn elements, then their images with the mirrored results.
    const std::vector<Element> elements = m_solver->imagedElements();
    const std::vector<ElementResult> results = m_solver->imagedResults();
    const std::size_t drawn = std::size_t(m_solver->elementCount());

    m_geometry.assign(elements.size(), KELVOR2DMODELGEOMETRY{});
    m_emissions.assign(elements.size(), KELVOR2D_AE{});
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const Element& e = elements[index];
        const std::size_t i = index % drawn; // the drawn element
        const bool water = i < m_growth->water().size() && m_growth->water()[i] > 0;
        // Elements initiated in intact rock (above the fracture type) are no material's boundary: the
        // program chains the elements that carry a material into its material regions, so their record
        // carries none (the engine keeps their fracture material).
        const int32_t material = e.type > KELVOR2D_FRACTURE_TYPE ? 0 : e.material;
        m_geometry[index] = {float(e.x1),
                             float(e.y1),
                             float(e.x2),
                             float(e.y2),
                             index < results.size() ? results[index].state : 0,
                             e.type,
                             water ? 1 : 0,
                             material};
        const float magnitude = i < m_growth->emissions().size() ? m_growth->emissions()[i] : kNoEmission;
        m_emissions[index] = {float((e.x1 + e.x2) / 2), float((e.y1 + e.y2) / 2), magnitude};
    }

    const int numx = m_header.GridNumX - 1, numy = m_header.GridNumY - 1;
    std::vector<Point2> points = gridPoints(m_header.WindowXMin, m_header.WindowYMin, m_header.WindowXMax,
                                            m_header.WindowYMax, numx, numy);
    m_gridPoints = int32_t(points.size());
    for (const BesidePoint& beside : m_solver->besideBoundaryPoints())
        points.push_back(beside.point);
    std::vector<PointResult> values;
    if (!m_solver->sample(points, values, [this] { return keepGoing(); }))
        return false;

    m_stress.assign(values.size(), KELVOR2DSTRESSDATA{});
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i].valid) {
            // Outside the rock: the position with no values, so that nothing is drawn there.
            m_stress[i].x = float(points[i].x);
            m_stress[i].y = float(points[i].y);
            continue;
        }
        const PrincipalResult p = principalOf(values[i]);
        m_stress[i] = {float(values[i].x), float(values[i].y), float(p.sigma1), float(p.sigma2), float(p.angle1),
                       float(p.tauMax), float(p.angleTau), float(p.disp), float(p.angleDisp)};
    }

    m_joints.clear();
    for (const JointResult& j : m_solver->jointResults(true))
        m_joints.push_back({float(j.x), float(j.y), float(j.shearDisp), float(j.shearAngle), float(j.normalDisp),
                            float(j.normalAngle), float(j.aperture), float(j.apertureAngle)});

    m_header.ElementCount = int32_t(m_geometry.size());
    m_header.StressCount1 = m_gridPoints;
    m_header.StressCount2 = int32_t(m_stress.size()) - m_gridPoints;
    m_header.JointCount = int32_t(std::min<std::size_t>(m_joints.size(), 2 * std::size_t(m_shared.geometryCapacity)));
    // Conductivity at every stress point, over a disc of one grid spacing about it.
    const double spacing = std::max((m_header.WindowXMax - m_header.WindowXMin) / std::max(numx, 1),
                                    (m_header.WindowYMax - m_header.WindowYMin) / std::max(numy, 1));
    const std::vector<ConductivityResult> conductivity =
        conductivityAt(points, elements, results, spacing, 0.5 * (m_header.WindowXMin + m_header.WindowXMax),
                       0.5 * (m_header.WindowYMin + m_header.WindowYMax));
    m_conductivity.resize(conductivity.size());
    for (std::size_t i = 0; i < conductivity.size(); ++i) {
        const ConductivityResult& c = conductivity[i];
        m_conductivity[i] = {float(c.x), float(c.y), float(c.cx), float(c.cy), float(c.cr), float(c.cs)};
    }
    m_header.ConductivityCount =
        int32_t(std::min<std::size_t>(m_conductivity.size(), std::size_t(std::max(m_shared.stressCapacity, 0))));
    m_header.WindowCopy[0] = m_header.WindowXMin;
    m_header.WindowCopy[1] = m_header.WindowYMin;
    m_header.WindowCopy[2] = m_header.WindowXMax;
    m_header.WindowCopy[3] = m_header.WindowYMax;
    return true;
}

void EngineRun::publish()
{
    // Runs on the program's thread (or here when there is none), so the program never reads a half-written step.
    SabrelRunOnHostThread(
        [](void* context) {
            auto* self = static_cast<EngineRun*>(context);
            const SharedRecords& to = self->m_shared;
            copyEngineFields(self->m_header, *to.header);
            auto copy = [](auto* target, const auto& source, std::size_t limit) {
                if (target && !source.empty())
                    std::memcpy(target, source.data(), std::min(source.size(), limit) * sizeof(source[0]));
            };
            const std::size_t elements = std::size_t(std::max(to.geometryCapacity, 0));
            copy(to.geometry, self->m_geometry, elements);
            copy(to.emissions, self->m_emissions, elements);
            copy(to.stress, self->m_stress, std::size_t(std::max(to.stressCapacity, 0)));
            copy(to.joints, self->m_joints, 2 * elements);
            copy(to.conductivity, self->m_conductivity, std::size_t(std::max(to.stressCapacity, 0)));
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
