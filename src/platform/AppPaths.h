// Where the program's own files live: settings, information log and help.
#pragma once

#include <filesystem>

namespace k2d::platform {

// Base name of the settings and log files. The program, k2dplot and the engine share it, so they
// share one settings file.
inline constexpr const char* kAppBaseName = "Kelvor2D";

// Folder of the running executable (from /proc/self/exe).
std::filesystem::path programDirectory();

// Folder of the settings and log files, worked out anew on every call:
// 1. $KELVOR2D_HOME when set and not empty (created when missing);
// 2. else the program's folder when the user may write there;
// 3. else $XDG_CONFIG_HOME/Kelvor2D, or ~/.config/Kelvor2D without it (created when missing; the home
//    is the account's when $HOME is empty);
// 4. with no home at all, privateFolderIn(the temporary folder).
std::filesystem::path homeDirectory();

// `shared`/Kelvor2D-<uid>, made with mode 0700; empty when what is there is not a folder (a link, a
// file) of this user's closed to others, as one another user made first.
std::filesystem::path privateFolderIn(const std::filesystem::path& shared);

// homeDirectory()/"Kelvor2D.INI".
std::filesystem::path settingsFilePath();

// homeDirectory()/"Kelvor2D_Info.TXT".
std::filesystem::path informationLogPath();


} // namespace k2d::platform
