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
// 3. else $XDG_CONFIG_HOME/Kelvor2D, or ~/.config/Kelvor2D without it (created when missing).
std::filesystem::path homeDirectory();

// homeDirectory()/"Kelvor2D.INI".
std::filesystem::path settingsFilePath();

// homeDirectory()/"Kelvor2D_Info.TXT".
std::filesystem::path informationLogPath();


} // namespace k2d::platform
