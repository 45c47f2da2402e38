// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotLayout.h"

#include "device/MyGDIObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace k2d::plot {

using device::Rect;
using device::TextMetrics;

// Turns window size, font metrics and view extents into the plot rectangle, the zoom factor and a
// view aligned to the field grid. marginPlotRect reserves room for axes and title, and
// fitAspectRatio trims such a rectangle to the shape of the view. The functions keep no state of
// their own; only snapViewToGrid writes to the DATAPARAS it is given. Conversions from double to a
// pixel or node index go through truncateToInt, which clamps to the int range.
int truncateToInt(double value)
{
    // NaN has to be caught first: std::clamp would return it unchanged, and converting it to int
    // is undefined.
    if (std::isnan(value))
        return 0;
    // Both int limits are exact as doubles, so a clamped value always fits: 3e9 becomes
    // 2147483647.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, lo, hi));
}

Rect marginPlotRect(device::DeviceContext& dc, const DATAPARAS& paras, const Rect& client)
{
    const device::TextAlign oldAlign = dc.setTextAlign(device::TA_LEFT | device::TA_BASELINE);
    TextMetrics tick;
    TextMetrics title;
    {
        // Each block ends the font wrapper's life once its metrics are read, so the tick font is
        // gone before the title font is selected.
        device::MyGDIObject font(dc, device::createFontIndirect(paras.TickFont));
        tick = dc.textMetrics();
    }
    {
        device::MyGDIObject font(dc, device::createFontIndirect(paras.TitleFont));
        title = dc.textMetrics();
    }
    dc.setTextAlign(oldAlign);
    return marginPlotRect(tick, title, paras, client);
}

Rect marginPlotRect(const TextMetrics& tick, const TextMetrics& title, const DATAPARAS& paras, const Rect& client)
{
    // The client edges count as inclusive: 0 to 799 is 800 pixels.
    const int width = client.right - client.left + 1;
    const int height = client.bottom - client.top + 1;
    const int h = tick.height;
    // A zero width would never end the widening loop below.
    const int c = std::max(1, tick.averageCharWidth);
    const int stepY = std::max(1, h);

    // A hidden axis still keeps one margin unit and a shown one gets two. With YDigits 4 and c 7
    // the unit is 38.5, so left is 38 or 77.
    int left = truncateToInt((paras.ShowLeftAxis + 1) * (paras.YDigits + 1.5) * c);
    int rightEdge = truncateToInt(width - (paras.ShowRightAxis + 1) * (paras.YDigits + 1.5) * c);
    // In a narrow client the margins cross; both edges then move outward by one character until
    // they meet. Width 60 with both margins 77 starts at left 77, right -17 and ends at 28 and 32.
    while (rightEdge < left) {
        rightEdge += c;
        left -= c;
    }
    // The widening can push an edge past the client, so the clamp has to come after it.
    left = std::max(left, 0);
    rightEdge = std::min(rightEdge, width);

    int top = (h + h / 2) * (paras.ShowTopAxis + 1) + title.height;
    int bottomEdge = truncateToInt(height - (paras.ShowBottomAxis + 1) * 1.5 * h);
    while (bottomEdge < top) {
        bottomEdge += stepY;
        top -= stepY;
    }
    top = std::max(top, 0);
    bottomEdge = std::min(bottomEdge, height);

    // The edges were measured from 0 and are moved to the client's origin here.
    return Rect{client.left + left, client.top + top, client.left + rightEdge, client.top + bottomEdge};
}

