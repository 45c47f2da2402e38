// SPDX-License-Identifier: GPL-3.0-or-later
// Path recording and clip composition of the device context.
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace k2d::device;

// Checks that an open path collects figures in place of drawing shapes, and that a clip is built
// as a list of steps, each with a mode and figures. A path goes through a fixed order: begin, add
// figures, end, then use it once as a clip. A recorded call keeps the clip current at that moment,
// so the tests read clips back both from the context and from recorded calls.
TEST(DcPath, DrawingInsideAPathAddsFiguresInsteadOfDrawing)
{
    RecordingDC dc;
    const std::array<Point, 3> triangle{Point{0, 0}, Point{10, 0}, Point{5, 8}};
    dc.beginPath();
    EXPECT_TRUE(dc.inPath());
    dc.moveTo(1, 1);
    dc.lineTo(5, 1);
    dc.lineTo(5, 5);
    dc.moveTo(20, 20);
    dc.lineTo(30, 30);
    dc.polygon(triangle);
    dc.lineTo(40, 40); // after another figure: a new polyline from the current position
    dc.rectangle(1, 2, 3, 4);
    dc.ellipse(5, 6, 7, 8);
    dc.textOut(0, 0, "dropped");
    EXPECT_TRUE(dc.endPath());
    EXPECT_FALSE(dc.inPath());
    EXPECT_TRUE(dc.calls().empty()) << "nothing is drawn while a path is open";

    const auto& figures = dc.pathFigures();
    // Two runs of connected lines, the polygon, the line after it, the rectangle and the ellipse
    // make six; the text adds none.
    ASSERT_EQ(figures.size(), 6u);
    EXPECT_EQ(figures[0], (Figure{FigureKind::Polyline, {}, {{1, 1}, {5, 1}, {5, 5}}}));
    EXPECT_EQ(figures[1], (Figure{FigureKind::Polyline, {}, {{20, 20}, {30, 30}}}));
    EXPECT_EQ(figures[2].kind, FigureKind::Polygon);
    // The polygon left the current position at (30, 30), the end of the last line before it.
    EXPECT_EQ(figures[3], (Figure{FigureKind::Polyline, {}, {{30, 30}, {40, 40}}}));
    EXPECT_EQ(figures[4], (Figure{FigureKind::Rectangle, {1, 2, 3, 4}, {}}));
    EXPECT_EQ(figures[5], (Figure{FigureKind::Ellipse, {5, 6, 7, 8}, {}}));

    // Pixels and fills are not path operations: they still draw.
    dc.beginPath();
    dc.setPixel(1, 1, 0);
    dc.fillRect(Rect{0, 0, 2, 2}, 0);
    dc.abortPath();
    EXPECT_EQ(dc.calls().size(), 2u);
    EXPECT_TRUE(dc.pathFigures().empty());
}

TEST(DcPath, SelectClipPathNeedsAClosedPathAndConsumesIt)
{
    RecordingDC dc;
    EXPECT_FALSE(dc.selectClipPath(RGN_AND)) << "no path";
    EXPECT_FALSE(dc.endPath());

    const std::array<Point, 4> hole{Point{10, 10}, Point{20, 10}, Point{20, 20}, Point{10, 20}};
    dc.selectClipRect(Rect{0, 0, 100, 100});
    dc.beginPath();
    dc.polygon(hole);
    // A refused call leaves the path as it was, so it can still be closed and used below.
    EXPECT_FALSE(dc.selectClipPath(RGN_DIFF)) << "the path is still open";
    dc.endPath();
    EXPECT_TRUE(dc.selectClipPath(RGN_DIFF));
    EXPECT_FALSE(dc.selectClipPath(RGN_DIFF)) << "the path was used up";

    ASSERT_TRUE(dc.clip());
    const auto& steps = dc.clip()->steps;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].mode, RGN_COPY);
    EXPECT_EQ(steps[1].mode, RGN_DIFF);
    ASSERT_EQ(steps[1].figures.size(), 1u);
    EXPECT_EQ(steps[1].figures[0].points.size(), 4u);
}

TEST(DcPath, ClipCombinationsAndSnapshots)
{
    RecordingDC dc;
    const std::array<Point, 3> triangle{Point{0, 0}, Point{10, 0}, Point{5, 8}};
    dc.selectClipEllipse(Rect{0, 0, 50, 50}, RGN_AND); // AND with no clip: the whole device, so the ellipse
    dc.selectClipPolygon(triangle, RGN_OR);
    dc.rectangle(0, 0, 5, 5);
    // Holding the pointer here lets the test see whether a later clip change edits the steps in
    // place.
    const ClipPtr recorded = dc.calls().back().state.clip;
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->steps.size(), 2u);

    dc.selectClipRect(Rect{1, 1, 2, 2}); // copy replaces everything before it
    ASSERT_EQ(dc.clip()->steps.size(), 1u);
    EXPECT_EQ(recorded->steps.size(), 2u) << "a recorded clip does not change afterwards";
    EXPECT_EQ(recorded->steps[0].figures[0].kind, FigureKind::Ellipse);
    EXPECT_EQ(recorded->steps[1].mode, RGN_OR);

    dc.selectClipRect(Rect{1, 1, 2, 2}, 99);
    EXPECT_EQ(dc.clip()->steps.size(), 1u) << "an unknown mode is ignored";

    dc.removeClip();
    EXPECT_FALSE(dc.clip());
    // The clip is taken per call, so a new shape is needed to see it gone.
    dc.ellipse(0, 0, 5, 5);
    EXPECT_FALSE(dc.calls().back().state.clip);
}
