// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignFixture.h"

#include "designer/DesignDrawing.h"
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace k2d;
using namespace k2d::designer;
using k2d::testing::arcAt;
using k2d::testing::designView;
using k2d::testing::kPlot;
using k2d::testing::lineAt;
using device::DrawCall;
using device::DrawKind;
using device::Point;
using device::RecordingDC;
using device::Rect;

namespace {

// Paints designs into a recording device and checks the recorded calls by kind, points, pen, brush
// and clip. Objects are placed by pixel in a plot that runs from 100 to 500 both ways, with y
// growing downwards, so the expected corners can be worked out by hand. With no symmetry point
// set, images mirror about pixel (300, 300), which turns x into 600 - x. The helpers pick out the
// calls of interest by colour, so the tests give objects colours that differ from the black of
// images and ticks.
std::vector<DrawCall> callsWith(const RecordingDC& dc, DrawKind kind, device::COLORREF penColour)
{
    std::vector<DrawCall> out;
    for (const DrawCall& call : dc.callsOf(kind))
        if (call.state.pen.colour == penColour && call.state.pen.style != device::PS_NULL)
            out.push_back(call);
    return out;
}

// Edge bands are recognised by their solid silver brush alone. Painting another polygon in that
// colour would upset the band counts in the tests below.
std::vector<DrawCall> silverPolygons(const RecordingDC& dc)
{
    std::vector<DrawCall> out;
    for (const DrawCall& call : dc.polygons())
        if (call.state.brush.colour == kSilver && call.state.brush.style == device::BS_SOLID)
            out.push_back(call);
    return out;
}

// The corner order is part of what is compared: start, start moved sideways, end moved sideways,
// end.
std::vector<Point> band(Point a, Point b, Point c, Point d) { return {a, b, c, d}; }

// Derives the view from the model on each call, so changes to the model must be made before
// painting.
void paint(RecordingDC& dc, const model::PropertyParams& model, bool symmetricLines = true)
{
    paintDesign(dc, model, designView(model), kPlot, symmetricLines);
}

} // namespace

TEST(DesignDrawing, WithoutObjectsOnlyTheFrameAndAxesAreDrawn)
{
    model::PropertyParams model;
    // Code 4 would give two symmetry lines, yet none may appear while the model has no objects.
    model.Symmetry = 4;
    RecordingDC dc;
    paint(dc, model);
    EXPECT_FALSE(dc.calls().empty());
    EXPECT_TRUE(dc.pies().empty());
    EXPECT_TRUE(dc.polygons().empty());
    EXPECT_TRUE(callsWith(dc, DrawKind::Line, kSymmetryLineColour).empty());
    // The frame outline and the title of the model.
    const auto rectangles = dc.rectangles();
    EXPECT_TRUE(std::any_of(rectangles.begin(), rectangles.end(), [](const DrawCall& c) { return c.box == kPlot; }));
    const auto texts = dc.texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const DrawCall& c) { return c.text == "Model Design"; }));
    // The clip set for the plot must be gone when painting ends, or whatever is drawn next on the
    // same device would be cut off.
    EXPECT_EQ(dc.clip(), nullptr);
}

