// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppPaths.h"
#include "platform/SettingKey.h"
#include "platform/Settings.h"

#include "../../support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace k2d::platform {
namespace {

using k2d::testing::readFile;
using k2d::testing::writeFile;
namespace fs = std::filesystem;

// Checks which folder and file the settings go to, and how values pass between the typed read and
// write functions and the INI text on disk. GoogleTest builds a new fixture object for each test,
// so each one has its own m_home, and nothing one test stores there reaches the next. The tests
// come at the store from both sides: some write through the settings functions and inspect the
// file's text, others write the text themselves and check what the readers make of it. SettingKey
// is tested last, as a typed front to the same stored entries.
class SettingsTest : public ::testing::Test {
protected:
    k2d::testing::TempHome m_home;
};

TEST_F(SettingsTest, FilesLiveInTheHomeFolder)
{
    EXPECT_EQ(homeDirectory(), m_home.path());
    EXPECT_EQ(settingsFilePath(), m_home.path() / "Kelvor2D.INI");
    EXPECT_EQ(informationLogPath(), m_home.path() / "Kelvor2D_Info.TXT");

    // Nothing in the test makes either of these two levels, so homeDirectory() has to create the
    // whole chain.
    const fs::path nested = m_home.path() / "not" / "there";
    ::setenv("KELVOR2D_HOME", nested.c_str(), 1);
    // This call makes the folder, so it must come before the is_directory check.
    EXPECT_EQ(homeDirectory(), nested);
    EXPECT_TRUE(fs::is_directory(nested));
}

// Without any home the settings go to a folder of the user's own in the shared temporary folder; one that
// someone else made there first (open to others, a link, a file, another owner) is never used.
TEST_F(SettingsTest, WithoutAHomeTheFolderInTheSharedTemporaryFolderIsTheUsersOwn)
{
    const fs::path shared = m_home.path() / "shared";
    // The name carries the effective user id: for user 1000 it is Kelvor2D-1000, so two users
    // never compete for one name.
    const fs::path mine = shared / ("Kelvor2D-" + std::to_string(::geteuid()));
    struct Case {
        const char* name;
        // Puts something at the path before privateFolderIn sees it. The lambdas capture nothing,
        // which lets them convert to this plain function pointer.
        void (*plant)(const fs::path& mine, const fs::path& shared);
        // True when the folder is expected to be accepted; false means the answer must be an empty
        // path.
        bool used;
    } const cases[] = {
        {"nothing there", [](const fs::path&, const fs::path&) {}, true},
        {"the user's own from before", [](const fs::path& f, const fs::path&) { ::mkdir(f.c_str(), 0700); }, true},
        {"a folder open to others", [](const fs::path& f, const fs::path&) {
             ::mkdir(f.c_str(), 0700);
             ::chmod(f.c_str(), 0777);
         }, false},
        {"a link to a folder", [](const fs::path& f, const fs::path& s) {
             // The link's target is itself private and the user's own, so the link alone can be
             // the reason for the refusal.
             fs::create_directory(s / "elsewhere");
             ::chmod((s / "elsewhere").c_str(), 0700);
             fs::create_directory_symlink(s / "elsewhere", f);
         }, false},
        {"a file", [](const fs::path& f, const fs::path&) { writeFile(f, "x"); }, false},
        {"another user's folder", [](const fs::path& f, const fs::path&) {
             ::mkdir(f.c_str(), 0700);
             // Only root can give a folder away. For any other user the folder stays the user's
             // own, so the case then expects it to be used, which is why its last value depends on
             // geteuid() too.
             if (::geteuid() == 0 && ::chown(f.c_str(), 65534, 65534) != 0)
                 ADD_FAILURE() << "chown";
         }, ::geteuid() != 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case planted. On the first round there is nothing to remove,
        // which remove_all does not treat as an error.
        fs::remove_all(shared);
        fs::create_directory(shared);
        c.plant(mine, shared);
        EXPECT_EQ(privateFolderIn(shared), c.used ? mine : fs::path());
    }
}

// An environment variable set (or unset, with nullptr) for a scope and put back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the variable changes, because the pointer from getenv may
        // no longer be valid after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty m_old means the variable did not exist, so it is removed again; a variable that was
    // set to empty text has a value in m_old and is put back as empty.
    ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    // A copy would put the old value back a second time, at the end of its own scope.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// An installed program (the install's marker under PREFIX/share) keeps its settings and information log in
// the user's configuration folder, never in the shared PREFIX/bin; one in the build tree keeps them beside
// itself. The folder and the settings file of earlier versions stay in use.
TEST_F(SettingsTest, AnInstalledProgramKeepsItsFilesInTheUsersConfigurationFolder)
{
    const fs::path user = m_home.path() / "user", bin = m_home.path() / "prefix" / "bin";
    fs::create_directories(user);
    fs::create_directories(bin);
    // KELVOR2D_HOME is taken away so that HOME and XDG_CONFIG_HOME are left to decide the folder.
    ScopedVariable noHome("KELVOR2D_HOME", nullptr);
    ScopedVariable home("HOME", user.c_str());
    ScopedVariable noConfig("XDG_CONFIG_HOME", nullptr);

    EXPECT_FALSE(isInstalledProgram(bin));
    EXPECT_EQ(homeDirectoryFor(bin), bin) << "a program in the build tree keeps its files beside itself";

    // The marker's folder must exist before the marker can be written into it.
    fs::create_directories(installMarkerFor(bin).parent_path());
    writeFile(installMarkerFor(bin), "installed\n");
    // Both sides are normalised as text, so a marker path that climbs out of bin with ".." still
    // compares equal.
    EXPECT_EQ(installMarkerFor(bin).lexically_normal(), (m_home.path() / "prefix/share/kelvor2d/installed").lexically_normal());
    // An assertion that stops the test, since what follows depends on the program counting as
    // installed.
    ASSERT_TRUE(isInstalledProgram(bin));
    EXPECT_EQ(homeDirectoryFor(bin), user / ".config" / "kelvor2d");
    EXPECT_TRUE(fs::is_directory(user / ".config" / "kelvor2d"));
    {
        const fs::path config = m_home.path() / "config";
        // Set for this block only; at its end the variable is unset again, and HOME would decide
        // once more.
        ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
        EXPECT_EQ(homeDirectoryFor(bin), config / "kelvor2d");
    }
    {
        // Only the folder an earlier version made: that one, as it is.
        const fs::path config = m_home.path() / "earlier config";
        fs::create_directories(config / "Kelvor2D");
        ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
        EXPECT_EQ(homeDirectoryFor(bin), config / "Kelvor2D");
        // The folder must not have been made a second time under the new spelling.
        EXPECT_FALSE(fs::exists(config / "kelvor2d"));
    }

    // The settings an earlier version kept in PREFIX/bin are taken over once; the old file stays.
    const fs::path config = m_home.path() / "fresh config";
    // This configuration folder holds no settings yet, so a file found there later can only have
    // been taken over.
    ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
    const std::string earlier = "[Axis Settings]\nXTitle=Distance (m)\n";
    writeFile(bin / "Kelvor2D.INI", earlier);
    EXPECT_EQ(settingsFilePathFor(bin), config / "kelvor2d" / "Kelvor2D.INI");
    EXPECT_EQ(readFile(config / "kelvor2d" / "Kelvor2D.INI"), earlier);
    // The user's copy now differs from the old file, so copying a second time would show as
    // "Distance (m)" coming back.
    writeFile(config / "kelvor2d" / "Kelvor2D.INI", "[Axis Settings]\nXTitle=Depth\n");
    EXPECT_EQ(settingsFilePathFor(bin), config / "kelvor2d" / "Kelvor2D.INI");
    EXPECT_EQ(readFile(config / "kelvor2d" / "Kelvor2D.INI"), "[Axis Settings]\nXTitle=Depth\n") << "taken over twice";
    EXPECT_EQ(readFile(bin / "Kelvor2D.INI"), earlier);
    // The build tree's program goes on with the file beside itself.
    fs::remove(installMarkerFor(bin));
    // Both files exist by now, so the missing marker is the only thing that turns the answer back
    // to bin.
    EXPECT_EQ(settingsFilePathFor(bin), bin / "Kelvor2D.INI");
}

TEST_F(SettingsTest, WithoutFileEverySettingHasItsDefault)
{
    EXPECT_EQ(settings::readString("Axis Settings", "XTitle", "X"), "X");
    EXPECT_EQ(settings::readInteger("Other Options", "MaxElements", 16000), 16000);
    EXPECT_EQ(settings::readReal("Magnifier Paras", "Scale", 2.5f), 2.5f);
    EXPECT_TRUE(settings::readBool("MessageWindow", "InfoWindowStaysontop", true));
    EXPECT_FALSE(settings::readBool("MessageWindow", "ViewInfoWindow", false));
    // Reading must not create the file, even after five defaults have been given out.
    EXPECT_FALSE(fs::exists(m_home.settingsFile()));
}

TEST_F(SettingsTest, WrittenValuesReadBack)
{
    ASSERT_TRUE(settings::writeInteger("Plot Attributes", "ElasticLineColor", 255));
    ASSERT_TRUE(settings::writeInteger("Plot Attributes", "OpenLineColor", 0x00FF8000));
    ASSERT_TRUE(settings::writeInteger("Plot Attributes", "Offset", -12));
    ASSERT_TRUE(settings::writeBool("MessageWindow", "ViewInfoWindow", true));
    ASSERT_TRUE(settings::writeBool("MessageWindow", "InfoWindowStaysontop", false));
    ASSERT_TRUE(settings::writeReal("Magnifier Paras", "Scale", 0.25));
    // A small value shows that reals are not written with a few fixed decimals: with six of them
    // 1.5e-9 would be stored as zero.
    ASSERT_TRUE(settings::writeReal("Magnifier Paras", "Tiny", 1.5e-9f));
    // 0.1f has no exact binary form, and the comparison below is exact, so the text needs enough
    // digits to give back the same float.
    ASSERT_TRUE(settings::writeReal("Magnifier Paras", "Tenth", 0.1f));
    ASSERT_TRUE(settings::writeString("Axis Settings", "XTitle", "Distance (m)"));

    EXPECT_EQ(settings::readInteger("Plot Attributes", "ElasticLineColor", 0), 255);
    EXPECT_EQ(settings::readInteger("Plot Attributes", "OpenLineColor", 0), 0x00FF8000);
    EXPECT_EQ(settings::readInteger("Plot Attributes", "Offset", 0), -12);
    EXPECT_TRUE(settings::readBool("MessageWindow", "ViewInfoWindow", false));
    EXPECT_FALSE(settings::readBool("MessageWindow", "InfoWindowStaysontop", true));
    EXPECT_EQ(settings::readReal("Magnifier Paras", "Scale", 0.0f), 0.25f);
    EXPECT_EQ(settings::readReal("Magnifier Paras", "Tiny", 0.0f), 1.5e-9f);
    EXPECT_EQ(settings::readReal("Magnifier Paras", "Tenth", 0.0f), 0.1f);
    EXPECT_EQ(settings::readString("Axis Settings", "XTitle", ""), "Distance (m)");

    const std::string text = readFile(m_home.settingsFile());
    // The stored form matters as well as the round trip: booleans are 1 and 0, and the colour
    // 0x00FF8000 is written in decimal, 255 * 65536 + 128 * 256 = 16744448.
    for (const char* line : {"ElasticLineColor=255\n", "OpenLineColor=16744448\n", "ViewInfoWindow=1\n",
                             "InfoWindowStaysontop=0\n", "Scale=0.25\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
}

TEST_F(SettingsTest, TextThatIsNotANumberGivesTheDefault)
{
    // The text is written directly, because the write functions would not produce most of these
    // forms.
    writeFile(m_home.settingsFile(), "[S]\nWord=abc\nTrailing=12abc\nEmpty=\nReal=1.5\nHuge=1e39\n"
                                     "True=true\nTwo=2\nHex=$FF\nCHex=0x00FF00\nSpaced=  42  \n");
    // Each row gives what the three readers make of one text. "$FF" is 255 as an integer and true
    // as a boolean, but no real, so readReal gives its default 0.5. "1.5" is the reverse: a real,
    // but neither an integer nor a boolean.
    const struct {
        const char* key;
        int integer;
        float real;
        bool boolean;
    } cases[] = {
        // defaults: integer 7, real 0.5, bool false
        {"Word", 7, 0.5f, false},
        {"Trailing", 7, 0.5f, false},
        {"Empty", 7, 0.5f, false},
        {"Real", 7, 1.5f, false}, // booleans are integers
        {"Huge", 7, 0.5f, false}, // beyond a float
        {"True", 7, 0.5f, false},
        {"Two", 2, 2.0f, true},
        {"Hex", 255, 0.5f, true},
        {"CHex", 0x00FF00, 0.5f, true},
        {"Spaced", 42, 42.0f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::readInteger("S", c.key, 7), c.integer) << c.key;
        EXPECT_EQ(settings::readReal("S", c.key, 0.5f), c.real) << c.key;
        EXPECT_EQ(settings::readBool("S", c.key, false), c.boolean) << c.key;
    }
    // With a default of false, "Word" could simply have been read as false; a default of true
    // shows that the default itself comes back.
    EXPECT_TRUE(settings::readBool("S", "Word", true));
}

TEST_F(SettingsTest, ReadStringIsCutToTheDestination)
{
    const std::string longText(2000, 'x');
    ASSERT_TRUE(settings::writeString("WrokingWndView", "LabelFormat", longText));
    // Without a limit of its own, a read gives at most 1023 bytes. The next line gets all 2000, so
    // the cut happens on reading and the file keeps the whole text.
    EXPECT_EQ(settings::readString("WrokingWndView", "LabelFormat", "").size(), 1023u);
    EXPECT_EQ(settings::readString("WrokingWndView", "LabelFormat", "", 4095), longText);
    // The limit applies to the default as well as to stored text.
    EXPECT_EQ(settings::readString("WrokingWndView", "Missing", "abcdef", 3), "abc");

    // Two-byte characters are not split.
    ASSERT_TRUE(settings::writeString("S", "Accents", "\xC3\xA9\xC3\xA9"));
    // Three bytes hold the first character and half of the second, so the result stops after two
    // bytes.
    EXPECT_EQ(settings::readString("S", "Accents", "", 3), "\xC3\xA9");
}

namespace keys {
inline constexpr SettingKey<int> kMaxElements{"Other Options", "MaxElements", 16000};
inline constexpr SettingKey<bool> kViewDispDX{"WorkingWnd", "ViewDispDX", true};
inline constexpr SettingKey<float> kScale{"Magnifier Paras", "Scale", 2.0f};
inline constexpr SettingKey<std::string> kTitle{"Axis Settings", "XTitle", "X (m)"};
// The last argument raises the read limit above the usual 1023 bytes.
inline constexpr SettingKey<std::string> kLabelFormat{"WrokingWndView", "LabelFormat", "###0.####", 4095};
} // namespace keys

TEST_F(SettingsTest, TypedKeysReadDefaultsAndWrittenValues)
{
    EXPECT_EQ(keys::kMaxElements.read(), 16000);
    EXPECT_TRUE(keys::kViewDispDX.read());
    EXPECT_EQ(keys::kScale.read(), 2.0f);
    EXPECT_EQ(keys::kTitle.read(), "X (m)");

    keys::kMaxElements.write(500);
    keys::kViewDispDX.write(false);
    keys::kScale.write(0.75f);
    keys::kTitle.write("Easting");
    // 3000 lies between the usual limit of 1023 and this key's 4095, so reading it back in full
    // proves that the key passes its own limit on.
    keys::kLabelFormat.write(std::string(3000, '#'));

    EXPECT_EQ(keys::kMaxElements.read(), 500);
    EXPECT_FALSE(keys::kViewDispDX.read());
    EXPECT_EQ(keys::kScale.read(), 0.75f);
    EXPECT_EQ(keys::kTitle.read(), "Easting");
    EXPECT_EQ(keys::kLabelFormat.read().size(), 3000u);
    // The untyped reader finds the same entry, so a key and a plain call with the same section and
    // name share one value.
    EXPECT_EQ(settings::readInteger("Other Options", "MaxElements", 0), 500);
}

} // namespace
} // namespace k2d::platform
