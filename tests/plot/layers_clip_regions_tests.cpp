// SPDX-License-Identifier: GPL-3.0-or-later
// Chaining boundary elements into clip regions, composing them into a clip, and the in-rock test.
#include "plot/ClipRegions.h"
#include "fields/PointInPolygon.h"
#include "layers_fake_mapping.h"
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace k2d::plot;
using namespace k2d::fields;
using k2d::plot::testing::LayersFakeMapping;
using k2d::device::Point;

namespace {

// The same 0..100 extent as LayersFakeMapping's defaults, so under that mapping a world point (x,
// y) lands on pixel (x, 100 - y) and the expected screen values below can be worked out by hand.
const WorldBox kWindow{0, 100, 0, 100};

// A segment list from a chain of points: element i runs from chain[i] to chain[i + 1].
FCLIPREGN chainSegments(const std::vector<FPOINT>& chain)
{
    // A chain of n points gives 2(n - 1) entries, because an inner point is stored as the end of
    // one element and again as the start of the next. Writing the bound as i + 1 < size() keeps an
    // empty chain from underflowing the unsigned size; a chain of no points or one gives an empty
    // list.
    FCLIPREGN segments;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        segments.points.push_back(chain[i]);
        segments.points.push_back(chain[i + 1]);
    }
    return segments;
}

// The two lists must be different objects, because vector::insert may not take its range from the
// vector it inserts into.
void append(FCLIPREGN& to, const FCLIPREGN& from)
{
    to.points.insert(to.points.end(), from.points.begin(), from.points.end());
}

KELVOR2DMODELGEOMETRY element(FPOINT a, FPOINT b, int type, int material = 0)
{
    // The empty braces zero whatever is not assigned below, so no field reaches the code under
    // test with an indeterminate value.
    KELVOR2DMODELGEOMETRY e{};
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.type = type;
    e.material = material;
    return e;
}

// A closed outline has to repeat its first point to get its closing element: the five points of
// kOuterClockwise give four elements.
std::vector<KELVOR2DMODELGEOMETRY> chainElements(const std::vector<FPOINT>& chain, int type, int material = 0)
{
    std::vector<KELVOR2DMODELGEOMETRY> elements;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        elements.push_back(element(chain[i], chain[i + 1], type, material));
    return elements;
}

