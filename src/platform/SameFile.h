// SPDX-License-Identifier: GPL-3.0-or-later
// Whether an output would land on an input: refused before any work starts.
#pragma once

#include <filesystem>

namespace k2d::platform {

// True when `a` and `b` name one file: the same device and inode when both exist (links, hard links and
// ".." seen through), else the same path once made canonical as far as it exists (case and spelling as
// given beyond that). Empty paths name no file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace k2d::platform
