// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom and pan view arithmetic of the display window as tables.
#include "display/ZoomRules.h"

#include <gtest/gtest.h>

using namespace k2d;
using display::CursorKind;
using display::ZoomRect;

namespace {

// The tests drive the view arithmetic with a full data range fixed at 0 to 100 in x and 0 to 50 in
// y, and vary the visible part inside it. Scroll bars, scrolling and zooming take that view
// together with a pixel range or plot rectangle and are checked against hand-computed results.
// World y grows upward while pixel y grows downward, so the vertical cases run against the
// horizontal ones. Pan steps and the cursor choice need no view object and are checked from plain
// inputs.
plot::DATAPARAS parasWithView(float x0, float x1, float y0, float y1)
{
    plot::DATAPARAS p;
    p.FullXMin = 0;
    p.FullXMax = 100;
    p.FullYMin = 0;
    p.FullYMax = 50;
    p.XMin = x0;
    p.XMax = x1;
    p.YMin = y0;
    p.YMax = y1;
    return p;
}

} // namespace

TEST(ZoomRules, ScrollNeededOnlyWhenZoomedAndNarrower)
{
    // Both conditions must hold: at depth 0 no bar is needed even though 10 to 60 is narrower than
    // the full range, and at depth 1 a view equal to the full range needs none either.
    struct Case {
        float x0, x1, y0, y1;
        int depth;
        bool h, v;
    } cases[] = {
        {0, 100, 0, 50, 1, false, false},  {10, 60, 0, 50, 1, true, false}, {0, 100, 5, 30, 1, false, true},
        {10, 60, 5, 30, 0, false, false},  {10, 60, 5, 30, 2, true, true},
    };
    for (const Case& c : cases) {
        const plot::DATAPARAS p = parasWithView(c.x0, c.x1, c.y0, c.y1);
        EXPECT_EQ(display::horizontalScrollNeeded(p, c.depth), c.h) << c.x0 << " " << c.depth;
        EXPECT_EQ(display::verticalScrollNeeded(p, c.depth), c.v) << c.y0 << " " << c.depth;
    }
    // The view is 0.5 wide, which is narrower than the substituted range of 1, so the bar is
    // needed.
    plot::DATAPARAS zero = parasWithView(0, 0.5f, 0, 50);
    zero.FullXMax = 0; // a zero full range counts as 1
    EXPECT_TRUE(display::horizontalScrollNeeded(zero, 1));
}

TEST(ZoomRules, PlacingTheBars)
{
    const plot::DATAPARAS p = parasWithView(25, 75, 10, 35);
    // The rectangle is given as left, top, right, bottom, so the plot is 400 pixels wide and 200
    // high.
    const device::Rect plotRect{40, 20, 440, 220};
    const display::ScrollBarPlacement h = display::placeHorizontalBar(p, 1, plotRect, 300, 16, 8);
    EXPECT_TRUE(h.visible);
    // The bar spans the plot's width and lies against the given bottom edge: 300 less the
    // thickness of 16 gives a top of 284.
    EXPECT_EQ(h.rect, (device::Rect{40, 284, 440, 300}));
    EXPECT_EQ(h.maximum, 400);
    EXPECT_EQ(h.position, 100); // 25 of 100 over 400 pixels
    // The thumb covers the visible share of the track: 50 of 100 over 400 pixels is 200, and the
    // large change here is half of that.
    EXPECT_EQ(h.pageSize, 200);
    EXPECT_EQ(h.largeChange, 100);
    const display::ScrollBarPlacement v = display::placeVerticalBar(p, 1, plotRect, 500, 16, 8);
    EXPECT_EQ(v.rect, (device::Rect{484, 20, 500, 220}));
    EXPECT_EQ(v.position, 60); // 15 below the top of 50 over 200 pixels
    EXPECT_FALSE(display::placeHorizontalBar(p, 0, plotRect, 300, 16, 8).visible);
    // The thumb never gets smaller than the system's.
    EXPECT_EQ(display::placeHorizontalBar(parasWithView(0, 0.1f, 0, 50), 1, plotRect, 300, 16, 8).pageSize, 8);
}

