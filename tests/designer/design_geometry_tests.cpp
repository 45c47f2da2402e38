// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignFixture.h"

#include "designer/DesignGeometry.h"
#include "designer/DesignInteraction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace k2d;
using namespace k2d::designer;
using k2d::testing::arcAt;
using k2d::testing::designView;
using k2d::testing::kPlot;
using k2d::testing::lineAt;
using device::Point;
using device::Rect;

namespace {

DesignMapping mappingOf(const plot::DATAPARAS& view) { return DesignMapping{view, kPlot}; }

} // namespace

TEST(DesignGeometry, ArcsAreSquaredOnTheirShorterSideWithRoundedEndPoints)
{
    const plot::DATAPARAS view = designView();
    const ObjectScreen arc = screenGeometry(arcAt(200, 200, 120), mappingOf(view));
    EXPECT_TRUE(arc.arc);
    EXPECT_EQ(arc.box(), (Rect{200, 200, 320, 320}));
    EXPECT_EQ(arc.centre, (Point{260, 260}));
    EXPECT_EQ(arc.radius, 60);
    EXPECT_EQ(arc.start, (Point{260, 200})); // 90 degrees: straight up
    EXPECT_EQ(arc.end, (Point{200, 260}));   // 180 degrees: straight left

    // A box 100 wide and 60 high becomes the 60-pixel square at its top-left corner.
    const ObjectScreen wide = arcGeometry({200, 200}, {300, 260}, 0, 0);
    EXPECT_EQ(wide.box(), (Rect{200, 200, 260, 260}));
    EXPECT_EQ(wide.radius, 30);
    EXPECT_TRUE(wide.fullCircle());
    const ObjectScreen tall = arcGeometry({200, 200}, {241, 300}, 0, 90);
    EXPECT_EQ(tall.box(), (Rect{200, 200, 241, 241}));
    EXPECT_EQ(tall.radius, 20); // integer halving
}

