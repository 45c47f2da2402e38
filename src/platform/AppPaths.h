// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's own files live: settings, information log and help.
#pragma once

#include <filesystem>

namespace k2d::platform {

// Base name of the settings and log files. The program, k2dplot and the engine share it, so they
// share one settings file.
inline constexpr const char* kAppBaseName = "Kelvor2D";

// Folder of the running executable (from /proc/self/exe).
std::filesystem::path programDirectory();

// The file an install puts under PREFIX/share/kelvor2d, as seen from the programs' folder PREFIX/bin. A
// program with it there is an installed one; a program run from the build tree has none.
std::filesystem::path installMarkerFor(const std::filesystem::path& programFolder);
bool isInstalledProgram(const std::filesystem::path& programFolder);

// Folder of the settings and log files, worked out anew on every call:
// 1. $KELVOR2D_HOME when set and not empty (created when missing);
// 2. else, for a program that is not installed (the build tree), the program's folder when the user may
//    write there;
// 3. else the user's configuration folder: $XDG_CONFIG_HOME/kelvor2d, or ~/.config/kelvor2d without it
//    (created when missing; the home is the account's when $HOME is empty). Where only the folder
//    "Kelvor2D" of earlier versions is there, that one is used as it is;
// 4. with no home at all, privateFolderIn(the temporary folder).
std::filesystem::path homeDirectory();
// homeDirectory() of a program in `programFolder`.
std::filesystem::path homeDirectoryFor(const std::filesystem::path& programFolder);

// `shared`/Kelvor2D-<uid>, made with mode 0700; empty when what is there is not a folder (a link, a
// file) of this user's closed to others, as one another user made first.
std::filesystem::path privateFolderIn(const std::filesystem::path& shared);

// homeDirectory()/"Kelvor2D.INI". An installed program's first use of the configuration folder takes
// over the settings file an earlier version kept beside it in PREFIX/bin: copied once, left where it was.
std::filesystem::path settingsFilePath();
std::filesystem::path settingsFilePathFor(const std::filesystem::path& programFolder);

// homeDirectory()/"Kelvor2D_Info.TXT".
std::filesystem::path informationLogPath();


} // namespace k2d::platform