// Clockwise outer boundary 10..90 (rock inside) and a counter-clockwise hole 40..60 (rock outside).
const std::vector<FPOINT> kOuterClockwise{{10, 10}, {10, 90}, {90, 90}, {90, 10}, {10, 10}};
// With y upwards this order has a positive signed area, 20 x 20 = 400. Reversing the points would
// turn the hole into a rock region.
const std::vector<FPOINT> kHoleCounterClockwise{{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};
// Lies 10 units clear of the first hole in x and in y, far beyond the joining tolerance, so the
// two chains cannot merge.
const std::vector<FPOINT> kSecondHole{{70, 70}, {80, 70}, {80, 80}, {70, 80}, {70, 70}};
const std::array<FPOINT, 4> kModelCorners{FPOINT{0, 0}, FPOINT{100, 0}, FPOINT{100, 100}, FPOINT{0, 100}};

// The sink captures this, so a Logged must stay where it is and outlive whatever holds its sink. A
// sink taken before a copy goes on writing to the original's lines.
struct Logged {
    std::vector<std::string> lines;
    LayerLog sink()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

} // namespace

// --- point-in-polygon

struct PipCase {
    // Serves as the failure message, as the source of the generated test name and, when it starts
    // with "notch", as the choice of polygon.
    const char* what;
    double x, y;
    PolygonSide expected;
};

class LayersPointInPolygon : public ::testing::TestWithParam<PipCase> {};

TEST_P(LayersPointInPolygon, SquareAndTriangleBothOrientations)
{
    const PipCase& c = GetParam();
    // The same answers whatever the orientation and whether the first vertex is repeated.
    const std::vector<PolygonVertex> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<PolygonVertex> squareClosedReversed{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    // A concave shape with vertices on the vertical through x = 5: a notch from the top down to (5, 4).
    const std::vector<PolygonVertex> notched{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 4}, {4, 10}, {0, 10}};
    const std::vector<PolygonVertex>& polygon = std::string(c.what).starts_with("notch") ? notched : square;
    EXPECT_EQ(PointInPolygon(c.x, c.y, polygon), c.expected) << c.what;
    // Both arms of the conditional above are lvalues of one type, so polygon refers to the chosen
    // vector itself and comparing addresses tells which one it is. The reversed square has no
    // counterpart for the notched shape.
    if (&polygon == &square) {
        EXPECT_EQ(PointInPolygon(c.x, c.y, squareClosedReversed), c.expected) << c.what << " (reversed)";
    }
}

// The notch cases aim at a ray that meets a vertex. From (5, 2) straight up, the ray passes
// through (5, 4), where one edge leaves to the right and the other to the left, so it must count
// as a single crossing. At y = 8 the notch's left edge is at x = 4.33, which leaves (2, 8) inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayersPointInPolygon,
    ::testing::Values(PipCase{"inside", 5, 5, PolygonSide::Inside}, PipCase{"right of it", 15, 5, PolygonSide::Outside},
                      PipCase{"below it", 5, -5, PolygonSide::Outside},
                      PipCase{"a vertex", 0, 0, PolygonSide::Boundary},
                      PipCase{"on the bottom edge", 5, 0, PolygonSide::Boundary},
                      PipCase{"on a vertical edge", 10, 5, PolygonSide::Boundary},
                      PipCase{"below a vertical edge", 10, -5, PolygonSide::Outside},
                      PipCase{"above a vertical edge", 0, 15, PolygonSide::Outside},
                      PipCase{"notch: below its vertex", 5, 2, PolygonSide::Inside},
                      PipCase{"notch: in the notch", 5, 6, PolygonSide::Outside},
                      PipCase{"notch: at its vertex", 5, 4, PolygonSide::Boundary},
                      PipCase{"notch: beside it", 2, 8, PolygonSide::Inside}),
    [](const ::testing::TestParamInfo<PipCase>& info) {
        // GoogleTest accepts just letters, digits and underscores in these names and needs them
        // unique, so two descriptions must not differ in punctuation alone. "notch: beside it"
        // becomes notch__beside_it. The cast matters because isalnum is undefined for negative
        // char values.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(LayersPointInPolygon, VertexStraightAboveThePointOnPixels)
{
    // The upward ray passes exactly through the apex: one crossing when the apex is above the point.
    const std::vector<Point> triangle{{0, 0}, {10, 0}, {5, 10}, {0, 0}};
    EXPECT_EQ(PointInPolygon(Point{5, 5}, triangle), PolygonSide::Inside);
    EXPECT_EQ(PointInPolygon(Point{5, 12}, triangle), PolygonSide::Outside);
    // From below, the ray meets the bottom edge at (5, 0) and the apex at (5, 10). Two crossings
    // make it outside; counting the apex once per adjoining edge would give three.
    EXPECT_EQ(PointInPolygon(Point{5, -1}, triangle), PolygonSide::Outside);
    EXPECT_EQ(PointInPolygon(Point{5, 10}, triangle), PolygonSide::Boundary);
    EXPECT_EQ(PointInPolygon(Point{3, 6}, triangle), PolygonSide::Boundary); // on the edge (0,0)-(5,10)
    EXPECT_EQ(PointInPolygon(Point{1, 1}, std::vector<Point>{}), PolygonSide::Outside);
}

// --- chaining

TEST(LayersRegionChaining, ClockwiseOuterBoundaryGivesOneRockRegion)
{
    // Entries 2 and 3 are the ends of the second element, (10, 90) to (90, 90). After the swap
    // below, the chain can go on only if the builder also matches an element's far end and walks
    // it backwards.
    FCLIPREGN segments = chainSegments(kOuterClockwise);
    // An element stored the other way round is still joined (end met first).
    std::swap(segments.points[2], segments.points[3]);
    std::vector<FCLIPREGN> regions;
    Logged log;
    ASSERT_TRUE(buildRegions(segments, regions, 0.001f, kWindow, log.sink()));
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].flag, 0);
    // Compared with the unswapped chain, closing point included, so the builder must restore the
    // direction and pass the coordinates through unrounded.
    EXPECT_EQ(regions[0].points, kOuterClockwise);
    EXPECT_LT(signedArea(regions[0].points), 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST(LayersRegionChaining, CounterClockwiseHolesGiveHoleRegions)
{
    FCLIPREGN segments = chainSegments(kHoleCounterClockwise);
    // Both outlines go into one flat list, so the builder has to notice by itself where the first
    // chain closes and start a new region there.
    append(segments, chainSegments(kSecondHole));
    std::vector<FCLIPREGN> regions;
    ASSERT_TRUE(buildRegions(segments, regions, 0.001f, kWindow));
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].points, kHoleCounterClockwise);
    EXPECT_EQ(regions[1].points, kSecondHole);
    // The flag follows the orientation: 1 for a counter-clockwise hole, 0 for a clockwise outline
    // with rock inside.
    EXPECT_EQ(regions[0].flag, 1);
    EXPECT_EQ(regions[1].flag, 1);
    EXPECT_DOUBLE_EQ(signedArea(regions[0].points), 400);
}