TEST(ZoomRules, ScrollingKeepsTheViewSizeAndStopsAtTheFarEdge)
{
    struct Case {
        int position;
        // Position 300 of 400 would start the view at 75 and end it at 125, past the data, so the
        // view is moved back to 50 to 100 with its width of 50 kept.
        float xMin, xMax;
    } cases[] = {{0, 0, 50}, {100, 25, 75}, {400, 50, 100}, {300, 50, 100}};
    for (const Case& c : cases) {
        plot::DATAPARAS p = parasWithView(25, 75, 10, 35);
        display::scrollHorizontally(p, c.position, 0, 400);
        EXPECT_FLOAT_EQ(p.XMin, c.xMin) << c.position;
        EXPECT_FLOAT_EQ(p.XMax, c.xMax) << c.position;
    }
    plot::DATAPARAS p = parasWithView(25, 75, 10, 35);
    // The scroll position counts down from the top of the data. Position 200 would put YMax at 0
    // and YMin at -25, so the view stops at 0 to 25.
    display::scrollVertically(p, 200, 0, 200); // the bottom: YMin on FullYMin
    EXPECT_FLOAT_EQ(p.YMin, 0);
    EXPECT_FLOAT_EQ(p.YMax, 25);
    display::scrollVertically(p, 0, 0, 200);
    EXPECT_FLOAT_EQ(p.YMax, 50);
    EXPECT_FLOAT_EQ(p.YMin, 25);
}

TEST(ZoomRules, EitherDragDirectionGivesTheSameView)
{
    const plot::DATAPARAS start = parasWithView(0, 100, 0, 50);
    const device::Rect r{0, 0, 400, 200};
    // Each call works on a fresh copy of the start view. The press at a sets both corners of the
    // rectangle to one point, and the release at b supplies the opposite corner.
    const auto zoom = [&](device::Point a, device::Point b) {
        plot::DATAPARAS p = start;
        const plot::WorldPoint w = display::zoomCorner(p, r, a.x, a.y);
        ZoomRect top{w.x, w.y, w.x, w.y};
        display::finishZoom(p, top, display::zoomCorner(p, r, b.x, b.y), a, b);
        return std::array<float, 4>{p.XMin, p.XMax, p.YMin, p.YMax};
    };
    // Pixels 100 and 200 of 400 map to x 25 and 50. Pixel rows 20 and 100 of 200 lie 5 and 25
    // below the top of 50, giving y 45 and 25.
    const std::array<float, 4> expected{25, 50, 25, 45};
    EXPECT_EQ(zoom({100, 20}, {200, 100}), expected);
    EXPECT_EQ(zoom({200, 100}, {100, 20}), expected);
    EXPECT_EQ(zoom({100, 100}, {200, 20}), expected);
    EXPECT_EQ(zoom({200, 20}, {100, 100}), expected);
    // Outside the plot rectangle the corner is cut at the view on that side.
    EXPECT_EQ(zoom({-30, -5}, {200, 100}), (std::array<float, 4>{0, 50, 25, 50}));
    EXPECT_EQ(zoom({100, 20}, {900, 700}), (std::array<float, 4>{25, 100, 0, 45}));
}

TEST(ZoomRules, PanStepIsAtLeastOnePositionTowardTheMouse)
{
    // The step is pixels times view over full: 30 * 50 / 100 is 15. One pixel at 10 / 100 gives
    // 0.1, which is raised to a whole step of 1 with its sign kept. A full range of 0 counts as 1,
    // so 5 * 10 gives 50.
    struct Case {
        int pixels;
        double view, full;
        int step;
    } cases[] = {{1, 10, 100, 1}, {-1, 10, 100, -1}, {30, 50, 100, 15}, {-30, 50, 100, -15}, {5, 10, 0, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(display::panStep(c.pixels, c.view, c.full), c.step) << c.pixels;
}

TEST(ZoomRules, CursorChoiceInOrder)
{
    using In = display::CursorInputs;
    // Rows set several flags at once so that the result shows which one wins. The third flag must
    // be set to get past the default cursor, and the sixth gives the closed hand only together
    // with the seventh.
    struct Case {
        In in;
        CursorKind cursor;
    } cases[] = {
        {{true, true, true, true, true, true, true}, CursorKind::SizeAll},
        {{false, true, true, true, true, true, true}, CursorKind::AppStart},
        {{false, false, false, true, true, true, true}, CursorKind::Default},
        {{false, false, true, true, true, true, true}, CursorKind::None},
        {{false, false, true, false, true, true, true}, CursorKind::Cross},
        {{false, false, true, false, false, true, true}, CursorKind::HandClose},
        {{false, false, true, false, false, true, false}, CursorKind::Default},
        {{false, false, true, false, false, false, false}, CursorKind::Default},
        {{false, false, true, false, false, false, true}, CursorKind::HandStretch},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(display::chooseCursor(cases[i].in), cases[i].cursor) << i;
}
