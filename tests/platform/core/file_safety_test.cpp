// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer against a careless user, a full disk and a hostile local user: links planted where the
// program writes, outputs that are inputs, temporaries that others could foresee, and the system's reason
// for every failure.
#include "platform/FileReplace.h"
#include "platform/SameFile.h"
#include "platform/TemporaryFolder.h"

#include "../../support/ChildProcess.h"
#include "../../support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using k2d::testing::ChildLimits;
using k2d::testing::readFile;
using k2d::testing::runInChild;
using k2d::testing::writeFile;

namespace {

// Tries the file layer on a real file system: replacing files, making new ones, recognising two
// paths as one file, and temporary folders. Each test builds its situation inside a TempFolder of
// its own. Folder listings show whether a temporary was left behind, and contents show whether a
// file was touched that should not be. Failures that need limits or lower rights are provoked in a
// child process, which returns the error number, and the signal test forks a child that dies by
// the signal.
constexpr uid_t kOtherUser = 65534;

// Lists the names directly inside the folder, without descending. The set makes two listings
// comparable whatever order the directory gives them in. A folder that does not exist makes the
// iterator throw, so callers check for it first.
std::set<std::string> entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A link as another user leaves it in a shared folder (made as root and handed over).
bool plantForeignLink(const fs::path& pointee, const fs::path& link)
{
    fs::create_symlink(pointee, link);
    // lchown changes the owner of the link itself; chown would follow it and hand over the file it
    // points at. False means the system refused.
    return ::lchown(link.c_str(), kOtherUser, kOtherUser) == 0;
}

// Restores an environment variable when the test ends.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        // Copied into a string before the variable is changed, because the pointer from getenv may
        // not survive setenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        // No value removes the variable, while an empty string sets it to empty. The TMPDIR test
        // needs both, as they give different results.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        // A variable that was not set before is removed again, not left behind as empty.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

// A link at the name the user gave is never written through, whoever made it: the new file takes the
// link's place and what the link pointed at (a victim elsewhere, a loop) stays as it was.
TEST(FileReplaceLinks, ALinkAtTheNameIsReplacedAndWhatItPointedAtStays)
{
    k2d::testing::TempFolder root;
    struct Case {
        const char* name;
        // Makes the link chain at `target` towards `victim`; false when it could not.
        bool (*plant)(const fs::path& folder, const fs::path& victim, const fs::path& target);
        bool needsRoot; // a link owned by another user can only be planted as root
    };
    const Case cases[] = {
        {"the user's own link (a settings file linked into a dotfiles folder)",
         [](const fs::path&, const fs::path& victim, const fs::path& target) {
             fs::create_symlink(victim, target);
             return true;
         },
         false},
        {"a link another user planted",
         [](const fs::path&, const fs::path& victim, const fs::path& target) { return plantForeignLink(victim, target); },
         true},
        {"the user's own link to a link another user planted",
         [](const fs::path& folder, const fs::path& victim, const fs::path& target) {
             // A relative link is resolved from the folder that holds it, so target.txt leads to
             // "planted" beside it and from there to the victim.
             fs::create_symlink("planted", target);
             return plantForeignLink(victim, folder / "planted");
         },
         true},
        {"a relative chain of links",
         [](const fs::path& folder, const fs::path& victim, const fs::path& target) {
             fs::create_directory(folder / "sub");
             // Resolved from "sub", where this link lies: target.txt leads to sub/middle, and
             // "../victim.txt" leads from there back to the victim.
             fs::create_symlink("../" + victim.filename().string(), folder / "sub" / "middle");
             fs::create_symlink("sub/middle", target);
             return true;
         },
         false},
        {"a loop of links",
         [](const fs::path& folder, const fs::path&, const fs::path& target) {
             // target.txt points to "other" and "other" back to target.txt, so following the links
             // never reaches a file. The victim lies beside them and must still stay unchanged.
             fs::create_symlink("other", target);
             fs::create_symlink(target.filename(), folder / "other");
             return true;
         },
         false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the planted cases are passed over without root; the others still run.
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const fs::path folder = root.path() / std::to_string(++number);
        fs::create_directory(folder);
        const fs::path victim = folder / "victim.txt", target = folder / "target.txt";
        writeFile(victim, "the victim's own text");
        ::chmod(victim.c_str(), 0600);
        ASSERT_TRUE(c.plant(folder, victim, target));
        // Taken after planting, so the links are part of it. The replaced target keeps its name,
        // which means a correct replacement leaves the same set of names.
        const std::set<std::string> before = entries(folder);
        std::error_code error;
        EXPECT_TRUE(k2d::platform::replaceFile(target, "new text", error)) << error.message();
        EXPECT_EQ(readFile(victim), "the victim's own text");
        // is_symlink looks at the entry itself. Reading the target alone would follow a link and
        // could not tell a replaced link from one written through.
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(readFile(target), "new text");
        EXPECT_EQ(entries(folder), before) << "a temporary was left behind";
    }
}

TEST(FileReplaceReasons, EveryFailureGivesTheSystemsReasonAndLeavesNothing)
{
    k2d::testing::TempFolder root;
    ::chmod(root.path().c_str(), 0755); // the unprivileged child must reach the folders below
    struct Case {
        const char* name;
        ChildLimits limits;
        void (*prepare)(const fs::path& folder, const fs::path& target);
        int reason;
    };
    // The full disk is imitated by a limit in the child, so its reason is EFBIG, not ENOSPC. The
    // two read-only cases need a child without root's rights, since root is not held back by mode
    // bits. Replacing a name by a rename needs write permission only on the folder, so with a 0444
    // file in a 0777 folder the refusal must come from the file's own mode.
    const Case cases[] = {
        {"a full disk", {64, false}, [](const fs::path&, const fs::path&) {}, EFBIG},
        {"a read-only folder", {-1, true}, [](const fs::path& folder, const fs::path&) { ::chmod(folder.c_str(), 0555); },
         EACCES},
        {"a folder in the file's place", {},
         [](const fs::path&, const fs::path& target) {
             // The old file has to go first, as a folder cannot be created under a name in use.
             fs::remove(target);
             fs::create_directory(target);
         },
         EISDIR},
        {"a file made read-only", {-1, true}, [](const fs::path&, const fs::path& target) { ::chmod(target.c_str(), 0444); },
         EACCES},
        {"a folder that is not there", {},
         [](const fs::path& folder, const fs::path&) { fs::remove_all(folder); }, ENOENT},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root.path() / std::to_string(++number);
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0777);
        const fs::path target = folder / "figure.svg";
        // Old and new text differ in letter and length (4096 times 'e', 10000 times 'n'), so a
        // partly written or cut file cannot pass for the old one.
        writeFile(target, std::string(4096, 'e'));
        c.prepare(folder, target);
        // Taken after prepare(), which may have removed the folder; listing it then would throw.
        const std::set<std::string> before = fs::exists(folder) ? entries(folder) : std::set<std::string>{};
        // The child works on its own copy of memory, so an error_code set there is not seen here.
        // The error number is handed back as the result instead, with 0 for a replacement that
        // succeeded.
        const int reason = runInChild(
            [&] {
                std::error_code error;
                if (k2d::platform::replaceFile(target, std::string(10000, 'n'), error))
                    return 0;
                return error.value();
            },
            c.limits);
        EXPECT_EQ(reason, c.reason) << std::error_code(reason, std::generic_category()).message();
        // Skips the case with a folder in the file's place and the one whose folder is gone. In
        // the other three the old text must be complete.
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(readFile(target), std::string(4096, 'e'));
        }
        if (fs::exists(folder)) {
            EXPECT_EQ(entries(folder), before) << "a temporary was left behind";
        }
        ::chmod(folder.c_str(), 0755);
    }
    EXPECT_EQ(k2d::platform::reasonText(std::error_code(ENOSPC, std::generic_category())), "No space left on device");
}

