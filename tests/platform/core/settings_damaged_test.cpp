// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file that is damaged, too big, unreadable or not a file at all: every read gives its
// default, nothing crashes, and a file that cannot be read is never replaced by a write.
#include "platform/Settings.h"

#include "../../support/ChildProcess.h"
#include "../../support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <sys/stat.h>
#include <unistd.h>

namespace k2d::platform {
namespace {

namespace fs = std::filesystem;
using k2d::testing::readFile;
using k2d::testing::writeFile;

std::string binaryJunk()
{
    std::mt19937 random(19);
    std::string junk;
    for (int i = 0; i < 20000; ++i)
        junk += char(random() % 256);
    return junk + "\0[Other Options\0]\nMaxElements\0=5\n=\n[\n]=]\n";
}

// Every read of the file gives the default: 0 when so, else the number of the read that did not.
int readsGiveDefaults()
{
    if (settings::readInteger("Other Options", "MaxElements", 16000) != 16000)
        return 1;
    if (settings::readString("Axis Settings", "XTitle", "X") != "X")
        return 2;
    if (settings::readReal("Magnifier Paras", "Scale", 2.5f) != 2.5f)
        return 3;
    if (settings::readBool("Plot Attributes", "Legend", true) != true)
        return 4;
    return 0;
}

TEST(SettingsDamaged, ReadsGiveDefaultsAndAnUnreadableFileIsKept)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        bool unprivileged = false; // the reads run as a user without the file's permissions
        bool writable = true;      // a write goes through (and reads back)
    };
    const Case cases[] = {
        {"binary junk", [](const fs::path& f) { writeFile(f, binaryJunk()); }},
        {"one line of 4 MiB without a line end", [](const fs::path& f) { writeFile(f, std::string(4 << 20, 'x')); }},
        {"a section of 1 MiB name", [](const fs::path& f) { writeFile(f, "[" + std::string(1 << 20, 'O') + "]\nMaxElements=5\n"); }},
        {"empty", [](const fs::path& f) { writeFile(f, ""); }},
        {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); }, false, false},
        {"no read permission",
         [](const fs::path& f) {
             writeFile(f, "[Other Options]\nMaxElements=5\n");
             ::chmod(f.c_str(), 0200);
         },
         true, false},
        {"a link to a device (/dev/zero)", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false, false},
        {"a pipe in its place (nobody writes to it)", [](const fs::path& f) { ::mkfifo(f.c_str(), 0666); }, false, false},
        {"larger than a settings file can be (64 MiB)",
         [](const fs::path& f) {
             writeFile(f, "[Other Options]\nMaxElements=5\n");
             fs::resize_file(f, 64u << 20);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        k2d::testing::TempHome home;
        ::chmod(home.path().c_str(), 0777);
        const fs::path file = home.settingsFile();
        c.make(file);
        auto state = [&file] {
            const fs::file_status status = fs::symlink_status(file);
            return std::to_string(int(status.type())) + " "
                   + (fs::is_regular_file(status) ? std::to_string(fs::file_size(file)) : std::string());
        };
        const std::string before = state();

        k2d::testing::ChildLimits limits;
        limits.unprivileged = c.unprivileged;
        limits.timeoutSeconds = 20; // a read that blocks fails the case instead of hanging the suite
        EXPECT_EQ(k2d::testing::runInChild(readsGiveDefaults, limits), 0);
        const int written = k2d::testing::runInChild(
            [] {
                if (!settings::writeInteger("Other Options", "MaxElements", 9000))
                    return 1;
                return settings::readInteger("Other Options", "MaxElements", 16000) == 9000 ? 0 : 2;
            },
            limits);
        if (c.writable) {
            EXPECT_EQ(written, 0);
        } else {
            EXPECT_EQ(written, 1) << "the write must fail";
            EXPECT_EQ(state(), before) << "a file that could not be read was replaced";
        }
    }
}

TEST(SettingsDamaged, AHugeValueIsCutToTheReadersLength)
{
    k2d::testing::TempHome home;
    writeFile(home.settingsFile(), "[Axis Settings]\nXTitle=" + std::string(2 << 20, 'a') + "\n");
    EXPECT_EQ(settings::readString("Axis Settings", "XTitle", "X"), std::string(settings::kDefaultMaxLength, 'a'));
    EXPECT_EQ(settings::readInteger("Axis Settings", "XTitle", 3), 3);
}

TEST(SettingsDamaged, AHomeFolderThatIsAFileGivesDefaultsAndRefusesWrites)
{
    k2d::testing::TempHome home;
    const fs::path file = home.path() / "not a folder ä";
    writeFile(file, "x");
    ::setenv("KELVOR2D_HOME", file.c_str(), 1);
    EXPECT_EQ(readsGiveDefaults(), 0);
    EXPECT_FALSE(settings::writeInteger("Other Options", "MaxElements", 9000));
    EXPECT_EQ(readFile(file), "x");
}

// What the program tells the user at start about a settings file it cannot read.
TEST(SettingsDamaged, AFileThatIsThereButCannotBeReadIsNamedWithWhy)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* reason; // empty: no warning
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, ""},
        {"readable", [](const fs::path& f) { writeFile(f, "[Other Options]\nMaxElements=5\n"); }, ""},
        {"a pipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0666); }, " is not a regular file (a pipe or a device)"},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         " is not a regular file (a pipe or a device)"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, " is a folder"},
        {"64 MiB", [](const fs::path& f) { writeFile(f, "[A]\n"); fs::resize_file(f, 64u << 20); }, " is 67 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        k2d::testing::TempHome home;
        c.make(home.settingsFile());
        const std::string expected = *c.reason ? "Warning: the settings file " + home.settingsFile().string() + c.reason
                                                     + "; the defaults are used and settings are not saved"
                                               : std::string();
        EXPECT_EQ(settings::settingsFileWarning(), expected);
    }
}

// Two instances of the program saving at once: every write reads the file as the other left it, so no
// key is lost (each write is a read, a change and a replace of the whole file).
TEST(SettingsDamaged, TwoInstancesWritingAtOnceKeepEveryKey)
{
    k2d::testing::TempHome home;
    constexpr int kKeys = 300;
    const auto writer = [](const char* prefix) {
        return [prefix] {
            for (int i = 0; i < kKeys; ++i)
                if (!settings::writeInteger("Shared", std::string(prefix) + std::to_string(i), i))
                    return 1;
            return 0;
        };
    };
    std::vector<pid_t> children;
    for (const char* prefix : {"First", "Second"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(writer(prefix)());
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    int kept = 0;
    for (const char* prefix : {"First", "Second"})
        for (int i = 0; i < kKeys; ++i)
            kept += settings::readInteger("Shared", std::string(prefix) + std::to_string(i), -1) == i;
    EXPECT_EQ(kept, 2 * kKeys);
    EXPECT_FALSE(fs::exists(home.path() / ".Kelvor2D.INI.lock")) << "the lock file is left behind";
}

} // namespace
} // namespace k2d::platform
