// SPDX-License-Identifier: GPL-3.0-or-later
#include "Simulation.h"

#include "FractureMouths.h"
#include "ModelElements.h"
#include "MovieWriter.h"
#include "SavedRun.h"
#include "StressChangeFile.h"
#include "UnsettledStates.h"
#include "base/AvailableCpus.h"
#include "linear/MemoryNeed.h"
#include "model/ModelFile.h"
#include "records/ResultArrays.h"
#include "physics/Conductivity.h"
#include "physics/DdmSolver.h"
#include "physics/Emission.h"
#include "physics/GrowthCycle.h"
#include "physics/Principal.h"
#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"
#include "platform/SameFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace k2d::solver::sim {

namespace {

// Six significant digits: 1234567 becomes 1.23457e+06. Used for log lines and messages, not for
// stored values.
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

// Only a regular file's start is looked at: a pipe at the name must not block the engine.
bool startsWith(const std::string& path, const char* text)
{
    // Asks for as many bytes as the text has, so plain equality works as a prefix test, and a
    // shorter file cannot match.
    return platform::readRegularFileStart(path, std::strlen(text)).bytes == text;
}

} // namespace

// What lives between calls: settings, solver, growth cycle and the record arrays handed to the
// display and the movie. loadModel fills it, stepAndSample advances the solution, and sample turns
// the solution into records. growth is built on *solver and declared after it, so it is destroyed
// first.
struct Simulation::State {
    Callbacks callbacks;
    Options options;
    // Both flags are atomic so that a request can come from another thread while run() works. No
    // method takes a stop back once it is requested; a pause is used up by run() or dropped by
    // clearPauseRequest.
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> pauseRequested{false};

    std::string input; // the file loaded, for the movie's check
    model::PropertyParams model;
    std::string modelText; // the model as written, for saved runs
    std::unique_ptr<DdmSolver> solver;
    std::unique_ptr<GrowthCycle> growth; // the cycle step: grow, solve, emit
    int modelElements = 0;               // elements of the model itself; growth appends after them
    FractureMouths mouths = FractureMouths::OnNodes; // how the model's elements were built
    int64_t budget = 0;                  // bytes the run may use (MemoryNeed.h)
    bool growthLimitedByMemory = false;  // the budget, not the caller's records, bounds growth
    MovieWriter movie;
    // A copy of the writer's message, so that it outlasts closing the movie; the next successful
    // openMovie clears it.
    std::string movieError;

    // Settings and results share this record: window, grid, cycle count and creep parameters are
    // read from it, while sample writes the array counts into it. Its far-field stresses are
    // rounded copies of the solver's doubles.
    KELVOR2DRUNHEADER header{};
    // geometry and emissions run in parallel, one entry per element with images included.
    // recordFrame passes the arrays as bare pointers next to the header, so the counts in the
    // header must change together with the arrays.
    std::vector<KELVOR2DMODELGEOMETRY> geometry;
    std::vector<KELVOR2D_AE> emissions;
    std::vector<KELVOR2DSTRESSDATA> stress;
    std::vector<KELVOR2D_JOINT> joints;
    std::vector<KELVOR2D_PERMEABILITY> conductivity; // one per stress point
    int32_t gridPoints = 0; // stress records of the sampling grid; the rest lie beside the boundary

    bool dirty = true;            // loading or states changed since the last solve
    // Set by setWindow and cleared as sample begins, so one window change costs one sampling.
    bool resampleRequested = false;
    bool resumed = false;
    // Tells whether the latest cycle gave records worth showing: something changed, or it was the
    // last cycle.
    bool published = false;
    bool paused = false;

    int32_t elementCapacity() const { return options.elementCapacity; }
    int64_t stressCapacity() const { return options.stressCapacity; }

    void log(const std::string& line) const
    {
        if (callbacks.log)
            callbacks.log(line);
    }
    // The one cancel test, handed to both the growth step and the stress sampling. A missing
    // progress callback counts as consent. The stop flag is read again after the callback because
    // the callback itself may request the stop.
    bool keepGoing() const
    {
        if (stopRequested.load(std::memory_order_relaxed))
            return false;
        if (callbacks.progress && !callbacks.progress())
            return false;
        return !stopRequested.load(std::memory_order_relaxed);
    }

    // Describes the system for the memory estimate, with addedFractures on top of what the solver
    // already holds, so that growth can be priced before it is added. It reads the matrix type
    // from the solver and the grid from the header, so both must be set first.
    SystemSize systemSize(int64_t addedFractures) const
    {
        SystemSize size;
        size.boundary = solver->boundaryElementCount();
        size.fractures = solver->fractureElementCount() + addedFractures;
        size.constrainedLoops = solver->constrainedLoopCount();
        size.hierarchical = solver->coreSolver() == CoreSolver::Hierarchical;
        // Grid points plus one point beside each boundary element and each of its images: a 101 x
        // 101 grid with 40 boundary elements and one image gives 10201 + 80 = 10281. The cast
        // comes before the product, as both grid counts are 32-bit.
        size.stressPoints =
            int64_t(header.GridNumX) * header.GridNumY + size.boundary * (1 + solver->symmetry().images());
        return size;
    }
    std::string memoryRefusal(int64_t need, int64_t elements) const
    {
        return "the model needs " + gigabytesText(need) + " of memory for its " + std::to_string(elements) +
               " elements; the memory budget is " + gigabytesText(budget) + " (" + kMemoryBudgetVariable + ")";
    }
    // A far-field shear stress keeps the model's symmetry (none, or a point's; not a line's).
    bool shearKeepsSymmetry() const
    {
        const Symmetry& symmetry = solver->symmetry();
        // Mirroring in a line turns sxy into -sxy, so one shear value cannot hold for both halves.
        // A half turn about a point leaves the stress components as they are.
        return !symmetry.active() || symmetry.code == Symmetry::Point;
    }
    // Call after each change of the solver's far field. Increments are added to the solver's
    // doubles and copied here afterwards, so the rounding to float does not build up over many
    // increments.
    void farFieldToHeader()
    {
        header.Sxx = float(solver->farField().sxx);
        header.Syy = float(solver->farField().syy);
        header.Sxy = float(solver->farField().sxy);
    }
    // Needs growth to exist. The elapsed creep time is not part of these parameters; a resumed run
    // passes it separately through setCreepTime.
    void applyCreepToGrowth()
    {
        CreepParameters creep;
        creep.v1 = header.CreepV1;
        creep.v2 = header.CreepV2;
        creep.n1 = header.CreepN1;
        creep.n2 = header.CreepN2;
        creep.totalTime = header.CreepTotalTime;
        creep.minStep = header.CreepMinStep;
        creep.maxStep = header.CreepMaxStep;
        growth->setCreep(creep);
    }

