// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace k2d::plot {

using device::Point;
using device::Rect;

namespace {

// Grows the range by a value; `seen` tells whether the range holds one yet. Values that are not finite
// (a damaged movie, a failed run) are passed over, so that one of them cannot make every range NaN.
void widen(ValueRange& range, float value, bool& seen)
{
    if (!std::isfinite(value))
        return;
    // The first finite value sets both ends. Without the flag the range's initial ends would count
    // as data, and a range such as 5 ... 8 could be stretched to them.
    if (!seen) {
        range = {value, value};
        seen = true;
        return;
    }
    range.min = std::min(range.min, value);
    range.max = std::max(range.max, value);
}

// The width is taken in double, so the ends -3e38 and 3e38 pass although their difference does not
// fit a float.
bool finiteRange(float a, float b) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(double(b) - a); }

} // namespace

DataRanges dataRangesOf(const records::ResultArrays& arrays)
{
    DataRanges ranges;
    // The smaller of the reported count and the array's real size is used, here and for the joints
    // and conductivities below, so a count that is too large cannot index past the end.
    const int stressCount = std::min<int>(arrays.stressCount(), static_cast<int>(arrays.stress.size()));
    // Each quantity has its own flag because a record may hold a finite x beside a NaN stress. A
    // quantity without a finite value keeps its initial range.
    bool x = false, y = false, sigma1 = false, sigma2 = false, tauMax = false, disp = false;
    for (int i = 0; i < stressCount; ++i) {
        const auto& s = arrays.stress[static_cast<std::size_t>(i)];
        widen(ranges.x, s.x, x);
        widen(ranges.y, s.y, y);
        widen(ranges.sigma1, s.sigma1, sigma1);
        widen(ranges.sigma2, s.sigma2, sigma2);
        // Shear and displacement enter as magnitudes: -3 and 2 give the range 2 ... 3. The joint
        // values further down keep their signs.
        widen(ranges.tauMax, std::fabs(s.tauMax), tauMax);
        widen(ranges.disp, std::fabs(s.disp), disp);
    }
    const int jointCount = std::min<int>(arrays.jointCount(), static_cast<int>(arrays.joints.size()));
    bool shearDisp = false, normalDisp = false, aperture = false;
    for (int i = 0; i < jointCount; ++i) {
        const auto& j = arrays.joints[static_cast<std::size_t>(i)];
        widen(ranges.shearDisp, j.shearDisp, shearDisp);
        widen(ranges.normalDisp, j.normalDisp, normalDisp);
        widen(ranges.aperture, j.aperture, aperture);
    }
    const int conductivityCount =
        std::min<int>(arrays.conductivityCount(), static_cast<int>(arrays.conductivity.size()));
    bool cx = false, cy = false, cr = false, cs = false;
    for (int i = 0; i < conductivityCount; ++i) {
        const auto& c = arrays.conductivity[static_cast<std::size_t>(i)];
        widen(ranges.cx, c.cx, cx);
        widen(ranges.cy, c.cy, cy);
        widen(ranges.cr, c.cr, cr);
        widen(ranges.cs, c.cs, cs);
    }
    return ranges;
}

PlotRotation makePlotRotation(float degrees, float originX, float originY)
{
    PlotRotation rotation;
    rotation.degrees = degrees;
    rotation.radians = static_cast<float>(degrees * std::numbers::pi / 180.0);
    rotation.sine = std::sin(rotation.radians);
    rotation.cosine = std::cos(rotation.radians);
    rotation.originX = originX;
    rotation.originY = originY;
    return rotation;
}

WorldPoint rotatePoint(const PlotRotation& rotation, WorldPoint point)
{
    // Without a rotation the point is returned bit for bit, free of the rounding that the sums
    // below bring in.
    if (rotation.degrees == 0)
        return point;
    // The offsets are taken in double to save digits when the coordinates are large. A positive
    // angle turns counter-clockwise with y up: 90 degrees about the origin takes (1, 0) to (0, 1),
    // within rounding.
    const double dx = static_cast<double>(point.x) - rotation.originX;
    const double dy = static_cast<double>(point.y) - rotation.originY;
    return {static_cast<float>(rotation.originX + dx * rotation.cosine - dy * rotation.sine),
            static_cast<float>(rotation.originY + dx * rotation.sine + dy * rotation.cosine)};
}

