// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignFixture.h"

#include <gtest/gtest.h>

using namespace k2d;
using namespace k2d::designer;
using k2d::testing::arcAt;
using k2d::testing::DesignBench;
using k2d::testing::lineAt;
using device::Point;
using device::Rect;

TEST(DesignInteraction, ArcToolClickMakesA120PixelBoxAndClearsTheTool)
{
    DesignBench b;
    b.model.addObject(lineAt({400, 400}, {450, 450}));
    // Both the object's own flag and the index held by the rules are set, so the new object has an
    // earlier selection to displace.
    b.model.Objects[0].Selected = 1;
    b.rules.select(0);
    b.rules.chooseTool(DesignTool::ArcHole);
    EXPECT_EQ(b.rules.tool(), DesignTool::ArcHole);
    b.click({200, 200});
    ASSERT_EQ(b.model.Objects.size(), 2u);
    EXPECT_EQ(b.shape(1).box(), (Rect{200, 200, 320, 320}));
    EXPECT_EQ(b.model.Objects[1].Selected, 1);
    EXPECT_EQ(b.model.Objects[0].Selected, 0); // the earlier selection lets go
    EXPECT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(1));
    // A tool serves for one object. The rules drop it and also tell the host, whose last recorded
    // tool must agree.
    EXPECT_EQ(b.rules.tool(), DesignTool::None);
    EXPECT_EQ(b.host.tools.back(), DesignTool::None);
    EXPECT_EQ(b.host.colourButton.back(), true);
}

TEST(DesignInteraction, ToolDragsShowARubberBandAndLineClicksCreateNothing)
{
    DesignBench b;
    b.rules.chooseTool(DesignTool::ArcDisc);
    b.rules.leftPress({200, 200}, false);
    b.rules.mouseMove({300, 220});
    // This stops the test if the band is missing, because the next line dereferences the optional.
    ASSERT_TRUE(b.rules.rubberBand().has_value());
    // The first field is true for an arc tool and false for a line tool. The band holds the raw
    // press and pointer positions, not the squared box that the release will create.
    EXPECT_EQ(*b.rules.rubberBand(), (RubberBand{true, {200, 200}, {300, 220}}));
    b.rules.leftRelease({300, 220});
    EXPECT_FALSE(b.rules.rubberBand().has_value());
    ASSERT_EQ(b.model.Objects.size(), 1u);
    // The drag is 100 by 20 pixels, and the shorter side gives the radius.
    EXPECT_EQ(b.shape(0).radius, 20);

    b.rules.chooseTool(DesignTool::Fracture);
    b.rules.leftPress({200, 300}, false);
    b.rules.mouseMove({202, 302});
    EXPECT_EQ(*b.rules.rubberBand(), (RubberBand{false, {200, 300}, {202, 302}}));
    // Three pixels on each axis still count as a click. The tool is used up all the same, although
    // no object came of it.
    b.rules.leftRelease({203, 303});
    EXPECT_EQ(b.model.Objects.size(), 1u);
    EXPECT_EQ(b.rules.tool(), DesignTool::None);
    EXPECT_FALSE(b.rules.rubberBand().has_value());

    // A Shift press does nothing, so its release creates nothing either.
    b.rules.chooseTool(DesignTool::Edge);
    b.rules.leftPress({200, 300}, true);
    b.rules.leftRelease({300, 300});
    EXPECT_EQ(b.model.Objects.size(), 1u);
}

TEST(DesignInteraction, ReleaseFourPixelsAwayLeavesAnObjectFiveMovesIt)
{
    DesignBench b;
    b.model.addObject(lineAt({200, 300}, {400, 300}));
    const model::ModelInfo before = b.model.Objects[0];

    // The diagonal of 4 and 4 is about 5.7 pixels long, yet the line stays put, while 5 pixels
    // along x alone move it below. The limit therefore applies to each axis, not to the straight
    // distance.
    b.drag({300, 300}, {304, 304});
    EXPECT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(0));
    EXPECT_EQ(b.model.Objects[0].X1, before.X1);
    EXPECT_EQ(b.model.Objects[0].Y1, before.Y1);
    EXPECT_EQ(b.model.Objects[0].X2, before.X2);
    EXPECT_FALSE(b.rules.Active());

    b.drag({300, 300}, {305, 300});
    EXPECT_EQ(b.shape(0).start, (Point{205, 300}));
    EXPECT_EQ(b.shape(0).end, (Point{405, 300}));
    // The plot has 50 pixels to the metre with x = 0 at pixel 300, so pixel 205 gives (205 - 300)
    // / 50 = -1.9.
    EXPECT_FLOAT_EQ(b.model.Objects[0].X1, -1.9f);
    EXPECT_FLOAT_EQ(b.model.Objects[0].Y1, 0);

    // The object follows the pointer while dragging, not only at the release.
    b.rules.mouseMove({300, 300});
    // Press, move and release are sent separately so that the shape can be read before the button
    // goes up.
    b.rules.leftPress({300, 300}, false);
    b.rules.mouseMove({300, 340});
    EXPECT_EQ(b.shape(0).start, (Point{205, 340}));
    b.rules.leftRelease({300, 340});
    // The release must not add the shift again: the line stays at 340 and does not go on to 380.
    EXPECT_EQ(b.shape(0).start, (Point{205, 340}));
}

