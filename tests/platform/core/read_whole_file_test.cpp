// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a user's file whole: only a regular file is read, at once, and only up to its kind's size; and
// the lock that lets one writer at a time at a file.
#include "platform/FileLock.h"
#include "platform/ReadWholeFile.h"

#include "../../support/ChildProcess.h"
#include "../../support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace k2d::platform {
namespace {

namespace fs = std::filesystem;
using k2d::testing::writeFile;

TEST(ReadWholeFile, OnlyARegularFileIsReadAndNothingElseBlocks)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        FileProblem problem;
        const char* text;
    };
    const Case cases[] = {
        {"a regular file", [](const fs::path& f) { writeFile(f, "TITLE\nx\n"); }, FileProblem::None, ""},
        {"a pipe nobody writes to", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }, FileProblem::NotRegular,
         "is not a regular file (a pipe or a device)"},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, FileProblem::NotRegular,
         "is not a regular file (a pipe or a device)"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, FileProblem::Folder, "is a folder"},
        {"missing", [](const fs::path&) {}, FileProblem::CannotOpen, "cannot be opened (No such file or directory)"},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink("nowhere", f); }, FileProblem::CannotOpen,
         "cannot be opened (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        k2d::testing::TempFolder dir;
        const fs::path file = dir.path() / "input";
        c.make(file);
        // In a child with a time limit: a reader that blocks fails here instead of hanging the suite.
        k2d::testing::ChildLimits limits;
        limits.timeoutSeconds = 10;
        const int status = k2d::testing::runInChild(
            [&] {
                const FileBytes whole = readRegularFile(file, 1 << 20);
                const FileBytes start = readRegularFileStart(file, 5);
                if (whole.problem != c.problem || start.problem != c.problem || fileProblemText(whole) != c.text)
                    return 1;
                if (c.problem == FileProblem::None && (whole.bytes != "TITLE\nx\n" || start.bytes != "TITLE"))
                    return 2;
                return 0;
            },
            limits);
        EXPECT_EQ(status, 0) << (status == k2d::testing::kChildTimedOut ? "the read blocked" : "");
    }
}

TEST(ReadWholeFile, AFileLargerThanItsCapIsRefusedUnreadWithItsSize)
{
    k2d::testing::TempFolder dir;
    const fs::path file = dir.path() / "big.dat";
    writeFile(file, "TITLE\n");
    fs::resize_file(file, 2'100'000'000); // sparse: nothing of it is ever read
    const FileBytes big = readRegularFile(file, 64'000'000);
    EXPECT_EQ(big.problem, FileProblem::TooLarge);
    EXPECT_TRUE(big.bytes.empty());
    EXPECT_EQ(fileProblemText(big), "is 2.1 GB");
    // Its start can still be looked at.
    EXPECT_EQ(readRegularFileStart(file, 6).bytes, "TITLE\n");

    fs::resize_file(file, 1000);
    EXPECT_TRUE(readRegularFile(file, 1000).ok()) << "a file of exactly the cap is read";
    EXPECT_EQ(readRegularFile(file, 1000).bytes.size(), 1000u);
    EXPECT_EQ(readRegularFile(file, 999).problem, FileProblem::TooLarge);

    struct Size {
        std::uint64_t bytes;
        const char* text;
    };
    for (const Size s : {Size{0, "0 bytes"}, Size{1, "1 byte"}, Size{999, "999 bytes"}, Size{4100, "4.1 kB"},
                         Size{64'000'000, "64 MB"}, Size{4'194'304, "4.2 MB"}, Size{2'147'483'648, "2.1 GB"},
                         Size{999'999'999, "1 GB"}, Size{2'000'000, "2 MB"}})
        EXPECT_EQ(byteSizeText(s.bytes), s.text) << s.bytes;
}

TEST(FileLock, OneHolderAtATimeAndADeadHoldersLockIsFree)
{
    k2d::testing::TempFolder dir;
    const fs::path lockPath = FileLock::lockPathFor(dir.path() / "run.mvi");
    EXPECT_EQ(lockPath, dir.path() / ".run.mvi.lock");
    {
        FileLock first = FileLock::acquire(lockPath);
        ASSERT_TRUE(first.held());
        const FileLock second = FileLock::acquire(lockPath, std::chrono::milliseconds(50));
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.error(), EWOULDBLOCK);
        first.release();
        EXPECT_FALSE(fs::exists(lockPath)) << "the lock file goes with its lock";
        EXPECT_TRUE(FileLock::acquire(lockPath).held());
    }
    // A holder killed while it holds the lock leaves its lock file, but not its lock.
    const int status = k2d::testing::runInChild([&] {
        static FileLock held = FileLock::acquire(lockPath);
        if (!held.held())
            return 1;
        ::_exit(0); // no destructor runs: as a killed process
    });
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(lockPath));
    EXPECT_TRUE(FileLock::acquire(lockPath).held());
    // A pipe someone put at the lock's name is never waited on.
    const fs::path pipe = dir.path() / ".pipe.lock";
    ::mkfifo(pipe.c_str(), 0600);
    EXPECT_FALSE(FileLock::acquire(pipe).held());
}

} // namespace
} // namespace k2d::platform