Point plotToScreen(const DATAPARAS& paras, const Rect& plot, double x, double y)
{
    const double xRange = static_cast<double>(paras.XMax) - paras.XMin;
    // YMin minus YMax is negative for an ordinary view, which flips the axis: with y from 0 to 10
    // and a plot from 50 to 250, fy is -20, so y = 10 lands at 50 and y = 0 at 250.
    const double yRange = static_cast<double>(paras.YMin) - paras.YMax;
    // An empty range gives the factor 0, which puts every finite point on the plot's left or top
    // edge instead of dividing by zero.
    const double fx = xRange == 0 ? 0.0 : (plot.right - plot.left) / xRange;
    const double fy = yRange == 0 ? 0.0 : (plot.bottom - plot.top) / yRange;
    // Pixels far outside any device are held at +-2^26: a line there still points the right way, and the
    // painters' offsets (radii, arrow heads, labels) cannot overflow an int.
    static constexpr double kFar = double(1 << 26);
    const auto pixel = [](double v) { return truncateToInt(std::isnan(v) ? 0.0 : std::clamp(v, -kFar, kFar)); };
    return {pixel(plot.left + (x - paras.XMin) * fx + 0.5), pixel(plot.top + (y - paras.YMax) * fy + 0.5)};
}

WorldPoint screenToPlot(const DATAPARAS& paras, const Rect& plot, int px, int py)
{
    const int w = plot.right - plot.left;
    const int h = plot.bottom - plot.top;
    // This is the inverse scale of plotToScreen, without its half pixel. A plot of no width or
    // height gives XMin or YMax for any pixel.
    const double fx = w == 0 ? 0.0 : (static_cast<double>(paras.XMax) - paras.XMin) / w;
    const double fy = h == 0 ? 0.0 : (static_cast<double>(paras.YMin) - paras.YMax) / h;
    return {static_cast<float>(paras.XMin + (px - plot.left) * fx), static_cast<float>(paras.YMax + (py - plot.top) * fy)};
}

PlotFrame::PlotFrame() : m_paras(displayWindowPlotParas()) {}

void PlotFrame::rotate(float& x, float& y) const
{
    // Both coordinates are computed from the unrotated pair before either is overwritten.
    const WorldPoint rotated = rotatePoint(m_rotation, {x, y});
    x = rotated.x;
    y = rotated.y;
}

bool PlotFrame::inView(float x, float y) const
{
    // The view is widened by one spacing on each side: 0 ... 10 with a spacing of 2 accepts -2 ...
    // 12. A NaN coordinate fails the comparisons and is out of view.
    return m_paras.XMin - m_paras.SpacingX <= x && x <= m_paras.XMax + m_paras.SpacingX &&
           m_paras.YMin - m_paras.SpacingY <= y && y <= m_paras.YMax + m_paras.SpacingY;
}

Point PlotFrame::toScreen(float x, float y) const { return plotToScreen(m_paras, m_plotRect, x, y); }

void PlotFrame::toWorld(int px, int py, float& x, float& y) const
{
    const WorldPoint world = screenToPlot(m_paras, m_plotRect, px, py);
    x = world.x;
    y = world.y;
}

void PlotFrame::setRotation(float degrees, float originX, float originY)
{
    // This does not recompute the stored box of the rotated model; fullExtentFromResults builds
    // that with the rotation in force when it runs.
    m_rotation = makePlotRotation(degrees, originX, originY);
}

void PlotFrame::recomputeDataRanges(const records::ResultArrays& arrays, bool copyToModelWindow)
{
    m_dataRanges = dataRangesOf(arrays);
    // Without the copy the model window keeps its earlier ranges, so it can differ from those of
    // the latest results.
    if (copyToModelWindow)
        m_modelWindow = m_dataRanges;
}

DataRanges PlotFrame::modelWindowOrResults() const
{
    DataRanges r = m_modelWindow;
    // A range still equal to a default ValueRange counts as not taken. Each quantity is decided
    // alone, so the result may mix kept and latest ranges, and the members themselves stay
    // unchanged.
    const auto fill = [](ValueRange& kept, const ValueRange& latest) {
        if (kept == ValueRange{})
            kept = latest;
    };
    fill(r.x, m_dataRanges.x);
    fill(r.y, m_dataRanges.y);
    fill(r.sigma1, m_dataRanges.sigma1);
    fill(r.sigma2, m_dataRanges.sigma2);
    fill(r.tauMax, m_dataRanges.tauMax);
    fill(r.disp, m_dataRanges.disp);
    fill(r.shearDisp, m_dataRanges.shearDisp);
    fill(r.normalDisp, m_dataRanges.normalDisp);
    fill(r.aperture, m_dataRanges.aperture);
    fill(r.cx, m_dataRanges.cx);
    fill(r.cy, m_dataRanges.cy);
    fill(r.cr, m_dataRanges.cr);
    fill(r.cs, m_dataRanges.cs);
    return r;
}

