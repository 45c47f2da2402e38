// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's memory budget: the need of a model is worked out before its matrices exist, and a model
// beyond the budget is refused up front with both figures; growth stops at the budget.
#include "EngineHarness.h"
#include "sim/SavedRun.h"
#include "linear/CoreSolver.h"
#include "linear/MemoryNeed.h"
#include "model/ModelFile.h"
#include "model/ModelInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

using namespace k2d;
using k2d::testing::EngineHarness;
using k2d::testing::ScratchFolder;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The budget variable for one test.
class BudgetVariable : public ScopedVariable {
public:
    explicit BudgetVariable(const char* value) : ScopedVariable(solver::linear::kMemoryBudgetVariable, value) {}
};

// Peak resident memory of this process since the last reset, in bytes (0 when unknown).
int64_t statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(key)) * 1024;
    return 0;
}

// A traction-free hole of `elements` chords in biaxial compression.
model::PropertyParams holeModel(int elements)
{
    model::PropertyParams m;
    m.Title = "Large hole";
    m.sxx = -10e6f;
    m.syy = -20e6f;
    m.xll = -6, m.yll = -6, m.xur = 6, m.yur = 6;
    m.numx = 30, m.numy = 30;
    m.Cycles = 1;
    model::ModelInfo hole = model::makeFreshObject();
    hole.Kind = uint8_t(model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 2);
    hole.Ang1 = 0;
    hole.Ang2 = 360;
    hole.nume = elements;
    m.addObject(hole);
    return m;
}

} // namespace

TEST(MemoryNeed, FiguresOfTheFormula)
{
    // 16000 boundary elements of one traction-free hole: the boundary block alone is (2 N + 3)^2 doubles.
    const solver::linear::SystemSize hole{16000, 0, 1, 961 + 16000};
    EXPECT_EQ(solver::linear::gigabytesText(solver::linear::solveMemoryBytes(hole)), "8.4 GB");
    // A fracture unknown costs three matrices of the fracture order, a boundary one one: fractures dearer.
    const solver::linear::SystemSize fractures{200, 15800, 1, 961 + 200};
    EXPECT_GT(solver::linear::solveMemoryBytes(fractures), 2 * solver::linear::solveMemoryBytes(hole));
    // Growth holds the old and the new form of one matrix: more than a solve of the same size.
    EXPECT_GT(solver::linear::growthMemoryBytes(fractures), solver::linear::solveMemoryBytes(fractures));
    // Absurd counts saturate rather than wrap to a small figure.
    EXPECT_GT(solver::linear::solveMemoryBytes({int64_t(1) << 40, int64_t(1) << 40, 0, 0}), int64_t(1e18));

    // The most fractures within a budget: the next one would not fit.
    const solver::linear::SystemSize small{64, 20, 1, 500};
    const int64_t budget = 200'000'000;
    const int64_t most = solver::linear::mostFracturesWithin(small, budget);
    solver::linear::SystemSize at = small, beyond = small;
    at.fractures = most;
    beyond.fractures = most + 1;
    EXPECT_LE(solver::linear::growthMemoryBytes(at), budget);
    EXPECT_GT(solver::linear::growthMemoryBytes(beyond), budget);
    // A budget the model already exceeds lets nothing grow.
    EXPECT_EQ(solver::linear::mostFracturesWithin(small, 1000), small.fractures);
}