TEST(LayersRegionChaining, OpenChainIsClosedThroughTheTwoNearestCorners)
{
    // A ground surface across the window: rock below it, so the region above closes through the top corners.
    std::vector<FCLIPREGN> regions;
    Logged log;
    ASSERT_TRUE(buildRegions(chainSegments({{0, 70}, {50, 75}, {100, 70}}), regions, 0.001f, kWindow, log.sink()));
    ASSERT_EQ(regions.size(), 1u);
    // The end (100, 70) is 30 from the corner (100, 100) and 70 from (100, 0), and the start (0,
    // 70) is likewise nearer to (0, 100). The corners must follow in this order, end side first,
    // or the outline would cross itself.
    EXPECT_EQ(regions[0].points, (std::vector<FPOINT>{{0, 70}, {50, 75}, {100, 70}, {100, 100}, {0, 100}, {0, 70}}));
    // Closing over the top makes the outline counter-clockwise, with area +2750, so the air above
    // the surface is cut out as a hole.
    EXPECT_EQ(regions[0].flag, 1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Processing special boundary geometry!"});
}

TEST(LayersRegionChaining, ZeroLengthFirstElementLeavesEverySegmentAlone)
{
    // Tolerance 0: nothing can be attached, and two-point chains are kept as they are.
    std::vector<FCLIPREGN> regions;
    Logged log;
    FCLIPREGN segments = chainSegments({{10, 10}, {10, 10}, {10, 90}, {90, 90}});
    ASSERT_TRUE(buildRegions(segments, regions, 0.001f, kWindow, log.sink()));
    // The segments share the points (10, 10) and (10, 90) exactly, yet stay three regions: at
    // tolerance 0 even a distance of 0 does not join them.
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].points, (std::vector<FPOINT>{{10, 10}, {10, 10}}));
    EXPECT_EQ(regions[1].points, (std::vector<FPOINT>{{10, 10}, {10, 90}}));
    EXPECT_EQ(regions[2].points, (std::vector<FPOINT>{{10, 90}, {90, 90}}));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(LayersRegionChaining, TooFewPointsGiveNoRegions)
{
    // Starts with a stale region to show that the output is emptied even when the call fails.
    std::vector<FCLIPREGN> regions{FCLIPREGN{}};
    FCLIPREGN one;
    one.points = {{1, 1}};
    EXPECT_FALSE(buildRegions(one, regions, 0.001f, kWindow));
    EXPECT_TRUE(regions.empty());
}

// --- the window's regions

class LayersClipRegions : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto* chain : {&kOuterClockwise, &kHoleCounterClockwise})
            for (const auto& e : chainElements(*chain, 0, 1))
                elements.push_back(e);
        regions.setLog(log.sink());
    }

    LayersFakeMapping mapping;
    std::vector<KELVOR2DMODELGEOMETRY> elements;
    // Declared before regions, so it is destroyed after it and the sink held there never points at
    // a dead object.
    Logged log;
    ClipRegions regions;
};

