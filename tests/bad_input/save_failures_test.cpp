// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the program or the engine writes over a user's file: a full disk, a read-only folder or a
// folder in the file's place fails the save, and the file that was there stays whole, with nothing left
// beside it. Paths with spaces, quotes and non-ASCII letters write and read back.
#include "sim/MovieWriter.h"
#include "sim/SavedRun.h"
#include "model/ModelFile.h"
#include "movie/MovieKind.h"
#include "platform/FileReplace.h"
#include "platform/Settings.h"
#include "plot/ColourFile.h"

#include "../support/ChildProcess.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using k2d::testing::ChildLimits;
using k2d::testing::readFile;
using k2d::testing::runInChild;
using k2d::testing::writeFile;

namespace {

// One writer: where it writes in a folder, and the save itself (true when it says it saved).
struct Writer {
    const char* name;
    // Call this before save() and readBack(). For the settings entry it also points KELVOR2D_HOME
    // at the folder, and that entry's save() and readBack() ignore the path they are given and
    // depend on the variable alone.
    std::function<fs::path(const fs::path& folder)> target;
    std::function<bool(const fs::path& target)> save;
    // Reads the saved file back: true when it holds what save() wrote.
    std::function<bool(const fs::path& target)> readBack;
};

// The model entry's readBack() looks for the 7 cycles set here, so the two numbers change
// together. The title carries a non-ASCII letter so that the text inside the file is tried as well
// as its path.
k2d::model::PropertyParams someModel()
{
    k2d::model::PropertyParams model;
    model.Title = "Ölfeld tunnel";
    model.Cycles = 7;
    return model;
}

// Holds the text of someModel(), so cycleCount repeats that model's 7 cycles. readBack() of the
// saved run recognises the file by cycle 3.
k2d::solver::sim::SavedRun someSavedRun()
{
    k2d::solver::sim::SavedRun run;
    run.modelText = k2d::model::modelFileText(someModel());
    run.title = "Ölfeld tunnel";
    run.cycle = 3;
    run.cycleCount = 7;
    run.elements.resize(40);
    return run;
}

// Builds the table anew at each call. Adding a writer here puts it through both the failure test
// and the path test, provided its file name differs from the others.
std::vector<Writer> writers()
{
    // The inner lambda keeps just the pointer. It stays valid after writers() has returned because
    // the names passed in are string literals.
    auto named = [](const char* file) { return [file](const fs::path& folder) { return folder / file; }; };
    return {
        {"model file", named("tunnel ä.dat"),
         [](const fs::path& t) { return k2d::model::writeModel(t.string(), someModel()); },
         [](const fs::path& t) {
             k2d::model::PropertyParams read;
             return k2d::model::readModel(t.string(), read).ok() && read.Cycles == 7;
         }},
        {"material colour file", named("colours 'ä'.clr"),
         [](const fs::path& t) {
             return k2d::plot::writeMaterialColourFile(t.string(), k2d::plot::defaultMaterialColours())
                    == k2d::plot::ColourFileStatus::Done;
         },
         [](const fs::path& t) {
             // The colours start as the same defaults that save() wrote, so comparing them after
             // loading would prove nothing; the status decides.
             k2d::plot::MaterialColours colours = k2d::plot::defaultMaterialColours();
             return k2d::plot::loadMaterialColourFile(t.string(), colours) == k2d::plot::ColourFileStatus::Done;
         }},
        {"settings file",
         [](const fs::path& folder) {
             // The settings file lives in the home folder; the child inherits the variable.
             ::setenv("KELVOR2D_HOME", folder.c_str(), 1);
             // The tests put the earlier file at this path and compare it after the save, so the
             // name has to be the one the settings code writes to.
             return folder / "Kelvor2D.INI";
         },
         [](const fs::path&) { return k2d::platform::settings::writeString("Plot Attributes", "Title", "Ölfeld \"2\""); },
         [](const fs::path&) {
             // The fallback is empty and differs from the text written, so a missing file or key
             // gives false.
             return k2d::platform::settings::readString("Plot Attributes", "Title", "") == "Ölfeld \"2\"";
         }},
        {"saved run", named("run \"1\".sav"),
         [](const fs::path& t) { return k2d::solver::sim::SavedRun::write(t.string(), someSavedRun()); },
         [](const fs::path& t) {
             k2d::solver::sim::SavedRun read;
             std::string problem;
             return k2d::solver::sim::SavedRun::read(t.string(), read, problem) && read.cycle == 3;
         }},
        {"movie file", named("tunnel ä.mvi"),
         [](const fs::path& t) {
             KELVOR2DRUNHEADER header{};
             header.WindowXMax = 1;
             header.WindowYMax = 1;
             k2d::solver::sim::MovieWriter writer;
             // Saved means that the file was opened and one frame was written. When open() fails,
             // && skips the frame and the result is false.
             return writer.open(t.string(), header)
                    && writer.writeFrame(header, nullptr, nullptr, nullptr, nullptr, nullptr);
         },
         [](const fs::path& t) { return k2d::movie::movieTest(t.string()).isMovie; }},
    };
}

// Lists the names directly in the folder, without descending. A set makes two listings comparable,
// since a directory iterator gives its entries in no fixed order.
std::set<std::string> entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class SaveFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied because a later setenv() may invalidate the pointer that getenv()
        // returned.
        if (const char* old = std::getenv("KELVOR2D_HOME"))
            m_oldHome = old;
        // The unprivileged child must reach the folders below.
        ::chmod(m_root.path().c_str(), 0755);
    }
    void TearDown() override
    {
        if (m_oldHome)
            ::setenv("KELVOR2D_HOME", m_oldHome->c_str(), 1);
        else
            ::unsetenv("KELVOR2D_HOME");
        // Let the temporary folder be removed.
        for (const auto& entry : fs::recursive_directory_iterator(m_root.path()))
            if (entry.is_directory())
                ::chmod(entry.path().c_str(), 0755);
    }

    // Destroyed with the fixture, so after TearDown() has made the read-only folders writable
    // again.
    k2d::testing::TempFolder m_root;
    // Without a value when the variable was not set at all; TearDown() then unsets it instead of
    // leaving an empty one.
    std::optional<std::string> m_oldHome;
};

} // namespace

