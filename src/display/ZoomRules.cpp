// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ZoomRules.h"

#include "plot/PlotFrame.h"
#include "plot/PlotLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace k2d::display {

using plot::truncateToInt;

namespace {

// An absolute difference in world units: a view this close to the full extent counts as full,
// which absorbs float rounding.
constexpr double kTolerance = 0.00001;

// A zero full range is taken as 1, so no scroll computation divides by zero.
double orOne(double span) { return span == 0 ? 1.0 : span; }

bool narrower(float fullMin, float fullMax, float viewMin, float viewMax)
{
    // Widening to double before subtracting avoids a further float rounding. A full range of 0 to
    // 100 with a view of 20 to 60 differs by 60, so a bar is needed.
    const double full = orOne(static_cast<double>(fullMax) - fullMin);
    return std::fabs(full - std::fabs(static_cast<double>(viewMax) - viewMin)) > kTolerance;
}

} // namespace

bool horizontalScrollNeeded(const plot::DATAPARAS& p, int zoomDepth)
{
    // The depth comes first: at full plot there is no bar, even if the view extent differs from
    // the full one.
    return zoomDepth > 0 && narrower(p.FullXMin, p.FullXMax, p.XMin, p.XMax);
}

bool verticalScrollNeeded(const plot::DATAPARAS& p, int zoomDepth)
{
    return zoomDepth > 0 && narrower(p.FullYMin, p.FullYMax, p.YMin, p.YMax);
}

ScrollBarPlacement placeHorizontalBar(const plot::DATAPARAS& p, int zoomDepth, const device::Rect& plotRect,
                                      int clientHeight, int thickness, int minThumb)
{
    ScrollBarPlacement bar;
    const double fw = orOne(std::fabs(static_cast<double>(p.FullXMax) - p.FullXMin));
    const double vw = std::fabs(static_cast<double>(p.XMax) - p.XMin);
    // The untouched result has visible false, which makes the caller hide the bar.
    if (zoomDepth == 0 || std::fabs(fw - vw) <= kTolerance)
        return bar;
    const int width = plotRect.width();
    bar.visible = true;
    bar.rect = {plotRect.left, clientHeight - thickness, plotRect.left + width, clientHeight};
    // One position is one plot pixel, and the whole width stands for the full extent. For width
    // 800, full range 0 to 100 and view 25 to 75, position is 200, pageSize 400 and largeChange
    // 200.
    bar.maximum = width;
    bar.largeChange = std::max(1, truncateToInt(width * vw / fw * 0.5 + 0.5));
    bar.position = truncateToInt(std::fabs(static_cast<double>(p.XMin) - p.FullXMin) * width / fw);
    // A deep zoom would give a thumb too small to grab, so the system minimum applies; the
    // position does not depend on it.
    bar.pageSize = std::max(truncateToInt(width * vw / fw + 0.5), minThumb);
    return bar;
}

ScrollBarPlacement placeVerticalBar(const plot::DATAPARAS& p, int zoomDepth, const device::Rect& plotRect,
                                    int clientWidth, int thickness, int minThumb)
{
    ScrollBarPlacement bar;
    const double fh = orOne(std::fabs(static_cast<double>(p.FullYMax) - p.FullYMin));
    const double vh = std::fabs(static_cast<double>(p.YMax) - p.YMin);
    if (zoomDepth == 0 || std::fabs(fh - vh) <= kTolerance)
        return bar;
    const int height = plotRect.height();
    bar.visible = true;
    bar.rect = {clientWidth - thickness, plotRect.top, clientWidth, plotRect.top + height};
    bar.maximum = height;
    bar.largeChange = std::max(1, truncateToInt(height * vh / fh * 0.5 + 0.5));
    // Measured from the top: with height 600, full range 0 to 100 and YMax 80 the position is 20 *
    // 600 / 100 = 120.
    bar.position = truncateToInt(std::fabs(static_cast<double>(p.YMax) - p.FullYMax) * height / fh);
    bar.pageSize = std::max(truncateToInt(height * vh / fh + 0.5), minThumb);
    return bar;
}