    // The budget is read once, before the first input is (its warning first in the log).
    void ensureBudget()
    {
        // Zero stands for "not read yet", so later loads keep the first figure and do not repeat
        // the warning.
        if (budget != 0)
            return;
        // A budget given by the caller wins, and the one found by linear::memoryBudget is then not
        // asked for.
        if (options.memoryBudget > 0) {
            budget = options.memoryBudget;
            return;
        }
        const MemoryBudget found = linear::memoryBudget();
        budget = found.bytes;
        if (!found.warning.empty())
            log("Warning: " + found.warning + ".");
    }
    Result loadModel(const model::PropertyParams& model, const std::string& source, FractureMouths mouths);
    Result loadSavedRun(const std::string& path);
    Result stepAndSample(bool& changed);
    Result sample();
    void recordFrame();
};

Simulation::Simulation(Callbacks callbacks, Options options) : m(std::make_unique<State>())
{
    m->callbacks = std::move(callbacks);
    m->options = options;
}

// Defaulted here, where State is a complete type; in the header it could not be deleted.
Simulation::~Simulation() = default;

// The solver pointer is the mark of a loaded model. This is why the refusals in loadModel that
// come after the solver is built reset it.
bool Simulation::loaded() const { return m->solver != nullptr; }
bool Simulation::resumed() const { return m->resumed; }

Result Simulation::load(const std::string& path)
{
    if (path.empty())
        return Result::failure("no input file was given to the engine");
    m->ensureBudget();
    // The content decides between the two kinds of input, not the file's extension. The saved-run
    // path records the input name itself.
    if (startsWith(path, SavedRun::kMagic))
        return loadSavedRun(path);
    model::PropertyParams model;
    const model::ReadResult read = model::readModel(path, model);
    if (!read.ok())
        return Result::failure(model::readProblemText(read, "the model file " + path));
    // Only a successful load from a file sets the input name, which openMovie later compares with
    // the movie's path.
    Result result = loadModel(model, path);
    if (result.ok())
        m->input = path;
    return result;
}

// A fresh model gets its fracture mouths on the nodes; only a saved run may ask for AsDrawn, to
// rebuild the elements it was saved with.
Result Simulation::loadModel(const model::PropertyParams& model, const std::string& source)
{
    return m->loadModel(model, source, FractureMouths::OnNodes);
}

