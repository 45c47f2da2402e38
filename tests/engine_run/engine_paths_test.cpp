// SPDX-License-Identifier: GPL-3.0-or-later
// Paths as users name their files, through the bridge's text slots into the engine: spaces, quotes and
// non-ASCII letters, the longest path a slot holds, and folders the engine cannot write.
#include "EngineHarness.h"
#include "model/ModelFile.h"
#include "movie/MovieKind.h"

#include "../support/ChildProcess.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

using namespace k2d;
using k2d::testing::EngineHarness;
namespace fs = std::filesystem;

namespace {

// The tunnel example for two cycles, written at `path`.
void writeTunnel(const fs::path& path, int cycles = 2)
{
    model::PropertyParams m;
    ASSERT_TRUE(model::readModel(std::string(K2D_TEST_DATA_DIR) + "/../../examples/tunnel.dat", m).ok());
    m.Cycles = cycles;
    ASSERT_TRUE(model::writeModel(path.string(), m));
}

} // namespace

TEST(EnginePaths, SpacesQuotesAndNonAsciiLettersReachTheEngineWhole)
{
    k2d::testing::TempFolder root;
    const fs::path folder = root.path() / "Ölfeld 2 'alt' \"neu\"";
    fs::create_directory(folder);
    const fs::path model = folder / "tunnel ä.dat", movie = folder / "tunnel ä.mvi";
    const fs::path saved = folder / "läuft 'jetzt'.sav", stress = folder / "Spannung \"neu\" ß.str";
    writeTunnel(model, 1000);
    k2d::testing::writeFile(stress, "KELVOR STRESS CHANGE 1\nFARFIELD 0 -1e6 0\n");

    EngineHarness engine;
    engine.onLine = [](const std::string& line) {
        if (line.rfind("Kelvor model", 0) == 0)
            EngineHarness::post(records::CommandPause);
    };
    engine.start(model.string(), movie.string());
    ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
    // Object 2 of the tunnel is a fracture: a change of its boundary values is refused whole.
    const fs::path fracture = folder / "Bruch ä.str";
    k2d::testing::writeFile(fracture, "KELVOR STRESS CHANGE 1\nFARFIELD 0 -1e6 0\nOBJECT 2 1 1\n");
    SetKelvorText(fracture.c_str(), "");
    EngineHarness::post(records::CommandStressChangeFile);
    ASSERT_TRUE(waitForLine(engine, "nothing was changed"));
    SetKelvorText(stress.c_str(), "");
    EngineHarness::post(records::CommandStressChangeFile);
    ASSERT_TRUE(waitForLine(engine, "stress changes of " + stress.string() + " are applied"));
    SetKelvorText(saved.c_str(), "");
    EngineHarness::post(records::CommandSaveRun);
    ASSERT_TRUE(waitForLine(engine, "saved to " + saved.string()));
    engine.arrays.header.CycleLimit = 2;
    EngineHarness::post(records::CommandRestart);
    ASSERT_TRUE(engine.join());
    ASSERT_EQ(engine.errors().size(), 1u);
    EXPECT_EQ(engine.errors()[0], "Error: stress-change file " + fracture.string()
                                      + ": object 2 has no boundary elements; nothing was changed");
    EXPECT_FLOAT_EQ(engine.arrays.header.Syy, -2.1e7f) << "only the good file's change";
    EXPECT_TRUE(movie::movieTest(movie.string()).isMovie);
    EXPECT_TRUE(fs::is_regular_file(saved));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5) << "no other file appeared";
}

TEST(EnginePaths, ThePathOfTheFullSlotLengthRuns)
{
    k2d::testing::TempFolder root;
    // Folders of 200 letters down to a model path of exactly 1023 bytes, the most a text slot holds.
    fs::path folder = root.path();
    while (SABREL_TEXT_SLOT_SIZE - 2 - folder.string().size() > 250)
        folder /= std::string(200, 'd');
    fs::create_directories(folder);
    const std::size_t nameLength = SABREL_TEXT_SLOT_SIZE - 1 - folder.string().size() - 1;
    const fs::path model = folder / (std::string(nameLength - 4, 'm') + ".dat");
    ASSERT_EQ(model.string().size(), std::size_t(SABREL_TEXT_SLOT_SIZE - 1));
    writeTunnel(model);
    const fs::path movie = fs::path(model).replace_extension(".mvi");

    EngineHarness engine;
    engine.start(model.string(), movie.string());
    ASSERT_TRUE(engine.join());
    EXPECT_TRUE(engine.errors().empty()) << engine.errors().front();
    EXPECT_TRUE(movie::movieTest(movie.string()).isMovie);
}

TEST(EnginePaths, AMovieInAReadOnlyFolderIsReportedAndTheEarlierMovieStays)
{
#if defined(__SANITIZE_THREAD__)
    // The engine's threads would start in a child forked from a threaded process, which the thread
    // sanitizer refuses; K2dplotRun.OddPathsReadOnlyFoldersAndBadArguments runs the same case by exec.
    GTEST_SKIP() << "forks a threaded process";
#endif
    k2d::testing::TempFolder root;
    ::chmod(root.path().c_str(), 0755);
    const fs::path folder = root.path() / "nur lesen";
    fs::create_directory(folder);
    const fs::path model = folder / "tunnel.dat", movie = folder / "tunnel.mvi";
    writeTunnel(model);
    k2d::testing::writeFile(movie, "the movie of an earlier run");
    ::chmod(folder.c_str(), 0555);

    // 0: the run ended without an error and said that the movie cannot be written.
    k2d::testing::ChildLimits limits;
    limits.unprivileged = true;
    const int status = k2d::testing::runInChild(
        [&] {
            EngineHarness engine;
            engine.start(model.string(), movie.string());
            if (!engine.join())
                return 1;
            if (!engine.errors().empty())
                return 2;
            if (!engine.logged("Warning: cannot write the movie file " + movie.string() + ": Permission denied"))
                return 3;
            return engine.logged("completed 2 cycles") ? 0 : 4;
        },
        limits);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(k2d::testing::readFile(movie), "the movie of an earlier run");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// A saved run that cannot be written says why, in the system's words.
TEST(EnginePaths, ASavedRunThatCannotBeWrittenGivesTheSystemsReason)
{
    k2d::testing::TempFolder root;
    const fs::path model = root.path() / "tunnel.dat";
    writeTunnel(model, 1000);
    fs::create_directory(root.path() / "run.sav");
    struct Case {
        fs::path saved;
        const char* reason;
    };
    const Case cases[] = {
        {root.path() / "run.sav", "Is a directory"},
        {root.path() / "missing" / "run.sav", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.string());
        EngineHarness engine;
        engine.onLine = [](const std::string& line) {
            if (line.rfind("Kelvor model", 0) == 0)
                EngineHarness::post(records::CommandPause);
        };
        engine.start(model.string(), (root.path() / "tunnel.mvi").string());
        ASSERT_TRUE(engine.waitForEvent(records::EventPaused));
        SetKelvorText(c.saved.c_str(), "");
        EngineHarness::post(records::CommandSaveRun);
        ASSERT_TRUE(waitForLine(engine, "cannot write the saved run"));
        EngineHarness::post(records::CommandStop);
        ASSERT_TRUE(engine.join());
        ASSERT_FALSE(engine.errors().empty());
        EXPECT_EQ(engine.errors()[0], "Error: cannot write the saved run " + c.saved.string() + ": " + c.reason);
    }
}