TEST(DesignDrawing, EdgeBandsLieOnTheRightOfTheDrawingDirection)
{
    struct Case {
        Point from, to;
        std::vector<Point> band;
    };
    // The band is 15 pixels wide. Swapping the two ends moves it to the other side of the line, so
    // the order of the end points carries meaning and may not be normalised. The last case has no
    // direction and must still yield a usable band, not a division by zero.
    const Case cases[] = {
        {{200, 300}, {400, 300}, band({200, 300}, {200, 315}, {400, 315}, {400, 300})}, // left to right: below
        {{400, 300}, {200, 300}, band({400, 300}, {400, 285}, {200, 285}, {200, 300})}, // right to left: above
        {{300, 400}, {300, 200}, band({300, 400}, {315, 400}, {315, 200}, {300, 200})}, // upwards: right
        {{300, 300}, {300, 300}, band({300, 300}, {300, 315}, {300, 315}, {300, 300})}, // no length: angle 0
    };
    for (const Case& c : cases) {
        const auto corners = edgeBand(c.from, c.to);
        EXPECT_EQ(std::vector<Point>(corners.begin(), corners.end()), c.band) << c.from.x << "," << c.from.y;
    }

    model::PropertyParams model;
    model.addObject(lineAt({200, 300}, {400, 300}, model::ModelKind::Edge));
    // A colour of its own tells the object's line apart from the black lines of the axes and
    // ticks.
    model.Objects[0].Colour = 0x008000;
    RecordingDC dc;
    paint(dc, model);
    const auto bands = silverPolygons(dc);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].points, cases[0].band);
    ASSERT_NE(bands[0].state.clip, nullptr); // clipped to the plot
    const auto lines = callsWith(dc, DrawKind::Line, 0x008000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{200, 300}, {400, 300}}));
}

TEST(DesignDrawing, ImagesUnderEachSymmetryCodeKeepTheBandOnTheMirroredSide)
{
    // An edge running left to right below the symmetry point (300, 300), its band below it.
    struct Case {
        int code;
        std::vector<std::vector<Point>> bands; // the object's, then its images'
    };
    const std::vector<Point> own = band({310, 350}, {310, 365}, {390, 365}, {390, 350});
    // Mirroring reverses left and right, so the image's ends are swapped to keep the band below:
    // it starts at 210, the mirror of the end 390, and not at 290, the mirror of the start 310.
    const std::vector<Point> inX = band({210, 350}, {210, 365}, {290, 365}, {290, 350});
    // Swapped too: the line at 250 starts at 390 and runs right to left, which puts its band
    // above, at 235 = 600 - 365.
    const std::vector<Point> inY = band({390, 250}, {390, 235}, {310, 235}, {310, 250});
    // Reflection in a point is a half turn and keeps the sides, so here the ends stay in order:
    // 310 becomes 290 and comes first.
    const std::vector<Point> inXY = band({290, 250}, {290, 235}, {210, 235}, {210, 250});
    // Code 3 gives only the image through the point, while code 4 gives all three. The order
    // matters, as the bands are compared one by one.
    const Case cases[] = {{0, {own}}, {1, {own, inX}}, {2, {own, inY}}, {3, {own, inXY}}, {4, {own, inX, inY, inXY}}};
    for (const Case& c : cases) {
        model::PropertyParams model;
        model.Symmetry = static_cast<std::uint8_t>(c.code);
        model.addObject(lineAt({310, 350}, {390, 350}, model::ModelKind::Edge));
        RecordingDC dc;
        paint(dc, model);
        const auto bands = silverPolygons(dc);
        ASSERT_EQ(bands.size(), c.bands.size()) << "code " << c.code;
        for (std::size_t i = 0; i < bands.size(); ++i)
            EXPECT_EQ(bands[i].points, c.bands[i]) << "code " << c.code << " band " << i;
        // The images' lines are black; the object keeps its colour.
        EXPECT_EQ(callsWith(dc, DrawKind::Line, 255).size(), 1u) << "code " << c.code;
        // Symmetry lines for every code but 0.
        const std::size_t greyLines = callsWith(dc, DrawKind::Line, kSymmetryLineColour).size();
        // Codes 1 and 2 have one line each; codes 3 and 4 have two, which cross at the symmetry
        // point.
        EXPECT_EQ(greyLines, c.code == 0 ? 0u : (c.code >= 3 ? 2u : 1u)) << "code " << c.code;
    }
}