// Works from cheap checks to costly objects: element count, window, grid size, then solver, matrix
// type, memory need and finally the growth cycle. Later steps use earlier ones: the memory
// estimate needs the header's grid and the matrix type, and the growth limit needs the estimate's
// sizes.
Result Simulation::State::loadModel(const model::PropertyParams& from, const std::string& source,
                                    FractureMouths how)
{
    // Repeated for callers who hand over a model directly and do not pass through load; otherwise
    // it returns at once.
    ensureBudget();
    // The element count is checked before any element is built (a mistyped nume must not cost memory).
    ModelElements built = buildModelElements(from, elementCapacity(), how);
    // The problems are reported together, one per line and each with the source's name, so that a
    // user can correct them in one go.
    if (!built.errors.empty()) {
        std::string lines;
        for (const std::string& line : built.errors)
            lines += (lines.empty() ? "" : "\n") + line + " in " + source;
        return Result::failure(lines);
    }

    // The records hold the images of a symmetric model too.
    const int64_t copies = 1 + built.symmetry.images();
    // buildModelElements was given the capacity for the drawn elements alone. With one image, 300
    // drawn elements take 600 records, and it is the 600 that must fit.
    const int64_t elements = int64_t(built.elements.size()) * copies;
    if (elements > elementCapacity())
        return Result::failure("the model has " + std::to_string(elements) + " elements, more than the " +
                               std::to_string(elementCapacity()) + " the display window holds (Other Options)");

    model = from;
    // Written out from the parameters rather than kept from the input file, so a model given
    // without a file can be saved as well.
    modelText = model::modelFileText(from);
    // A fresh header sets the cycle and the creep values back to zero, so setCreep and
    // setCycleCount take effect only when called after loading.
    header = KELVOR2DRUNHEADER{};
    records::setRunTitle(header, from.Title);
    header.WindowXMin = from.xll;
    header.WindowYMin = from.yll;
    header.WindowXMax = from.xur;
    header.WindowYMax = from.yur;
    // Bounded so that the point count below cannot overflow; the capacity check refuses large grids.
    header.GridNumX = std::clamp(from.numx, 0, 1 << 24) + 1;
    // The model counts intervals and the header counts points: numy = 50 gives 51 points, and a
    // negative numy gives a single one. At the upper bound the product is about 2.8e14, well
    // within 64 bits.
    header.GridNumY = std::clamp(from.numy, 0, 1 << 24) + 1;
    header.CycleCount = std::max(from.Cycles, 1);
    // Written as a negated test so that a NaN corner, for which each comparison is false, is
    // refused too.
    if (!(from.xur > from.xll && from.yur > from.yll))
        return Result::failure("the sampling window of " + source + " is empty (SWINDOW xll < xur and yll < yur)");
    // Besides the grid, sample takes one point beside each boundary element and its images, and
    // those need stress records as well.
    const int64_t points = int64_t(header.GridNumX) * header.GridNumY + built.boundaryCount * copies;
    if (points > stressCapacity())
        return Result::failure("the sampling grid needs " + std::to_string(points) + " stress points, more than the " +
                               std::to_string(stressCapacity()) + " the display window holds (Other Options)");

    // Read before the elements are moved into the solver below. From this index on, elements are
    // grown ones, which is how saveRun tells them from the model's own.
    modelElements = int(built.elements.size());
    mouths = how;
    solver = std::make_unique<DdmSolver>(built.rock, std::move(built.elements), std::move(built.joints), true,
                                         built.symmetry);
    // The matrix type of the boundary block, by its order or as the variable forces it.
    const CoreSolverChoice choice = coreSolverFor(solver->boundaryUnknowns());
    // The solver already exists here because the choice depends on its number of boundary
    // unknowns; it is dropped again so that loaded() is false after the refusal.
    if (!choice.ok()) {
        solver.reset();
        return Result::failure(choice.error);
    }
    const double tolerance = options.hmatrixTolerance > 0 ? options.hmatrixTolerance : HMatrixSystem::defaultTolerance;
    if (choice.solver != CoreSolver::Dense)
        solver->setCoreSolver(choice.solver, tolerance);
    // Said after the model's line, or before a refusal (whose figure depends on it).
    const std::string solverLine = "Kelvor: solver: " + coreSolverText(choice.solver, tolerance);
    // The solver holds only the elements so far; its matrices are made by the first solve. A model that
    // would not fit the memory budget is refused here, with the figures, rather than failing half-way.
    const SystemSize size = systemSize(0);
    const int64_t need = solveMemoryBytes(size);
    if (need > budget) {
        solver.reset();
        // The solver is gone but its line is still logged, as the refused memory figure can only
        // be understood with the matrix type.
        log(solverLine);
        return Result::failure(memoryRefusal(need, elements));
    }
    solver->setThreads(options.threads > 0 ? options.threads : availableCpus());
    solver->setBoundaryFaceResults(false); // the records carry no boundary face values
    solver->setFarField({from.sxx, from.syy, from.sxy});
    GrowthSettings settings;
    settings.toughness = {from.Gic, from.Giic};
    settings.strength = {from.rphi, from.rcoh, from.sigt};
    if (from.hasIWindow())
        settings.window = {from.IWindow[0], from.IWindow[1], from.IWindow[2],
                           from.IWindow[3]};
    // Growth stops at the caller's records or at the memory budget, whichever comes first. Both count the
    // drawn elements: the images take records but no unknowns.
    const int64_t byMemory = int64_t(size.boundary) + mostFracturesWithin(size, budget);
    // Example: 400 boundary elements and room for 5000 fractures give byMemory = 5400. With a
    // capacity of 10000 and one image, 10000 / 2 = 5000 drawn elements fit the records, so the
    // limit is 5000 and the records, not memory, set it. The flag only picks the wording of the
    // warning in stepAndSample.
    growthLimitedByMemory = byMemory < elementCapacity() / copies;
    // The minimum is taken in 64 bits; it cannot exceed the 32-bit capacity, so the narrowing to
    // int loses nothing.
    settings.elementLimit = int(std::min<int64_t>(elementCapacity() / copies, byMemory));
    growth = std::make_unique<GrowthCycle>(*solver, settings);
    header.Sxx = from.sxx;
    header.Syy = from.syy;
    header.Sxy = from.sxy;
    // Makes the first step solve even if no fracture grows in it.
    dirty = true;

    log("Kelvor model \"" + from.Title + "\": " + std::to_string(elements) + " elements (" +
        std::to_string(built.boundaryCount * copies) + " boundary, " + std::to_string(built.fractureCount * copies) +
        " fracture), " + std::to_string(header.GridNumX) + " x " + std::to_string(header.GridNumY) +
        " sampling points, " + std::to_string(header.CycleCount) + " cycles.");
    if (copies > 1)
        log("Kelvor: symmetry code " + std::to_string(built.symmetry.code) + ": " + std::to_string(modelElements) +
            " drawn elements and their " + std::to_string(copies - 1) + " image(s) about (" +
            formatNumber(built.symmetry.x0) + ", " + formatNumber(built.symmetry.y0) + ").");
    log(solverLine);
    return Result::success();
}

Result Simulation::loadSavedRun(const std::string& path)
{
    const Result result = m->loadSavedRun(path);
    if (result.ok())
        m->input = path;
    return result;
}

