// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing primitives shared by the display and design windows. Each one creates its own pen or brush,
// selects it, draws, selects the previous object back and deletes its own; the device context is left
// as it was found. Coordinates are device pixels, y down; boxes exclude right and bottom.
#pragma once

#include "device/DeviceContext.h"

#include <span>
#include <string_view>

namespace k2d::plot {

using device::COLORREF;
using device::DeviceContext;
using device::LogFont;
using device::Point;
using device::Rect;

// Interior of a closed primitive.
enum class Fill { None, Solid };

// Line from (x1, y1) to (x2, y2) (its last pixel not drawn); width in pixels (0 = 1), PS_* style.
void drawLine(DeviceContext& dc, int x1, int y1, int x2, int y2, COLORREF colour, int width = 1,
              int style = device::PS_SOLID);
// Outline of the box, not filled.
void drawRectangle(DeviceContext& dc, const Rect& box, COLORREF colour, int width = 1, int style = device::PS_SOLID);
// Ellipse inscribed in the box; Fill::Solid fills it with the colour, the outline taking width and style.
void drawEllipse(DeviceContext& dc, const Rect& box, COLORREF colour, int width = 1, int style = device::PS_SOLID,
                 Fill fill = Fill::None);
// Circle with the box (cx - r, cy - r, cx + r, cy + r); a radius of 0 or less sets the pixel (cx, cy).
void drawCircle(DeviceContext& dc, int cx, int cy, int radius, COLORREF colour, int width = 1,
                int style = device::PS_SOLID, Fill fill = Fill::None);
// The box of drawCircle.
Rect circleBox(int cx, int cy, int radius);
// Text at (x, y) with the font, colour and TA_* alignment, on a transparent background.
void drawText(DeviceContext& dc, int x, int y, std::string_view text, const LogFont& font, COLORREF colour,
              device::TextAlign align = device::TA_LEFT | device::TA_TOP);
// Closed polygon through the points; Fill::Solid fills it (even-odd) with the colour.
void drawPolygonPath(DeviceContext& dc, std::span<const Point> points, COLORREF colour, int width = 1,
                     int style = device::PS_SOLID, Fill fill = Fill::None);
// Box outlined in one colour and filled with another (marks and handles).
void drawFilledBox(DeviceContext& dc, const Rect& box, COLORREF outline, COLORREF fill, int width = 1);
// Sector of the ellipse inscribed in the box, counter-clockwise from the radial through `start` to the one
// through `end`; Fill::Solid fills it with the colour.
void drawPie(DeviceContext& dc, const Rect& box, Point start, Point end, COLORREF colour, int width = 1,
             int style = device::PS_SOLID, Fill fill = Fill::None);
// Arc of the ellipse inscribed in the box, counter-clockwise from the radial through `start` to the one
// through `end`.
void drawArc(DeviceContext& dc, const Rect& box, Point start, Point end, COLORREF colour, int width = 1,
             int style = device::PS_SOLID);

} // namespace k2d::plot
