// SPDX-License-Identifier: GPL-3.0-or-later
// The engine as a library: a Simulation driven in plain C++, with no Qt and no bridge in the process.
#include "sim/Simulation.h"
#include "model/ModelFile.h"
#include "model/ModelInfo.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace k2d;
using solver::sim::Result;
using solver::sim::Simulation;

namespace {

// Drives complete Simulation sessions: load a model, run it with a callback that can pause it,
// change the load, save, resume, and end by failure or by a stop request. Scratch gives each test
// a directory of its own and removes it at the end; being declared first, it is destroyed after
// the simulations that write there. boreholeModel supplies the input, and expectSameRecords
// decides whether a resumed run matches the one it was saved from.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "k2d-sim-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the path
        // is taken only when the call succeeds.
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~Scratch()
    {
        // With an error code, file system errors are not thrown; an exception leaving a destructor
        // would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A pressurised borehole with a crack from its wall that grows one element a cycle.
model::PropertyParams boreholeModel(int cycles)
{
    model::PropertyParams m;
    m.Title = "Borehole";
    m.syy = -2e6f;
    m.xll = -3;
    m.yll = -3;
    m.xur = 3;
    m.yur = 3;
    m.numx = 12;
    m.numy = 12;
    m.Cycles = cycles;
    model::ModelInfo hole = model::makeFreshObject();
    hole.Kind = uint8_t(model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 0.2f);
    hole.Ang1 = 0;
    hole.Ang2 = 360;
    hole.nume = 32;
    // Ten times the magnitude of syy, so the pressure on the wall outweighs that far-field
    // compression and can open the crack.
    hole.bvn = -20e6f;
    m.addObject(hole);
    model::ModelInfo fracture = model::makeFreshObject();
    fracture.Kind = uint8_t(model::ModelKind::Fracture);
    // The crack starts at 0.2, the value given to setArcBox, so it begins on the wall and has one
    // free tip, at 1.0. Its 20 elements are 0.04 long.
    fracture.X1 = 0.2f;
    fracture.X2 = 1.0f;
    fracture.nume = 20;
    m.addObject(fracture);
    return m;
}

void expectSameRecords(const Simulation& a, const Simulation& b, const char* when)
{
    // A size mismatch returns from this helper only, before the loop could index past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(a.geometry().size(), b.geometry().size()) << when;
    for (std::size_t i = 0; i < a.geometry().size(); ++i) {
        const KELVOR2DMODELGEOMETRY &x = a.geometry()[i], &y = b.geometry()[i];
        EXPECT_NEAR(x.x1, y.x1, 1e-5) << when << " element " << i;
        EXPECT_NEAR(x.y2, y.y2, 1e-5) << when << " element " << i;
        EXPECT_EQ(x.state, y.state) << when << " element " << i;
    }
    ASSERT_EQ(a.stress().size(), b.stress().size()) << when;
    // The tolerance is 2000 Pa, one ten-thousandth of the 20 MPa borehole pressure.
    for (std::size_t i = 0; i < a.stress().size(); ++i)
        EXPECT_NEAR(a.stress()[i].sigma1, b.stress()[i].sigma1, 1e-4 * 20e6) << when << " point " << i;
}

} // namespace

TEST(SimulationSession, RunsPausesTakesALoadingChangeSavesAndResumesWithoutQt)
{
    Scratch scratch;
    const std::string input = scratch.file("borehole.dat"), saved = scratch.file("borehole.sav");
    // 1000 cycles are far more than the test runs, so the first two runs end through the callback
    // and not through the cycle count.
    ASSERT_TRUE(model::writeModel(input, boreholeModel(1000)));
    std::vector<std::string> log;
    // The callback refers to log, which is declared first and therefore outlives the simulation.
    Simulation sim({[&](const std::string& line) { log.push_back(line); }, {}});
    ASSERT_TRUE(sim.load(input).ok());
    ASSERT_TRUE(sim.openMovie(scratch.file("borehole.mvi")).ok());
    // The element count before any growth, kept for comparison after six cycles.
    const int model = sim.boundaryElements() + sim.fractureElements();

    // Three cycles, then the callback pauses the run between two cycles.
    ASSERT_TRUE(sim.run([&] { return sim.cycle() < 3; }).ok());
    EXPECT_TRUE(sim.paused());
    EXPECT_EQ(sim.cycle(), 3);
    EXPECT_EQ(sim.fractureElements(), 20 + 2) << "the free tip grew once a cycle after the first";
    const std::vector<solver::sim::Tip> tips = sim.tips();
    ASSERT_FALSE(tips.empty());
    EXPECT_TRUE(std::isfinite(tips.front().kI));
    EXPECT_GT(tips.front().kI, 0) << "the pressurised crack opens its tip";

    // A bad change is refused and changes nothing; a good one is taken.
    const float syy = sim.header().Syy;
    const Result nan = sim.addFarFieldIncrement(0, std::nan(""), 0);
    EXPECT_TRUE(nan.failed());
    EXPECT_NE(nan.message.find("not a finite number"), std::string::npos) << nan.message;
    EXPECT_EQ(sim.header().Syy, syy);
    ASSERT_TRUE(sim.addFarFieldIncrement(0, -1e6, 0).ok());
    EXPECT_FLOAT_EQ(sim.header().Syy, syy - 1e6f);

    // cycle() counts from the start of the session and not from this call, so the run goes on from
    // 3 and pauses at 6.
    ASSERT_TRUE(sim.run([&] { return sim.cycle() < 6; }).ok());
    EXPECT_EQ(sim.cycle(), 6);
    EXPECT_GT(int(sim.geometry().size()), model);
    ASSERT_TRUE(sim.saveRun(saved).ok());
    // The movie is closed before its size is read, and before the two extra cycles further down.
    EXPECT_TRUE(sim.closeMovie().ok());
    EXPECT_GT(std::filesystem::file_size(scratch.file("borehole.mvi")), 0u);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("new fracture element") != std::string::npos; }));

    // The saved run resumes where it stood and goes on as the first one does.
    Simulation resumed;
    ASSERT_TRUE(resumed.load(saved).ok());
    EXPECT_TRUE(resumed.resumed());
    // Solves the loaded state again so that there are records to compare; the cycle stays at 6.
    ASSERT_TRUE(resumed.solveAndSample().ok());
    EXPECT_EQ(resumed.cycle(), 6);
    EXPECT_FLOAT_EQ(resumed.header().Syy, sim.header().Syy);
    expectSameRecords(sim, resumed, "resumed");
    // Lowering the count from 1000 to 8 lets both runs end by themselves after two more cycles,
    // which is why paused() is false afterwards.
    sim.setCycleCount(8);
    resumed.setCycleCount(8);
    ASSERT_TRUE(sim.run().ok());
    ASSERT_TRUE(resumed.run().ok());
    EXPECT_EQ(resumed.cycle(), 8);
    EXPECT_FALSE(resumed.paused());
    expectSameRecords(sim, resumed, "two cycles on");
}