// Rebuilds the model from the text inside the saved run, appends the grown elements, then restores
// tips, loads and states. The order matters: tips and states refer to elements by index, so the
// element list must be complete before either is put back.
Result Simulation::State::loadSavedRun(const std::string& path)
{
    SavedRun saved;
    std::string problem;
    if (!SavedRun::read(path, saved, problem))
        return Result::failure("cannot resume the saved run " + path + ": " + problem);
    model::PropertyParams savedModel;
    const model::ReadResult read = model::readModelText(saved.modelText, savedModel);
    if (!read.ok())
        return Result::failure("the saved run " + path +
                               " holds no readable model: " + model::readProblemText(read, "its model"));
    // The elements must be built the same way as before the save, because the saved states are
    // matched to them by index alone.
    if (Result loadedModel =
            loadModel(savedModel, path, saved.mouthsOnNodes ? FractureMouths::OnNodes : FractureMouths::AsDrawn);
        !loadedModel.ok())
        return loadedModel;
    if (!saved.grown.empty()) {
        std::vector<Element> grown;
        // Only shape, type, material and object are copied here; boundary values and states follow
        // further down for model and grown elements alike.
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
        // Growth in the saved run may have happened under a larger capacity. Images count here
        // too: 900 model and 200 grown elements with one image need 2200 records.
        if ((int64_t(solver->elementCount()) + int64_t(grown.size())) * (1 + solver->symmetry().images()) >
            elementCapacity())
            return Result::failure("the saved run " + path +
                                   " has more elements than the display window holds (Other Options)");
        // The solver does not hold the grown elements yet, so they are passed as additions;
        // loadModel has checked the budget for the model alone.
        if (const int64_t need = solveMemoryBytes(systemSize(int64_t(grown.size()))); need > budget)
            return Result::failure(memoryRefusal(need, int64_t(solver->elementCount()) + int64_t(grown.size())));
        // A smaller count means that an element was not taken. The indices after it would shift,
        // and tips and states would land on the wrong elements.
        if (solver->addFractureElements(grown) != int(grown.size()))
            return Result::failure("the saved run " + path + " holds a grown element of zero length");
        std::vector<FractureTip> tips;
        for (const SavedRun::Tip& t : saved.tips) {
            // The field orders differ: saveRun writes grown before creepAdvance, while this
            // initialiser goes from arrested straight to creepAdvance. grown is therefore assigned
            // by name.
            FractureTip tip{t.element, t.atEnd, t.arrested, t.creepAdvance};
            tip.grown = t.grown;
            tips.push_back(tip);
        }
        growth->setTips(std::move(tips));
    }
    // Guards the indexing below and makes sure that each element gets a saved state.
    if (int(saved.elements.size()) != solver->elementCount())
        return Result::failure("the saved run " + path + " does not match its own model");
    // Replaces the far field from the model text, which does not know the increments applied
    // during the run.
    solver->setFarField({saved.sxx, saved.syy, saved.sxy});
    for (int i = 0; i < solver->elementCount(); ++i) {
        const SavedRun::ElementState& e = saved.elements[std::size_t(i)];
        // A boundary element resumes from its two boundary values, a fracture element from its
        // state. saveRun stores both fields for either kind, and the unused one is ignored here.
        if (solver->elements()[std::size_t(i)].isBoundary())
            solver->setBoundaryValues(i, e.bvs, e.bvn);
        else
            solver->setState(i, e.state);
    }
    header.Sxx = float(saved.sxx);
    header.Syy = float(saved.syy);
    header.Sxy = float(saved.sxy);
    header.Cycle = saved.cycle;
    // Keeps the count from falling below the cycle reached: saved at cycle 12 with a count of 10,
    // it becomes 12 and run() has nothing left to do until setCycleCount raises it.
    header.CycleCount = std::max(saved.cycleCount, saved.cycle);
    // The positions 0 to 9 follow the list in saveRun; change both together. The two exponents at
    // 5 and 6 travel as floats, which hold whole numbers exactly up to 2^24.
    header.CreepV1 = saved.creep[0];
    header.CreepV2 = saved.creep[1];
    header.CreepTotalTime = saved.creep[2];
    header.CreepMinStep = saved.creep[3];
    header.CreepMaxStep = saved.creep[4];
    header.CreepN1 = int32_t(saved.creep[5]);
    header.CreepN2 = int32_t(saved.creep[6]);
    header.CreepTime = saved.creep[7];
    header.CreepTimeStep = saved.creep[8];
    header.MaxCrackVelocity = saved.creep[9];
    // Only now does the header hold the saved parameters; the time already spent is set right
    // after, so that creep continues instead of starting again.
    applyCreepToGrowth();
    growth->setCreepTime(header.CreepTime);
    // loadModel has put in the model's own title, but setWindow may have changed it before the
    // save.
    records::setRunTitle(header, saved.title);
    // dirty is still set from loadModel, so the first cycle solves again: the saved run carries
    // states and loads, not stress results.
    resumed = true;
    log("Kelvor saved run " + path + " resumed at cycle " + std::to_string(saved.cycle) + ".");
    return Result::success();
}

// Needs a loaded model because the writer is opened with its header.
Result Simulation::openMovie(const std::string& path)
{
    if (!loaded())
        return Result::failure("no model is loaded");
    // The movie's first frame would be renamed over the input.
    if (!m->input.empty() && platform::sameFile(m->input, path))
        return Result::failure("the movie file " + path + " is the input file " + m->input +
                               " itself; choose another name for the movie");
    if (!m->movie.open(path, m->header))
        return Result::failure("cannot write the movie file " + path + ": " + m->movie.error());
    m->movieError.clear();
    return Result::success();
}

bool Simulation::movieOpen() const { return m->movie.isOpen(); }
const std::string& Simulation::movieError() const { return m->movieError; }

// No open movie counts as success. That includes one that recordFrame gave up on, so a caller who
// wants to know about a failed recording must also ask movieError().
Result Simulation::closeMovie()
{
    if (!m->movie.isOpen())
        return Result::success();
    if (m->movie.close())
        return Result::success();
    m->movieError = m->movie.error();
    return Result::failure("the movie file could not be written (" + m->movie.error() + ")");
}

