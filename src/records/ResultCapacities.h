// SPDX-License-Identifier: GPL-3.0-or-later
// The array limits a display window reads from "Other Options" when it is created.
#pragma once

#include <cstdint>

namespace k2d::records {

struct ResultCapacities {
    int32_t MaxElements = 16000; // geometry and AE records; joints are twice this
    int32_t MaxNX = 512;         // largest field grid along x
    int32_t MaxNY = 512;         // largest field grid along y

    // Records of each array.
    int64_t geometryRecords() const { return MaxElements; }
    int64_t stressRecords() const { return int64_t(MaxNX) * MaxNY + MaxElements; }
    int64_t emissionRecords() const { return MaxElements; }
    int64_t jointRecords() const { return 2 * int64_t(MaxElements); }
    int64_t conductivityRecords() const { return stressRecords(); }

    // Limits below 1, or a stress array too large for the engine's 32-bit capacity cell, are replaced by
    // the defaults so that a bad settings file cannot make the window allocate nonsense.
    ResultCapacities sanitized() const;

    // Reads "MaxElements", "MaxNX" and "MaxNY" of "Other Options" from the settings file, sanitized.
    static ResultCapacities fromSettings();
};

} // namespace k2d::records
