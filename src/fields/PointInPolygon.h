// SPDX-License-Identifier: GPL-3.0-or-later
// Point-in-polygon test with an on-boundary result, shared by the clip regions and the gridding's
// triangle location. All comparisons are exact; the polygon may or may not repeat its first vertex.
#pragma once

#include "device/Gdi.h"

#include <span>

namespace k2d::fields {

enum class PolygonSide : int { Outside = 0, Boundary = 1, Inside = 2 };

// A vertex in any plane coordinates (model metres or pixels).
struct PolygonVertex {
    double x = 0;
    double y = 0;
};

// Boundary when (px, py) is a vertex or lies on an edge; otherwise Inside when the winding number,
// counted on the ray going towards +y, is non-zero, else Outside. Fewer than one vertex: Outside.
PolygonSide PointInPolygon(double px, double py, std::span<const PolygonVertex> polygon);
// The same on integer pixel points (exact).
PolygonSide PointInPolygon(device::Point p, std::span<const device::Point> polygon);

} // namespace k2d::fields
