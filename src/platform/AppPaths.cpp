#include "platform/AppPaths.h"

#include <cstdlib>
#include <string>
#include <system_error>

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

} // namespace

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
        const std::string userHome = environment("HOME");
        std::error_code error;
        config = userHome.empty() ? fs::temp_directory_path(error) : fs::path(userHome) / ".config";
    }
    return createdFolder(config / kAppBaseName);
}

fs::path settingsFilePath()
{
    return homeDirectory() / (std::string(kAppBaseName) + ".INI");
}

fs::path informationLogPath()
{
    return homeDirectory() / (std::string(kAppBaseName) + "_Info.TXT");
}

} // namespace k2d::platform
