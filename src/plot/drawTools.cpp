// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/drawTools.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "device/MyGDIObject.h"

namespace k2d::plot {

using device::MyGDIObject;

namespace {

// Draws the basic shapes and text of the windows on a device context. Each primitive builds a pen,
// brush or font, hands it to a MyGDIObject that keeps it selected for the rest of the scope, and
// then issues its drawing call. The closed shapes with a Fill argument get their interior from
// this helper, which ignores the colour for Fill::None. The MyGDIObject variables must stay named
// locals, since an unnamed temporary would end before the drawing call.
device::HBRUSH brushFor(Fill fill, COLORREF colour)
{
    return fill == Fill::Solid ? device::createSolidBrush(colour) : device::stockObject(device::NULL_BRUSH);
}

} // namespace

void drawLine(DeviceContext& dc, int x1, int y1, int x2, int y2, COLORREF colour, int width, int style)
{
    MyGDIObject pen(dc, device::createPen(style, width, colour));
    dc.moveTo(x1, y1);
    dc.lineTo(x2, y2);
}

void drawRectangle(DeviceContext& dc, const Rect& box, COLORREF colour, int width, int style)
{
    MyGDIObject pen(dc, device::createPen(style, width, colour));
    // Without the null brush, the rectangle call would paint the interior with whatever brush was
    // selected before.
    MyGDIObject brush(dc, device::stockObject(device::NULL_BRUSH));
    dc.rectangle(box.left, box.top, box.right, box.bottom);
}

void drawEllipse(DeviceContext& dc, const Rect& box, COLORREF colour, int width, int style, Fill fill)
{
    MyGDIObject pen(dc, device::createPen(style, width, colour));
    MyGDIObject brush(dc, brushFor(fill, colour));
    dc.ellipse(box.left, box.top, box.right, box.bottom);
}

Rect circleBox(int cx, int cy, int radius)
{
    // In 64 bits, held to the int range: a centre or radius near the limits must not overflow.
    const auto clamped = [](int64_t v) {
        // With cx at 2147483647 and a radius of 5, the right edge is held at 2147483647 while the
        // left becomes 2147483642.
        return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    // Widening has to come before the arithmetic, as int overflow is undefined. A centre of (10,
    // 20) with radius 3 gives the box 7, 17, 13, 23.
    const int64_t x = cx, y = cy, r = radius;
    return Rect{clamped(x - r), clamped(y - r), clamped(x + r), clamped(y + r)};
}

void drawCircle(DeviceContext& dc, int cx, int cy, int radius, COLORREF colour, int width, int style, Fill fill)
{
    // Width does not matter in this branch. With PS_NULL and Fill::None a larger circle would have
    // neither outline nor interior, so no pixel is set either.
    if (radius <= 0) {
        // An empty box would show nothing; a zero-size event is still a visible point.
        if (style != device::PS_NULL || fill == Fill::Solid)
            dc.setPixel(cx, cy, colour);
        return;
    }
    drawEllipse(dc, circleBox(cx, cy, radius), colour, width, style, fill);
}

void drawText(DeviceContext& dc, int x, int y, std::string_view text, const LogFont& font, COLORREF colour,
              device::TextAlign align)
{
    MyGDIObject selected(dc, device::createFontIndirect(font));
    // Each setter returns the previous value, kept so that colour, background mode and alignment
    // can be put back after the text is out.
    const COLORREF oldColour = dc.setTextColor(colour);
    const int oldMode = dc.setBkMode(device::TRANSPARENT);
    const device::TextAlign oldAlign = dc.setTextAlign(align);
    dc.textOut(x, y, text);
    dc.setTextAlign(oldAlign);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColour);
}

void drawPolygonPath(DeviceContext& dc, std::span<const Point> points, COLORREF colour, int width, int style, Fill fill)
{
    MyGDIObject pen(dc, device::createPen(style, width, colour));
    MyGDIObject brush(dc, brushFor(fill, colour));
    dc.polygon(points);
}

void drawFilledBox(DeviceContext& dc, const Rect& box, COLORREF outline, COLORREF fill, int width)
{
    // The outline is always solid and has its own colour, unlike the shapes that use one colour
    // for both pen and brush.
    MyGDIObject pen(dc, device::createPen(device::PS_SOLID, width, outline));
    MyGDIObject brush(dc, device::createSolidBrush(fill));
    dc.rectangle(box.left, box.top, box.right, box.bottom);
}

void drawPie(DeviceContext& dc, const Rect& box, Point start, Point end, COLORREF colour, int width, int style,
             Fill fill)
{
    MyGDIObject pen(dc, device::createPen(style, width, colour));
    MyGDIObject brush(dc, brushFor(fill, colour));
    dc.pie(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}

void drawArc(DeviceContext& dc, const Rect& box, Point start, Point end, COLORREF colour, int width, int style)
{
    MyGDIObject pen(dc, device::createPen(style, width, colour));
    // An arc is an open curve with no interior, so no brush is selected.
    dc.arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}

} // namespace k2d::plot