TEST(DesignDrawing, HoleBandsStayOutsideTheCircleAndInsideThePlot)
{
    model::PropertyParams model;
    model.Symmetry = 3;
    model.addObject(arcAt(80, 200, 120)); // reaches past the plot's left edge at 100
    RecordingDC dc;
    paint(dc, model);
    const auto pies = dc.pies();
    ASSERT_EQ(pies.size(), 2u); // the object's band and its image's
    const DrawCall& own = pies[0];
    // The circle's box, 80 to 200 by 200 to 320, widened by 15 pixels on each side. The points run
    // from the top of the circle to its left.
    EXPECT_EQ(own.box, (Rect{65, 185, 215, 335}));
    EXPECT_EQ(own.points, (std::vector<Point>{{140, 200}, {80, 260}}));
    EXPECT_EQ(own.state.brush.colour, kSilver);
    EXPECT_EQ(own.state.pen.colour, kSilver);
    ASSERT_NE(own.state.clip, nullptr);
    // A pie would fill the hole as well. The clip starts as the plot and then has the circle
    // itself taken away, so only the ring outside it is painted.
    const auto& steps = own.state.clip->steps;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().figures.at(0).box, designClipRect(kPlot));
    EXPECT_EQ(steps.back().mode, device::RGN_DIFF);
    EXPECT_EQ(steps.back().figures.at(0).kind, device::FigureKind::Ellipse);
    EXPECT_EQ(steps.back().figures.at(0).box, (Rect{80, 200, 200, 320}));
    // The image (point reflection) keeps start and end: from (460, 400) to (520, 340).
    EXPECT_EQ(pies[1].points, (std::vector<Point>{{460, 400}, {520, 340}}));
    EXPECT_EQ(pies[1].state.clip->steps.back().figures.at(0).box, (Rect{400, 280, 520, 400}));

    const auto arcs = dc.arcs();
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].state.pen.colour, 255u);
    EXPECT_EQ(arcs[0].box, (Rect{80, 200, 200, 320}));
    EXPECT_EQ(arcs[1].state.pen.colour, 0u);
    // After the band the clip is the plot's again.
    EXPECT_EQ(arcs[0].state.clip->steps.size(), 1u);
}

TEST(DesignDrawing, DiscsAreSilverSectorsUnderTheirArc)
{
    model::PropertyParams model;
    model.addObject(arcAt(200, 200, 120, 0, 90, model::ModelKind::ArcDisc));
    RecordingDC dc;
    paint(dc, model);
    const auto pies = dc.pies();
    ASSERT_EQ(pies.size(), 1u);
    // Not widened, unlike a hole's band: the silver belongs inside the disc. For the same reason
    // the clip has the plot as its single step, with no circle removed.
    EXPECT_EQ(pies[0].box, (Rect{200, 200, 320, 320}));
    EXPECT_EQ(pies[0].points, (std::vector<Point>{{320, 260}, {260, 200}}));
    EXPECT_EQ(pies[0].state.clip->steps.size(), 1u);
    EXPECT_EQ(dc.arcs().size(), 1u);
}

