// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppPaths.h"
#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k2d::platform {

namespace fs = std::filesystem;

namespace {

// The configuration folder's name, in the desktop's lower-case style.
constexpr const char* kConfigFolderName = "kelvor2d";
// A settings file is a few kilobytes; anything far larger at the old place is not one to take over.
constexpr std::size_t kMaxEarlierSettingsBytes = 1 << 20;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path createdFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

bool isWritableFolder(const fs::path& folder)
{
    std::error_code error;
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The user's home: $HOME, else the account's own entry.
fs::path userHomeFolder()
{
    if (const std::string home = environment("HOME"); !home.empty())
        return home;
    if (const passwd* account = ::getpwuid(::geteuid()); account && account->pw_dir && *account->pw_dir)
        return account->pw_dir;
    return {};
}

} // namespace

fs::path privateFolderIn(const fs::path& shared)
{
    const fs::path folder = shared / (std::string(kAppBaseName) + "-" + std::to_string(::geteuid()));
    ::mkdir(folder.c_str(), 0700);
    // Whoever made it first: it counts only as a folder (not a link) of this user's that no one else may enter.
    struct stat made {};
    if (::lstat(folder.c_str(), &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != ::geteuid()
        || (made.st_mode & 077) != 0)
        return {};
    return folder;
}

fs::path programDirectory()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return fs::current_path(error);
    return executable.parent_path();
}

fs::path installMarkerFor(const fs::path& programFolder)
{
    return programFolder / K2D_INSTALL_MARKER;
}

bool isInstalledProgram(const fs::path& programFolder)
{
    std::error_code error;
    return !programFolder.empty() && fs::is_regular_file(installMarkerFor(programFolder), error);
}

fs::path homeDirectory() { return homeDirectoryFor(programDirectory()); }

fs::path homeDirectoryFor(const fs::path& program)
{
    if (const std::string home = environment("KELVOR2D_HOME"); !home.empty())
        return createdFolder(home);
    // An installed program's folder is PREFIX/bin, shared by every user and every program there.
    if (!isInstalledProgram(program) && isWritableFolder(program))
        return program;
    // The config folder must be absolute to count; a relative one is ignored, as desktops do.
    fs::path config = environment("XDG_CONFIG_HOME");
    if (!config.is_absolute()) {
        const fs::path userHome = userHomeFolder();
        if (userHome.empty()) {
            // No home at all: a folder of the user's own in the shared temporary folder, never one that
            // someone else could have made there first.
            std::error_code error;
            fs::path shared = fs::temp_directory_path(error);
            return privateFolderIn(error || shared.empty() ? fs::path("/tmp") : shared);
        }
        config = userHome / ".config";
    }
    // The folder earlier versions made, when it is the only one: its settings stay in use.
    std::error_code error;
    if (const fs::path earlier = config / kAppBaseName;
        !fs::exists(config / kConfigFolderName, error) && fs::is_directory(earlier, error))
        return earlier;
    return createdFolder(config / kConfigFolderName);
}

fs::path settingsFilePath() { return settingsFilePathFor(programDirectory()); }

fs::path settingsFilePathFor(const fs::path& program)
{
    // No usable home: no file, rather than one in whatever folder the program was started from.
    const fs::path home = homeDirectoryFor(program);
    if (home.empty())
        return {};
    const std::string name = std::string(kAppBaseName) + ".INI";
    const fs::path file = home / name;
    std::error_code error;
    if (isInstalledProgram(program) && home != program && !fs::exists(fs::symlink_status(file, error))) {
        // Taken over whole or not at all; the old file stays for an earlier version still installed there.
        if (const FileBytes earlier = readRegularFile(program / name, kMaxEarlierSettingsBytes); earlier.ok())
            writeNewFile(file, earlier.bytes, error);
    }
    return file;
}

fs::path informationLogPath()
{
    const fs::path home = homeDirectory();
    return home.empty() ? fs::path() : home / (std::string(kAppBaseName) + "_Info.TXT");
}

} // namespace k2d::platform
