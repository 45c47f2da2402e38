// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/PointInPolygon.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace k2d::fields {

namespace {

// Coordinates wide enough that the products below stay exact for pixels.
template <typename P>
struct Coords;

template <>
struct Coords<PolygonVertex> {
    using T = double;
    static T x(const PolygonVertex& v) { return v.x; }
    static T y(const PolygonVertex& v) { return v.y; }
};

template <>
struct Coords<device::Point> {
    using T = std::int64_t;
    static T x(const device::Point& v) { return v.x; }
    static T y(const device::Point& v) { return v.y; }
};

template <typename T>
int sign(T value)
{
    return (value > T{}) - (value < T{});
}

template <typename P>
PolygonSide pointInPolygonOf(typename Coords<P>::T px, typename Coords<P>::T py, std::span<const P> polygon)
{
    using C = Coords<P>;
    using T = typename C::T;
    std::size_t n = polygon.size();
    if (n == 0)
        return PolygonSide::Outside;
    // The closing repeat of the first vertex is no vertex of its own.
    if (n > 1 && C::x(polygon[n - 1]) == C::x(polygon[0]) && C::y(polygon[n - 1]) == C::y(polygon[0]))
        --n;
    // The modulo closes the polygon: index n is vertex 0 again, and the walk below may run past n.
    auto xAt = [&](std::size_t i) { return C::x(polygon[i % n]); };
    auto yAt = [&](std::size_t i) { return C::y(polygon[i % n]); };

    // Boundary is settled first because the winding walk relies on it: past this loop the point
    // lies on no edge and no vertex.
    for (std::size_t i = 0; i < n; ++i) {
        const T x1 = xAt(i), y1 = yAt(i), x2 = xAt(i + 1), y2 = yAt(i + 1);
        if (x1 == px && y1 == py)
            return PolygonSide::Boundary;
        const bool withinBox = std::min(x1, x2) <= px && px <= std::max(x1, x2) && std::min(y1, y2) <= py &&
                               py <= std::max(y1, y2);
        // Equal cross products put the point on the edge's infinite line; the box test limits that
        // to the segment itself.
        if (withinBox && (x2 - x1) * (py - y1) == (y2 - y1) * (px - x1))
            return PolygonSide::Boundary;
    }

    // Start the walk at a vertex off the line x = px so that runs on the line are seen whole.
    std::size_t start = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (xAt(i) != px) {
            start = i;
            break;
        }
    }
    // With every vertex on the line x = px the polygon has no area, and the boundary case has
    // already returned.
    if (start == n)
        return PolygonSide::Outside;

    int winding = 0;
    std::size_t previous = start;
    int previousSide = sign(xAt(start) - px);
    bool inRun = false;
    bool runAbove = false;
    // Going up to k = n returns to the start vertex, so the closing edge is counted too.
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = start + k;
        const int side = sign(xAt(i) - px);
        if (side == 0) {
            inRun = true;
            // A run of vertices on the line cannot straddle the point, which would then be on the
            // boundary, so one vertex above py puts the whole run above.
            runAbove = runAbove || yAt(i) > py;
            continue;
        }
        // A run that leaves on the side it came from only touches the line and counts nothing.
        if (side != previousSide) {
            bool above;
            if (inRun) {
                above = runAbove;
            } else {
                // Sign of (edge y at px - py), without a division.
                const T x1 = xAt(previous), y1 = yAt(previous), x2 = xAt(i), y2 = yAt(i);
                // This is (edge y at px - py) times (x2 - x1). For the point (0, 0) and the edge
                // (-1, 1) to (1, 3) it is 1 * 2 + 1 * 2 = 4; reversed, it is -4 with x2 - x1
                // negative, so both directions give above.
                const T numerator = (y1 - py) * (x2 - x1) + (px - x1) * (y2 - y1);
                above = sign(numerator) * sign(x2 - x1) > 0;
            }
            // Left to right adds 1 and right to left subtracts 1. A region wound twice the same
            // way therefore stays inside, unlike with an even-odd count.
            if (above)
                winding += previousSide < 0 ? 1 : -1;
        }
        previous = i;
        previousSide = side;
        inRun = false;
        runAbove = false;
    }
    return winding != 0 ? PolygonSide::Inside : PolygonSide::Outside;
}

} // namespace

PolygonSide PointInPolygon(double px, double py, std::span<const PolygonVertex> polygon)
{
    return pointInPolygonOf<PolygonVertex>(px, py, polygon);
}

PolygonSide PointInPolygon(device::Point p, std::span<const device::Point> polygon)
{
    return pointInPolygonOf<device::Point>(p.x, p.y, polygon);
}

} // namespace k2d::fields
