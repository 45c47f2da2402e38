#include "platform/AppPaths.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k2d::platform {

namespace fs = std::filesystem;

namespace {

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

fs::path homeDirectory()
{
    if (const std::string home = environment("KELVOR2D_HOME"); !home.empty())
        return createdFolder(home);
    if (const fs::path program = programDirectory(); isWritableFolder(program))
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
    return createdFolder(config / kAppBaseName);
}

fs::path settingsFilePath()
{
    // No usable home: no file, rather than one in whatever folder the program was started from.
    const fs::path home = homeDirectory();
    return home.empty() ? fs::path() : home / (std::string(kAppBaseName) + ".INI");
}

fs::path informationLogPath()
{
    const fs::path home = homeDirectory();
    return home.empty() ? fs::path() : home / (std::string(kAppBaseName) + "_Info.TXT");
}

} // namespace k2d::platform