TEST_F(LayersClipRegions, PointInRockTreatsAHoleBoundaryAsOutside)
{
    // Both outlines are symmetric about y = 50, so the flip to screen coordinates leaves their
    // shapes unchanged and the points below read the same in either system.
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    ASSERT_TRUE(regions.modelRegionsBuilt());
    ASSERT_EQ(regions.screenRegions().size(), 2u);
    struct {
        Point p;
        bool rock;
    } const cases[] = {
        {{20, 50}, true},  // between the outer boundary and the hole
        {{50, 50}, false}, // in the hole
        {{40, 50}, false}, // on the hole's boundary
        {{60, 45}, false}, // on the hole's boundary
        {{10, 50}, true},  // on the outer boundary
        {{5, 50}, false},  // outside the outer boundary
    };
    for (const auto& c : cases)
        EXPECT_EQ(regions.pointInRock(c.p), c.rock) << c.p.x << "," << c.p.y;
}

TEST_F(LayersClipRegions, WithoutRegionsEverythingIsRockInsideTheFrame)
{
    // Before the first prepare there is not even a frame to test against, so a point far outside
    // the window still counts as rock.
    EXPECT_TRUE(regions.pointInRock({500, 500}));
    // Holes only: rock fills the frame except the holes, and nothing lies beyond the frame.
    regions.prepare(chainElements(kHoleCounterClockwise, 0), mapping, kModelCorners, kWindow, false);
    EXPECT_TRUE(regions.pointInRock({20, 20}));
    EXPECT_FALSE(regions.pointInRock({50, 50}));
    EXPECT_FALSE(regions.pointInRock({150, 50}));
}

TEST_F(LayersClipRegions, ComposedClipIsFrameThenRegionsAndOrDiff)
{
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    k2d::device::RecordingDC dc;
    // The plot area has to be selected first, since it supplies the RGN_COPY step that the later
    // steps narrow down.
    PlotAreaClip{{0, 0, 101, 101}, false}.select(dc);
    regions.composeModelClipPath(dc);
    ASSERT_TRUE(dc.clip());
    const auto& steps = dc.clip()->steps;
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].mode, k2d::device::RGN_COPY);
    EXPECT_EQ(steps[1].mode, k2d::device::RGN_AND);
    // The model corners in screen coordinates: (0, 0) becomes (0, 100) because y is flipped, and
    // the first corner is repeated to close the figure.
    EXPECT_EQ(steps[1].figures[0].points,
              (std::vector<Point>{{0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}}));
    EXPECT_EQ(steps[2].mode, k2d::device::RGN_AND);
    EXPECT_EQ(steps[2].figures[0].points,
              (std::vector<Point>{{10, 90}, {10, 10}, {90, 10}, {90, 90}, {10, 90}}));
    // Holes are subtracted after the intersection with the rock outline.
    EXPECT_EQ(steps[3].mode, k2d::device::RGN_DIFF);
    EXPECT_TRUE(dc.calls().empty()); // composing draws nothing
    EXPECT_EQ(dc.pen().style, k2d::device::PS_SOLID); // and leaves the objects as they were
}

TEST_F(LayersClipRegions, NoRegionsComposeNothing)
{
    k2d::device::RecordingDC dc;
    // The true flag makes the plot area an ellipse; it still counts as the one step already there.
    PlotAreaClip{{0, 0, 101, 101}, true}.select(dc);
    regions.composeModelClipPath(dc);
    ASSERT_EQ(dc.clip()->steps.size(), 1u);
}