TEST(DesignGeometry, HandleBoxSidesFollowTheQuadrantTable)
{
    struct Case {
        double a1, a2;
        StayingSides stay; // left, top, right, bottom
    };
    const Case cases[] = {
        {45, 135, {false, true, false, false}},  {135, 45, {true, false, true, true}},
        {45, 225, {true, true, false, false}},   {225, 45, {false, false, true, true}},
        {45, 315, {true, true, false, true}},    {315, 45, {false, false, true, false}},
        {135, 225, {true, false, false, false}}, {225, 135, {false, true, true, true}},
        {135, 315, {true, false, false, true}},  {315, 135, {false, true, true, false}},
        {225, 315, {false, false, false, true}}, {315, 225, {true, true, true, false}},
        {10, 20, {false, false, false, false}},  {20, 10, {true, true, true, true}},
        {90, 180, {false, true, false, false}}, // on the borders the first matching row decides
        {0, 270, {true, true, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stayingSides(c.a1, c.a2), c.stay) << c.a1 << " to " << c.a2;

    // The quarter from straight up to straight left: the box shrinks to that quarter.
    const ObjectScreen quarter = arcGeometry({200, 200}, {320, 320}, 90, 180);
    EXPECT_EQ(handleBox(quarter), (Rect{200, 200, 260, 260}));
    // Three quarters from straight left round to straight up: the whole box.
    EXPECT_EQ(handleBox(arcGeometry({200, 200}, {320, 320}, 180, 90)), (Rect{200, 200, 320, 320}));
    // A full circle keeps its box.
    EXPECT_EQ(handleBox(arcGeometry({200, 200}, {320, 320}, 30, 30)), (Rect{200, 200, 320, 320}));
}

TEST(DesignGeometry, LineHitTests)
{
    struct Case {
        Point a, b, p;
        bool hit;
    };
    const Case cases[] = {
        {{100, 100}, {200, 200}, {150, 150}, true},
        {{100, 100}, {200, 200}, {151, 150}, true},
        {{100, 100}, {200, 200}, {150, 160}, false},
        {{100, 100}, {200, 200}, {100, 100}, false}, // the ends of a sloping line lie outside the strict bounds
        {{100, 100}, {200, 200}, {250, 250}, false},
        {{100, 100}, {100, 200}, {101, 150}, true},  // vertical
        {{100, 100}, {100, 200}, {102, 150}, false},
        {{100, 100}, {100, 200}, {100, 200}, true},
        {{100, 100}, {100, 200}, {100, 201}, false},
        {{100, 100}, {200, 101}, {150, 99}, true},   // horizontal within a pixel
        {{100, 100}, {200, 101}, {201, 100}, false},
        {{100, 100}, {100, 100}, {100, 100}, true},  // zero length
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitsLine(c.a, c.b, c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(DesignGeometry, ArcHitTestsCoverTheFilledSector)
{
    const ObjectScreen quarter = arcGeometry({200, 200}, {320, 320}, 90, 180); // centre (260, 260)
    EXPECT_TRUE(hitsArc(quarter, {230, 230}));
    EXPECT_TRUE(hitsArc(quarter, {260, 200}));  // on the circle, at the start angle
    EXPECT_FALSE(hitsArc(quarter, {290, 230})); // first quadrant
    EXPECT_FALSE(hitsArc(quarter, {210, 210})); // outside the circle
    // Sweeping through 0: from straight down to straight up counter-clockwise is the right half.
    const ObjectScreen right = arcGeometry({200, 200}, {320, 320}, 270, 90);
    EXPECT_TRUE(hitsArc(right, {290, 260}));
    EXPECT_TRUE(hitsArc(right, {270, 300}));
    EXPECT_FALSE(hitsArc(right, {230, 260}));
    EXPECT_TRUE(hitsArc(arcGeometry({200, 200}, {320, 320}, 0, 0), {230, 260})); // a full circle
}

TEST(DesignGeometry, FirstHitInListOrderWins)
{
    const plot::DATAPARAS view = designView();
    const std::vector<model::ModelInfo> objects{arcAt(200, 200, 120, 0, 0), arcAt(220, 220, 120, 0, 0)};
    EXPECT_EQ(firstHit(objects, mappingOf(view), {280, 280}), std::optional<std::size_t>(0));
    EXPECT_EQ(firstHit(objects, mappingOf(view), {330, 300}), std::optional<std::size_t>(1));
    EXPECT_EQ(firstHit(objects, mappingOf(view), {450, 450}), std::nullopt);
}

TEST(DesignGeometry, HandleCodes)
{
    const ObjectScreen circle = arcGeometry({200, 200}, {320, 320}, 0, 0); // start = end = (320, 260)
    struct Case {
        Point p;
        int code;
    };
    const Case arcCases[] = {{{200, 200}, kTopLeft},     {{323, 197}, kTopRight}, {{318, 322}, kBottomRight},
                             {{200, 320}, kBottomLeft},  {{322, 262}, kStartPoint}, {{204, 200}, kNoHandle},
                             {{260, 260}, kNoHandle}};
    for (const Case& c : arcCases)
        EXPECT_EQ(handleTest(circle, c.p), c.code) << c.p.x << "," << c.p.y;
    // The start point is tested before the end point and both before the corners.
    const ObjectScreen quarter = arcGeometry({200, 200}, {320, 320}, 90, 180);
    EXPECT_EQ(handleTest(quarter, {260, 200}), kStartPoint);
    EXPECT_EQ(handleTest(quarter, {200, 260}), kEndPoint);
    EXPECT_EQ(handleTest(quarter, {260, 260}), kBottomRight);

    ObjectScreen line;
    line.start = line.a = {100, 100};
    line.end = line.b = {200, 150};
    EXPECT_EQ(handleTest(line, {101, 99}), kStartPoint);
    EXPECT_EQ(handleTest(line, {102, 100}), kNoHandle);
    EXPECT_EQ(handleTest(line, {199, 151}), kEndPoint);
    EXPECT_EQ(handleTest(line, {150, 125}), kNoHandle);
}

TEST(DesignGeometry, ReshapingAnArcByItsHandles)
{
    const ObjectScreen arc = arcGeometry({200, 200}, {320, 320}, 90, 180); // centre (260, 260), radius 60
    struct Case {
        int code;
        Point press, p;
        bool changed;
        Rect box;
        int radius;
    };
    const Case cases[] = {
        {kTopLeft, {200, 200}, {190, 190}, true, {190, 190, 330, 330}, 70},      // the centre stays
        {kTopLeft, {200, 200}, {215, 220}, true, {215, 215, 305, 305}, 45},
        {kTopLeft, {200, 200}, {180, 200}, false, {200, 200, 320, 320}, 60},     // sideways: nothing
        {kBottomRight, {320, 320}, {330, 335}, true, {200, 200, 340, 340}, 70},  // the top-left stays
        {kTopRight, {320, 200}, {330, 190}, true, {200, 190, 330, 320}, 70},     // left and bottom stay
        {kBottomLeft, {200, 320}, {190, 330}, true, {190, 200, 320, 330}, 70},   // top and right stay
        {kBottomRight, {320, 320}, {200, 100}, true, {200, 200, 202, 202}, 1},   // never inside out
        {kBottomRight, {320, 320}, {261, 259}, false, {200, 200, 320, 320}, 60}, // at the centre: nothing
    };
    for (const Case& c : cases) {
        const ArcReshape step = reshapeArc(arc, c.code, c.press, c.p);
        EXPECT_EQ(step.changed, c.changed) << c.code << " to " << c.p.x << "," << c.p.y;
        EXPECT_EQ(step.box, c.box) << c.code << " to " << c.p.x << "," << c.p.y;
        EXPECT_EQ(step.radius, c.radius) << c.code << " to " << c.p.x << "," << c.p.y;
    }
    // At release the square of twice the radius hangs from the dragged box's top-left corner.
    EXPECT_EQ(releasedArcBox(Rect{200, 190, 330, 320}, 70), (Rect{200, 190, 340, 330}));

    const ArcReshape start = reshapeArc(arc, kStartPoint, {260, 200}, {320, 260});
    ASSERT_TRUE(start.ang1.has_value());
    EXPECT_DOUBLE_EQ(*start.ang1, 0);
    EXPECT_FALSE(start.ang2.has_value());
    EXPECT_EQ(start.box, arc.box());
    const ArcReshape end = reshapeArc(arc, kEndPoint, {200, 260}, {260, 320});
    ASSERT_TRUE(end.ang2.has_value());
    EXPECT_DOUBLE_EQ(*end.ang2, 270);
}

TEST(DesignGeometry, ToolsCreateObjectsOnRelease)
{
    const plot::DATAPARAS view = designView();
    const DesignMapping mapping = mappingOf(view);
    // A click with an arc tool: the 120-pixel box with its top-left corner at the click, 90 to 180 degrees.
    const auto hole = createdObject(DesignTool::ArcHole, {200, 200}, {202, 203}, mapping);
    ASSERT_TRUE(hole.has_value());
    EXPECT_EQ(hole->Kind, 2);
    EXPECT_FLOAT_EQ(hole->X1, -2);
    EXPECT_FLOAT_EQ(hole->Y1, 2);
    EXPECT_FLOAT_EQ(hole->X2, 0.4f);
    EXPECT_FLOAT_EQ(hole->Y2, -0.4f);
    EXPECT_EQ(hole->Ang1, 90);
    EXPECT_EQ(hole->Ang2, 180);
    EXPECT_EQ(hole->nume, 10);
    EXPECT_EQ(hole->Selected, 1);
    EXPECT_EQ(screenGeometry(*hole, mapping).radius, 60);

    // 100 right and 20 down: radius 20, from the drag's top-left, whichever way it went.
    for (const auto& [press, release] : {std::pair<Point, Point>{{200, 200}, {300, 220}}, {{300, 220}, {200, 200}}}) {
        const auto disc = createdObject(DesignTool::ArcDisc, press, release, mapping);
        ASSERT_TRUE(disc.has_value());
        EXPECT_EQ(disc->Kind, 1);
        EXPECT_EQ(screenGeometry(*disc, mapping).box(), (Rect{200, 200, 240, 240}));
    }
    // A drag along one axis only still makes a hole one pixel round.
    EXPECT_EQ(screenGeometry(*createdObject(DesignTool::ArcHole, {200, 200}, {260, 200}, mapping), mapping).box(),
              (Rect{200, 200, 202, 202}));

    // Line tools: 3 pixels or less is a click and creates nothing.
    EXPECT_FALSE(createdObject(DesignTool::Edge, {200, 200}, {203, 197}, mapping).has_value());
    const auto edge = createdObject(DesignTool::Edge, {200, 200}, {204, 200}, mapping);
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->Colour, 0x008000u);
    const auto fracture = createdObject(DesignTool::Fracture, {350, 250}, {200, 400}, mapping);
    ASSERT_TRUE(fracture.has_value());
    EXPECT_EQ(fracture->Kind, 5);
    EXPECT_EQ(fracture->Colour, 0xFF0000u);
    EXPECT_FLOAT_EQ(fracture->X1, 1);
    EXPECT_FLOAT_EQ(fracture->Y1, 1);
    EXPECT_FLOAT_EQ(fracture->X2, -2);
    EXPECT_FLOAT_EQ(fracture->Y2, -2);
}

TEST(DesignGeometry, KeyboardMovesAndResizesInModelUnits)
{
    const plot::DATAPARAS view = designView();
    const double px = 8.0 / 401; // one pixel of a 400-pixel plot over 8 metres
    struct Case {
        bool resize;
        bool arc;
        const char* direction;
        int pixels;
        double dx1, dy1, dx2, dy2;
    };
    const Case cases[] = {
        {false, false, "Up", 5, 0, 5 * px, 0, 5 * px},
        {false, true, "Down", 1, 0, -px, 0, -px},
        {false, false, "Left", 1, -px, 0, -px, 0},
        {false, true, "Right", 5, 5 * px, 0, 5 * px, 0},
        {false, false, "Sideways", 5, 0, 0, 0, 0},
        {true, false, "Up", 1, 0, 0, 0, px},
        {true, false, "Down", 5, 0, 0, 0, -5 * px},
        {true, false, "Left", 1, 0, 0, -px, 0},
        {true, false, "Right", 1, 0, 0, px, 0},
        {true, true, "Up", 1, 0, 0, -px, px},     // smaller
        {true, true, "Down", 5, 0, 0, 5 * px, -5 * px}, // larger
        {true, true, "Left", 1, 0, 0, -px, px},
        {true, true, "Right", 5, 0, 0, 5 * px, -5 * px},
    };
    for (const Case& c : cases) {
        model::ModelInfo object = c.arc ? arcAt(200, 200, 100) : lineAt({150, 150}, {250, 200});
        const model::ModelInfo before = object;
        if (c.resize)
            resizeObject(object, c.direction, c.pixels, view, kPlot);
        else
            moveObject(object, c.direction, c.pixels, view, kPlot);
        const std::string what = std::string(c.resize ? "resize " : "move ") + c.direction;
        EXPECT_NEAR(object.X1 - before.X1, c.dx1, 1e-6) << what;
        EXPECT_NEAR(object.Y1 - before.Y1, c.dy1, 1e-6) << what;
        EXPECT_NEAR(object.X2 - before.X2, c.dx2, 1e-6) << what;
        EXPECT_NEAR(object.Y2 - before.Y2, c.dy2, 1e-6) << what;
    }
}

TEST(DesignGeometry, SymmetryImagesExchangeStartAndEndForSingleReflections)
{
    ObjectScreen line;
    line.start = line.a = {310, 250};
    line.end = line.b = {350, 250};
    const Point s{300, 300};
    struct Case {
        int code;
        std::vector<std::pair<Point, Point>> images; // start, end
    };
    const Case cases[] = {
        {0, {}},
        {1, {{{250, 250}, {290, 250}}}},
        {2, {{{350, 350}, {310, 350}}}},
        {3, {{{290, 350}, {250, 350}}}},
        {4, {{{250, 250}, {290, 250}}, {{350, 350}, {310, 350}}, {{290, 350}, {250, 350}}}},
        {7, {}},
    };
    for (const Case& c : cases) {
        const std::vector<ObjectScreen> images = symmetryImages(line, c.code, s);
        ASSERT_EQ(images.size(), c.images.size()) << c.code;
        for (std::size_t i = 0; i < images.size(); ++i) {
            EXPECT_EQ(images[i].start, c.images[i].first) << c.code << " image " << i;
            EXPECT_EQ(images[i].end, c.images[i].second) << c.code << " image " << i;
        }
    }

    // An arc's box stays ordered and its sense is kept by exchanging the ends.
    const ObjectScreen arc = arcGeometry({310, 210}, {370, 270}, 90, 180); // centre (340, 240)
    const std::vector<ObjectScreen> mirrored = symmetryImages(arc, 1, s);
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_EQ(mirrored[0].box(), (Rect{230, 210, 290, 270}));
    EXPECT_EQ(mirrored[0].centre, (Point{260, 240}));
    EXPECT_EQ(mirrored[0].start, (Point{290, 240})); // image of the end point (310, 240)
    EXPECT_EQ(mirrored[0].end, (Point{260, 210}));   // image of the start point (340, 210)
    const ObjectScreen turned = symmetryImages(arc, 3, s).at(0);
    EXPECT_EQ(turned.box(), (Rect{230, 330, 290, 390}));
    EXPECT_EQ(turned.start, (Point{260, 390}));
    EXPECT_EQ(turned.end, (Point{290, 360}));
}

TEST(DesignGeometry, ViewFollowsTheModelAndThePlotKeepsItsAspect)
{
    model::PropertyParams model;
    model.xll = -30;
    model.xur = 30;
    model.yll = -10;
    model.yur = 10;
    model.numx = 12;
    model.numy = 7;
    model.Title = "Tunnel";
    plot::DATAPARAS view;
    applyModelToView(model, view);
    EXPECT_EQ(view.FullXMin, -30);
    EXPECT_EQ(view.XMax, 30);
    EXPECT_EQ(view.YMin, -10);
    EXPECT_EQ(view.FullYMax, 10);
    EXPECT_EQ(view.NodesX, 12);
    EXPECT_EQ(view.LastNodeY, 7);
    EXPECT_EQ(view.FirstNodeX, 1);
    EXPECT_EQ(view.Title, "Tunnel");
    EXPECT_EQ(view.XLabel, "X-Axis (m)");
    EXPECT_EQ(view.TopXLabel, "X-Axis (m)");
    EXPECT_EQ(view.RightYLabel, "Y-Axis (m)");

    // Three times wider than high: the plot's height is a third of its width, centred in the client.
    const device::TextMetrics tick{16, 13, 3, 8};
    const device::TextMetrics title{20, 16, 4, 10};
    const Rect plot = designPlotRect(tick, title, view, 800, 600);
    EXPECT_NEAR(plot.width(), 3 * plot.height(), 3);
    EXPECT_EQ(plot.top, (600 - plot.height()) / 2);
    EXPECT_LE(plot.width(), 800);

    const StatusTexts texts = statusTexts(1.25, -0.123456, 3);
    EXPECT_EQ(texts.x, "X: 1.25");
    EXPECT_EQ(texts.y, "Y: -0.12346");
    EXPECT_EQ(texts.objects, "Num of Objects: 3");
}
