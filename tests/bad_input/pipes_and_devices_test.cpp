// SPDX-License-Identifier: GPL-3.0-or-later
// What sits at a file's name need not be a file: a pipe (a reader opening it would wait for a writer that
// never comes), a device that never ends (/dev/zero), a file far larger than its kind. Every reader of a
// whole file answers at once, with its own refusal, and takes no memory for it.
#include "sim/SavedRun.h"
#include "sim/StressChangeFile.h"
#include "movie/MovieKind.h"
#include "plot/ColourFile.h"

#include "../support/ChildProcess.h"
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// One reader: 0 when it refused the file at `path` with `expected` (a text after the path's own words).
struct Reader {
    const char* name;
    std::function<std::string(const std::string& path)> read; // what the reader tells the user
};

const Reader kReaders[] = {
    {"saved run",
     [](const std::string& path) {
         k2d::solver::sim::SavedRun run;
         std::string problem;
         return k2d::solver::sim::SavedRun::read(path, run, problem) ? std::string("read") : problem;
     }},
    {"stress-change file",
     [](const std::string& path) {
         const auto result = k2d::solver::sim::readStressChangeFile(path, 3);
         return result.ok ? std::string("read") : result.error;
     }},
    {"material colour file",
     [](const std::string& path) {
         k2d::plot::MaterialColours colours = k2d::plot::defaultMaterialColours();
         switch (k2d::plot::loadMaterialColourFile(path, colours)) {
         case k2d::plot::ColourFileStatus::Done:
             return std::string("read");
         case k2d::plot::ColourFileStatus::NotColourFile:
             return std::string("not a colour file");
         case k2d::plot::ColourFileStatus::CannotOpen:
             break;
         }
         return std::string("cannot open");
     }},
    {"movie test", [](const std::string& path) {
         return k2d::movie::movieTest(path) == k2d::movie::MovieKind{} ? std::string("no movie") : std::string("movie");
     }},
};

} // namespace

TEST(PipesAndDevices, EveryReaderRefusesAPipeADeviceOrAHugeFileAtOnce)
{
    struct Input {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* expected[std::size(kReaders)]; // each reader's answer, in the order of kReaders
    };
    const Input inputs[] = {
        {"a pipe nobody writes to",
         [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); },
         {"it is not a regular file (a pipe or a device)", "it is not a regular file (a pipe or a device)", "cannot open",
          "no movie"}},
        {"a link to /dev/zero",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         {"it is not a regular file (a pipe or a device)", "it is not a regular file (a pipe or a device)", "cannot open",
          "no movie"}},
        {"2.1 GB (sparse)",
         [](const fs::path& f) {
             k2d::testing::writeFile(f, "KELVOR SAVED RUN 1\n");
             fs::resize_file(f, 2'100'000'000);
         },
         {"it is 2.1 GB; a saved run is at most 1 GB", "it is 2.1 GB; a stress-change file is at most 16 MB",
          "not a colour file", "movie"}},
    };
    for (const Input& input : inputs) {
        k2d::testing::TempFolder dir;
        const fs::path file = dir.path() / "input.mvi";
        input.make(file);
        for (std::size_t r = 0; r < std::size(kReaders); ++r) {
            SCOPED_TRACE(std::string(input.name) + ", " + kReaders[r].name);
            // In a child limited in time and memory: a reader that waits or reads without end fails here.
            k2d::testing::ChildLimits limits;
            limits.timeoutSeconds = 20;
            limits.memoryLimit = 1ll << 30;
            const int status = k2d::testing::runInChild(
                [&] {
                    const std::string answer = kReaders[r].read(file.string());
                    if (answer == input.expected[r])
                        return 0;
                    std::fprintf(stderr, "got: %s\n", answer.c_str());
                    return 1;
                },
                limits);
            EXPECT_EQ(status, 0) << (status == k2d::testing::kChildTimedOut ? "the reader blocked" : "");
        }
    }
}
