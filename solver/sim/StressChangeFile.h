// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the stress-change file the engine applies on command 10 (format in docs/stress-change-file.md).
#pragma once

#include "Namespace.h"

#include <cstdint>
#include <string>
#include <vector>

namespace k2d::solver::sim {

struct StressChange {
    double dsxx = 0, dsyy = 0, dsxy = 0; // far-field increments (Pa, tension positive)
    double dss = 0, dsn = 0;             // increments of every boundary element's bvs and bvn
    struct ObjectChange {
        int object = 0; // 1-based design object
        double dss = 0, dsn = 0;
    };
    std::vector<ObjectChange> objects;
};

struct StressChangeResult {
    bool ok = false;
    StressChange change;
    std::string error; // "line N: ..." or a file error, when not ok
};

// Largest stress-change file read (a few lines per object); a larger one, or a pipe or a device at the
// name, is refused unread.
inline constexpr std::uint64_t kMaxStressChangeFileBytes = 16'000'000;

// Reads the whole file strictly; `objectCount` bounds OBJECT numbers. Nothing is partly applied: callers
// use `change` only when `ok`.
StressChangeResult readStressChangeFile(const std::string& path, int objectCount);
// The same for the file's whole text.
StressChangeResult readStressChangeText(const std::string& text, int objectCount);

} // namespace k2d::solver::sim
