// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/session/RunFiles.h"

#include <filesystem>

namespace k2d::display {

// Builds and takes apart the path strings of runs, and holds the one record of the last opened
// file that openDialogStart turns into a path.
std::string withExtension(const std::string& path, const std::string& extension)
{
    // Just the last extension changes: "a.b.dat" with ".mvi" becomes "a.b.mvi".
    return std::filesystem::path(path).replace_extension(extension).string();
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string openDialogStart(const RunFileMemory& memory)
{
    if (memory.lastFolder.empty())
        return memory.lastFileName;
    return (std::filesystem::path(memory.lastFolder) / memory.lastFileName).string();
}

RunFileMemory& runFileMemory()
{
    static RunFileMemory memory;
    return memory;
}

} // namespace k2d::display
