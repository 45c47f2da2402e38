// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/Mymodel.h"

#include "device/MyGDIObject.h"

#include <algorithm>
#include <cmath>

namespace k2d::plot {

namespace {

// Truncation toward zero, kept finite and within what a screen can show (no undefined conversion).
int truncatePixels(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1.0e6, 1.0e6));
}

// A symbol longer than any device is cut to this length, keeping its direction: beyond it nothing more
// can be seen, and every pixel of a stroke costs time to draw (a zero or wild scale once made strokes
// of millions of pixels, minutes per picture).
constexpr double kMaxStrokePixels = 32768;

double boundedLength(double length)
{
    return std::isfinite(length) ? std::clamp(length, -kMaxStrokePixels, kMaxStrokePixels) : 0.0;
}

SymbolStroke strokeTo(Point origin, Point end, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return SymbolStroke{origin, origin, true};
    return SymbolStroke{origin, end, false};
}

void drawStroke(DeviceContext& dc, const SymbolStroke& stroke, COLORREF colour)
{
    if (stroke.pixel) {
        dc.setPixel(stroke.from.x, stroke.from.y, colour);
        return;
    }
    dc.moveTo(stroke.from.x, stroke.from.y);
    dc.lineTo(stroke.to.x, stroke.to.y);
}

} // namespace

SymbolStroke stressArm(Point centre, double halfLength, double angle, StressArm arm)
{
    halfLength = boundedLength(halfLength);
    int dx;
    int dy;
    if (arm == StressArm::Major) {
        dx = truncatePixels(halfLength * std::cos(angle));
        dy = truncatePixels(halfLength * std::sin(angle));
    } else {
        dx = -truncatePixels(halfLength * std::sin(angle));
        dy = truncatePixels(halfLength * std::cos(angle));
    }
    if (dx == 0 && dy == 0)
        return SymbolStroke{centre, centre, true};
    return SymbolStroke{Point{centre.x - dx, centre.y + dy}, Point{centre.x + dx, centre.y - dy}, false};
}

ArrowGeometry arrowGeometry(Point origin, double length, double angle)
{
    ArrowGeometry arrow;
    length = boundedLength(length);
    const int dx = truncatePixels(std::cos(angle) * length);
    const int dy = truncatePixels(length * std::sin(angle));
    const Point tip{origin.x + dx, origin.y - dy};
    arrow.shaft = strokeTo(origin, tip, dx, dy);
    const double barbLength = 0.65 * length;
    const std::array<double, 2> barbAngles{angle + 0.3, angle - 0.3};
    for (std::size_t i = 0; i < barbAngles.size(); ++i) {
        const int bx = truncatePixels(std::cos(barbAngles[i]) * barbLength);
        const int by = truncatePixels(barbLength * std::sin(barbAngles[i]));
        if (bx == 0 && by == 0)
            arrow.barbs[i] = SymbolStroke{origin, origin, true};
        else
            arrow.barbs[i] = SymbolStroke{tip, Point{origin.x + bx, origin.y - by}, false};
    }
    return arrow;
}

void drawStressArm(DeviceContext& dc, Point centre, double halfLength, double angle, StressArm arm,
                   COLORREF colour, int width, int style)
{
    const SymbolStroke stroke = stressArm(centre, halfLength, angle, arm);
    if (stroke.pixel) {
        dc.setPixel(centre.x, centre.y, colour);
        return;
    }
    device::MyGDIObject pen(dc, device::createPen(style, width, colour));
    drawStroke(dc, stroke, colour);
}

void drawArrow(DeviceContext& dc, Point origin, double length, double angle, COLORREF colour, int width, int style)
{
    const ArrowGeometry arrow = arrowGeometry(origin, length, angle);
    device::MyGDIObject pen(dc, device::createPen(style, width, colour));
    drawStroke(dc, arrow.shaft, colour);
    for (const SymbolStroke& barb : arrow.barbs)
        drawStroke(dc, barb, colour);
}

} // namespace k2d::plot