// The values are added to the present far field, not set in its place. All checks come before the
// first change, so a refusal leaves the loads as they were. The new stresses act at the next
// solve.
Result Simulation::addFarFieldIncrement(double dsxx, double dsyy, double dsxy)
{
    if (!loaded())
        return Result::failure("no model is loaded");
    if (!(std::isfinite(dsxx) && std::isfinite(dsyy) && std::isfinite(dsxy)))
        return Result::failure("the far-field stress increment has a value that is not a finite number; nothing was changed");
    if (dsxy != 0 && !m->shearKeepsSymmetry())
        return Result::failure("the far-field shear stress increment " + formatNumber(dsxy) +
                               " is not mirror symmetric and the model is mirrored in a line; nothing was changed");
    m->solver->addFarFieldIncrement(dsxx, dsyy, dsxy);
    m->farFieldToHeader();
    m->dirty = true;
    m->log("Kelvor: far-field stresses are now Sxx = " + formatNumber(m->header.Sxx) + ", Syy = " +
           formatNumber(m->header.Syy) + ", Sxy = " + formatNumber(m->header.Sxy) + " Pa.");
    return Result::success();
}

// Both amounts are handed to the solver, and dirty makes the next step solve with them.
Result Simulation::addBoundaryIncrement(double dss, double dsn)
{
    if (!loaded())
        return Result::failure("no model is loaded");
    if (!(std::isfinite(dss) && std::isfinite(dsn)))
        return Result::failure("the boundary increment has a value that is not a finite number; nothing was changed");
    m->solver->addBoundaryIncrement(dss, dsn);
    m->dirty = true;
    m->log("Kelvor: boundary values changed by " + formatNumber(dss) + " (shear) and " + formatNumber(dsn) +
           " (normal).");
    return Result::success();
}

// Works in two passes: the file is read and each object checked first, and only then are loads
// changed. A mistake in the last entry thus leaves the earlier ones unapplied too.
Result Simulation::applyStressChangeFile(const std::string& path)
{
    if (!loaded())
        return Result::failure("no model is loaded");
    const StressChangeResult read = readStressChangeFile(path, int(m->model.Objects.size()));
    if (!read.ok)
        return Result::failure("stress-change file " + path + ", " + read.error + "; nothing was changed");
    DdmSolver& solver = *m->solver;
    const auto& elements = solver.elements();
    // Object numbers start at 1 in the file and at 0 in the elements: object 3 of the file matches
    // elements whose object is 2. An object without boundary elements has nothing to load, so it
    // is refused rather than passed over silently.
    for (const StressChange::ObjectChange& change : read.change.objects) {
        const bool hasBoundary = std::any_of(elements.begin(), elements.end(), [&](const Element& e) {
            return e.object == change.object - 1 && e.isBoundary();
        });
        if (!hasBoundary)
            return Result::failure("stress-change file " + path + ": object " + std::to_string(change.object) +
                                   " has no boundary elements; nothing was changed");
    }
    if (read.change.dsxy != 0 && !m->shearKeepsSymmetry())
        return Result::failure("stress-change file " + path + ": the far-field shear stress change " +
                               formatNumber(read.change.dsxy) +
                               " is not mirror symmetric and the model is mirrored in a line; nothing was changed");
    const StressChange& change = read.change;
    solver.addFarFieldIncrement(change.dsxx, change.dsyy, change.dsxy);
    solver.addBoundaryIncrement(change.dss, change.dsn);
    // These amounts come on top of the increment for the whole boundary, which is why that one is
    // applied first and the current bvs and bvn are read back here. If the list held an object
    // twice, both amounts would add up.
    for (const StressChange::ObjectChange& object : change.objects)
        for (int i = 0; i < solver.elementCount(); ++i) {
            const Element& e = solver.elements()[std::size_t(i)];
            if (e.object == object.object - 1 && e.isBoundary())
                solver.setBoundaryValues(i, e.bvs + object.dss, e.bvn + object.dsn);
        }
    m->farFieldToHeader();
    m->dirty = true;
    m->log("Kelvor: stress changes of " + path + " are applied.");
    return Result::success();
}

// The header keeps the parameters for the records and for saveRun; the growth cycle gets its copy
// only if there is one.
void Simulation::setCreep(const CreepSettings& creep)
{
    KELVOR2DRUNHEADER& h = m->header;
    h.CreepV1 = creep.v1;
    h.CreepV2 = creep.v2;
    h.CreepTotalTime = creep.totalTime;
    h.CreepMinStep = creep.minStep;
    h.CreepMaxStep = creep.maxStep;
    h.CreepN1 = creep.n1;
    h.CreepN2 = creep.n2;
    if (m->growth)
        m->applyCreepToGrowth();
    m->log("Kelvor: creep parameters are set.");
}

Result Simulation::setWindow(const SampleWindow& w, const std::string& title)
{
    if (!loaded())
        return Result::failure("no model is loaded");
    // The title is taken even if the window is then refused.
    records::setRunTitle(m->header, title);
    // Here the points themselves are counted, not the intervals as in the model file, so 1 is the
    // smallest grid along an axis.
    if (!(std::isfinite(w.xmin) && std::isfinite(w.xmax) && std::isfinite(w.ymin) && std::isfinite(w.ymax) &&
          w.xmax > w.xmin && w.ymax > w.ymin && w.pointsX >= 1 && w.pointsY >= 1))
        return Result::failure("the new display window is empty; the old one is kept");
    int64_t boundary = 0;
    for (const Element& e : m->solver->elements())
        boundary += e.isBoundary() ? 1 : 0;
    boundary *= 1 + m->solver->symmetry().images();
    if (int64_t(w.pointsX) * w.pointsY + boundary > m->stressCapacity())
        return Result::failure("the new sampling grid " + std::to_string(w.pointsX) + " x " + std::to_string(w.pointsY) +
                               " does not fit the stress records; the old one is kept");
    m->header.WindowXMin = w.xmin;
    m->header.WindowYMin = w.ymin;
    m->header.WindowXMax = w.xmax;
    m->header.WindowYMax = w.ymax;
    m->header.GridNumX = w.pointsX;
    m->header.GridNumY = w.pointsY;
    // Nothing is sampled yet. The next runCycle does it even when no fracture grows, and without a
    // new solve; resample() does it at once.
    m->resampleRequested = true;
    return Result::success();
}