TEST(MemoryNeed, BudgetFromTheVariableOrHalfTheMemory)
{
    const int64_t gb = 1'000'000'000, gib = int64_t(1) << 30;
    struct Case {
        std::optional<std::string> variable;
        int64_t physical, cgroup, bytes;
        bool warns;
    };
    const Case cases[] = {
        {std::nullopt, 16 * gib, 0, 8 * gib, false},
        {std::nullopt, 16 * gib, 4 * gib, 2 * gib, false},   // a container's limit caps it
        {std::nullopt, 16 * gib, 64 * gib, 8 * gib, false},  // a limit above the memory does not
        {std::string(""), 16 * gib, 0, 8 * gib, false},
        {std::string("6"), 16 * gib, 0, 6 * gb, false},
        {std::string(" 0.5 GB"), 16 * gib, 0, gb / 2, false},
        {std::string("512MB"), 16 * gib, 0, 512'000'000, false},
        {std::string("24g"), 16 * gib, 0, 24 * gb, false},   // above the default: the user's choice
        {std::string("abc"), 16 * gib, 0, 8 * gib, true},
        {std::string("-2"), 16 * gib, 0, 8 * gib, true},
        {std::string("0"), 16 * gib, 0, 8 * gib, true},
        {std::string("4 TB"), 16 * gib, 0, 8 * gib, true},
        {std::string("1e30"), 16 * gib, 0, 8 * gib, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable.value_or("(unset)"));
        const solver::linear::MemoryBudget budget = solver::sim::memoryBudgetOf(c.variable, c.physical, c.cgroup);
        EXPECT_EQ(budget.bytes, c.bytes);
        EXPECT_EQ(!budget.warning.empty(), c.warns) << budget.warning;
        if (c.warns) {
            EXPECT_NE(budget.warning.find("the default memory budget of 8.6 GB is used"), std::string::npos)
                << budget.warning;
        }
    }
}

TEST(MemoryBudget, ModelOfTheDefaultElementLimitIsRefusedUpFrontWithItsNeed)
{
    ScratchFolder folder;
    const std::string path = folder.file("large.dat");
    ASSERT_TRUE(model::writeModel(path, holeModel(16000)));
    BudgetVariable budget("4");
    const ScopedVariable dense(solver::linear::kSolverVariable, "dense"); // the dense figure

    const int64_t residentBefore = statusBytes("VmRSS:");
    { std::ofstream("/proc/self/clear_refs") << "5"; } // the peak starts again from here
    EngineHarness engine({16000, 64, 64});
    engine.start(path, folder.file("large.mvi"));
    ASSERT_TRUE(engine.join(std::chrono::seconds(30)));
    const int64_t peak = statusBytes("VmHWM:");

    ASSERT_EQ(engine.errors().size(), 1u);
    EXPECT_EQ(engine.errors().front(), "Error: the model needs 8.4 GB of memory for its 16000 elements; the memory "
                                       "budget is 4.0 GB (KELVOR2D_MEMORY_BUDGET)");
    EXPECT_EQ(engine.events.back(), records::EventStopped);
    EXPECT_EQ(engine.arrays.header.ElementCount, 0);
    // Nothing of the 8.4 GB was touched: the elements and their checks only.
    if (peak > 0 && residentBefore > 0) {
        EXPECT_LT(peak - residentBefore, int64_t(200) << 20);
    }
}

TEST(MemoryBudget, GrowthStopsAtTheBudget)
{
    // A hole in a pulled plate with two radial starter cracks: both tips grow a cycle, so the fracture
    // count rises until the budget stops it.
    model::PropertyParams m = holeModel(48);
    m.Title = "Growing cracks";
    m.sxx = 0;
    m.syy = 8e6f;
    m.Cycles = 40;
    for (float side : {1.0f, -1.0f}) {
        model::ModelInfo crack = model::makeFreshObject();
        crack.Kind = uint8_t(model::ModelKind::Fracture);
        crack.X1 = 2.0f * side, crack.Y1 = 0;
        crack.X2 = 2.4f * side, crack.Y2 = 0;
        crack.nume = 4;
        m.addObject(crack);
    }
    ScratchFolder folder;
    const std::string path = folder.file("growing.dat");
    ASSERT_TRUE(model::writeModel(path, m));

    // Room for a few elements more than the model's 56.
    solver::linear::SystemSize size{48, 8, 1, 31 * 31 + 48};
    const int64_t bytes = solver::linear::growthMemoryBytes({48, 20, 1, 31 * 31 + 48});
    BudgetVariable budget(std::to_string(double(bytes) / 1e9).c_str());
    const int64_t most = 48 + solver::linear::mostFracturesWithin(size, solver::linear::memoryBudget().bytes);
    ASSERT_GT(most, 56);
    ASSERT_LT(most, 80);

    EngineHarness engine({2000, 64, 64});
    engine.start(path, folder.file("growing.mvi"));
    ASSERT_TRUE(engine.join());
    EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
    EXPECT_TRUE(engine.logged("elements, as many as the memory budget of"));
    EXPECT_LE(engine.arrays.header.ElementCount, most);
    EXPECT_GT(engine.arrays.header.ElementCount, 56);
}