TEST(DesignInteraction, OverlappingObjectsSelectTheEarlierAndAMissClearsTheSelection)
{
    DesignBench b;
    b.model.addObject(arcAt(200, 200, 120, 0, 0));
    b.model.addObject(arcAt(220, 220, 120, 0, 0));
    // The circles have radius 60 and centres (260, 260) and (280, 280). The click is at the centre
    // of the second and about 28 pixels from that of the first, so both are hit and list order
    // decides.
    b.click({280, 280});
    EXPECT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(0));
    EXPECT_EQ(b.model.Objects[0].Selected, 1);
    EXPECT_EQ(b.model.Objects[1].Selected, 0);
    EXPECT_EQ(b.host.colourButton.back(), true);

    // This point is inside the plot, which spans 100 to 500 on both axes, but off both circles.
    // Only such a miss clears the selection; the click outside the plot further down keeps it.
    b.click({450, 150});
    EXPECT_EQ(b.rules.SelIndex(), std::nullopt);
    EXPECT_EQ(b.model.Objects[0].Selected, 0);
    EXPECT_FALSE(b.rules.Active());
    EXPECT_EQ(b.host.colourButton.back(), false);

    // Outside the plot rectangle a press selects nothing and changes nothing.
    b.click({280, 280});
    b.click({50, 50});
    EXPECT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(0));
}

TEST(DesignInteraction, HoverSetsCursorsAndArmsHandles)
{
    DesignBench b;
    b.model.addObject(arcAt(200, 200, 120, 0, 0));
    // Nothing is selected yet: hovering over the body is enough to make the object Active and show
    // the move cursor.
    b.rules.mouseMove({260, 260});
    EXPECT_TRUE(b.rules.Active());
    EXPECT_EQ(b.host.cursors.back(), DesignCursor::SizeAll);
    b.click({260, 260});
    struct Case {
        Point p;
        DesignCursor cursor;
        bool armed;
    };
    // Two of the points lie one pixel off their handle and must still arm it. On a full circle the
    // start and end handles coincide at (320, 260), and the last row checks that leaving the
    // object disarms again.
    const Case cases[] = {{{200, 200}, DesignCursor::SizeNWSE, true}, {{320, 320}, DesignCursor::SizeNWSE, true},
                          {{320, 200}, DesignCursor::SizeNESW, true}, {{201, 319}, DesignCursor::SizeNESW, true},
                          {{321, 260}, DesignCursor::EndPoint, true}, {{450, 450}, DesignCursor::Default, false}};
    for (const Case& c : cases) {
        b.rules.mouseMove(c.p);
        EXPECT_EQ(b.host.cursors.back(), c.cursor) << c.p.x << "," << c.p.y;
        EXPECT_EQ(b.rules.ResizeArmed(), c.armed) << c.p.x << "," << c.p.y;
    }
}

TEST(DesignInteraction, CornerDragsReshapeAndASidewaysDragChangesNothing)
{
    DesignBench b;
    b.model.addObject(arcAt(200, 200, 120));
    // The arc covers only the upper left quarter around (260, 260), so the selecting click has to
    // land in that sector.
    b.click({230, 230});
    ASSERT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(0));
    const model::ModelInfo before = b.model.Objects[0];

    // The quarter's handle box is (200, 200) - (260, 260); its top-left corner straight sideways.
    b.drag({200, 200}, {180, 200});
    EXPECT_FLOAT_EQ(b.model.Objects[0].X1, before.X1);
    EXPECT_FLOAT_EQ(b.model.Objects[0].Y1, before.Y1);
    EXPECT_FLOAT_EQ(b.model.Objects[0].X2, before.X2);
    EXPECT_FLOAT_EQ(b.model.Objects[0].Y2, before.Y2);
    // The release disarms the handle even when the drag changed nothing.
    EXPECT_FALSE(b.rules.ResizeArmed());

    // Outwards by 10 along the diagonal: radius 70 about the same centre.
    b.drag({200, 200}, {190, 190});
    // The centre is held, so moving the top-left corner out by 10 pushes the opposite corner from
    // 320 to 330 as well: 140 pixels across, radius 70.
    EXPECT_EQ(b.shape(0).box(), (Rect{190, 190, 330, 330}));
    EXPECT_EQ(b.shape(0).centre, (Point{260, 260}));

    // The start handle turns the start angle; the box stays.
    const Point start = b.shape(0).start; // straight up
    // The handle position is read from the shape because the larger radius has moved it from (260,
    // 200) to (260, 190). The target lies straight right of the centre, which turns the angle from
    // 90 to 0.
    b.drag(start, {330, 260});
    EXPECT_FLOAT_EQ(b.model.Objects[0].Ang1, 0);
    EXPECT_EQ(b.shape(0).box(), (Rect{190, 190, 330, 330}));
    EXPECT_EQ(b.model.Objects.size(), 1u);
}

