// SPDX-License-Identifier: GPL-3.0-or-later
// The program's version and licence line, from the build (the top CMakeLists).
#pragma once

#if !defined(K2D_VERSION_MAJOR) || !defined(K2D_LICENCE)
#error "the build defines K2D_VERSION_MAJOR, K2D_VERSION_MINOR, K2D_VERSION_PATCH and K2D_LICENCE"
#endif

namespace k2d::app {

inline constexpr int kVersionMajor = K2D_VERSION_MAJOR;
inline constexpr int kVersionMinor = K2D_VERSION_MINOR;
inline constexpr int kVersionRelease = K2D_VERSION_PATCH;
inline constexpr const char* kLicenceLine = K2D_LICENCE;

} // namespace k2d::app