TEST(MemoryBudget, SavedRunWhoseGrownElementsExceedTheBudgetIsRefused)
{
    // A hole of 48 elements that grew a joint of 3000 elements: its fracture unknowns alone need 0.9 GB.
    solver::sim::SavedRun run;
    run.modelText = model::modelFileText(holeModel(48));
    run.title = "Grown";
    run.cycleCount = 10;
    for (int i = 0; i < 3000; ++i)
        run.grown.push_back({3, -1.5 + 0.001 * i, 3, -1.5 + 0.001 * (i + 1), 5, 1, 0});
    run.elements.resize(48 + run.grown.size());
    ScratchFolder folder;
    const std::string path = folder.file("grown.sav");
    ASSERT_TRUE(solver::sim::SavedRun::write(path, run));
    BudgetVariable budget("0.5");

    EngineHarness engine({4000, 64, 64});
    engine.start(path, "");
    ASSERT_TRUE(engine.join(std::chrono::seconds(30)));
    ASSERT_EQ(engine.errors().size(), 1u);
    EXPECT_EQ(engine.errors().front(), "Error: the model needs 0.9 GB of memory for its 3048 elements; the memory "
                                       "budget is 0.5 GB (KELVOR2D_MEMORY_BUDGET)");
    EXPECT_EQ(engine.arrays.header.ElementCount, 0);
}

TEST(MemoryBudget, HierarchicalModelIsEstimatedBeforeItIsBuiltAndRefusedBeyondTheBudget)
{
    // 6000 elements: hierarchical matrices by size. Their estimate is far below the dense one and is what
    // a budget too small for it is told.
    const solver::linear::SystemSize dense{6000, 0, 1, 31 * 31 + 6000};
    solver::linear::SystemSize hierarchical = dense;
    hierarchical.hierarchical = true;
    const int64_t need = solver::linear::solveMemoryBytes(hierarchical);
    EXPECT_LT(need, solver::linear::solveMemoryBytes(dense) / 4);

    ScratchFolder folder;
    const std::string path = folder.file("large.dat");
    ASSERT_TRUE(model::writeModel(path, holeModel(6000)));
    BudgetVariable budget("0.05");
    ::unsetenv(solver::linear::kSolverVariable);
    EngineHarness engine({16000, 64, 64});
    engine.start(path, folder.file("large.mvi"));
    ASSERT_TRUE(engine.join(std::chrono::seconds(30)));
    EXPECT_TRUE(engine.logged("Kelvor: solver: hierarchical matrices (tolerance 1e-09)"));
    ASSERT_EQ(engine.errors().size(), 1u);
    EXPECT_EQ(engine.errors().front(), "Error: the model needs " + solver::linear::gigabytesText(need) +
                                           " of memory for its 6000 elements; the memory budget is 0.05 GB "
                                           "(KELVOR2D_MEMORY_BUDGET)");
    EXPECT_EQ(engine.arrays.header.ElementCount, 0);
}

TEST(MemoryBudget, SolverVariableOfNeitherNameIsRefused)
{
    ScratchFolder folder;
    const std::string path = folder.file("hole.dat");
    ASSERT_TRUE(model::writeModel(path, holeModel(48)));
    const ScopedVariable solverVariable(solver::linear::kSolverVariable, "fast");
    EngineHarness engine({2000, 64, 64});
    engine.start(path, folder.file("hole.mvi"));
    ASSERT_TRUE(engine.join(std::chrono::seconds(30)));
    ASSERT_EQ(engine.errors().size(), 1u);
    EXPECT_EQ(engine.errors().front(), "Error: KELVOR2D_SOLVER is \"fast\"; it may be \"dense\" or \"hmatrix\" "
                                       "(or unset: chosen by the model's size)");
    EXPECT_EQ(engine.arrays.header.ElementCount, 0);
}