TEST(DesignDrawing, ElementTicks)
{
    // A line of 200 pixels in 4 elements: five ticks of 10 pixels across it.
    RecordingDC dc;
    ObjectScreen line;
    line.start = line.a = {200, 300};
    line.end = line.b = {400, 300};
    drawElementTicks(dc, line, 4);
    const auto ticks = dc.lines();
    ASSERT_EQ(ticks.size(), 5u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // 200 pixels in 4 elements put a tick every 50 pixels, both ends included, hence one tick
        // more than there are elements.
        const int x = 200 + 50 * static_cast<int>(i);
        EXPECT_EQ(ticks[i].points, (std::vector<Point>{{x, 295}, {x, 305}}));
        EXPECT_EQ(ticks[i].state.pen.colour, 0u);
    }
    // Upwards: horizontal ticks.
    RecordingDC up;
    line.end = line.b = {200, 100};
    drawElementTicks(up, line, 2);
    ASSERT_EQ(up.lines().size(), 3u);
    EXPECT_EQ(up.lines()[1].points, (std::vector<Point>{{195, 200}, {205, 200}}));

    // A quarter arc in 10 elements: 11 radial ticks of colour 7 from r - 3 to r + 3.
    RecordingDC quarter;
    // The box gives centre (260, 260) and radius 60. At 90 degrees the arc is at its top, (260,
    // 200), so the first tick runs from 203 to 197, from the inside outwards; at 180 degrees it is
    // at the left.
    drawElementTicks(quarter, arcGeometry({200, 200}, {320, 320}, 90, 180), 10);
    const auto radial = quarter.lines();
    ASSERT_EQ(radial.size(), 11u);
    EXPECT_EQ(radial.front().points, (std::vector<Point>{{260, 203}, {260, 197}}));
    EXPECT_EQ(radial.back().points, (std::vector<Point>{{203, 260}, {197, 260}}));
    EXPECT_EQ(radial.front().state.pen.colour, kTickColour);

    // A full circle: nume ticks, not nume + 1.
    RecordingDC circle;
    // Equal angles stand for the full circle. Its last tick would fall on the first one, so it is
    // left out.
    drawElementTicks(circle, arcGeometry({200, 200}, {320, 320}, 0, 0), 10);
    EXPECT_EQ(circle.lines().size(), 10u);

    // An element count from a file cannot make the loop endless.
    RecordingDC many;
    drawElementTicks(many, arcGeometry({200, 200}, {320, 320}, 0, 0), 2000000000);
    EXPECT_EQ(many.lines().size(), static_cast<std::size_t>(kMaxTicks));
}

TEST(DesignDrawing, SelectionMarks)
{
    RecordingDC dc;
    ObjectScreen line;
    line.start = line.a = {200, 300};
    line.end = line.b = {400, 250};
    drawSelectionMarks(dc, line);
    const auto squares = dc.rectangles();
    ASSERT_EQ(squares.size(), 2u);
    // Each mark reaches 4 pixels to every side of its point.
    EXPECT_EQ(squares[0].box, (Rect{196, 296, 204, 304}));
    EXPECT_EQ(squares[1].box, (Rect{396, 246, 404, 254}));
    EXPECT_EQ(squares[0].state.brush.colour, kYellow);
    EXPECT_EQ(squares[0].state.pen.colour, 0u);

    // A quarter arc: four white corner squares of the handle box, the two radii, yellow end squares.
    RecordingDC arc;
    drawSelectionMarks(arc, arcGeometry({200, 200}, {320, 320}, 90, 180));
    const auto marks = arc.rectangles();
    ASSERT_EQ(marks.size(), 6u);
    // The order is the four corners, then the two ends. The third corner is the centre (260, 260),
    // so the handle box encloses the quarter arc only and not the whole circle.
    EXPECT_EQ(marks[0].box, (Rect{196, 196, 204, 204}));
    EXPECT_EQ(marks[2].box, (Rect{256, 256, 264, 264}));
    EXPECT_EQ(marks[0].state.brush.colour, 0xFFFFFFu);
    EXPECT_EQ(marks[0].state.pen.colour, kTickColour);
    EXPECT_EQ(marks[4].state.brush.colour, kYellow);
    const auto radii = arc.lines();
    ASSERT_EQ(radii.size(), 2u);
    // The radii run from the centre outwards: the one to the start is black, the one to the end
    // green.
    EXPECT_EQ(radii[0].points, (std::vector<Point>{{260, 260}, {260, 200}}));
    EXPECT_EQ(radii[0].state.pen.style, device::PS_DOT);
    EXPECT_EQ(radii[0].state.pen.colour, 0u);
    EXPECT_EQ(radii[1].state.pen.colour, kGreen);

    // A full circle: corner squares only.
    RecordingDC circle;
    drawSelectionMarks(circle, arcGeometry({200, 200}, {320, 320}, 45, 45));
    EXPECT_EQ(circle.rectangles().size(), 4u);
    EXPECT_TRUE(circle.lines().empty());
}

