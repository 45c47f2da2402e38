// The program's version, from the build (the project version of the top CMakeLists).
#pragma once

#ifndef K2D_VERSION_MAJOR
#error "the build defines K2D_VERSION_MAJOR, K2D_VERSION_MINOR and K2D_VERSION_PATCH"
#endif

namespace k2d::app {

inline constexpr int kVersionMajor = K2D_VERSION_MAJOR;
inline constexpr int kVersionMinor = K2D_VERSION_MINOR;
inline constexpr int kVersionRelease = K2D_VERSION_PATCH;

} // namespace k2d::app