// run() compares the cycle with this count on each pass, so a count at or below the current cycle
// ends the run there.
void Simulation::setCycleCount(int32_t cycles) { m->header.CycleCount = cycles; }

// Solves under the present loads whether or not they changed. The cycle number stays, and no movie
// frame is recorded.
Result Simulation::solveAndSample()
{
    if (!loaded())
        return Result::failure("no model is loaded");
    bool changed = false;
    m->dirty = true;
    return m->stepAndSample(changed);
}

// Evaluates the existing solution over the current window; neither loads nor elements change.
Result Simulation::resample()
{
    if (!loaded())
        return Result::failure("no model is loaded");
    return m->sample();
}

// Advances the growth cycle by one step and renews the records if that changed anything. changed
// is set for the caller, who needs it to decide on publishing. The creep clock is copied to the
// header before the status is examined, so it is current after a failed step too.
Result Simulation::State::stepAndSample(bool& changed)
{
    const int before = solver->elementCount();
    // Remembered from before the step so that the warning below appears once, in the step that
    // reaches the limit.
    const bool limited = growth->limitReached();
    const SolveStatus status = growth->step([this] { return keepGoing(); }, dirty, changed);
    header.CreepTime = float(growth->creepTime());
    header.CreepTimeStep = float(growth->creepTimeStep());
    header.MaxCrackVelocity = float(growth->maxCrackVelocity());
    if (growth->limitReached() && !limited) {
        if (growthLimitedByMemory)
            log("Warning: the fractures have reached " + std::to_string(solver->elementCount()) +
                " elements, as many as the memory budget of " + gigabytesText(budget) + " allows; they grow no more.");
        else
            log("Warning: the fractures have reached the " + std::to_string(elementCapacity()) +
                " elements the display window holds (Other Options); they grow no more.");
    }
    if (solver->elementCount() > before)
        log("Kelvor cycle " + std::to_string(header.Cycle) + ": " + std::to_string(solver->elementCount() - before) +
            " new fracture element(s).");
    // The status is tested as well, so that a failed step is reported even when it changed
    // nothing.
    if (!changed && status == SolveStatus::Converged)
        return Result::success(); // nothing grew and nothing was changed: the results stand
    // The cases other than Converged return before dirty is cleared, so the next step solves
    // again.
    switch (status) {
    case SolveStatus::Cancelled:
        return Result::cancel();
    case SolveStatus::Singular:
        return Result::failure(
            "the equations of the model cannot be solved (singular system); check for overlapping elements");
    case SolveStatus::Empty:
        return Result::failure("the model has no elements");
    case SolveStatus::NotConverged:
        // Closed joints in tension or open ones overlapping are no result: the run stops on them.
        return Result::failure(unsettledStatesText(header.Cycle, solver->unsettled(), solver->elements()));
    case SolveStatus::Converged:
        break;
    }
    dirty = false;
    return sample();
}

// Turns the solution into the record arrays: elements with emissions, stresses at the points,
// joints, conductivity, and last the counts in the header. It reads the solver and the growth
// cycle without advancing them, so it may be repeated for another window.
Result Simulation::State::sample()
{
    resampleRequested = false;
    // The whole model: the drawn elements, then their images with the mirrored results.
    const std::vector<Element> elements = solver->imagedElements();
    const std::vector<ElementResult> results = solver->imagedResults();
    const std::size_t drawn = std::size_t(solver->elementCount());

    geometry.assign(elements.size(), KELVOR2DMODELGEOMETRY{});
    emissions.assign(elements.size(), KELVOR2D_AE{});
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const Element& e = elements[index];
        // The images follow the drawn elements in whole blocks of the same order: with 300 drawn
        // elements, index 450 is an image of element 150. Water and emissions are looked up by
        // this index, so an image shows those of its drawn element.
        const std::size_t i = index % drawn; // the drawn element
        const bool water = i < growth->water().size() && growth->water()[i] > 0;
        // Elements initiated in intact rock (above the fracture type) are no material's boundary: the
        // program chains the elements that carry a material into its material regions, so their record
        // carries none (the engine keeps their fracture material).
        const int32_t material = e.type > KELVOR2D_FRACTURE_TYPE ? 0 : e.material;
        // Without a result for the element, as before the first solve, its state is written as 0.
        geometry[index] = {float(e.x1),
                           float(e.y1),
                           float(e.x2),
                           float(e.y2),
                           index < results.size() ? results[index].state : 0,
                           e.type,
                           water ? 1 : 0,
                           material};
        const float magnitude = i < growth->emissions().size() ? growth->emissions()[i] : kNoEmission;
        emissions[index] = {float((e.x1 + e.x2) / 2), float((e.y1 + e.y2) / 2), magnitude};
    }

    // Back from points to the intervals that gridPoints expects: 51 points are 50 intervals.
    const int numx = header.GridNumX - 1, numy = header.GridNumY - 1;
    std::vector<Point2> points =
        geometry::gridPoints(header.WindowXMin, header.WindowYMin, header.WindowXMax, header.WindowYMax, numx, numy);
    // Must be taken before the points beside the boundary are appended. The grid comes first and
    // the rest after it, and the header's two stress counts rely on that order.
    gridPoints = int32_t(points.size());
    for (const BesidePoint& beside : solver->besideBoundaryPoints())
        points.push_back(beside.point);
    std::vector<PointResult> values;
    if (!solver->sample(points, values, [this] { return keepGoing(); }))
        return Result::cancel();

    stress.assign(values.size(), KELVOR2DSTRESSDATA{});
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The position comes from the requested point, since the other fields of an invalid value
        // are not used.
        if (!values[i].valid) {
            // Outside the rock: the position with no values, so that nothing is drawn there.
            stress[i].x = float(points[i].x);
            stress[i].y = float(points[i].y);
            continue;
        }
        const PrincipalResult p = principalOf(values[i]);
        stress[i] = {float(values[i].x), float(values[i].y), float(p.sigma1), float(p.sigma2), float(p.angle1),
                     float(p.tauMax), float(p.angleTau), float(p.disp), float(p.angleDisp)};
    }

    joints.clear();
    for (const JointResult& j : solver->jointResults(true))
        joints.push_back({float(j.x), float(j.y), float(j.shearDisp), float(j.shearAngle), float(j.normalDisp),
                          float(j.normalAngle), float(j.aperture), float(j.apertureAngle)});

    header.ElementCount = int32_t(geometry.size());
    header.StressCount1 = gridPoints;
    header.StressCount2 = int32_t(stress.size()) - gridPoints;
    // The array may be longer than what the count announces; the count is held to two joint
    // records per element of capacity.
    header.JointCount = int32_t(std::min<std::size_t>(joints.size(), 2 * std::size_t(elementCapacity())));
    // Conductivity at every stress point, over a disc of one grid spacing about it.
    const double spacing = std::max((header.WindowXMax - header.WindowXMin) / std::max(numx, 1),
                                    (header.WindowYMax - header.WindowYMin) / std::max(numy, 1));
    // The spacing is the larger of the two grid steps: a 10 x 4 window with 50 x 40 intervals has
    // steps of 0.2 and 0.1 and gives 0.2. An axis with a single point has no interval, so it
    // divides by 1 and uses the whole window width.
    const std::vector<ConductivityResult> found =
        conductivityAt(points, elements, results, spacing, 0.5 * (header.WindowXMin + header.WindowXMax),
                       0.5 * (header.WindowYMin + header.WindowYMax));
    conductivity.resize(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const ConductivityResult& c = found[i];
        conductivity[i] = {float(c.x), float(c.y), float(c.cx), float(c.cy), float(c.cr), float(c.cs)};
    }
    header.ConductivityCount = int32_t(std::min<int64_t>(int64_t(conductivity.size()), std::max<int64_t>(stressCapacity(), 0)));
    // Taken at sampling time. setWindow may change the window fields before the next sampling,
    // while this copy still tells which window the stress records belong to.
    header.WindowCopy[0] = header.WindowXMin;
    header.WindowCopy[1] = header.WindowYMin;
    header.WindowCopy[2] = header.WindowXMax;
    header.WindowCopy[3] = header.WindowYMax;
    return Result::success();
}

