// Files of a display window's runs: which chosen file is a movie, the paths handed to the engine, the
// open and save filters, and what the open and save dialogs remember.
#pragma once

#include "platform/SettingKey.h"

#include <string>

namespace k2d::display {

inline constexpr const char* kOpenRunFilter =
    "Input Data Files(*.dat)|*.dat|Saved Run Files(*.sav)|*.sav|Saved Movie Files(*.mvi)|*.mvi|All Files (*.*)|*.*|";
inline constexpr const char* kSaveRunFilter = "Save Run Files(*.sav)|*.sav|All Files (*.*)|*.*|";

// Filter index of the display window's open dialog, read at creation and written at close.
inline const platform::SettingKey<int> kOpenFilterFilterIndex{"WorkingWnd", "OpenFilterFilterIndex", 1};

struct MovieKind {
    bool isMovie = false;
    int version = 0; // 0 untagged, 1 "#MOVIE_V2.1#", 2 "#MOVIE_V2.2#", 3 "#MOVIE_V2.21"
    bool operator==(const MovieKind&) const = default;
};

// Looks for a movie tag in the first 32 bytes after the leading 4-byte record marker (case-insensitive,
// up to a zero byte); an untagged file is a version 0 movie when its extension is ".mvi" in any case.
// Missing, unreadable and shorter-than-4-byte files are not movies.
MovieKind movieTest(const std::string& path);

// The path with the extension of its file name replaced (or added): "D/case1.dat", ".mvi" -> "D/case1.mvi".
std::string withExtension(const std::string& path, const std::string& extension);
// The file name without its folder.
std::string fileNameOf(const std::string& path);

// Remembered by the whole process while it runs.
struct RunFileMemory {
    std::string lastFileName; // name without folder of the file last opened; also in the caption
    int saveRunFilterIndex = 1;
};
RunFileMemory& runFileMemory();

} // namespace k2d::display