TEST(DesignInteraction, LineEndsFollowTheirHandles)
{
    DesignBench b;
    b.model.addObject(lineAt({200, 200}, {300, 250}, model::ModelKind::Edge));
    // The click goes to the middle of the line because the ends of a sloping line do not count as
    // hits on its body.
    b.click({250, 225});
    ASSERT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(0));
    b.drag({300, 250}, {350, 400});
    EXPECT_EQ(b.shape(0).start, (Point{200, 200}));
    EXPECT_EQ(b.shape(0).end, (Point{350, 400}));
    // The second drag starts from the other end, and the end moved before must keep its new place.
    b.drag({200, 200}, {150, 150});
    EXPECT_EQ(b.shape(0).start, (Point{150, 150}));
    EXPECT_EQ(b.shape(0).end, (Point{350, 400}));
}

TEST(DesignInteraction, KeysMoveAndResizeTheSelectionWithLogLines)
{
    DesignBench b;
    b.model.addObject(lineAt({150, 150}, {250, 200}));
    b.model.addObject(arcAt(300, 300, 100));
    // A key step is 8 / 401, about 0.01995 m, slightly less than the 0.02 m per pixel of the
    // pointer mapping. The tolerance of 1e-6 below is tight enough to tell the two apart.
    const double px = 8.0 / 401;

    // No selection: arrows do nothing and say nothing.
    EXPECT_TRUE(b.rules.keyPress(DesignKey::Right, false, false, false));
    // The key still counts as handled, since the list is not empty; only the move and its log line
    // are left out.
    EXPECT_TRUE(b.host.lines.empty());

    b.click({330, 330});
    ASSERT_EQ(b.rules.SelIndex(), std::optional<std::size_t>(1));
    struct Case {
        // An arc stays square when resized, so a growth of dx2 to the right comes with an equal
        // drop of dy2. X1 stays fixed in a resize but shifts along with X2 in a move.
        DesignKey key;
        bool ctrl, shift, alt;
        double dx1, dx2, dy2;
        const char* line;
    };
    // A plain arrow moves by one pixel and Ctrl by five; Shift resizes by one and Alt by five. The
    // log counts objects from 1, so index 1 appears as #2.
    const Case cases[] = {
        {DesignKey::Right, false, false, false, px, px, 0, "Object #2 has been moved!"},
        {DesignKey::Right, true, false, false, 5 * px, 5 * px, 0, "Object #2 has been moved!"},
        {DesignKey::Right, true, true, false, 5 * px, 5 * px, 0, "Object #2 has been moved!"}, // Ctrl first
        {DesignKey::Right, false, true, false, 0, px, -px, "Object #2 has been resized!"},
        {DesignKey::Right, false, true, true, 0, px, -px, "Object #2 has been resized!"}, // Shift before Alt
        {DesignKey::Right, false, false, true, 0, 5 * px, -5 * px, "Object #2 has been resized!"},
        {DesignKey::Left, false, false, false, -px, -px, 0, "Object #2 has been moved!"},
    };
    for (const Case& c : cases) {
        // The steps add up from row to row, so each one is measured against a copy taken just
        // before its key. The log is emptied too, which lets the comparison below demand exactly
        // one line.
        const model::ModelInfo before = b.model.Objects[1];
        b.host.lines.clear();
        EXPECT_TRUE(b.rules.keyPress(c.key, c.ctrl, c.shift, c.alt));
        EXPECT_NEAR(b.model.Objects[1].X1 - before.X1, c.dx1, 1e-6) << c.line;
        EXPECT_NEAR(b.model.Objects[1].X2 - before.X2, c.dx2, 1e-6) << c.line;
        EXPECT_NEAR(b.model.Objects[1].Y2 - before.Y2, c.dy2, 1e-6) << c.line;
        EXPECT_EQ(b.host.lines, std::vector<std::string>{c.line});
    }
    // The unselected line must not have moved during any of the key presses.
    EXPECT_EQ(b.model.Objects[0].X1, lineAt({150, 150}, {250, 200}).X1);

    // Delete takes the selection away; with no objects keys are not handled at all.
    EXPECT_TRUE(b.rules.keyPress(DesignKey::Delete, false, false, false));
    ASSERT_EQ(b.model.Objects.size(), 1u);
    EXPECT_EQ(b.rules.Deleted().size(), 1u);
    EXPECT_EQ(b.rules.SelIndex(), std::nullopt);
    // This is the midpoint of the remaining line, which has to be selected before Delete can
    // remove it.
    b.click({200, 175});
    b.rules.keyPress(DesignKey::Delete, false, false, false);
    EXPECT_TRUE(b.model.Objects.empty());
    EXPECT_EQ(b.host.colourButton.back(), false);
    EXPECT_FALSE(b.rules.keyPress(DesignKey::Up, false, false, false));
}