TEST(FileReplaceReasons, ANewFileIsNeverMadeThroughALinkOrOverAFile)
{
    k2d::testing::TempFolder root;
    const fs::path victim = root.path() / "victim.txt";
    writeFile(victim, "the victim's own text");
    fs::create_symlink(victim, root.path() / "planted");
    // Points at a name that does not exist. A check that follows links would take "dangling" for a
    // free name, yet the name itself is in use and must give EEXIST.
    fs::create_symlink(root.path() / "nowhere", root.path() / "dangling");
    struct Case {
        const char* name;
        int reason;
    };
    const Case cases[] = {{"planted", EEXIST}, {"dangling", EEXIST}, {"victim.txt", EEXIST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        EXPECT_FALSE(k2d::platform::writeNewFile(root.path() / c.name, "written", error));
        EXPECT_EQ(error.value(), c.reason) << error.message();
    }
    EXPECT_EQ(readFile(victim), "the victim's own text");
    // Had the dangling link been followed, the new file would have appeared here.
    EXPECT_FALSE(fs::exists(root.path() / "nowhere"));

    // A full disk leaves nothing behind.
    const fs::path fresh = root.path() / "fresh.dat";
    // The 10000 bytes run into the same limit of 64 as in the full-disk case above. The name was
    // free before, so whatever had been written must be removed again, not merely left unchanged.
    const int reason = runInChild(
        [&] {
            std::error_code error;
            return k2d::platform::writeNewFile(fresh, std::string(10000, 'n'), error) ? 0 : error.value();
        },
        {64, false});
    EXPECT_EQ(reason, EFBIG);
    EXPECT_FALSE(fs::exists(fresh));
}

TEST(SameFile, AnOutputIsTheInputThroughLinksHardLinksDotsOrBeforeItExists)
{
    k2d::testing::TempFolder root;
    const fs::path model = root.path() / "m.dat";
    writeFile(model, "TITLE\n");
    // Has the same text as the model, so files with equal contents must still count as different.
    writeFile(root.path() / "other.dat", "TITLE\n");
    fs::create_symlink(model, root.path() / "link.mvi");
    fs::create_hard_link(model, root.path() / "hard.mvi");
    fs::create_directory(root.path() / "sub");
    // A link inside "sub" that leads back to the root, so sub/up/m.dat is m.dat by a detour
    // through a link.
    fs::create_symlink(root.path(), root.path() / "sub" / "up");
    struct Case {
        fs::path a;
        fs::path b;
        bool same;
    };
    // Files that exist can be matched by what they are, which covers the hard link too. For
    // new.sav there is no file yet, so the answer must come from the folder it would lie in and
    // its name: sub/up and sub/.. both lead to the root. An empty path matches no file.
    const Case cases[] = {
        {model, model, true},
        {model, root.path() / "link.mvi", true},
        {model, root.path() / "hard.mvi", true},
        {model, root.path() / "sub" / ".." / "m.dat", true},
        {model, root.path() / "sub" / "up" / "m.dat", true},
        {model, root.path() / "other.dat", false},
        {model, root.path() / "m.mvi", false},                                        // not there yet
        {root.path() / "new.sav", root.path() / "sub" / "up" / "new.sav", true},      // neither there yet
        {root.path() / "new.sav", root.path() / "sub" / ".." / "new.sav", true},
        {root.path() / "new.sav", root.path() / "new.mvi", false},
        {model, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(k2d::platform::sameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
        // The answer must not depend on the order of the arguments, which matters when only one of
        // the two exists.
        EXPECT_EQ(k2d::platform::sameFile(c.b, c.a), c.same) << c.b << " and " << c.a;
    }
}

TEST(TemporaryFolder, ABadTmpdirFallsBackToTmpWithAWarning)
{
    k2d::testing::TempFolder root;
    writeFile(root.path() / "a file", "x");
    struct Case {
        std::optional<std::string> tmpdir;
        std::string base;
        bool warned;
    };
    // An unset variable is normal and gives /tmp without a warning. One that is set but empty,
    // missing or not a folder also gives /tmp, but with a warning.
    const Case cases[] = {
        {std::nullopt, "/tmp", false},
        {root.path().string(), root.path().string(), false},
        {"", "/tmp", true},
        {(root.path() / "missing").string(), "/tmp", true},
        {(root.path() / "a file").string(), "/tmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir.value_or("(unset)"));
        // Lives for one pass of the loop, so the earlier TMPDIR is back before the next case sets
        // its own.
        const ScopedVariable tmpdir("TMPDIR", c.tmpdir);
        std::string warning;
        EXPECT_EQ(k2d::platform::temporaryBase(warning), fs::path(c.base));
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
    }
}

TEST(TemporaryFolder, IsPrivateAndGoesAtTheEndAndOnASignal)
{
    k2d::testing::TempFolder root;
    {
        // The inner block ends the folder's life before the listing below, so its destructor has
        // already run by then.
        std::error_code error;
        k2d::platform::TemporaryFolder folder(root.path(), "k2dplot-", error);
        ASSERT_TRUE(folder.valid()) << error.message();
        EXPECT_EQ(folder.path().parent_path(), root.path());
        // Compares the whole mode: everything for the owner and nothing for group or others.
        EXPECT_EQ(fs::status(folder.path()).permissions(), fs::perms::owner_all);
        writeFile(folder.file("model.dat"), "TITLE\n");
        // Made without asking file() for a name, so the clean-up must remove what lies in the
        // folder and not just the names it gave out.
        writeFile(folder.path() / "unnamed", "made without file()");
    }
    EXPECT_TRUE(entries(root.path()).empty()) << "the folder outlived its owner";

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::error_code error;
            // Created in the child, so the folder belongs to the process that gets the signal. The
            // signal ends that process before the destructor can run, so the removal has to happen
            // while the signal is handled.
            k2d::platform::TemporaryFolder folder(root.path(), "k2dplot-", error);
            writeFile(folder.file("model.dat"), "TITLE\n");
            writeFile(folder.file("run.mvi.part"), "frames");
            ::raise(signal);
            ::_exit(0); // not reached: the signal ends the process
        }
        int status = 0;
        // waitpid returns -1 when a signal interrupts it, so the call is repeated until the
        // child's status has arrived.
        while (::waitpid(child, &status, 0) < 0) {}
        // A child that cleaned up and then exited normally would fail here: the parent must still
        // see which signal ended it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal is raised again";
        EXPECT_TRUE(entries(root.path()).empty()) << "the signal left the folder behind";
    }
}
