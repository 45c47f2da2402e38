// SPDX-License-Identifier: GPL-3.0-or-later
// Files of a display window's runs: which chosen file is a movie, the paths handed to the engine, the
// open and save filters, and what the open and save dialogs remember.
#pragma once

#include "movie/MovieKind.h"
#include "platform/SettingKey.h"

#include <string>

namespace k2d::display {

inline constexpr const char* kOpenRunFilter =
    "Input Data Files(*.dat)|*.dat|Saved Run Files(*.sav)|*.sav|Saved Movie Files(*.mvi)|*.mvi|All Files (*.*)|*.*|";
inline constexpr const char* kSaveRunFilter = "Save Run Files(*.sav)|*.sav|All Files (*.*)|*.*|";

// Filter index of the display window's open dialog, read at creation and written at close.
inline const platform::SettingKey<int> kOpenFilterFilterIndex{"WorkingWnd", "OpenFilterFilterIndex", 1};

using movie::MovieKind;
using movie::movieTest;

// The path with the extension of its file name replaced (or added): "D/case1.dat", ".mvi" -> "D/case1.mvi".
std::string withExtension(const std::string& path, const std::string& extension);
// The file name without its folder.
std::string fileNameOf(const std::string& path);

// Remembered by the whole process while it runs.
struct RunFileMemory {
    std::string lastFileName; // name without folder of the file last opened; also in the caption
    std::string lastFolder;   // its folder, where the open dialog starts next time
    int saveRunFilterIndex = 1;
};
RunFileMemory& runFileMemory();
// What the open dialog shows first: the file last opened, in its own folder (just its name before any).
std::string openDialogStart(const RunFileMemory& memory);

} // namespace k2d::display