Rect fitAspectRatio(Rect plot, const DATAPARAS& paras, int clientWidth, int clientHeight, ScrollBarSpace scrollBars)
{
    plot.right -= scrollBars.verticalWidth;
    plot.bottom -= scrollBars.horizontalHeight;

    const double dx = std::fabs(static_cast<double>(paras.XMax) - paras.XMin);
    const double dy = std::fabs(static_cast<double>(paras.YMax) - paras.YMin);
    // An extent without width or height has no ratio and is fitted as a square, which also keeps
    // the divisions below away from zero.
    const double ratio = (dx == 0 || dy == 0) ? 1.0 : dx / dy;
    const int width = plot.width();
    const int height = plot.height();

    // The centre is that of the whole client, not of the margin rectangle; the other side keeps
    // its margins.
    const auto fitWidth = [&](int w) {
        plot.left = (clientWidth - w) / 2;
        plot.right = plot.left + w;
    };
    const auto fitHeight = [&](int hh) {
        plot.top = (clientHeight - hh) / 2;
        plot.bottom = plot.top + hh;
    };
    // A 200 x 100 m view has ratio 2. In a 600 x 400 plot the full height would need 800 pixels of
    // width, so the height becomes 300 instead.
    if (ratio > 1) {
        const int w = truncateToInt(height * ratio);
        if (width >= w)
            fitWidth(w);
        else
            fitHeight(truncateToInt(width / ratio));
    } else {
        const int hh = truncateToInt(width / ratio);
        if (height >= hh)
            fitHeight(hh);
        else
            fitWidth(truncateToInt(height * ratio));
    }
    return plot;
}

float zoomFactorOf(const DATAPARAS& paras)
{
    const double viewWidth = std::fabs(static_cast<double>(paras.XMax) - paras.XMin);
    const double viewHeight = std::fabs(static_cast<double>(paras.YMax) - paras.YMin);
    const double a = viewWidth == 0 ? 1.0 : std::fabs(static_cast<double>(paras.FullXMax) - paras.FullXMin) / viewWidth;
    const double b =
        viewHeight == 0 ? 1.0 : std::fabs(static_cast<double>(paras.FullYMax) - paras.FullYMin) / viewHeight;
    const double zoom = std::max(a, b);
    // Zero is left only when both full extents are zero while the view is not.
    return zoom == 0 ? 1.0f : static_cast<float>(zoom);
}

void snapViewToGrid(DATAPARAS& paras)
{
    // A zero spacing would be a division by zero in node; the replacement stays in paras.
    if (paras.SpacingY == 0)
        paras.SpacingY = 1;
    if (paras.SpacingX == 0)
        paras.SpacingX = 1;
    // Of the 1.5, 1 makes the index 1-based and 0.5 rounds to the nearest node. With origin 0 and
    // spacing 5, value 13 gives 4.1, hence node 4 at 15. Values outside the grid end on its first
    // or last node.
    const auto node = [](float value, float origin, float spacing, int count) {
        const int index = truncateToInt((static_cast<double>(value) - origin) / spacing + 1.5);
        return std::clamp(index, 1, std::max(1, count));
    };
    // All four indices are taken before the extents below are overwritten, and both ends count
    // from the full extent's minimum.
    paras.FirstNodeY = node(paras.YMin, paras.FullYMin, paras.SpacingY, paras.NodesY);
    paras.LastNodeY = node(paras.YMax, paras.FullYMin, paras.SpacingY, paras.NodesY);
    paras.FirstNodeX = node(paras.XMin, paras.FullXMin, paras.SpacingX, paras.NodesX);
    paras.LastNodeX = node(paras.XMax, paras.FullXMin, paras.SpacingX, paras.NodesX);
    const auto at = [](int index, float spacing, float origin) {
        return static_cast<float>((index - 1) * static_cast<double>(spacing) + origin);
    };
    paras.XMin = at(paras.FirstNodeX, paras.SpacingX, paras.FullXMin);
    paras.XMax = at(paras.LastNodeX, paras.SpacingX, paras.FullXMin);
    paras.YMin = at(paras.FirstNodeY, paras.SpacingY, paras.FullYMin);
    paras.YMax = at(paras.LastNodeY, paras.SpacingY, paras.FullYMin);
}

} // namespace k2d::plot