void PlotFrame::fullExtentFromResults(const KELVOR2DRUNHEADER& header)
{
    m_paras.FullXMin = header.WindowXMin;
    m_paras.FullXMax = header.WindowXMax;
    m_paras.FullYMin = header.WindowYMin;
    m_paras.FullYMax = header.WindowYMax;

    // Before the model window is taken its corners would all be the origin: the model frame (and with it
    // the field's clip) would shrink to a point.
    const DataRanges window = modelWindowOrResults();
    ValueRange x = window.x;
    ValueRange y = window.y;
    // A window that is not finite cannot be drawn or numbered: the results' own extent stands in for it
    // (the model window), widened to one metre where it is a point, and the unit square when that is not
    // finite either.
    if (!finiteRange(x.min, x.max))
        x = {0, 1};
    if (!finiteRange(y.min, y.max))
        y = {0, 1};
    if (!finiteRange(m_paras.FullXMin, m_paras.FullXMax)) {
        m_paras.FullXMin = x.min;
        m_paras.FullXMax = x.max > x.min ? x.max : x.min + 1;
    }
    if (!finiteRange(m_paras.FullYMin, m_paras.FullYMax)) {
        m_paras.FullYMin = y.min;
        m_paras.FullYMax = y.max > y.min ? y.max : y.min + 1;
    }
    m_modelCorners = {WorldPoint{x.min, y.min}, WorldPoint{x.max, y.min}, WorldPoint{x.max, y.max},
                      WorldPoint{x.min, y.max}};
    // All four corners are needed, since after a turn any of them can be the outermost. A unit
    // square turned 45 degrees about the origin spans about -0.71 ... 0.71 in x and 0 ... 1.41 in
    // y.
    for (std::size_t i = 0; i < m_modelCorners.size(); ++i) {
        const WorldPoint p = rotatePoint(m_rotation, m_modelCorners[i]);
        // The first corner starts the box, so nothing of an earlier box survives.
        if (i == 0) {
            m_rotatedBox = {p.x, p.x, p.y, p.y};
            continue;
        }
        m_rotatedBox.minX = std::min(m_rotatedBox.minX, p.x);
        m_rotatedBox.maxX = std::max(m_rotatedBox.maxX, p.x);
        m_rotatedBox.minY = std::min(m_rotatedBox.minY, p.y);
        m_rotatedBox.maxY = std::max(m_rotatedBox.maxY, p.y);
    }
    // A reversed extent (min above max) stays reversed while it grows.
    const auto grow = [](float& lo, float& hi, float boxMin, float boxMax) {
        // With lo = 10, hi = 0 and a box of -2 ... 12, this gives lo = 12 and hi = -2: still
        // reversed, and now holding the box.
        if (lo >= hi) {
            lo = std::max(lo, boxMax);
            hi = std::min(hi, boxMin);
        } else {
            lo = std::min(lo, boxMin);
            hi = std::max(hi, boxMax);
        }
    };
    grow(m_paras.FullXMin, m_paras.FullXMax, m_rotatedBox.minX, m_rotatedBox.maxX);
    grow(m_paras.FullYMin, m_paras.FullYMax, m_rotatedBox.minY, m_rotatedBox.maxY);
    resetViewToFull(m_paras);
    // New results may be painted before the next layout (a movie's first frames of a pass).
    prepareView();
}

void PlotFrame::updateFromResults(const records::ResultArrays& arrays, bool copyToModelWindow)
{
    // The ranges must come first, because the extent below is derived from them.
    recomputeDataRanges(arrays, copyToModelWindow);
    fullExtentFromResults(arrays.header);
}

bool PlotFrame::layout(device::DeviceContext* dc, int clientWidth, int clientHeight, ScrollBarSpace scrollBars)
{
    m_paras.ClientWidth = clientWidth;
    m_paras.ClientHeight = clientHeight;
    prepareView();
    // Without a device the client size and the view are already updated, but m_plotRect keeps its
    // earlier value; false tells the caller so.
    if (!dc)
        return false;
    // The margins are measured with the device first, and the aspect ratio is then fitted inside
    // the rectangle they leave.
    const Rect margins = marginPlotRect(*dc, m_paras, Rect{0, 0, clientWidth, clientHeight});
    m_plotRect = fitAspectRatio(margins, m_paras, clientWidth, clientHeight, scrollBars);
    return true;
}

void PlotFrame::copyViewToAxes()
{
    // The axis limits are copies, so a later change of the view reaches them only through another
    // copy.
    m_paras.AxisXMin = m_paras.XMin;
    m_paras.AxisXMax = m_paras.XMax;
    m_paras.AxisYMin = m_paras.YMin;
    m_paras.AxisYMax = m_paras.YMax;
}

} // namespace k2d::plot
