// SPDX-License-Identifier: GPL-3.0-or-later
// The plot frame as numbers: transform and inverse, margins and aspect fitting, zoom factor, grid
// snapping, data ranges, the full extent under rotation, and the axis settings of the record.
#include "plot/PlotFrame.h"
#include "plot/PlotLayout.h"
#include "device/RecordingDC.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cmath>

using namespace k2d::plot;
using k2d::device::Point;
using k2d::device::Rect;
using k2d::device::RecordingDC;

namespace {

// Sets the full extent and the current view alike, so the zoom factor starts at 1; a test that
// needs a zoomed view changes XMin to YMax afterwards. All other settings are the display window's
// defaults.
DATAPARAS viewOf(float xMin, float xMax, float yMin, float yMax)
{
    DATAPARAS paras = displayWindowPlotParas();
    paras.FullXMin = paras.XMin = xMin;
    paras.FullXMax = paras.XMax = xMax;
    paras.FullYMin = paras.YMin = yMin;
    paras.FullYMax = paras.YMax = yMax;
    return paras;
}

} // namespace

TEST(PlotTransform, MapsWorldToPixelsWithYUpAndTruncatesTowardZero)
{
    // View -1 ... 4 x -2 ... 3 on a 500 x 500 plot: 100 pixels per metre.
    const DATAPARAS paras = displayWindowPlotParas();
    // Each side has 500 pixels for 5 metres. For x = 1.504 the sum is 100 + 250.4 + 0.5 = 350.9,
    // cut to 350; for x = 1.506 it is 351.1, cut to 351.
    const Rect plot{100, 50, 600, 550};
    struct Case {
        double x, y;
        Point expected;
    } const cases[] = {
        {-1, 3, {100, 50}},    // top-left corner of the view
        {4, -2, {600, 550}},   // bottom-right
        {1.5, 0.5, {350, 300}},
        {1.504, 0.496, {350, 300}}, // +0.5 then truncation rounds to the nearest pixel
        {1.506, 0.494, {351, 301}},
        {-3, 3, {-99, 50}},    // left of the plot: truncation toward zero, not floor
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plotToScreen(paras, plot, c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

TEST(PlotTransform, InverseUndoesTheTransformAndZeroRangesMapToTheEdge)
{
    PlotFrame frame;
    frame.setPlotRect(Rect{100, 50, 600, 550});
    // Goes from pixel to world and back in steps of half a metre. The 0.5 added in the forward
    // transform absorbs float rounding in the inverse; plain truncation could land one pixel
    // lower.
    for (int px = 100; px <= 600; px += 50) {
        for (int py = 50; py <= 550; py += 50) {
            float x = 0;
            float y = 0;
            frame.toWorld(px, py, x, y);
            EXPECT_EQ(frame.toScreen(x, y), (Point{px, py}));
        }
    }
    float x = 0;
    float y = 0;
    frame.toWorld(350, 300, x, y);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);

    // With no range there is nothing to divide by, so a point well outside the view still maps to
    // the left and top edge of the plot.
    DATAPARAS flat = viewOf(2, 2, 1, 1);
    EXPECT_EQ(plotToScreen(flat, Rect{10, 20, 110, 220}, 7, -5), (Point{10, 20}));
    const WorldPoint back = screenToPlot(flat, Rect{10, 20, 10, 20}, 40, 40);
    EXPECT_EQ(back, (WorldPoint{2, 1}));
}

TEST(PlotFrameView, InViewWidensByTheGridSpacingAndRotationTurnsAboutTheOrigin)
{
    PlotFrame frame; // view -1 ... 4 x -2 ... 3
    EXPECT_TRUE(frame.inView(-1, -2));
    EXPECT_TRUE(frame.inView(4, 3));
    EXPECT_FALSE(frame.inView(-1.01f, 0));
    // One spacing is allowed beyond the view's edge, with the limit itself included: -1 - 0.5 =
    // -1.5 and 3 + 0.25 = 3.25 are in view. These numbers are exact in binary, so rounding cannot
    // tip the comparison.
    frame.paras().SpacingX = 0.5f;
    frame.paras().SpacingY = 0.25f;
    EXPECT_TRUE(frame.inView(-1.5f, 3.25f));
    EXPECT_FALSE(frame.inView(-1.6f, 0));
    EXPECT_FALSE(frame.inView(0, 3.3f));

    float x = 2;
    float y = 1;
    frame.setRotation(0, 5, 5);
    frame.rotate(x, y);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 1.0f);

    // rotate() changes its arguments in place, counter-clockwise with y up: (2, 1) lies (1, 0)
    // from the origin (1, 1), turns to (0, 1) and ends at (1, 2).
    frame.setRotation(90, 1, 1);
    EXPECT_NEAR(frame.rotationRadians(), M_PI / 2, 1e-6);
    frame.rotate(x, y);
    EXPECT_NEAR(x, 1.0f, 1e-5);
    EXPECT_NEAR(y, 2.0f, 1e-5);
}

TEST(PlotLayoutMargins, EightHundredBySixHundredShowingTenByFiveIsTwiceAsWideAsHigh)
{
    // Recording metrics: tick font 13 px high, 6 px wide; title font 16 px high.
    RecordingDC dc(800, 600);
    PlotFrame frame;
    frame.paras() = viewOf(0, 10, 0, 5);

    const Rect margins = marginPlotRect(dc, frame.paras(), Rect{0, 0, 800, 600});
    // left 2 x 5.5 x 6 = 66; right 801 - 66; top (13 + 6) x 2 + 16; bottom 601 - 2 x 1.5 x 13.
    EXPECT_EQ(margins, (Rect{66, 54, 735, 562}));

    // layout() takes the margins above and then fits the view's 2:1 shape: 669 pixels of width ask
    // for 334.5 of height, less than the 508 available. Centred on y = 300, that is 132.75 to
    // 467.25, stored as 133 and 467.
    ASSERT_TRUE(frame.layout(&dc, 800, 600));
    const Rect plot = frame.plotRect();
    EXPECT_EQ(plot, (Rect{66, 133, 735, 467}));
    EXPECT_NEAR(plot.width(), 2 * plot.height(), 1);
    EXPECT_EQ(plot.top, 600 - plot.bottom); // centred vertically in the client area
    EXPECT_EQ(frame.paras().ClientWidth, 800);
    EXPECT_EQ(frame.paras().ClientHeight, 600);
    EXPECT_FLOAT_EQ(frame.zoomFactor(), 1.0f);
}

TEST(PlotLayoutMargins, HiddenAxesNarrowTheMarginsAndTinyClientsStayInside)
{
    DATAPARAS paras = displayWindowPlotParas();
    paras.ShowLeftAxis = paras.ShowRightAxis = paras.ShowTopAxis = paras.ShowBottomAxis = 0;
    const k2d::device::TextMetrics tick{13, 10, 3, 6};
    const k2d::device::TextMetrics title{16, 12, 4, 8};
    // Hiding an axis cuts the multiplier of its margin from 2 to 1: left 5.5 x 6 = 33, right 801 -
    // 33, top 13 + 6 + 16 = 35, bottom 601 - 19.5 = 581.5, cut to 581. The title height stays in
    // the top margin.
    EXPECT_EQ(marginPlotRect(tick, title, paras, Rect{0, 0, 800, 600}), (Rect{33, 35, 768, 581}));

    // A client too small for the margins: the edges step past each other, then are clamped.
    const Rect tiny = marginPlotRect(tick, title, displayWindowPlotParas(), Rect{0, 0, 40, 30});
    // On 40 pixels the left margin of 66 passes the right edge at 41 - 66 = -25. Only order and
    // bounds are checked; the upper bounds are the client size plus one, because the right and
    // bottom margins count from there, like 801 above.
    EXPECT_GE(tiny.left, 0);
    EXPECT_LE(tiny.right, 41);
    EXPECT_LE(tiny.left, tiny.right);
    EXPECT_GE(tiny.top, 0);
    EXPECT_LE(tiny.bottom, 31);
    EXPECT_LE(tiny.top, tiny.bottom);
}

TEST(PlotLayoutFit, CentresTheShortenedSideInTheWholeClient)
{
    // The tall view needs 508 x 5 / 10 = 254 pixels, 127 on each side of the client's centre 400.
    // The third case shows that the client is the reference and not the plot: 200 pixels around
    // 200, although the plot's middle is 150. With scroll bars, 508 - 17 = 491 is the side of the
    // square.
    struct Case {
        const char* name;
        Rect plot;
        DATAPARAS view;
        ScrollBarSpace bars;
        int clientWidth, clientHeight;
        Rect expected;
    } const cases[] = {
        {"wide view, too wide for the plot: height shrinks", {66, 54, 735, 562}, viewOf(0, 10, 0, 5), {}, 800, 600,
         {66, 133, 735, 467}},
        {"tall view: width shrinks", {66, 54, 735, 562}, viewOf(0, 5, 0, 10), {}, 800, 600, {273, 54, 527, 562}},
        {"wide view that fits: width shrinks", {0, 0, 300, 100}, viewOf(0, 2, 0, 1), {}, 400, 100, {100, 0, 300, 100}},
        {"scroll bars come off first", {66, 54, 735, 562}, viewOf(0, 5, 0, 5), {17, 17}, 800, 600, {154, 54, 645, 545}},
        {"zero range counts as square", {0, 0, 200, 100}, viewOf(0, 0, 0, 5), {}, 200, 100, {50, 0, 150, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitAspectRatio(c.plot, c.view, c.clientWidth, c.clientHeight, c.bars), c.expected) << c.name;
}

TEST(PlotLayoutFit, LayoutWithoutDeviceContextOnlyStoresTheClientSize)
{
    PlotFrame frame;
    frame.setPlotRect(Rect{1, 2, 3, 4});
    // The margins need font metrics from a device, so a null one returns false and keeps the old
    // rectangle.
    EXPECT_FALSE(frame.layout(nullptr, 640, 480));
    EXPECT_EQ(frame.plotRect(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(frame.paras().ClientWidth, 640);
}

TEST(PlotZoomFactor, LargerOfTheTwoRatiosAndOneWhenUndefined)
{
    struct Case {
        DATAPARAS paras;
        float expected;
    } cases[] = {{viewOf(0, 10, 0, 5), 1}, {viewOf(0, 10, 0, 5), 2}, {viewOf(0, 10, 0, 5), 1}, {viewOf(0, 0, 0, 0), 1}};
    // Full width 10 over view width 5 is 2, full height over view height is 1, and the larger
    // wins.
    cases[1].paras.XMax = 5;                       // half the width
    cases[2].paras.XMax = cases[2].paras.XMin = 3; // zero view width, full height
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(zoomFactorOf(c.paras), c.expected);
}

TEST(PlotSnapToGrid, ViewStartsAndEndsOnNodesWithinTheGrid)
{
    DATAPARAS paras = viewOf(0, 10, -2, 3);
    paras.NodesX = 21;
    paras.NodesY = 6;
    paras.SpacingX = 0.5f;
    paras.SpacingY = 0; // not gridded yet: becomes 1
    paras.XMin = 1.3f;
    paras.XMax = 7.8f;
    paras.YMin = -1.6f;
    paras.YMax = 10; // beyond the last node
    // Nodes count from 1 at the full extent's minimum. XMin 1.3 is 2.6 spacings in, rounds to 3
    // and so becomes node 4 at 1.5; XMax 7.8 is 15.6 spacings, node 17 at 8. YMin -1.6 goes back
    // to node 1, and YMax 10 is held at the last node, 6, where y = -2 + 5 = 3.
    snapViewToGrid(paras);
    EXPECT_EQ(paras.SpacingY, 1.0f);
    EXPECT_EQ(paras.FirstNodeX, 4);
    EXPECT_EQ(paras.LastNodeX, 17);
    EXPECT_EQ(paras.FirstNodeY, 1);
    EXPECT_EQ(paras.LastNodeY, 6);
    EXPECT_FLOAT_EQ(paras.XMin, 1.5f);
    EXPECT_FLOAT_EQ(paras.XMax, 8.0f);
    EXPECT_FLOAT_EQ(paras.YMin, -2.0f);
    EXPECT_FLOAT_EQ(paras.YMax, 3.0f);

    // Snapping twice changes nothing: the view already lies on nodes.
    const DATAPARAS once = paras;
    snapViewToGrid(paras);
    EXPECT_EQ(paras.XMin, once.XMin);
    EXPECT_EQ(paras.XMax, once.XMax);
    EXPECT_EQ(paras.FirstNodeY, once.FirstNodeY);
}

namespace {

k2d::records::ResultArrays smallArrays()
{
    k2d::records::ResultArrays arrays(k2d::records::ResultCapacities{16, 4, 4});
    // Room for 16 stress records although only four are counted, which lets a test put values past
    // the counts.
    arrays.header.WindowXMin = 0;
    arrays.header.WindowYMin = 0;
    arrays.header.WindowXMax = 10;
    arrays.header.WindowYMax = 5;
    const float corners[][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    for (int i = 0; i < 4; ++i) {
        auto& s = arrays.stress[static_cast<std::size_t>(i)];
        s.x = corners[i][0];
        s.y = corners[i][1];
        s.sigma1 = 1.0f + i;
        s.sigma2 = -2.0f * i;
        s.tauMax = i == 2 ? -7.0f : 1.0f;
        s.disp = i == 3 ? -0.5f : 0.1f;
    }
    // The valid stress records are the sum of both counts, 3 + 1 = 4; reading only the first would
    // lose the corner (0, 5) and its disp of -0.5.
    arrays.header.StressCount1 = 3;
    arrays.header.StressCount2 = 1;
    return arrays;
}

} // namespace

TEST(PlotDataRanges, MinimaAndMaximaOfTheValidRecordsWithAbsoluteShearAndDisplacement)
{
    auto arrays = smallArrays();
    arrays.stress[4].x = 99; // beyond the counts: ignored
    arrays.joints[0] = {0, 0, -0.3f, 0, 0.2f, 0, 0.01f, 0};
    arrays.joints[1] = {0, 0, 0.4f, 0, -0.1f, 0, 0.03f, 0};
    arrays.header.JointCount = 2;
    arrays.conductivity[0] = {0, 0, 1, 2, 3, 4};
    arrays.header.ConductivityCount = 1;

    const DataRanges ranges = dataRangesOf(arrays);
    EXPECT_EQ(ranges.x, (ValueRange{0, 10}));
    EXPECT_EQ(ranges.y, (ValueRange{0, 5}));
    EXPECT_EQ(ranges.sigma1, (ValueRange{1, 4}));
    EXPECT_EQ(ranges.sigma2, (ValueRange{-6, 0}));
    // Absolute values: -7 becomes the maximum 7 and -0.5 the maximum 0.5, while the joint
    // displacements below keep their signs.
    EXPECT_EQ(ranges.tauMax, (ValueRange{1, 7}));
    EXPECT_EQ(ranges.disp, (ValueRange{0.1f, 0.5f}));
    EXPECT_EQ(ranges.shearDisp, (ValueRange{-0.3f, 0.4f}));
    EXPECT_EQ(ranges.normalDisp, (ValueRange{-0.1f, 0.2f}));
    EXPECT_EQ(ranges.aperture, (ValueRange{0.01f, 0.03f}));
    EXPECT_EQ(ranges.cs, (ValueRange{4, 4}));

    PlotFrame frame;
    // The flag decides whether the ranges are also taken as the model window; with false it stays
    // at its default value.
    frame.recomputeDataRanges(arrays, false);
    EXPECT_EQ(frame.dataRanges(), ranges);
    EXPECT_EQ(frame.modelWindow(), DataRanges{});
    frame.recomputeDataRanges(arrays, true);
    EXPECT_EQ(frame.modelWindow(), ranges);
}

TEST(PlotFullExtent, RotationWidensTheFullExtentToTheTurnedModelCorners)
{
    struct Case {
        const char* name;
        float degrees;
        float windowXMin, windowXMax;
        float fullXMin, fullXMax, fullYMin, fullYMax;
    } const cases[] = {
        {"no rotation: the run's window", 0, 0, 10, 0, 10, 0, 5},
        {"90 degrees about the origin", 90, 0, 10, -5, 10, 0, 10},
        {"reversed x window stays reversed", 0, 10, 0, 10, 0, 0, 5},
        {"window narrower than the results", 0, 2, 8, 0, 10, 0, 5},
    };
    for (const Case& c : cases) {
        auto arrays = smallArrays();
        arrays.header.WindowXMin = c.windowXMin;
        arrays.header.WindowXMax = c.windowXMax;
        PlotFrame frame;
        frame.setRotation(c.degrees, 0, 0);
        frame.paras().XMin = 3; // a zoomed view is reset to the full extent
        frame.updateFromResults(arrays, true);
        const DATAPARAS& p = frame.paras();
        // The full extent joins the window with the turned corners. At 90 degrees (x, y) becomes
        // (-y, x), so the corners span -5 to 0 by 0 to 10, and together with the window 0 to 10 by
        // 0 to 5 that makes -5 to 10 by 0 to 10.
        EXPECT_NEAR(p.FullXMin, c.fullXMin, 1e-5) << c.name;
        EXPECT_NEAR(p.FullXMax, c.fullXMax, 1e-5) << c.name;
        EXPECT_NEAR(p.FullYMin, c.fullYMin, 1e-5) << c.name;
        EXPECT_NEAR(p.FullYMax, c.fullYMax, 1e-5) << c.name;
        EXPECT_EQ(p.XMin, p.FullXMin) << c.name;
        EXPECT_EQ(p.YMax, p.FullYMax) << c.name;
        // The model corners are kept unturned and come from the results: (10, 5) holds at 90
        // degrees and also for the window 2 to 8.
        EXPECT_EQ(frame.modelCorners()[2], (WorldPoint{10, 5})) << c.name;
    }
}

// A replayed movie takes its model window with frame 2: on frame 1 the model frame is the results'
// extent, not the origin (that stretched a window away from the origin to it and clipped every field
// away), and the ranges the window does not know yet come from the results.
TEST(PlotFullExtent, FirstFrameBeforeTheModelWindowUsesTheResults)
{
    auto arrays = smallArrays();
    for (auto& s : arrays.stress) {
        s.x += 20;
        s.y += 30;
    }
    arrays.header.WindowXMin = 20;
    arrays.header.WindowXMax = 30;
    arrays.header.WindowYMin = 30;
    arrays.header.WindowYMax = 35;
    PlotFrame frame;
    frame.updateFromResults(arrays, false);
    ASSERT_EQ(frame.modelWindow(), DataRanges{});
    const DATAPARAS& p = frame.paras();
    EXPECT_EQ(p.FullXMin, 20);
    EXPECT_EQ(p.FullXMax, 30);
    EXPECT_EQ(p.FullYMin, 30);
    EXPECT_EQ(p.FullYMax, 35);
    EXPECT_EQ(frame.modelCorners()[0], (WorldPoint{20, 30}));
    EXPECT_EQ(frame.modelCorners()[2], (WorldPoint{30, 35}));
    EXPECT_EQ(frame.modelWindowOrResults(), frame.dataRanges());

    // Once taken, the model window is kept; only a range it lacks is filled in.
    frame.updateFromResults(arrays, true);
    // The new sigma1 of 100 belongs to the results but must not enter the kept window, still 1 to
    // 4. No joint was counted when the window was taken, so it lacks a shearDisp range and gets
    // the present one.
    arrays.stress[0].sigma1 = 100;
    arrays.header.JointCount = 1;
    arrays.joints[0] = {0, 0, 0.5f, 0, 0.2f, 0, 0.01f, 0};
    frame.updateFromResults(arrays, false);
    EXPECT_EQ(frame.modelWindowOrResults().sigma1, (ValueRange{1, 4}));
    EXPECT_EQ(frame.modelWindowOrResults().shearDisp, (ValueRange{0.5f, 0.5f}));
}

// Values that are not finite (a damaged movie, a failed run) leave the ranges and extents finite.
TEST(PlotFullExtent, WindowsAndValuesThatAreNotFiniteFallBackToFiniteExtents)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float xmin, xmax, ymin, ymax;
        bool nanStress; // one stress record at NaN coordinates too
        float fullXMin, fullXMax, fullYMin, fullYMax;
    } const cases[] = {
        {"NaN window: the results' extent", nan, nan, 0, 5, false, 0, 10, 0, 5},
        {"infinite window", -inf, inf, -inf, inf, false, 0, 10, 0, 5},
        {"NaN record is passed over", 0, 10, 0, 5, true, 0, 10, 0, 5},
        {"nothing finite at all: the unit square", nan, 1, nan, 1, true, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto arrays = smallArrays();
        arrays.header.WindowXMin = c.xmin;
        arrays.header.WindowXMax = c.xmax;
        arrays.header.WindowYMin = c.ymin;
        arrays.header.WindowYMax = c.ymax;
        if (c.nanStress)
            arrays.stress[0].x = arrays.stress[0].y = nan;
        // Only the last row expects a full maximum of 1, so that number serves as the mark for
        // making the coordinates of all records NaN.
        if (c.fullXMax == 1) // no finite record either
            for (auto& s : arrays.stress)
                s.x = s.y = nan;
        PlotFrame frame;
        frame.updateFromResults(arrays, true);
        const DATAPARAS& p = frame.paras();
        EXPECT_EQ(p.FullXMin, c.fullXMin);
        EXPECT_EQ(p.FullXMax, c.fullXMax);
        EXPECT_EQ(p.FullYMin, c.fullYMin);
        EXPECT_EQ(p.FullYMax, c.fullYMax);
        EXPECT_TRUE(std::isfinite(frame.dataRanges().sigma1.min));
    }
}

TEST(PlotTransform, FarPointsAreHeldWhereOffsetsCannotOverflow)
{
    DATAPARAS paras = displayWindowPlotParas();
    paras.XMin = 0, paras.XMax = 1, paras.YMin = 0, paras.YMax = 1;
    const Rect plot{0, 0, 100, 100};
    const Point far = plotToScreen(paras, plot, 1e30, -1e30);
    // 2^26 is a thirty-second of the 32-bit int range, so sums of several such coordinates still
    // fit. World y of -1e30 lies far below the view, and since screen y grows downwards it ends at
    // the positive limit.
    EXPECT_EQ(far.x, 1 << 26);
    EXPECT_EQ(far.y, 1 << 26);
    // Converting NaN to int is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(plotToScreen(paras, plot, std::nan(""), 0.5).x, 0);
}

TEST(PlotParas, DisplayWindowDefaultsAndAxisSettingsFillTheTopAndRightCopies)
{
    const DATAPARAS paras = displayWindowPlotParas();
    EXPECT_EQ(paras.NodesX, 512);
    EXPECT_EQ(paras.XMin, -1.0f);
    EXPECT_EQ(paras.YMax, 3.0f);
    EXPECT_EQ(paras.GridColor, 0xBFD8D8u);
    EXPECT_EQ(k2d::device::faceNameOf(paras.TitleFont), "Arial");
    // A negative lfHeight gives the character height, not the cell height: 12 x 96 / 72 = 16 here,
    // and 10 x 96 / 72 = 13.3 for the tick font, stored as 13.
    EXPECT_EQ(paras.TitleFont.lfHeight, -16); // 12 points at 96 dpi
    EXPECT_EQ(paras.TickFont.lfHeight, -13);  // 10 points
    EXPECT_EQ(paras.Red[200], 200);
    EXPECT_EQ(DATAPARAS{}.NodesX, 0);

    k2d::testing::TempHome home;
    k2d::testing::writeFile(home.settingsFile(),
                            "[Axis Settings]\nXTics=3\nYTics=7\nXLabel=Depth (m)\nShowTopAxis=0\nGridColor=255\n");
    DATAPARAS read = displayWindowPlotParas();
    readAxisSettings(read);
    EXPECT_EQ(read.XTics, 3);
    // One value in the file fills two fields: XTics also sets TopXTics, YTics sets RightYTics and
    // XLabel sets TopXLabel. Keys the file leaves out keep their defaults, as RightYLabel and
    // XGridType show.
    EXPECT_EQ(read.TopXTics, 3);
    EXPECT_EQ(read.RightYTics, 7);
    EXPECT_EQ(read.XLabel, "Depth (m)");
    EXPECT_EQ(read.TopXLabel, "Depth (m)");
    EXPECT_EQ(read.RightYLabel, "Y Axis (m)");
    EXPECT_EQ(read.ShowTopAxis, 0);
    EXPECT_EQ(read.GridColor, 255u);
    EXPECT_EQ(read.XGridType, 5);

    read.FrameWidth = 3;
    read.ShowLeftAxis = 7; // any non-zero value is written as 1
    writeAxisSettings(read);
    // A fresh record, so nothing from read reaches it except through the file.
    DATAPARAS again = displayWindowPlotParas();
    readAxisSettings(again);
    EXPECT_EQ(again.FrameWidth, 3);
    EXPECT_EQ(again.ShowLeftAxis, 1);
    EXPECT_EQ(again.YTics, 7);
}
