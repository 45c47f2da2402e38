// SPDX-License-Identifier: GPL-3.0-or-later
// World rectangles and points of the result plot, in model metres (y up).
#pragma once

namespace k2d::plot {

struct WorldBox {
    float minX = 0;
    float maxX = 0;
    float minY = 0;
    float maxY = 0;
    bool operator==(const WorldBox&) const = default;
};

struct WorldPoint {
    float x = 0;
    float y = 0;
    bool operator==(const WorldPoint&) const = default;
};

} // namespace k2d::plot