// Each writer meets each failure in a folder of its own: 5 writers and 4 failures give the folders
// "Ölfeld 1" to "Ölfeld 20". The save runs in a child, so its limits do not touch the test
// program.
TEST_F(SaveFailures, AFailedSaveKeepsTheEarlierFileWhole)
{
    const std::string earlier(4096, 'k'); // what a good earlier file holds
    struct Failure {
        const char* name;
        ChildLimits limits;
        bool folderReadOnly = false;
        bool folderInPlace = false;
        bool fileReadOnly = false;
    };
    // The two read-only cases need the unprivileged child, because permission bits do not stop
    // root from writing.
    const Failure failures[] = {
        {"full disk", {64, false}},
        {"read-only folder", {-1, true}, true},
        {"a folder in the file's place", {}, false, true},
        {"a file made read-only", {-1, true}, false, false, true},
    };
    int folderNumber = 0;
    for (const Writer& writer : writers()) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(writer.name) + ", " + failure.name);
            const fs::path folder = m_root.path() / ("Ölfeld " + std::to_string(++folderNumber));
            fs::create_directory(folder);
            // Asked for in the parent, before the child starts, so that the settings entry's
            // variable is already set when the child inherits the environment.
            const fs::path target = writer.target(folder);
            if (failure.folderInPlace) {
                fs::create_directory(target);
                // The file inside shows afterwards whether a writer emptied or replaced the folder
                // standing at its target.
                writeFile(target / "inside", earlier);
            } else {
                // Has to come before the folder loses its write permission below.
                writeFile(target, earlier);
            }
            ::chmod(folder.c_str(), failure.folderReadOnly ? 0555 : 0777);
            // The folder stays at 0777 here. Renaming over a file needs rights on the folder, not
            // on the file, so a writer that replaces files by renaming must look at the file's own
            // mode to refuse.
            if (failure.fileReadOnly)
                ::chmod(target.c_str(), 0444);
            const std::set<std::string> before = entries(folder);

            // The child returns 1 when the save claims success and 0 when it admits failure, so 0
            // is the wanted status here.
            const int saved = runInChild([&] { return writer.save(target) ? 1 : 0; }, failure.limits);
            EXPECT_EQ(saved, 0) << "the save must report that it failed";
            if (failure.folderInPlace) {
                EXPECT_TRUE(fs::is_directory(target));
                EXPECT_EQ(readFile(target / "inside"), earlier);
            } else {
                EXPECT_EQ(readFile(target), earlier) << "the earlier file was cut or replaced";
            }
            EXPECT_EQ(entries(folder), before) << "a temporary or part file was left behind";
        }
    }
}

TEST_F(SaveFailures, PathsWithSpacesQuotesAndNonAsciiLettersWriteAndReadBack)
{
    const fs::path folder = m_root.path() / "Ölfeld 2 'alt' \"neu\"";
    fs::create_directory(folder);
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        const fs::path target = writer.target(folder);
        // With a file already in place, the save has to replace something, not just create it.
        writeFile(target, "an earlier file");
        ASSERT_TRUE(writer.save(target));
        EXPECT_TRUE(writer.readBack(target));
    }
    // The five writers use five different names, so one leftover temporary would make the count
    // six.
    EXPECT_EQ(entries(folder).size(), writers().size()) << "only the files themselves are left";
}

TEST_F(SaveFailures, ANameNearTheLengthLimitStillGetsItsTemporary)
{
    // 246 letters, a space, two bytes for ä in UTF-8 and four for ".dat" make 253. With the usual
    // limit of 255 bytes for a name, a temporary made by adding a longer suffix to the full name
    // could not be created.
    const fs::path target = m_root.path() / (std::string(246, 'n') + " ä.dat"); // 253 bytes
    k2d::testing::writeFile(target, "old");
    ASSERT_TRUE(k2d::platform::replaceFile(target, "new"));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(entries(m_root.path()).size(), 1u);
}