// A write failure ends the recording but not the run: it is logged, kept in movieError, and the
// movie is closed so that later cycles skip it.
void Simulation::State::recordFrame()
{
    if (!movie.isOpen())
        return;
    if (!movie.writeFrame(header, geometry.data(), emissions.data(), stress.data(), joints.data(),
                          conductivity.data())) {
        // Copied before close(), which could replace the writer's message.
        movieError = movie.error();
        log("Warning: the movie file could not be written (" + movie.error() + "); recording stops.");
        movie.close();
    }
}

// One cycle: step, sample if needed, then publish and record. A cycle that changes nothing
// succeeds without publishing, so callers should look at published() and not only at the result.
Result Simulation::runCycle()
{
    if (!loaded())
        return Result::failure("no model is loaded");
    m->published = false;
    m->resumed = false;
    // Raised before the step so that messages name the cycle being worked on; a cycle that fails
    // or is cancelled has still been counted.
    ++m->header.Cycle;
    bool changed = false;
    if (Result stepped = m->stepAndSample(changed); !stepped.ok())
        return stepped;
    // If the step changed something, it has already sampled with the new window. This covers a
    // window change in a cycle where everything else stood still.
    if (!changed && m->resampleRequested) {
        if (Result sampled = m->sample(); !sampled.ok())
            return sampled;
        changed = true;
    }
    // The last cycle is published even without a change, so that a run ends with its final state
    // shown and recorded.
    if (changed || m->header.Cycle == m->header.CycleCount) {
        m->published = true;
        m->recordFrame();
    }
    return Result::success();
}

bool Simulation::published() const { return m->published; }

// Runs cycles until the count is reached, a cycle fails, or a stop or pause arrives. A pause
// returns success, so paused() must tell it from a finished run; calling run again goes on from
// the same cycle.
Result Simulation::run(const std::function<bool()>& onCycle)
{
    m->paused = false;
    while (m->header.Cycle < m->header.CycleCount) {
        if (m->stopRequested)
            return Result::cancel();
        // The exchange uses the request up, so the next run() does not pause at once. It is looked
        // at between cycles, when no cycle is half done.
        if (m->pauseRequested.exchange(false)) {
            m->paused = true;
            return Result::success();
        }
        if (Result cycled = runCycle(); !cycled.ok())
            return cycled;
        // Called only for published cycles. An answer of false is treated as a pause request,
        // which takes effect before the next cycle starts.
        if (m->published && onCycle && !onCycle())
            m->pauseRequested = true;
    }
    // Picks up a request made during the last cycle, which the loop does not come round to see.
    if (m->pauseRequested.exchange(false))
        m->paused = true;
    return Result::success();
}

bool Simulation::paused() const { return m->paused; }
void Simulation::requestPause() { m->pauseRequested = true; }
// Also noticed inside a solve or a sampling, through keepGoing, whereas a pause waits for the
// cycle to end.
void Simulation::requestStop() { m->stopRequested = true; }
bool Simulation::stopRequested() const { return m->stopRequested; }
void Simulation::clearPauseRequest() { m->pauseRequested = false; }