TEST(SimulationSession, FailuresAreTypedResultsAndAStopFromAnotherThreadEndsTheRun)
{
    Scratch scratch;
    {
        Simulation sim;
        const Result missing = sim.load(scratch.file("none.dat"));
        EXPECT_TRUE(missing.failed());
        EXPECT_NE(missing.message.find("none.dat"), std::string::npos) << missing.message;
        // The failed load above leaves nothing to run, so a cycle must report a failure as well.
        EXPECT_TRUE(sim.runCycle().failed()) << "nothing is loaded";
        model::PropertyParams empty = boreholeModel(5);
        // Moving the right edge onto the left one, at -3, gives a window of zero width.
        empty.xur = empty.xll;
        const Result window = sim.loadModel(empty, "the empty window");
        EXPECT_NE(window.message.find("is empty"), std::string::npos) << window.message;
    }
    {
        // Fracture states that cannot settle end the run with the reason, not a log line.
        Simulation sim;
        ASSERT_TRUE(sim.load(std::string(K2D_TEST_DATA_DIR) + "/model/borehole-crack-short-of-wall.dat").ok());
        const Result run = sim.run();
        EXPECT_TRUE(run.failed());
        EXPECT_NE(run.message.find("did not settle"), std::string::npos) << run.message;
    }
    {
        Simulation sim;
        // So many cycles that the run should still be going when the stop arrives.
        ASSERT_TRUE(sim.loadModel(boreholeModel(100000)).ok());
        ASSERT_TRUE(sim.openMovie(scratch.file("stopped.mvi")).ok());
        std::atomic<bool> running{false};
        std::thread stopper([&] {
            // Waits for the first callback, so the stop request cannot arrive before the run has
            // begun.
            while (!running)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            sim.requestStop();
        });
        // The callback always returns true, so it never pauses the run; the early end has to come
        // from requestStop.
        const Result run = sim.run([&] {
            running = true;
            return true;
        });
        // Joined before the checks, so the other thread no longer touches sim or running.
        stopper.join();
        // A stop is reported as cancelled, a result the caller can tell from a normal end or a
        // failure.
        EXPECT_TRUE(run.cancelled());
        EXPECT_LT(sim.cycle(), 100000);
        EXPECT_TRUE(sim.closeMovie().ok());
        EXPECT_GT(std::filesystem::file_size(scratch.file("stopped.mvi")), 0u) << "the frames so far stay";
    }
}
