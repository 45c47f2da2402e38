// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include "../../support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace k2d::platform {
namespace {

using k2d::testing::readFile;
using k2d::testing::writeFile;
namespace fs = std::filesystem;

// A file as a person or another program leaves it: comments, odd lines, CRLF ends, blanks.
const char* const kMixedFile = "; settings\r\n"
                               "[Axis Settings]\r\n"
                               "  XTitle = Distance (m)  \r\n"
                               "Ticks=5\r\n"
                               "not a key line\r\n"
                               "\r\n"
                               "; about the plot\r\n"
                               "[Plot Attributes]\r\n"
                               "LineWidth=2\r\n";

// Every test gets a fresh fixture and with it a TempFolder object of its own, so a file left by
// one test does not reach the next. Tests check the raw bytes with readFile as well as the values
// IniFile returns, which keeps a reading error from hiding a writing error.
class IniFileTest : public ::testing::Test {
protected:
    // Gives the path only; a test that has not written the file starts with a missing one.
    fs::path file() const { return m_folder.path() / "test.ini"; }
    // Builds a new object at each call, so a read after a write cannot be answered from state held
    // in the object that wrote.
    IniFile ini() const { return IniFile(file()); }

    k2d::testing::TempFolder m_folder;
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesDefault)
{
    EXPECT_EQ(ini().readString("Axis Settings", "XTitle", "none"), "none");
    EXPECT_TRUE(ini().readSection("Axis Settings").empty());
    EXPECT_FALSE(fs::exists(file())); // reading never creates the file

    writeFile(file(), kMixedFile);
    EXPECT_EQ(ini().readString("Missing", "XTitle", "none"), "none");
    EXPECT_EQ(ini().readString("Axis Settings", "Missing", "none"), "none");
    // An empty section name must not fall back to the first section, which does hold XTitle.
    EXPECT_EQ(ini().readString("", "XTitle", "none"), "none");
}

TEST_F(IniFileTest, ReadsWithProfileRules)
{
    // Once case is ignored, the second section repeats the first and a repeats A, which sets up
    // the rows where the first one wins. The added LF lines also make a file with mixed line ends.
    writeFile(file(), std::string(kMixedFile) + "[axis settings]\nXTitle=second section\n"
                                                "[Other]\nA=1\na=2\nFormula=x=y+1\nEmpty=\n");
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Axis Settings", "XTitle", "Distance (m)"}, // blanks around name and value dropped
        {"AXIS SETTINGS", "xtitle", "Distance (m)"}, // names ignore case; first section wins
        {"  Axis Settings ", " Ticks ", "5"},
        {"Plot Attributes", "LineWidth", "2"},       // CRLF line ends
        {"Other", "A", "1"},                         // first key wins
        {"Other", "Formula", "x=y+1"},               // the first '=' ends the name
        {"Other", "Empty", ""},
        {"Axis Settings", "not a key line", "dflt"},
        {"Axis Settings", "; settings", "dflt"},
    };
    // The default tells an empty value from a missing key: Empty= must give an empty string, while
    // the comment and the line without '=' must give dflt.
    for (const auto& c : cases)
        EXPECT_EQ(ini().readString(c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLine)
{
    writeFile(file(), kMixedFile);
    // The lookup ignores case but the file's own spelling stays: Ticks=5 becomes Ticks=7, not
    // ticks=7.
    ASSERT_TRUE(ini().writeString("axis settings", "ticks", "7"));        // changes one line
    // The new key goes right after Ticks, ahead of the keyless line and the comment that still
    // belong to this section.
    ASSERT_TRUE(ini().writeString("Axis Settings", "YTitle", "Depth"));   // after the section's last key
    ASSERT_TRUE(ini().writeString("Legend Paras", "Show", "1"));          // new section at the end
    // CRLF ends come back as LF on all lines. The blanks around XTitle survive, so an untouched
    // line must not be rebuilt from its trimmed name and value.
    EXPECT_EQ(readFile(file()), "; settings\n"
                                "[Axis Settings]\n"
                                "  XTitle = Distance (m)  \n"
                                "Ticks=7\n"
                                "YTitle=Depth\n"
                                "not a key line\n"
                                "\n"
                                "; about the plot\n"
                                "[Plot Attributes]\n"
                                "LineWidth=2\n"
                                "\n"
                                "[Legend Paras]\n"
                                "Show=1\n");
}

TEST_F(IniFileTest, FirstWriteCreatesFileAndValuesStayOnOneLine)
{
    // CR and LF each turn into one blank, hence two blanks in the result. A line break kept in the
    // value would cut it short and leave "lines" as a line of its own.
    ASSERT_TRUE(ini().writeString("Section", "Key", "two\r\nlines"));
    // An empty value is stored as a key with nothing after '='; it does not erase the key.
    ASSERT_TRUE(ini().writeString("Section", "Other", ""));
    EXPECT_EQ(readFile(file()), "[Section]\nKey=two  lines\nOther=\n");
    EXPECT_EQ(ini().readString("Section", "Key", ""), "two  lines");
}

TEST_F(IniFileTest, RefusesNamesThatCannotBeReadBack)
{
    // Written as they are, these names would read back as something else: a=b with value 1 would
    // be key a with value b=1, and ;Key would be a comment.
    const std::pair<const char*, const char*> bad[] = {
        {"", "Key"}, {"Sec]tion", "Key"}, {"Sec\ntion", "Key"}, {"Section", ""},
        {"Section", "a=b"}, {"Section", "[Key"}, {"Section", ";Key"}, {"Section", "K\ney"},
    };
    for (const auto& [section, key] : bad)
        EXPECT_FALSE(ini().writeString(section, key, "1")) << section << "/" << key;
    // A refused write must not leave even an empty file behind.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(IniFileTest, UnreadableFileIsNotReplaced)
{
    fs::create_directory(file()); // something that exists but cannot be read as a file
    // If the failed read counted as an empty file, the write would go ahead with this one key and
    // drop whatever was there.
    EXPECT_FALSE(ini().writeString("Section", "Key", "1"));
    EXPECT_TRUE(fs::is_directory(file()));
}

// The file is replaced whole and keeps its mode; a link in its place is replaced by the file rather than
// written through, so the file it pointed at stays as it was.
TEST_F(IniFileTest, ReplacesAtomicallyKeepingModeAndNeverWritesThroughALink)
{
    writeFile(file(), "[S]\nK=1\n");
    ::chmod(file().c_str(), 0600);
    ASSERT_TRUE(ini().writeString("S", "K", "2"));
    EXPECT_EQ(readFile(file()), "[S]\nK=2\n");
    // A replacement file made with default permissions could open a private file to other users.
    // The mask leaves the set-id and sticky bits out of the comparison.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const fs::path real = m_folder.path() / "real.ini";
    writeFile(real, "[S]\nK=1\n");
    // create_symlink fails when the name is taken, so the regular file has to go first.
    fs::remove(file());
    fs::create_symlink(real, file());
    ASSERT_TRUE(ini().writeString("S", "K", "3"));
    EXPECT_FALSE(fs::is_symlink(file()));
    EXPECT_EQ(readFile(file()), "[S]\nK=3\n") << "the settings read through the link are kept";
    EXPECT_EQ(readFile(real), "[S]\nK=1\n");
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(m_folder.path()))
        entries.push_back(entry.path().filename());
    // The two entries are test.ini and real.ini.
    EXPECT_EQ(entries.size(), 2u) << "a temporary file was left behind";
}

TEST_F(IniFileTest, NothingIsCached)
{
    // Made before the file exists and kept for both reads, so an object that loaded the file once,
    // at construction or at the first read, would fail here.
    const IniFile reader = ini();
    ASSERT_TRUE(ini().writeString("S", "K", "1"));
    EXPECT_EQ(reader.readString("S", "K", ""), "1");
    writeFile(file(), "[S]\nK=changed elsewhere\n");
    EXPECT_EQ(reader.readString("S", "K", ""), "changed elsewhere");
}

TEST_F(IniFileTest, SectionsKeysAndErasing)
{
    // With case ignored, [A] and [a] share a name, and so do x and X.
    writeFile(file(), "[A]\nx=1\nY=2\nX=3\n[B]\nz=4\n[a]\nw=5\n");
    EXPECT_EQ(ini().readSections(), (std::vector<std::string>{"A", "B"}));
    // Only the first matching section is listed, so w is absent, and x stands once, in its first
    // spelling and with its first value.
    EXPECT_EQ(ini().readSection("a"), (std::vector<std::string>{"x", "Y"}));
    EXPECT_EQ(ini().readSectionValues("A"),
              (std::vector<std::pair<std::string, std::string>>{{"x", "1"}, {"Y", "2"}}));

    // Both x=1 and X=3 must go: if only the first were removed, the next read would find X=3 and
    // the key would seem to return with another value.
    ASSERT_TRUE(ini().eraseKey("A", "X"));
    EXPECT_EQ(readFile(file()), "[A]\nY=2\n[B]\nz=4\n[a]\nw=5\n");
    // Erasing something that is not there succeeds, since the wanted state already holds; the same
    // goes for a missing file below.
    EXPECT_TRUE(ini().eraseKey("A", "missing"));
    EXPECT_TRUE(ini().eraseKey("Missing", "x"));

    // If [a] were left, it would become the first match and w would turn up as a key of A.
    ASSERT_TRUE(ini().eraseSection("A")); // every section of that name
    EXPECT_EQ(readFile(file()), "[B]\nz=4\n");
    EXPECT_TRUE(IniFile(m_folder.path() / "none.ini").eraseSection("B"));
}

TEST_F(IniFileTest, ByteOrderMarkIsKept)
{
    // The three mark bytes stand before '[', so unless they are skipped the first line is no
    // section header and K belongs to no section.
    writeFile(file(), "\xEF\xBB\xBF[S]\nK=1\n");
    EXPECT_EQ(ini().readString("S", "K", ""), "1");
    ASSERT_TRUE(ini().writeString("S", "K", "2"));
    EXPECT_EQ(readFile(file()), "\xEF\xBB\xBF[S]\nK=2\n");
}

} // namespace
} // namespace k2d::platform
