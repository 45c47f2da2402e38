// SPDX-License-Identifier: GPL-3.0-or-later
// The engine as the program sees it: one call per run, commands in, events, records and log lines out.
#include "EngineHarness.h"
#include "sim/SavedRun.h"
#include "sim/Simulation.h"
#include "model/ModelFile.h"
#include "model/ModelInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <fstream>

using namespace k2d;
using k2d::testing::EngineHarness;
using k2d::testing::ScratchFolder;

namespace {

// A traction-free tunnel of radius 1 m in biaxial compression with one fracture beside it.
model::PropertyParams tunnelModel(int cycles = 10)
{
    model::PropertyParams m;
    m.Title = "Test tunnel";
    m.sxx = -10e6f;
    m.syy = -20e6f;
    m.xll = -3;
    m.yll = -3;
    m.xur = 3;
    m.yur = 3;
    m.numx = 10;
    m.numy = 10;
    m.Cycles = cycles;
    // Tough rock: the fracture stays as drawn, so the counts below are those of the model.
    m.Gic = 1e7f;
    m.Giic = 1e7f;
    model::ModelInfo hole = model::makeFreshObject();
    hole.Kind = uint8_t(model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 1);
    hole.Ang1 = 0;
    hole.Ang2 = 360;
    hole.nume = 32;
    m.addObject(hole);
    model::ModelInfo fracture = model::makeFreshObject();
    fracture.Kind = uint8_t(model::ModelKind::Fracture);
    fracture.X1 = 1.3f;
    fracture.Y1 = -0.5f;
    fracture.X2 = 2.0f;
    fracture.Y2 = 0.5f;
    fracture.nume = 6;
    m.addObject(fracture);
    return m;
}

std::string write(const ScratchFolder& folder, const std::string& name, const model::PropertyParams& m)
{
    const std::string path = folder.file(name);
    EXPECT_TRUE(model::writeModel(path, m));
    return path;
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace

TEST(EngineRun, RunsAModelToTheEndWithRecordsAndMovie)
{
    ScratchFolder folder;
    EngineHarness engine;
    engine.start(write(folder, "tunnel.dat", tunnelModel()), folder.file("tunnel.mvi"));
    ASSERT_TRUE(engine.join());

    EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
    ASSERT_FALSE(engine.events.empty());
    // Progress ticks may come first when the first solve is slow (a loaded machine, a sanitizer build).
    const auto first = std::find_if(engine.events.begin(), engine.events.end(),
                                    [](int32_t e) { return e != records::EventProgress; });
    ASSERT_NE(first, engine.events.end());
    EXPECT_TRUE(records::isResultEvent(*first));
    EXPECT_EQ(engine.events.back(), records::EventStopped);
    EXPECT_TRUE(engine.logged("completed 10 cycles"));

    const KELVOR2DRUNHEADER& h = engine.arrays.header;
    EXPECT_EQ(records::runTitle(h), "Test tunnel");
    EXPECT_EQ(h.Cycle, 10);
    EXPECT_EQ(h.ElementCount, 38);
    EXPECT_EQ(h.GridNumX, 11);
    EXPECT_EQ(h.GridNumY, 11);
    EXPECT_EQ(h.StressCount1, 121);
    EXPECT_EQ(h.StressCount2, 32); // one beside every boundary element
    EXPECT_EQ(h.JointCount, 12);   // two faces per fracture element
    EXPECT_FLOAT_EQ(h.Syy, -20e6f);

    // Hole elements run counter-clockwise (rock outside) and belong to the rock; fractures are type 5.
    double area = 0;
    for (int i = 0; i < h.ElementCount; ++i) {
        const KELVOR2DMODELGEOMETRY& g = engine.arrays.geometry[std::size_t(i)];
        if (g.type == 2) {
            EXPECT_EQ(g.material, 1);
            area += 0.5 * (double(g.x1) * g.y2 - double(g.x2) * g.y1);
        } else {
            EXPECT_EQ(g.type, 5);
        }
        EXPECT_LT(engine.arrays.emissions[std::size_t(i)].magnitude, -6.0f);
    }
    EXPECT_GT(area, 3.0); // about pi

    // Grid points (0, 0) and (0.6, 0) lie in the tunnel: their position and no values. The corner lies
    // far out: near the far field.
    const KELVOR2DSTRESSDATA& centre = engine.arrays.stress[60];
    EXPECT_EQ(centre.sigma1, 0.0f);
    EXPECT_EQ(centre.x, 0.0f);
    const KELVOR2DSTRESSDATA& inHole = engine.arrays.stress[61];
    EXPECT_FLOAT_EQ(inHole.x, 0.6f);
    EXPECT_FLOAT_EQ(inHole.y, 0.0f);
    EXPECT_EQ(inHole.sigma1, 0.0f);
    EXPECT_EQ(inHole.sigma2, 0.0f);
    EXPECT_EQ(inHole.disp, 0.0f);
    const KELVOR2DSTRESSDATA& corner = engine.arrays.stress[120];
    EXPECT_FLOAT_EQ(corner.x, 3.0f);
    EXPECT_NEAR(corner.sigma1, -20e6, 0.15 * 20e6);
    EXPECT_NEAR(corner.sigma2, -10e6, 0.15 * 10e6);

    std::ifstream movie(folder.file("tunnel.mvi"), std::ios::binary);
    char head[20] = {};
    ASSERT_TRUE(movie.read(head, 16));
    EXPECT_EQ(std::string(head + 4, 12), "#MOVIE_V2.21");
}

TEST(EngineRun, PauseChangeLoadingSaveContinueAndResume)
{
    ScratchFolder folder;
    const std::string saved = folder.file("tunnel.sav");
    {
        EngineHarness engine;
        engine.onLine = [](const std::string& line) {
            if (line.rfind("Kelvor model", 0) == 0)
                EngineHarness::post(records::CommandPause); // before the first cycle
        };
        engine.start(write(folder, "tunnel.dat", tunnelModel(1000)), folder.file("tunnel.mvi"));
        ASSERT_TRUE(engine.waitForEvent(records::EventPaused));

        // A stress-change file with a fault changes nothing; a good one is applied.
        const std::string bad = folder.file("bad.str"), good = folder.file("good.str");
        writeText(bad, "KELVOR STRESS CHANGE 1\nFARFIELD 0 -5e6\n");
        writeText(good, "KELVOR STRESS CHANGE 1\n# more load\nFARFIELD 0 -2e6 0\n");
        SetKelvorText(bad.c_str(), "");
        EngineHarness::post(records::CommandStressChangeFile);
        ASSERT_TRUE(waitForLine(engine, "nothing was changed"));
        SetKelvorText(good.c_str(), "");
        EngineHarness::post(records::CommandStressChangeFile);
        ASSERT_TRUE(waitForLine(engine, "are applied"));

        engine.arrays.header.DeltaSxx = 0;
        engine.arrays.header.DeltaSyy = -3e6f;
        engine.arrays.header.DeltaSxy = 0;
        EngineHarness::post(records::CommandFarFieldIncrement);
        ASSERT_TRUE(waitForLine(engine, "far-field stresses are now"));

        SetKelvorText(saved.c_str(), "");
        EngineHarness::post(records::CommandSaveRun);
        ASSERT_TRUE(waitForLine(engine, "saved to"));

        engine.arrays.header.CycleLimit = 3;
        EngineHarness::post(records::CommandRestart);
        ASSERT_TRUE(engine.join());
        EXPECT_TRUE(engine.errors().size() == 1) << "only the bad stress-change file";
        EXPECT_EQ(engine.arrays.header.Cycle, 3);
        EXPECT_FLOAT_EQ(engine.arrays.header.Syy, -25e6f);
    }
    {
        EngineHarness engine;
        engine.start(saved, folder.file("resumed.mvi"));
        ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
        EXPECT_EQ(engine.arrays.header.ElementCount, 38);
        EXPECT_FLOAT_EQ(engine.arrays.header.Syy, -25e6f);
        EXPECT_EQ(engine.arrays.header.Cycle, 0);
        EngineHarness::post(records::CommandStop);
        ASSERT_TRUE(engine.join(std::chrono::seconds(5)));
        EXPECT_TRUE(engine.errors().empty());
        EXPECT_TRUE(engine.logged("stopped at cycle 0"));
    }
}

TEST(EngineRun, BadInputIsReportedAndTheCallReturns)
{
    struct Case {
        const char* name;
        std::function<std::string(const ScratchFolder&)> input;
        const char* expected;
        records::ResultCapacities capacities = {2000, 64, 64};
    };
    auto withObject = [](std::function<void(model::ModelInfo&)> change) {
        return [change](const ScratchFolder& folder) {
            model::PropertyParams m = tunnelModel();
            change(m.Objects[1]);
            return write(folder, "bad.dat", m);
        };
    };
    const Case cases[] = {
        {"missing file", [](const ScratchFolder& f) { return f.file("none.dat"); }, "cannot open the model file"},
        {"no required blocks",
         [](const ScratchFolder& f) {
             writeText(f.file("x.dat"), "TITLE\nx\nMODULUS\n0.25 4e10\n");
             return f.file("x.dat");
         },
         "has no SYMMETRY block"},
        {"no elements", [](const ScratchFolder& f) { return write(f, "empty.dat", model::PropertyParams{}); },
         "no elements"},
        {"nume 0", withObject([](model::ModelInfo& o) { o.nume = 0; }), "divided into 0 elements"},
        {"zero length", withObject([](model::ModelInfo& o) { o.X2 = o.X1, o.Y2 = o.Y1; }), "zero length"},
        {"zero radius",
         [](const ScratchFolder& f) {
             model::PropertyParams m = tunnelModel();
             m.Objects[0].setArcBox(0, 0, 0);
             return write(f, "r0.dat", m);
         },
         "zero radius"},
        {"unknown set", withObject([](model::ModelInfo& o) { o.mat = 3; }), "uses property set 3"},
        {"too many elements", withObject([](model::ModelInfo& o) { o.nume = 200; }), "more than the 100",
         {100, 64, 64}},
        // Counts are checked before any element is built: these return at once and allocate nothing.
        {"mistyped element count", withObject([](model::ModelInfo& o) { o.nume = 50000000; }),
         "has 50000032 elements, more than the 2000"},
        {"element count near the 32-bit limit", withObject([](model::ModelInfo& o) { o.nume = 2000000000; }),
         "has 2000000032 elements, more than the 2000"},
        {"malformed value line",
         [](const ScratchFolder& f) {
             std::string text = model::modelFileText(tunnelModel());
             text.replace(text.find("0 0 0\nMODULUS"), 5, "2 O 360");
             writeText(f.file("typo.dat"), text);
             return f.file("typo.dat");
         },
         "typo.dat, line 4: 'O' is not a number (value 2; SYMMETRY takes code x y)"},
        {"infinite window",
         [](const ScratchFolder& f) {
             std::string text = model::modelFileText(tunnelModel());
             text.replace(text.find("-3 3 -3 3 10 10"), 15, "-1e39 1e39 -3 3 10 10");
             writeText(f.file("inf.dat"), text);
             return f.file("inf.dat");
         },
         "'-1e39' is out of range"},
        {"symmetry code 9",
         [](const ScratchFolder& f) {
             model::PropertyParams m = tunnelModel();
             m.Symmetry = 9;
             return write(f, "sym.dat", m);
         },
         "symmetry code 9 is not known"},
        {"the whole tunnel drawn with a mirror line",
         [](const ScratchFolder& f) {
             model::PropertyParams m = tunnelModel();
             m.Symmetry = 1;
             return write(f, "mirror.dat", m);
         },
         "Error: object 1 (Arc Hole) crosses the symmetry line x = 0 in "},
        {"no cycles",
         [](const ScratchFolder& f) { return write(f, "c0.dat", tunnelModel(0)); },
         "cycle count (CYCL) must be at least 1 (it is 0)"},
        {"negative joint stiffness",
         [](const ScratchFolder& f) {
             model::PropertyParams m = tunnelModel();
             m.Fractures[0].ks = -1e13f;
             return write(f, "kn.dat", m);
         },
         "property set 1 has a negative joint stiffness"},
        {"fracture crossing the hole", withObject([](model::ModelInfo& o) { o.X1 = 0.5f, o.Y1 = 0.1f; }),
         "object 2 (Fracture) crosses the boundary of object 1"},
        {"fracture inside the hole", withObject([](model::ModelInfo& o) { o.X1 = -0.5f, o.Y1 = 0, o.X2 = 0.5f, o.Y2 = 0.2f; }),
         "object 2 (Fracture) lies inside the hole of object 1"},
        {"coincident fractures",
         [](const ScratchFolder& f) {
             model::PropertyParams m = tunnelModel();
             model::ModelInfo copy = m.Objects[1];
             copy.X1 = (copy.X1 + copy.X2) / 2; // half of it, on the same line
             copy.Y1 = (copy.Y1 + copy.Y2) / 2;
             m.addObject(copy);
             return write(f, "twice.dat", m);
         },
         "object 3 (Fracture) lies on object 2 (Fracture)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        EngineHarness engine(c.capacities);
        engine.start(c.input(folder), folder.file("bad.mvi"));
        ASSERT_TRUE(engine.join(std::chrono::seconds(10)));
        ASSERT_FALSE(engine.errors().empty());
        EXPECT_NE(engine.errors().front().find(c.expected), std::string::npos) << engine.errors().front();
        ASSERT_FALSE(engine.events.empty());
        EXPECT_EQ(engine.events.back(), records::EventStopped);
        EXPECT_EQ(engine.arrays.header.ElementCount, 0);
    }
}

TEST(SavedRun, DamagedFilesAreRefused)
{
    ScratchFolder folder;
    solver::sim::SavedRun run;
    run.modelText = model::modelFileText(tunnelModel());
    run.title = "t";
    run.cycle = 4;
    run.cycleCount = 9;
    run.sxx = -1.5;
    run.elements = {{1.5, -2.0, 0}, {0, 0, 2}};
    const std::string path = folder.file("a.sav");
    ASSERT_TRUE(solver::sim::SavedRun::write(path, run));

    solver::sim::SavedRun back;
    std::string problem;
    ASSERT_TRUE(solver::sim::SavedRun::read(path, back, problem)) << problem;
    EXPECT_EQ(back.modelText, run.modelText);
    EXPECT_EQ(back.cycle, 4);
    EXPECT_EQ(back.sxx, -1.5);
    ASSERT_EQ(back.elements.size(), 2u);
    EXPECT_EQ(back.elements[1].state, 2);

    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t cut : {std::size_t(5), text.size() / 2, text.size() - 10}) {
        writeText(folder.file("cut.sav"), text.substr(0, cut));
        EXPECT_FALSE(solver::sim::SavedRun::read(folder.file("cut.sav"), back, problem)) << cut;
    }

    // Values the solver cannot take are refused by name, not met later as a singular system.
    struct Change {
        const char* from;
        const char* to;
        const char* problem;
    } const changes[] = {
        {"FARFIELD -1.5 0 0", "FARFIELD inf 0 0", "a value that is not a finite number"},
        {"FARFIELD -1.5 0 0", "FARFIELD -1.5 nan 0", "a value that is not a finite number"},
        {"1.5 -2 0\n", "1.5 -inf 0\n", "a value that is not a finite number"},
        {"FARFIELD -1.5 0 0", "FARFIELD 1e999 0 0", "damaged or incomplete"},
        {"FARFIELD -1.5 0 0", "FARFIELD 0x10 0 0", "damaged or incomplete"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.to);
        std::string changed = text;
        ASSERT_NE(changed.find(c.from), std::string::npos);
        changed.replace(changed.find(c.from), std::strlen(c.from), c.to);
        EXPECT_FALSE(solver::sim::SavedRun::parse(changed, back, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }

    // Grown elements and tips come back; a grown block that does not fit its elements is refused.
    run.grown = {{1, 2, 3, 4, 5, 1, 1}};
    run.tips = {{1, true, false, true, 0.25}};
    ASSERT_TRUE(solver::sim::SavedRun::write(path, run));
    ASSERT_TRUE(solver::sim::SavedRun::read(path, back, problem)) << problem;
    ASSERT_EQ(back.grown.size(), 1u);
    EXPECT_EQ(back.grown[0].x2, 3);
    EXPECT_EQ(back.grown[0].object, 1);
    ASSERT_EQ(back.tips.size(), 1u);
    EXPECT_TRUE(back.tips[0].grown);
    EXPECT_EQ(back.tips[0].creepAdvance, 0.25);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"GROWN 1", "GROWN 3"},
                                   {"TIPS 1\n1 ", "TIPS 1\n7 "},
                                   {"3 4 5 1 1", "3 4 2 1 1"},
                                   {"3 4 5 1 1", "3 nan 5 1 1"}}) {
        std::ifstream grownIn(path, std::ios::binary);
        std::string damaged((std::istreambuf_iterator<char>(grownIn)), std::istreambuf_iterator<char>());
        const std::size_t at = damaged.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        damaged.replace(at, from.size(), to);
        writeText(folder.file("grown.sav"), damaged);
        EXPECT_FALSE(solver::sim::SavedRun::read(folder.file("grown.sav"), back, problem)) << to;
    }
}

namespace {

// A crack of 20 elements pulled open by tension above its critical value, optionally from the wall of a
// pressurised borehole.
model::PropertyParams growingModel(int cycles, bool borehole)
{
    model::PropertyParams m;
    m.Title = borehole ? "Borehole" : "Griffith";
    m.sxx = 0;
    m.syy = borehole ? -2e6f : 1.2e6f;
    m.xll = -3;
    m.yll = -3;
    m.xur = 3;
    m.yur = 3;
    m.numx = 12;
    m.numy = 12;
    m.Cycles = cycles;
    if (borehole) {
        model::ModelInfo hole = model::makeFreshObject();
        hole.Kind = uint8_t(model::ModelKind::ArcHole);
        hole.setArcBox(0, 0, 0.2f);
        hole.Ang1 = 0;
        hole.Ang2 = 360;
        hole.nume = 32;
        hole.bvn = -20e6f;
        m.addObject(hole);
    }
    model::ModelInfo fracture = model::makeFreshObject();
    fracture.Kind = uint8_t(model::ModelKind::Fracture);
    fracture.X1 = borehole ? 0.2f : -1.0f;
    fracture.Y1 = 0;
    fracture.X2 = 1.0f;
    fracture.Y2 = 0;
    fracture.nume = 20;
    m.addObject(fracture);
    return m;
}

} // namespace

TEST(EngineRun, FracturesGrowWithEventsWaterAndConductivityInTheRecords)
{
    ScratchFolder folder;
    for (const bool borehole : {false, true}) {
        EngineHarness engine;
        engine.start(write(folder, "grow.dat", growingModel(5, borehole)), folder.file("grow.mvi"));
        ASSERT_TRUE(engine.join());
        EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
        const KELVOR2DRUNHEADER& h = engine.arrays.header;
        const int model = borehole ? 52 : 20, tips = borehole ? 1 : 2;
        // Every cycle after the first grows each free tip by one element.
        EXPECT_EQ(h.ElementCount, model + 4 * tips) << borehole;
        EXPECT_TRUE(engine.logged("new fracture element"));
        int events = 0, wet = 0;
        for (int i = 0; i < h.ElementCount; ++i) {
            const KELVOR2DMODELGEOMETRY& g = engine.arrays.geometry[std::size_t(i)];
            const float magnitude = engine.arrays.emissions[std::size_t(i)].magnitude;
            if (magnitude > -6) {
                ++events;
                EXPECT_GE(i, model + 3 * tips) << "only the last cycle's new elements emit";
            }
            if (i >= model) {
                EXPECT_EQ(g.type, 5);
                EXPECT_EQ(g.material, 1);
            }
            wet += g.water != 0 ? 1 : 0;
            if (!borehole) {
                EXPECT_EQ(g.water, 0);
            }
        }
        EXPECT_EQ(events, tips);
        if (borehole) {
            EXPECT_GT(wet, 20) << "the open crack holds water from the borehole on";
        }
        // One conductivity record per stress point, and the open crack conducts along x.
        EXPECT_EQ(h.ConductivityCount, h.StressCount1 + h.StressCount2);
        float most = 0;
        for (int i = 0; i < h.ConductivityCount; ++i) {
            const KELVOR2D_PERMEABILITY& c = engine.arrays.conductivity[std::size_t(i)];
            EXPECT_LE(c.cy, 1e-6f * std::max(c.cx, 1e-30f) + 1e-30f);
            most = std::max(most, c.cx);
        }
        EXPECT_GT(most, 0.0f);
    }
}

TEST(EngineRun, ASavedGrownRunResumesWithItsElementsAndTips)
{
    ScratchFolder folder;
    const std::string saved = folder.file("grown.sav");
    int elements = 0;
    {
        EngineHarness engine;
        engine.onLine = [](const std::string& line) {
            if (line.rfind("Kelvor cycle 3:", 0) == 0)
                EngineHarness::post(records::CommandPause);
        };
        engine.start(write(folder, "grow.dat", growingModel(100, false)), "");
        ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
        SetKelvorText(saved.c_str(), "");
        EngineHarness::post(records::CommandSaveRun);
        ASSERT_TRUE(waitForLine(engine, "saved to"));
        elements = engine.arrays.header.ElementCount;
        EngineHarness::post(records::CommandStop);
        ASSERT_TRUE(engine.join());
        ASSERT_GE(elements, 24);
    }
    EngineHarness engine;
    engine.start(saved, "");
    ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
    EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
    EXPECT_EQ(engine.arrays.header.ElementCount, elements);
    engine.arrays.header.CycleLimit = 2;
    EngineHarness::post(records::CommandRestart);
    ASSERT_TRUE(engine.join());
    // Both tips go on from where they stood: two elements a cycle, continuing the crack along x.
    const KELVOR2DRUNHEADER& h = engine.arrays.header;
    EXPECT_EQ(h.ElementCount, elements + 4);
    for (int i = elements; i < h.ElementCount; ++i) {
        const KELVOR2DMODELGEOMETRY& g = engine.arrays.geometry[std::size_t(i)];
        EXPECT_NEAR(g.y1, 0.0f, 1e-3f);
        EXPECT_GT(std::abs(g.x1 + g.x2) / 2, 1.0f);
    }
}

TEST(EngineRun, TheGrowthExamplesGrow)
{
    ScratchFolder folder;
    for (const char* name : {"tunnel-joints.dat", "borehole.dat", "borehole-half.dat"}) {
        model::PropertyParams m;
        const std::string source = std::string(K2D_TEST_DATA_DIR) + "/../../examples/" + name;
        ASSERT_TRUE(model::readModel(source, m).ok()) << source;
        m.Cycles = 8;
        EngineHarness engine;
        engine.start(write(folder, name, m), "");
        ASSERT_TRUE(engine.join());
        EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
        EXPECT_TRUE(engine.logged("new fracture element")) << name;
        const KELVOR2DRUNHEADER& h = engine.arrays.header;
        int wet = 0, initiated = 0;
        for (int i = 0; i < h.ElementCount; ++i) {
            const KELVOR2DMODELGEOMETRY& g = engine.arrays.geometry[std::size_t(i)];
            wet += g.water != 0 ? 1 : 0;
            if (g.type > KELVOR2D_FRACTURE_TYPE) {
                ++initiated;
                // No material region may take an element initiated in the rock as its boundary.
                EXPECT_EQ(g.material, 0) << name << " element " << i;
            }
        }
        EXPECT_EQ(wet > 0, std::string(name) != "tunnel-joints.dat") << name;
        if (std::string(name) == "tunnel-joints.dat") {
            EXPECT_GT(initiated, 0) << "the weak rock beside the tunnel fails";
        }
    }
}

TEST(EngineRun, LoadingAndCreepCommandsWhilePausedActOnTheGrowingModel)
{
    // Below the critical tension nothing grows; paused at the start, a far-field increment makes the crack
    // grow, and creep parameters make it advance in time instead.
    ScratchFolder folder;
    model::PropertyParams m = growingModel(1000, false);
    m.syy = 0.6e6f; // some 0.73 of the critical tension
    const std::string input = write(folder, "below.dat", m);
    auto pauseAtStart = [](const std::string& line) {
        if (line.rfind("Kelvor model", 0) == 0)
            EngineHarness::post(records::CommandPause);
    };
    struct Case {
        bool raise, creep;
        int elements; // after three cycles: the first solves, the next two grow both tips or not
    };
    for (const Case& t : {Case{false, false, 20}, Case{true, false, 24}, Case{false, true, 24}}) {
        EngineHarness engine;
        engine.onLine = pauseAtStart;
        engine.start(input, "");
        ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
        KELVOR2DRUNHEADER& h = engine.arrays.header;
        if (t.raise) {
            h.DeltaSxx = 0;
            h.DeltaSyy = 0.5e6f;
            h.DeltaSxy = 0;
            EngineHarness::post(records::CommandFarFieldIncrement);
            ASSERT_TRUE(waitForLine(engine, "far-field stresses are now"));
        }
        if (t.creep) {
            h.CreepV1 = 1e-4f;
            h.CreepN1 = 2;
            h.CreepV2 = 0;
            h.CreepN2 = 1;
            h.CreepTotalTime = 1e6f;
            h.CreepMinStep = 1;
            h.CreepMaxStep = 1e5f;
            EngineHarness::post(records::CommandCreep);
            ASSERT_TRUE(waitForLine(engine, "creep parameters are set"));
        }
        h.CycleLimit = 3;
        EngineHarness::post(records::CommandRestart);
        ASSERT_TRUE(engine.join());
        EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
        EXPECT_EQ(h.ElementCount, t.elements) << t.raise << t.creep;
        if (t.creep) {
            EXPECT_GT(h.CreepTime, 0.0f);
            EXPECT_GT(h.MaxCrackVelocity, 0.0f);
            EXPECT_NEAR(h.CreepTimeStep * h.MaxCrackVelocity, 0.1f, 0.01f) << "one element of 0.1 m per step";
        } else {
            EXPECT_EQ(h.CreepTime, 0.0f);
        }
    }
}

TEST(EngineRun, ASavedRunWithAValueThatIsNotFiniteIsRefusedByName)
{
    ScratchFolder folder;
    solver::sim::SavedRun run;
    run.modelText = model::modelFileText(tunnelModel());
    run.sxx = std::numeric_limits<double>::infinity();
    run.elements.resize(38);
    ASSERT_TRUE(solver::sim::SavedRun::write(folder.file("inf.sav"), run));
    EngineHarness engine;
    engine.start(folder.file("inf.sav"), folder.file("inf.mvi"));
    ASSERT_TRUE(engine.join(std::chrono::seconds(10)));
    ASSERT_FALSE(engine.errors().empty());
    EXPECT_NE(engine.errors().front().find("cannot resume the saved run"), std::string::npos);
    EXPECT_NE(engine.errors().front().find("not a finite number"), std::string::npos) << engine.errors().front();
}

namespace {

// A tunnel of radius 1 m with a fracture off its wall at 30 degrees; with symmetry code 4 only its first
// quarter and the fracture are drawn, else the whole tunnel and the fracture's three images.
model::PropertyParams symmetricTunnel(bool quarter)
{
    model::PropertyParams m = tunnelModel(2);
    m.Objects.clear();
    model::ModelInfo hole = model::makeFreshObject();
    hole.Kind = uint8_t(model::ModelKind::ArcHole);
    hole.setArcBox(0, 0, 1);
    hole.Ang1 = 0;
    hole.Ang2 = quarter ? 90 : 360;
    hole.nume = quarter ? 8 : 32;
    m.addObject(hole);
    const float c = float(std::cos(M_PI / 6)), s = float(std::sin(M_PI / 6));
    model::ModelInfo fracture = model::makeFreshObject();
    fracture.Kind = uint8_t(model::ModelKind::Fracture);
    fracture.nume = 4;
    // The images as the engine makes them: one line's run from the image of the end to that of the start.
    const float images[4][4] = {{1.3f * c, 1.3f * s, 2.1f * c, 2.1f * s},
                                {-2.1f * c, 2.1f * s, -1.3f * c, 1.3f * s},
                                {2.1f * c, -2.1f * s, 1.3f * c, -1.3f * s},
                                {-1.3f * c, -1.3f * s, -2.1f * c, -2.1f * s}};
    for (int k = 0; k < (quarter ? 1 : 4); ++k) {
        fracture.X1 = images[k][0];
        fracture.Y1 = images[k][1];
        fracture.X2 = images[k][2];
        fracture.Y2 = images[k][3];
        m.addObject(fracture);
    }
    m.Symmetry = quarter ? 4 : 0;
    return m;
}

} // namespace

TEST(EngineRun, AQuarterModelPublishesTheWholeModelsRecords)
{
    ScratchFolder folder;
    records::ResultArrays records[2];
    for (int quarter = 0; quarter < 2; ++quarter) {
        EngineHarness engine;
        engine.start(write(folder, quarter ? "quarter.dat" : "whole.dat", symmetricTunnel(quarter == 1)), "");
        ASSERT_TRUE(engine.join());
        ASSERT_TRUE(engine.errors().empty()) << engine.errors().front();
        records[quarter] = engine.arrays;
    }
    const records::ResultArrays &whole = records[0], &quarter = records[1];
    const KELVOR2DRUNHEADER &hw = whole.header, &hq = quarter.header;
    ASSERT_EQ(hw.ElementCount, 48);
    EXPECT_EQ(hq.ElementCount, hw.ElementCount) << "the drawn part and its images";
    EXPECT_EQ(hq.StressCount1, hw.StressCount1);
    EXPECT_EQ(hq.StressCount2, hw.StressCount2) << "beside the images' boundary too";
    EXPECT_EQ(hq.JointCount, hw.JointCount);

    // Every element record of the whole model, in its direction, with its state and material.
    for (int i = 0; i < hw.ElementCount; ++i) {
        const KELVOR2DMODELGEOMETRY& w = whole.geometry[std::size_t(i)];
        bool found = false;
        for (int j = 0; j < hq.ElementCount && !found; ++j) {
            const KELVOR2DMODELGEOMETRY& q = quarter.geometry[std::size_t(j)];
            found = std::abs(q.x1 - w.x1) < 1e-5f && std::abs(q.y1 - w.y1) < 1e-5f && std::abs(q.x2 - w.x2) < 1e-5f
                    && std::abs(q.y2 - w.y2) < 1e-5f && q.type == w.type && q.state == w.state
                    && q.material == w.material;
        }
        EXPECT_TRUE(found) << "element record " << i << " (" << w.x1 << ", " << w.y1 << ")";
    }
    // The same stresses over the whole grid.
    for (int i = 0; i < hw.StressCount1; ++i) {
        const KELVOR2DSTRESSDATA &w = whole.stress[std::size_t(i)], &q = quarter.stress[std::size_t(i)];
        ASSERT_FLOAT_EQ(q.x, w.x);
        ASSERT_FLOAT_EQ(q.y, w.y);
        EXPECT_NEAR(q.sigma1, w.sigma1, 1e-5 * 20e6) << w.x << " " << w.y;
        EXPECT_NEAR(q.sigma2, w.sigma2, 1e-5 * 20e6) << w.x << " " << w.y;
        EXPECT_NEAR(q.tauMax, w.tauMax, 1e-5 * 20e6) << w.x << " " << w.y;
        EXPECT_NEAR(q.disp, w.disp, 1e-5 * std::max(w.disp, 1e-4f)) << w.x << " " << w.y;
    }
    // The fractures' faces, images included: the same movements at the same places.
    for (int i = 0; i < hw.JointCount; ++i) {
        const KELVOR2D_JOINT& w = whole.joints[std::size_t(i)];
        int match = -1;
        for (int j = 0; j < hq.JointCount && match < 0; ++j) {
            const KELVOR2D_JOINT& q = quarter.joints[std::size_t(j)];
            // The left face comes first in both runs.
            if (std::hypot(q.x - w.x, q.y - w.y) < 1e-5f && (j % 2) == (i % 2))
                match = j;
        }
        ASSERT_GE(match, 0) << "joint record " << i;
        const KELVOR2D_JOINT& q = quarter.joints[std::size_t(match)];
        const float scale = std::max({w.shearDisp, w.normalDisp, 1e-9f});
        EXPECT_NEAR(q.shearDisp, w.shearDisp, 1e-4 * scale) << i;
        EXPECT_NEAR(q.normalDisp, w.normalDisp, 1e-4 * scale) << i;
        EXPECT_NEAR(q.aperture, w.aperture, 1e-4 * scale) << i;
        if (w.shearDisp > 1e-3 * scale) {
            EXPECT_NEAR(std::remainder(q.shearAngle - w.shearAngle, 2 * M_PI), 0.0, 1e-3) << i;
        }
    }
}

TEST(EngineRun, AMirroredModelRefusesAShearIncrementAndResumesWithItsImages)
{
    ScratchFolder folder;
    const std::string saved = folder.file("quarter.sav");
    {
        EngineHarness engine;
        engine.onLine = [](const std::string& line) {
            if (line.rfind("Kelvor model", 0) == 0)
                EngineHarness::post(records::CommandPause);
        };
        engine.start(write(folder, "quarter.dat", symmetricTunnel(true)), "");
        ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
        engine.arrays.header.DeltaSxx = 0;
        engine.arrays.header.DeltaSyy = 0;
        engine.arrays.header.DeltaSxy = 1e6f;
        EngineHarness::post(records::CommandFarFieldIncrement);
        ASSERT_TRUE(waitForLine(engine, "nothing was changed"));
        const std::string shear = folder.file("shear.str");
        writeText(shear, "KELVOR STRESS CHANGE 1\nFARFIELD 0 0 1e6\n");
        SetKelvorText(shear.c_str(), "");
        EngineHarness::post(records::CommandStressChangeFile);
        ASSERT_TRUE(waitForLine(engine, "shear stress change 1e+06 is not mirror symmetric"));
        SetKelvorText(saved.c_str(), "");
        EngineHarness::post(records::CommandSaveRun);
        ASSERT_TRUE(waitForLine(engine, "saved to"));
        EngineHarness::post(records::CommandStop);
        ASSERT_TRUE(engine.join());
        EXPECT_EQ(engine.errors().size(), 2u);
        EXPECT_TRUE(engine.logged("is not mirror symmetric and the model is mirrored in a line"));
        EXPECT_FLOAT_EQ(engine.arrays.header.Sxy, 0.0f);
    }
    EngineHarness engine;
    engine.start(saved, "");
    ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
    EXPECT_EQ(engine.arrays.header.ElementCount, 48) << "12 drawn elements and their three images";
    EngineHarness::post(records::CommandStop);
    ASSERT_TRUE(engine.join(std::chrono::seconds(5)));
    EXPECT_TRUE(engine.errors().empty());
}

namespace {

std::string fixture(const char* name) { return std::string(K2D_TEST_DATA_DIR) + "/model/" + name; }

} // namespace

// A crack drawn from a pressurised borehole's wall whose mouth falls in the middle of a wall element: the
// wall element is split at the mouth, the states settle, and the water-filled crack opens and grows.
TEST(EngineRun, ACrackDrawnFromAHoleWallMeetsItSettlesAndGrows)
{
    ScratchFolder folder;
    EngineHarness engine;
    engine.start(fixture("borehole-crack-mid-element.dat"), "");
    ASSERT_TRUE(engine.join());
    EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
    EXPECT_FALSE(engine.logged("did not settle"));
    EXPECT_TRUE(engine.logged("54 elements (49 boundary, 5 fracture)"));
    EXPECT_TRUE(engine.logged("completed 6 cycles"));
    const KELVOR2DRUNHEADER& h = engine.arrays.header;
    EXPECT_EQ(h.ElementCount, 54 + 5) << "the tip grows one element every cycle after the first";
    // Water from the borehole opens the crack from its mouth on, and the mouth is a node of the wall.
    const KELVOR2DMODELGEOMETRY& mouth = engine.arrays.geometry[49];
    EXPECT_EQ(mouth.type, KELVOR2D_FRACTURE_TYPE);
    EXPECT_EQ(mouth.state, 1) << "open";
    EXPECT_EQ(mouth.water, 1);
    int wallEnds = 0;
    for (int i = 0; i < 49; ++i) {
        const KELVOR2DMODELGEOMETRY& g = engine.arrays.geometry[std::size_t(i)];
        wallEnds += (g.x1 == mouth.x1 && g.y1 == mouth.y1 ? 1 : 0) + (g.x2 == mouth.x1 && g.y2 == mouth.y1 ? 1 : 0);
    }
    EXPECT_EQ(wallEnds, 2) << "the two halves of the split wall element";
}

// A crack that stops a tenth of a millimetre short of the wall cannot settle: the run stops at once with
// an error that names the elements and says what to change, and its results are not passed off as good.
TEST(EngineRun, FractureStatesThatCannotSettleEndTheRunWithAnError)
{
    EngineHarness engine;
    engine.start(fixture("borehole-crack-short-of-wall.dat"), "");
    ASSERT_TRUE(engine.join());
    ASSERT_EQ(engine.errors().size(), 1u);
    const std::string expected = "Error: the fracture states did not settle in cycle 1 (element 53 of object 2 "
                                 "(Fracture) switches between elastic and open); a fracture that stops just short "
                                 "of the wall or another element cannot settle";
    EXPECT_EQ(engine.errors().front().rfind(expected, 0), 0u) << engine.errors().front();
    EXPECT_EQ("Error: " + GetLastErrorMsg(), engine.errors().front());
    EXPECT_TRUE(engine.logged("Kelvor calculation is stopped at cycle 1."));
    EXPECT_FALSE(engine.logged("Warning: the fracture states"));
    EXPECT_EQ(engine.events.back(), records::EventStopped);
    for (int32_t e : engine.events)
        EXPECT_FALSE(records::isResultEvent(e)) << "no result of the unsettled cycle is shown";
}

// Saved runs resume with the fracture mouths they were built with: those of earlier engines have them as
// drawn (53 elements here, whose states never settle: the resumed run says so), later ones on the wall's
// nodes (54), and a count of the other kind is refused.
TEST(EngineRun, ASavedRunResumesWithTheMouthsItWasBuiltWith)
{
    ScratchFolder folder;
    std::ifstream in(fixture("borehole-crack-mid-element.dat"), std::ios::binary);
    const std::string modelText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        bool onNodes;
        int elements;
        const char* error; // empty: resumes with that many elements
    } const cases[] = {
        {false, 53, "the fracture states did not settle in cycle 1"},
        {true, 54, ""},
        {true, 53, "does not match its own model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        solver::sim::SavedRun run;
        run.modelText = modelText;
        run.title = "resumed";
        run.cycle = 1;
        run.cycleCount = 6;
        run.sxx = -5e6;
        run.syy = -12e6;
        run.mouthsOnNodes = c.onNodes;
        const int boundary = c.elements - 5;
        for (int i = 0; i < c.elements; ++i)
            run.elements.push_back({0, i < boundary ? -3e7 : 0, i < boundary ? 0 : 1});
        const std::string path = folder.file("resume.sav");
        ASSERT_TRUE(solver::sim::SavedRun::write(path, run));
        EngineHarness engine;
        engine.start(path, "");
        if (*c.error != '\0') {
            ASSERT_TRUE(engine.join());
            ASSERT_EQ(engine.errors().size(), 1u);
            EXPECT_NE(engine.errors().front().find(c.error), std::string::npos) << engine.errors().front();
            continue;
        }
        ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
        EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
        EXPECT_EQ(engine.arrays.header.ElementCount, c.elements);
        // Saved again, the run says how its mouths were built.
        const std::string again = folder.file("again.sav");
        SetKelvorText(again.c_str(), "");
        EngineHarness::post(records::CommandSaveRun);
        ASSERT_TRUE(waitForLine(engine, "saved to"));
        EngineHarness::post(records::CommandStop);
        ASSERT_TRUE(engine.join());
        solver::sim::SavedRun back;
        std::string problem;
        ASSERT_TRUE(solver::sim::SavedRun::read(again, back, problem)) << problem;
        EXPECT_EQ(back.mouthsOnNodes, c.onNodes);
        EXPECT_EQ(int(back.elements.size()), c.elements);
    }
}

// The engine refuses a movie path that names its input, whoever called it (the program and k2dplot
// refuse it first), before anything is read: the first frame would be renamed over the model.
TEST(EngineRun, AMovieThatIsTheInputIsRefusedAndTheModelStays)
{
    ScratchFolder folder;
    const std::string model = folder.file("m.dat");
    {
        std::ifstream in(fixture("borehole-crack-mid-element.dat"), std::ios::binary);
        std::ofstream out(model, std::ios::binary);
        out << in.rdbuf();
    }
    std::ifstream before(model, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    EngineHarness engine;
    engine.start(model, model);
    ASSERT_TRUE(engine.join());
    ASSERT_EQ(engine.errors().size(), 1u);
    EXPECT_NE(engine.errors().front().find("is the input file"), std::string::npos) << engine.errors().front();
    std::ifstream after(model, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), text);
}

// The program's runs and the library's are one engine: the same model gives the same movie, byte for byte.
TEST(EngineRun, TheMailboxAndASimulationWriteTheSameMovie)
{
    ScratchFolder folder;
    const records::ResultCapacities capacities{2000, 64, 64};
    for (const auto& [name, m] : {std::pair{"grow", growingModel(5, true)}, std::pair{"tunnel", tunnelModel(3)}}) {
        const std::string input = write(folder, std::string(name) + ".dat", m);
        const std::string viaMailbox = folder.file(std::string(name) + "-mailbox.mvi");
        const std::string viaLibrary = folder.file(std::string(name) + "-library.mvi");
        {
            EngineHarness engine(capacities);
            engine.start(input, viaMailbox);
            ASSERT_TRUE(engine.join());
            EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
        }
        {
            solver::sim::Options options;
            options.elementCapacity = int32_t(capacities.geometryRecords());
            options.stressCapacity = capacities.stressRecords();
            solver::sim::Simulation sim({}, options);
            ASSERT_TRUE(sim.load(input).ok());
            ASSERT_TRUE(sim.openMovie(viaLibrary).ok());
            ASSERT_TRUE(sim.run().ok());
            ASSERT_TRUE(sim.closeMovie().ok());
        }
        std::ifstream a(viaMailbox, std::ios::binary), b(viaLibrary, std::ios::binary);
        const std::string mailbox{std::istreambuf_iterator<char>(a), {}}, library{std::istreambuf_iterator<char>(b), {}};
        EXPECT_GT(mailbox.size(), 1000u) << name;
        EXPECT_TRUE(mailbox == library) << name << ": " << mailbox.size() << " and " << library.size() << " bytes";
    }
}