TEST_F(LayersClipRegions, CollectsModelAndMaterialSegmentsOnce)
{
    elements.push_back(element({20, 20}, {30, 30}, 5, 7)); // fractures carry no region
    elements.push_back(element({1, 1}, {2, 2}, 6, 2));     // another element of material 2
    regions.collectSegments(elements, mapping);
    // Eight boundary elements of two points each. The type 6 element adds nothing here, although
    // it does reach its material's list below.
    EXPECT_EQ(regions.modelSegments().points.size(), 16u);
    // The highest material number among the collected elements; the fracture's 7 must not stretch
    // the lists.
    ASSERT_EQ(regions.materialCount(), 2);
    EXPECT_EQ(regions.materialSegments()[0].points.size(), 16u);
    EXPECT_EQ(regions.materialSegments()[1].points.size(), 2u);

    // Fracture growth between paints adds nothing once the regions are built.
    regions.buildModelRegions(kWindow);
    regions.buildMaterialRegions(kWindow);
    ASSERT_TRUE(regions.materialRegionsBuilt());
    elements.push_back(element({25, 25}, {35, 35}, 5));
    regions.collectSegments(elements, mapping);
    EXPECT_EQ(regions.modelSegments().points.size(), 16u);
    EXPECT_EQ(regions.materialSegments()[0].points.size(), 16u);
}

TEST_F(LayersClipRegions, AbsurdMaterialNumbersCannotSizeTheMaterialLists)
{
    // The number still fits in an int, so it is the list size that would get out of hand, not the
    // arithmetic.
    elements.push_back(element({1, 1}, {2, 2}, 6, 2000000000)); // from a damaged movie
    regions.collectSegments(elements, mapping);
    // The count is capped at the number of elements, here 8 + 1 = 9.
    EXPECT_EQ(regions.materialCount(), int(elements.size()));
    EXPECT_EQ(regions.materialSegments()[0].points.size(), 16u);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(LayersClipRegions, MaterialListsStayWholeUntilTheirRegionsAreBuilt)
{
    // The model regions are built at the first prepare; the material fill is switched on only later.
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    // The second call must neither empty the lists nor append to them, which would give 0 or 32
    // points instead of 16.
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    ASSERT_EQ(regions.materialCount(), 1);
    EXPECT_EQ(regions.materialSegments()[0].points.size(), 16u);
    regions.buildMaterialRegions(kWindow);
    EXPECT_TRUE(regions.materialRegionsBuilt());
    // materialRegions takes the material number, counted from 1, whereas materialSegments is
    // indexed from 0.
    EXPECT_EQ(regions.materialRegions(1).size(), 2u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(LayersClipRegions, MaterialWithoutRegionsIsLoggedAndTriedAgain)
{
    elements = chainElements(kOuterClockwise, 0, 2); // nothing of material 1
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    regions.buildMaterialRegions(kWindow);
    EXPECT_EQ(log.lines, std::vector<std::string>{"There is no clip region for material 1 !"});
    // One material without regions keeps the whole build marked as undone, although material 2's
    // region is already usable.
    EXPECT_FALSE(regions.materialRegionsBuilt());
    EXPECT_EQ(regions.materialRegions(2).size(), 1u);
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    regions.buildMaterialRegions(kWindow);
    // The second attempt logs the same message again, which shows that the build was really
    // repeated.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(LayersClipRegions, ResetRebuildsFromRotatedCoordinates)
{
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    ASSERT_FLOAT_EQ(regions.modelRegions()[0].points[1].y, 90);
    // Changing the rotation does not invalidate regions that are already built; that takes the
    // reset below.
    mapping.setRotation(90, 50, 50);
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    EXPECT_FLOAT_EQ(regions.modelRegions()[0].points[1].y, 90); // built once per rotation
    regions.reset();
    regions.prepare(elements, mapping, kModelCorners, kWindow, false);
    // (10, 90) turned by 90 degrees about (50, 50) is (10, 10).
    EXPECT_NEAR(regions.modelRegions()[0].points[1].x, 10, 1e-4);
    // From the origin (50, 50) the offset (-40, 40) turns into (-40, -40). A tolerance is needed
    // because the cosine of 90 degrees is not exactly 0 in floating point.
    EXPECT_NEAR(regions.modelRegions()[0].points[1].y, 10, 1e-4);
    // Rotation keeps the orientation, so the outer boundary is still a rock region.
    EXPECT_EQ(regions.modelRegions()[0].flag, 0);
}
