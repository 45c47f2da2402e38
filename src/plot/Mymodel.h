// SPDX-License-Identifier: GPL-3.0-or-later
// Result symbols: the arms of a stress cross and the displacement arrow, as geometry and as drawing.
// Pixel coordinates, y down; angles in radians, counter-clockwise on screen (y up); every pixel offset
// is truncated toward zero.
#pragma once

#include "device/DeviceContext.h"

#include <array>

namespace k2d::plot {

using device::COLORREF;
using device::DeviceContext;
using device::Point;

// A line from `from` to `to`, or the single pixel `from` when `pixel` is set.
struct SymbolStroke {
    Point from;
    Point to;
    bool pixel = false;
    bool operator==(const SymbolStroke&) const = default;
};

enum class StressArm {
    Major, // along the angle: dx = trunc(g cos a), dy = trunc(g sin a)
    Minor  // perpendicular:   dx = -trunc(g sin a), dy = trunc(g cos a)
};

// Arm of half-length g pixels (|stress| x scale x 0.5) centred at c: from (cx - dx, cy + dy) to
// (cx + dx, cy - dy), or the pixel c when dx = dy = 0.
SymbolStroke stressArm(Point centre, double halfLength, double angle, StressArm arm);

struct ArrowGeometry {
    SymbolStroke shaft;
    std::array<SymbolStroke, 2> barbs; // at angle + 0.3 and angle - 0.3
};

// Arrow of length f pixels (|value| x scale) from origin o: shaft to the tip (ox + dx, oy - dy) with
// dx = trunc(cos a x f), dy = trunc(f x sin a); barbs from the tip to (ox + bx, oy - by) for the angles
// a +/- 0.3 at length 0.65 f. A zero offset gives the pixel o instead of that stroke.
ArrowGeometry arrowGeometry(Point origin, double length, double angle);

// Draws one arm with its own pen (width in pixels, PS_* style); a pixel in the colour when it is empty.
void drawStressArm(DeviceContext& dc, Point centre, double halfLength, double angle, StressArm arm,
                   COLORREF colour, int width, int style = device::PS_SOLID);
// Draws the arrow's shaft and barbs with one pen of its own.
void drawArrow(DeviceContext& dc, Point origin, double length, double angle, COLORREF colour, int width,
               int style = device::PS_SOLID);

} // namespace k2d::plot