void scrollHorizontally(plot::DATAPARAS& p, int position, int minimum, int maximum)
{
    const double fw = orOne(static_cast<double>(p.FullXMax) - p.FullXMin);
    const double vw = static_cast<double>(p.XMax) - p.XMin;
    const int range = maximum - minimum;
    double xMin = p.FullXMin + (range == 0 ? 0.0 : fw * position / range);
    double xMax = xMin + vw;
    // The maximum position is the full plot width, so positions near the end would push the view
    // past the edge. With the numbers above, position 600 gives 75 to 125, which is held at 50 to
    // 100. The second test does the same for an axis that runs downward.
    if ((fw > 0 && xMax > p.FullXMax) || (fw < 0 && xMax < p.FullXMax)) {
        xMax = p.FullXMax;
        xMin = p.FullXMax - vw;
    }
    p.XMin = static_cast<float>(xMin);
    p.XMax = static_cast<float>(xMax);
}

void scrollVertically(plot::DATAPARAS& p, int position, int minimum, int maximum)
{
    // The spans are minimum less maximum, normally negative, so that position counts down from the
    // top. Position 120 of 600 on a range of 0 to 100 gives YMax 80, the reverse of
    // placeVerticalBar().
    const double fh = orOne(static_cast<double>(p.FullYMin) - p.FullYMax);
    const double vh = static_cast<double>(p.YMin) - p.YMax;
    const int range = maximum - minimum;
    double yMax = p.FullYMax + (range == 0 ? 0.0 : fh * position / range);
    double yMin = yMax + vh;
    if ((fh < 0 && yMin < p.FullYMin) || (fh > 0 && yMin > p.FullYMin)) {
        yMin = p.FullYMin;
        yMax = p.FullYMin - vh;
    }
    p.YMin = static_cast<float>(yMin);
    p.YMax = static_cast<float>(yMax);
}

plot::WorldPoint zoomCorner(const plot::DATAPARAS& p, const device::Rect& r, int px, int py)
{
    plot::WorldPoint w = plot::screenToPlot(p, r, px, py);
    if (px < r.left)
        w.x = p.XMin;
    else if (px > r.right)
        w.x = p.XMax;
    // Pixels grow downward and world y upward, so below the rectangle means YMin. Each axis is cut
    // on its own; a point beyond a corner gets both edges.
    if (py > r.bottom)
        w.y = p.YMin;
    else if (py < r.top)
        w.y = p.YMax;
    return w;
}

void viewFromZoomRect(plot::DATAPARAS& p, const ZoomRect& z)
{
    p.XMin = z.x1;
    p.XMax = z.x2;
    // Once ordered, y1 is the upper edge of the band, hence YMax.
    p.YMin = z.y2;
    p.YMax = z.y1;
}

void finishZoom(plot::DATAPARAS& p, ZoomRect& top, plot::WorldPoint end, device::Point dragStart,
                device::Point mouse)
{
    top.x2 = end.x;
    top.y2 = end.y;
    // The order is decided by pixels, not world values, so it also holds for a reversed axis. A
    // drag from world x 60 left to 20 is swapped to 20 and 60.
    if (mouse.x < dragStart.x)
        std::swap(top.x1, top.x2);
    if (mouse.y < dragStart.y)
        std::swap(top.y1, top.y2);
    viewFromZoomRect(p, top);
}

int panStep(int pixels, double viewSpan, double fullSpan)
{
    // Rounds away from zero, with at least one step so that a slow drag still moves: 3 pixels at a
    // share of 0.1 give 0.3, which becomes 1, and -3 pixels give -1. Zero pixels would also give
    // -1, so callers must leave zero out.
    const double a = pixels * viewSpan / orOne(fullSpan);
    if (pixels > 0)
        return std::max(1, truncateToInt(a + 0.5));
    return std::min(-1, truncateToInt(a - 0.5));
}

CursorKind chooseCursor(const CursorInputs& in)
{
    // The order of the tests is the priority: the legend wins even while busy, and the lens, zoom
    // and hand cursors apply only inside the plot.
    if (in.overLegend)
        return CursorKind::SizeAll;
    if (in.busy)
        return CursorKind::AppStart;
    if (!in.insidePlot)
        return CursorKind::Default;
    if (in.magnifier)
        return CursorKind::None;
    if (in.zoomMode)
        return CursorKind::Cross;
    if (in.leftDrag && in.scrollNeeded)
        return CursorKind::HandClose;
    if (!in.scrollNeeded)
        return CursorKind::Default;
    return CursorKind::HandStretch;
}

bool containsWithEdges(const device::Rect& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

} // namespace k2d::display