TEST(DesignDrawing, SymmetricLinesCanBeHiddenButImagesStay)
{
    model::PropertyParams model;
    model.Symmetry = 4;
    // 50 pixels make one unit, and y points up in the model but down on the screen, so 1 and -1
    // both land on pixel 350. Images then follow 700 - x and 700 - y.
    model.SymX = 1; // pixel 350
    model.SymY = -1;
    model.addObject(lineAt({360, 360}, {420, 380}));
    RecordingDC shown;
    paint(shown, model, true);
    const auto grey = callsWith(shown, DrawKind::Line, kSymmetryLineColour);
    ASSERT_EQ(grey.size(), 2u);
    EXPECT_EQ(grey[0].points, (std::vector<Point>{{350, 100}, {350, 500}}));
    EXPECT_EQ(grey[1].points, (std::vector<Point>{{100, 350}, {500, 350}}));
    EXPECT_EQ(grey[0].state.pen.style, device::PS_DOT);

    RecordingDC hidden;
    paint(hidden, model, false);
    EXPECT_TRUE(callsWith(hidden, DrawKind::Line, kSymmetryLineColour).empty());
    // The fracture in red and its three black images, each a line from end to end.
    const auto lines = hidden.lines();
    // The black pen alone would also match axis lines, so the exact points are compared. The first
    // image has its ends swapped, 420 becoming 280 and coming first; the one through the point
    // keeps its order.
    const auto images = std::count_if(lines.begin(), lines.end(), [](const DrawCall& c) {
        return c.state.pen.colour == 0 && c.state.clip &&
               (c.points == std::vector<Point>{{280, 380}, {340, 360}} ||
                c.points == std::vector<Point>{{420, 320}, {360, 340}} ||
                c.points == std::vector<Point>{{340, 340}, {280, 320}});
    });
    EXPECT_EQ(images, 3);
}

// On a printer (4 device pixels per screen pixel here) the band, the ticks, the marks and the pens keep
// their size on paper instead of shrinking to printer pixels; on the screen (scale 1) nothing changes.
TEST(DesignDrawing, APrintersScaleWidensBandsTicksMarksAndPens)
{
    model::PropertyParams model;
    model.addObject(lineAt({200, 300}, {400, 300}, model::ModelKind::Edge));
    model.Objects[0].Colour = 0x008000;
    model.Objects[0].nume = 2;
    // Marks are drawn for selected objects only, and the search for the mark's square below
    // depends on this.
    model.Objects[0].Selected = 1;
    for (const double scale : {1.0, 4.0}) {
        RecordingDC dc;
        paintDesign(dc, model, designView(model), kPlot, true, scale);
        const int k = static_cast<int>(scale);
        const auto bands = silverPolygons(dc);
        ASSERT_EQ(bands.size(), 1u);
        // At scale 4 the band is 15 * 4 = 60 pixels wide and reaches y = 360, while the line
        // itself stays where it was: only sizes are scaled, not positions.
        EXPECT_EQ(bands[0].points, band({200, 300}, {200, 300 + 15 * k}, {400, 300 + 15 * k}, {400, 300})) << scale;
        const auto lines = callsWith(dc, DrawKind::Line, 0x008000);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].state.pen.width, k) << scale;
        const std::vector<Point> firstTick{{200, 300 - 5 * k}, {200, 300 + 5 * k}};
        int ticks = 0;
        // Axes and frame are black too, so the tick is found by its points, which at scale 4 run
        // from 280 to 320.
        for (const DrawCall& call : callsWith(dc, DrawKind::Line, 0))
            if (call.points == firstTick) {
                ++ticks;
                EXPECT_EQ(call.state.pen.width, k) << scale;
            }
        EXPECT_EQ(ticks, 1) << scale;
        bool markFound = false;
        for (const DrawCall& call : dc.callsOf(DrawKind::Rectangle))
            markFound |= call.box == Rect{200 - 4 * k, 300 - 4 * k, 200 + 4 * k, 300 + 4 * k};
        EXPECT_TRUE(markFound) << scale;
    }
}