// Stores what loadSavedRun needs to build the same state again: model text, loads, element states,
// grown elements and tips. Stresses and matrices are left out, as the first cycle after resuming
// computes them.
Result Simulation::saveRun(const std::string& path) const
{
    if (!loaded())
        return Result::failure("no model is loaded");
    if (path.empty())
        return Result::failure("no file name was given for the saved run");
    const State& s = *m;
    SavedRun saved;
    saved.modelText = s.modelText;
    saved.mouthsOnNodes = s.mouths == FractureMouths::OnNodes;
    saved.title = records::runTitle(s.header);
    saved.cycle = s.header.Cycle;
    saved.cycleCount = s.header.CycleCount;
    // Taken from the solver and not the header, so that the doubles are saved without rounding.
    saved.sxx = s.solver->farField().sxx;
    saved.syy = s.solver->farField().syy;
    saved.sxy = s.solver->farField().sxy;
    saved.creep = {s.header.CreepV1,      s.header.CreepV2,       s.header.CreepTotalTime, s.header.CreepMinStep,
                   s.header.CreepMaxStep, float(s.header.CreepN1), float(s.header.CreepN2), s.header.CreepTime,
                   s.header.CreepTimeStep, s.header.MaxCrackVelocity};
    const auto& elements = s.solver->elements();
    const auto& results = s.solver->elementResults();
    // Covers model and grown elements in the solver's order; the reader refuses a file whose count
    // differs. Before the first solve there are no results, and the state is saved as 0.
    for (std::size_t i = 0; i < elements.size(); ++i)
        saved.elements.push_back({elements[i].bvs, elements[i].bvn, i < results.size() ? results[i].state : 0});
    // The model text already describes the elements before this index, so only those appended by
    // growth need their shape saved.
    for (std::size_t i = std::size_t(s.modelElements); i < elements.size(); ++i) {
        const Element& e = elements[i];
        saved.grown.push_back({e.x1, e.y1, e.x2, e.y2, e.type, e.material, e.object});
    }
    // Without growth the tips are left out, and a resumed run keeps those its new growth cycle
    // starts with.
    if (!saved.grown.empty())
        for (const FractureTip& t : s.growth->tips())
            saved.tips.push_back({t.element, t.atEnd, t.arrested, t.grown, t.creepAdvance});
    std::error_code reason;
    if (!SavedRun::write(path, saved, reason))
        return Result::failure("cannot write the saved run " + path + ": " + platform::reasonText(reason));
    return Result::success();
}

const KELVOR2DRUNHEADER& Simulation::header() const { return m->header; }
int32_t Simulation::cycle() const { return m->header.Cycle; }
int32_t Simulation::cycleCount() const { return m->header.CycleCount; }
// The record getters return the live arrays, which the next sampling refills; copy what must
// outlast it.
const std::vector<KELVOR2DMODELGEOMETRY>& Simulation::geometry() const { return m->geometry; }
const std::vector<KELVOR2D_AE>& Simulation::emissions() const { return m->emissions; }
const std::vector<KELVOR2DSTRESSDATA>& Simulation::stress() const { return m->stress; }
const std::vector<KELVOR2D_JOINT>& Simulation::joints() const { return m->joints; }
const std::vector<KELVOR2D_PERMEABILITY>& Simulation::conductivity() const { return m->conductivity; }

// Evaluates the tips on demand from the current solution. Before the first solve only place and
// flags are filled in, and the factors keep the defaults of Tip.
std::vector<Tip> Simulation::tips() const
{
    std::vector<Tip> out;
    if (!loaded())
        return out;
    const Toughness toughness{m->model.Gic, m->model.Giic};
    const auto& elements = m->solver->elements();
    const bool solved = !m->solver->elementResults().empty();
    for (const FractureTip& t : m->growth->tips()) {
        // A tip whose index lies outside the element list is left out, so the result may be
        // shorter than the growth cycle's list.
        if (t.element < 0 || std::size_t(t.element) >= elements.size())
            continue;
        Tip tip;
        tip.element = t.element;
        tip.atEnd = t.atEnd;
        tip.arrested = t.arrested;
        const Point2 at = tipPoint(elements[std::size_t(t.element)], t.atEnd);
        tip.x = at.x;
        tip.y = at.y;
        if (solved) {
            const TipState state = evaluateTip(*m->solver, toughness, t);
            tip.kI = state.factors.kI;
            tip.kII = state.factors.kII;
            tip.kinkAngle = state.best.theta;
            tip.growthRatio = state.best.ratio;
        }
        out.push_back(tip);
    }
    return out;
}

// Lists only the elements that did emit, by their drawn index and without images, unlike the
// emissions() records, which have an entry for each element.
std::vector<EmissionEvent> Simulation::emissionEvents() const
{
    std::vector<EmissionEvent> out;
    if (!loaded())
        return out;
    const auto& magnitudes = m->growth->emissions();
    const auto& energies = m->growth->emissionEnergies();
    const auto& elements = m->solver->elements();
    for (std::size_t i = 0; i < magnitudes.size() && i < elements.size(); ++i) {
        if (magnitudes[i] <= kNoEmission)
            continue;
        const Element& e = elements[i];
        // Placed at the element's midpoint, as in the records; the energy is 0 where none is
        // stored.
        out.push_back({int(i), (e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2, magnitudes[i],
                       i < energies.size() ? energies[i] : 0.0});
    }
    return out;
}

int Simulation::boundaryElements() const { return loaded() ? m->solver->boundaryElementCount() : 0; }
int Simulation::fractureElements() const { return loaded() ? m->solver->fractureElementCount() : 0; }
// Counts the fractures present now, so the figure rises as they grow.
int64_t Simulation::memoryNeed() const { return loaded() ? solveMemoryBytes(m->systemSize(0)) : 0; }
// Zero until a load has settled the budget.
int64_t Simulation::memoryBudget() const { return m->budget; }

} // namespace k2d::solver::sim
