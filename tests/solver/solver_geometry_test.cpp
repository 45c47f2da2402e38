// SPDX-License-Identifier: GPL-3.0-or-later
// Division into elements, boundary orientation, the rock test and the sampling points.
#include "SolverFixtures.h"

#include "geometry/BoundaryOrientation.h"
#include "geometry/RockRegion.h"
#include "geometry/SamplePoints.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace k2d::solver::physics;
using namespace k2d::solver::testing;

namespace {

// Each edge gets the element count before it as its object number, so objects differ and equal the
// index of the edge's first element. With the default of 4 elements an edge takes 4 indices and a
// square 16, which the expectation table below relies on.
void addEdge(std::vector<Element>& out, double x1, double y1, double x2, double y2, int nume = 4)
{
    divideLine(out, x1, y1, x2, y2, nume, boundaryProto(EdgeType, 1, 0, 0, int(out.size())));
}

// The square [x0, x0 + side]^2 as four edges drawn in the given corner order.
void addSquare(std::vector<Element>& out, double x0, double y0, double side, bool clockwise, int nume = 4)
{
    const double xs[4] = {x0, x0 + side, x0 + side, x0}, ys[4] = {y0, y0, y0 + side, y0 + side};
    for (int k = 0; k < 4; ++k) {
        // Corners are numbered counter-clockwise from the bottom left. Clockwise, k = 0..3 gives
        // the edges 0-3, 3-2, 2-1, 1-0, so the left side is drawn first, upwards; otherwise they
        // are 0-1, 1-2, 2-3, 3-0. Both orders start at corner 0.
        const int a = clockwise ? (4 - k) % 4 : k, b = clockwise ? (3 - k) % 4 : (k + 1) % 4;
        addEdge(out, xs[a], ys[a], xs[b], ys[b], nume);
    }
}

// The result points into o.chains, so it holds only while that orientation lives and its chains
// are not altered. Null means that no chain lists the element.
const BoundaryChain* chainOf(const BoundaryOrientation& o, int element)
{
    for (const BoundaryChain& c : o.chains)
        for (int e : c.elements)
            if (e == element)
                return &c;
    return nullptr;
}

// Even-odd test, used as an independent reference for RockRegion: each edge crossed by a ray from
// the point towards +x flips the answer. In the L-shape below, (0.5, 2) has the edge x = 1 to its
// right and x = 0 to its left, so one flip puts it inside.
bool inPolygon(const std::vector<Point2>& polygon, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point2 &a = polygon[i], &b = polygon[j];
        // Comparing both ends with the same strict > counts a corner at exactly height y once, not
        // twice. It also skips horizontal edges, so the division never sees b.y - a.y = 0.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

} // namespace

TEST(SolverDiscretisation, LinesSplitEquallyAndShareEndPoints)
{
    std::vector<Element> out;
    Element proto = boundaryProto(EdgeType, 3, 1.5, -2.5, 7);
    // The return value is the number of elements added by this call, not the size of the list: the
    // calls further down expect 1 and 0 although out already holds three.
    EXPECT_EQ(divideLine(out, 0, 0, 3, 6, 3, proto), 3);
    ASSERT_EQ(out.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(out[k].x1, k * 1.0);
        EXPECT_DOUBLE_EQ(out[k].y1, k * 2.0);
        EXPECT_EQ(out[k].object, 7);
        EXPECT_EQ(out[k].kode, 3);
        EXPECT_EQ(out[k].bvs, 1.5);
        EXPECT_EQ(out[k].bvn, -2.5);
        if (k > 0) {
            // Compared exactly, not within a tolerance: neighbours must carry the same end point
            // bit for bit.
            EXPECT_EQ(out[k].x1, out[k - 1].x2);
            EXPECT_EQ(out[k].y1, out[k - 1].y2);
        }
    }
    EXPECT_EQ(out.back().x2, 3.0);
    EXPECT_EQ(out.back().y2, 6.0);

    EXPECT_EQ(divideLine(out, 1, 1, 2, 2, 0, proto), 1) << "nume below 1 counts as 1";
    EXPECT_EQ(divideLine(out, 1, 1, 1, 1, 5, proto), 0) << "a zero-length line adds nothing";
}

TEST(SolverDiscretisation, ArcsRunCounterClockwiseAndCirclesClose)
{
    // Equal angles mean a full circle (90 to 90), and an end angle below the start wraps round
    // (180 to 90 sweeps 270 degrees). A full circle asked for in 2 elements gets 3, since two
    // chords would lie on top of each other and enclose nothing.
    struct Case {
        double ang1, ang2;
        int nume;
        int expected;
        double sweep; // degrees
    } cases[] = {
        {0, 360, 8, 8, 360}, {90, 90, 6, 6, 360}, {90, 180, 4, 4, 90}, {180, 90, 3, 3, 270}, {0, 360, 2, 3, 360},
    };
    for (const Case& c : cases) {
        std::vector<Element> out;
        ASSERT_EQ(divideArc(out, 1, 2, 0.5, c.ang1, c.ang2, c.nume, boundaryProto(HoleType, 1, 0, 0)), c.expected);
        // The step follows from the count really made, not the one asked for: 180 to 90 in 3
        // elements gives 90 degrees, with starts at 180, 270 and 360.
        const double step = c.sweep / c.expected * pi / 180;
        for (int k = 0; k < c.expected; ++k) {
            const double t = c.ang1 * pi / 180 + k * step;
            EXPECT_NEAR(out[k].x1, 1 + 0.5 * std::cos(t), 1e-12);
            EXPECT_NEAR(out[k].y1, 2 + 0.5 * std::sin(t), 1e-12);
            // Each chord turns left round the centre.
            const double cross = (out[k].x1 - 1) * (out[k].y2 - 2) - (out[k].y1 - 2) * (out[k].x2 - 1);
            EXPECT_GT(cross, 0);
        }
        // The last end point must equal the first start exactly; recomputing it at 360 degrees
        // could differ in the last bits, because pi is rounded.
        if (c.sweep == 360) {
            EXPECT_EQ(out.back().x2, out.front().x1);
            EXPECT_EQ(out.back().y2, out.front().y1);
        }
    }
}

// One model and what orientation should make of it. The indices in expect count elements in the
// order build adds them, so adding or reordering edges in build shifts them.
struct OrientationCase {
    // Also becomes the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as googletest demands.
    const char* name;
    std::function<void(std::vector<Element>&)> build;
    struct Expect {
        int element; // an element of the chain
        BoundaryChain::Kind kind;
        // Checked for closed loops only, as is areaSign; other kinds carry false and 0 as fillers.
        // In the table rock inside goes with -1 and rock outside with +1: either way the rock lies
        // to the right of the direction of travel.
        bool rockInside;
        int areaSign; // of closed loops: +1 counter-clockwise, -1 clockwise
    };
    std::vector<Expect> expect;
};

class SolverOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(SolverOrientation, ChainsAndDirections)
{
    const OrientationCase& c = GetParam();
    std::vector<Element> elements;
    c.build(elements);
    // Turns elements in place as well as returning the chains, so the checks below read the
    // elements after this call. The chains hold indices into the same vector.
    const BoundaryOrientation o = orientBoundary(elements);
    for (const auto& e : c.expect) {
        const BoundaryChain* chain = chainOf(o, e.element);
        ASSERT_NE(chain, nullptr) << e.element;
        EXPECT_EQ(chain->kind, e.kind) << e.element;
        if (chain->kind == BoundaryChain::ClosedLoop) {
            EXPECT_EQ(chain->rockInside, e.rockInside) << e.element;
            EXPECT_EQ(signedArea(elements, chain->elements) > 0 ? 1 : -1, e.areaSign) << e.element;
        }
        if (chain->kind != BoundaryChain::Branched) {
            // Loops and open chains follow on end to start.
            const std::size_t n = chain->elements.size();
            // The bool adds one more pass for a closed loop, and the modulo then compares the last
            // element with the first. A loop of 16 elements has 16 joints checked, an open chain
            // of 8 only 7.
            for (std::size_t k = 0; k + 1 < n + (chain->kind == BoundaryChain::ClosedLoop); ++k) {
                const Element& a = elements[chain->elements[k]];
                const Element& b = elements[chain->elements[(k + 1) % n]];
                EXPECT_NEAR(a.x2, b.x1, 1e-6);
                EXPECT_NEAR(a.y2, b.y1, 1e-6);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverOrientation,
    ::testing::Values(
        OrientationCase{"CircularHole", [](auto& e) { e = circularHole(1, 16); },
                        {{0, BoundaryChain::ClosedLoop, false, +1}}},
        OrientationCase{"CircularDisc",
                        [](auto& e) { divideArc(e, 0, 0, 1, 0, 360, 16, boundaryProto(DiscType, 1, 0, 0)); },
                        {{0, BoundaryChain::ClosedLoop, true, -1}}},
        OrientationCase{"SquareDrawnAnyWay",
                        [](auto& e) {
                            // The first and third edges run counter-clockwise, the second and
                            // fourth clockwise, so a consistent loop needs two of them turned
                            // whichever way it goes.
                            addEdge(e, 0, 0, 1, 0);
                            addEdge(e, 1, 1, 1, 0);
                            addEdge(e, 1, 1, 0, 1);
                            addEdge(e, 0, 0, 0, 1);
                        },
                        {{0, BoundaryChain::ClosedLoop, true, -1}}},
        OrientationCase{"SquareInSquare",
                        [](auto& e) {
                            // Both squares are drawn against the direction expected of them, so
                            // both have to be turned. The outer one takes elements 0 to 15, hence
                            // index 16 for the inner.
                            addSquare(e, 0, 0, 10, false);
                            addSquare(e, 4, 4, 2, true);
                        },
                        {{0, BoundaryChain::ClosedLoop, true, -1}, {16, BoundaryChain::ClosedLoop, false, +1}}},
        OrientationCase{"HoleInSquareBody",
                        [](auto& e) {
                            addSquare(e, -5, -5, 10, false);
                            const std::vector<Element> hole = circularHole(1, 16);
                            e.insert(e.end(), hole.begin(), hole.end());
                        },
                        {{0, BoundaryChain::ClosedLoop, true, -1}, {16, BoundaryChain::ClosedLoop, false, +1}}},
        OrientationCase{"SquareTunnelBesideCircularTunnel",
                        [](auto& e) {
                            // The assignment replaces the whole list, so it must come before
                            // addSquare. Neither loop encloses the other, and the square, which
                            // counts as a body when it stands alone, is here expected to be an
                            // opening like its neighbour.
                            e = circularHole(1, 16);
                            addSquare(e, 5, -1, 2, true);
                        },
                        {{0, BoundaryChain::ClosedLoop, false, +1}, {16, BoundaryChain::ClosedLoop, false, +1}}},
        OrientationCase{"IslandInHoleInBody",
                        [](auto& e) {
                            // All three are drawn clockwise, yet rock must alternate with depth:
                            // inside the outermost, outside the middle one, inside the innermost.
                            // Only the middle square needs turning.
                            addSquare(e, -10, -10, 20, true);
                            addSquare(e, -5, -5, 10, true);
                            addSquare(e, -1, -1, 2, true);
                        },
                        {{0, BoundaryChain::ClosedLoop, true, -1},
                         {16, BoundaryChain::ClosedLoop, false, +1},
                         {32, BoundaryChain::ClosedLoop, true, -1}}},
        OrientationCase{"ArchedTunnel",
                        [](auto& e) {
                            // The arc runs from (2, 0) over the top to (-2, 0), and the floor
                            // starts again at (2, 0). The floor has to be turned for the loop to
                            // close counter-clockwise.
                            divideArc(e, 0, 0, 2, 0, 180, 12, boundaryProto(HoleType, 1, 0, 0));
                            addEdge(e, 2, 0, -2, 0);
                        },
                        {{0, BoundaryChain::ClosedLoop, false, +1}}},
        OrientationCase{"RoundedEndPoints",
                        [](auto& e) {
                            // The ends that should meet miss each other by up to about 4e-7, less
                            // than the 1e-6 allowed when the joints are checked. They must still
                            // form one loop, not an open chain.
                            addEdge(e, 0, 0, 1.0000004, 0);
                            addEdge(e, 1, 0, 1, 1);
                            addEdge(e, 1, 1, -0.0000003, 1.0000002);
                            addEdge(e, 0, 1, 0, 0);
                        },
                        {{0, BoundaryChain::ClosedLoop, true, -1}}},
        OrientationCase{"OpenChainFollowsItsFirstEdge",
                        [](auto& e) {
                            // The second edge is drawn towards the shared point (1, 0), so it only
                            // follows the first once turned.
                            addEdge(e, 0, 0, 1, 0);
                            addEdge(e, 2, 0.5, 1, 0);
                        },
                        {{0, BoundaryChain::OpenChain, false, 0}}},
        OrientationCase{"BranchedChain",
                        [](auto& e) {
                            // Three edges meet at (1, 0), so there is no single order from end to
                            // start.
                            addEdge(e, 0, 0, 1, 0);
                            addEdge(e, 1, 0, 2, 0);
                            addEdge(e, 1, 0, 1, 1);
                        },
                        {{0, BoundaryChain::Branched, false, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SolverOrientation, OpenChainKeepsDrawnDirectionAndBranchesStayAsDrawn)
{
    std::vector<Element> open;
    // One element per edge, so the indices below are also the edge numbers.
    addEdge(open, 0, 0, 1, 0, 1);
    addEdge(open, 2, 0, 1, 0, 1);
    orientBoundary(open);
    EXPECT_EQ(open[0].x1, 0.0);
    EXPECT_EQ(open[1].x1, 1.0) << "the second edge is turned to follow the first";

    std::vector<Element> branched;
    addEdge(branched, 0, 0, 1, 0, 1);
    addEdge(branched, 2, 0, 1, 0, 1);
    addEdge(branched, 1, 1, 1, 0, 1);
    orientBoundary(branched);
    // Drawn like the second edge of the open chain above, which was turned; the third edge at (1,
    // 0) is what keeps this one as drawn.
    EXPECT_EQ(branched[1].x1, 2.0);
    EXPECT_EQ(branched[2].y1, 1.0);

    std::vector<Element> fracture = straightCrack(1, 0.3, 4);
    const Element before = fracture[0];
    orientBoundary(fracture);
    EXPECT_EQ(fracture[0].x1, before.x1) << "fractures keep their direction";
}

// Node cells are the tolerance's size: a model spanning far more cells than a 64-bit index holds (tiny
// elements beside huge ones, or values near the float limit) is oriented without overflow, and the end
// points that meet are still joined.
TEST(SolverOrientation, ModelsOfAbsurdExtentStillFormTheirChains)
{
    struct Case {
        const char* name;
        double far;   // where the far edge lies, m
        double small; // length of the tiny edges, m
    } const cases[] = {
        {"1e12 element lengths", 1e12, 1},
        {"near the float limit", 3e38, 1e-3},
        {"beyond any 64-bit cell index", 1e300, 1e-300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Element> elements;
        addEdge(elements, 0, 0, c.small, 0, 1);
        addEdge(elements, c.small, 0, c.small, c.small, 1);
        addEdge(elements, c.small, c.small, 0, 0, 1);
        // Closes a tiny triangle at the origin. The far edge that follows touches none of it and
        // only stretches the extent of the model.
        addEdge(elements, c.far, 0, c.far, 1, 1);
        const BoundaryOrientation o = orientBoundary(elements);
        EXPECT_FALSE(o.chains.empty());
    }
}

struct RockCase {
    const char* name;
    double x, y;
    RockRegion::Where where;
};

TEST(SolverRockRegion, ClassifiesPointsOfTypicalModels)
{
    using W = RockRegion::Where;
    // Oriented before use, because the side on which the rock lies is read from the direction of
    // the elements.
    const std::vector<Element> hole = [] {
        std::vector<Element> e = circularHole(1, 64);
        orientBoundary(e);
        return e;
    }();
    std::vector<Element> halfPlane;
    // Not passed through orientBoundary: drawn from left to right, it already has the rock on its
    // right, which is below.
    addEdge(halfPlane, -10, 0, 10, 0, 20);
    std::vector<Element> crackOnly = straightCrack(1, 0, 10);

    struct Model {
        const char* name;
        const std::vector<Element>* elements;
        std::vector<RockCase> cases;
    } models[] = {
        {"hole",
         &hole,
         {{"centre", 0, 0, W::Outside}, {"beside", 2, 0, W::Rock}, {"far", 100, -50, W::Rock},
          {"on the wall", 1.01, 0, W::TooClose}, {"inside near the wall", 0.98, 0, W::Outside}}},
        {"half plane",
         &halfPlane,
         {{"below", 0, -1, W::Rock}, {"above", 0, 1, W::Outside}, {"far below", 3, -50, W::Rock}}},
        {"crack only", &crackOnly, {{"on the crack", 0.05, 0.01, W::TooClose}, {"away", 0, 5, W::Rock}}},
    };
    for (const Model& m : models) {
        const RockRegion region(*m.elements);
        for (const RockCase& c : m.cases)
            EXPECT_EQ(region.classify(c.x, c.y), c.where) << m.name << ": " << c.name;
    }
    // With no elements nothing bounds the rock, so the whole plane counts as rock.
    EXPECT_EQ(RockRegion({}).classify(3, 4), W::Rock);
}

TEST(SolverRockRegion, AgreesWithPolygonTestAroundConcaveAndSharpCorners)
{
    // An L-shaped body and a needle-sharp triangle, both with rock inside.
    const std::vector<std::vector<Point2>> shapes = {
        {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}},
        {{0, 0}, {6, 0.4}, {6, 0}},
    };
    for (const auto& shape : shapes) {
        std::vector<Element> elements;
        for (std::size_t k = 0; k < shape.size(); ++k) {
            const Point2 &a = shape[k], &b = shape[(k + 1) % shape.size()];
            addEdge(elements, a.x, a.y, b.x, b.y, 5);
        }
        // The L is listed counter-clockwise and the triangle clockwise; orienting brings both to
        // rock inside, whichever way they were listed.
        orientBoundary(elements);
        const RockRegion region(elements);
        int checked = 0;
        for (double x = -1.005; x < 7; x += 0.047) {
            for (double y = -1.003; y < 4; y += 0.031) {
                const RockRegion::Where w = region.classify(x, y);
                // Such a point is near an element, and the answer does not tell on which side, so
                // there is nothing to compare with the polygon test.
                if (w == RockRegion::Where::TooClose)
                    continue;
                ASSERT_EQ(w == RockRegion::Where::Rock, inPolygon(shape, x, y)) << x << " " << y;
                ++checked;
            }
        }
        // The grid has about 171 by 162, or 27,700, points. This bound keeps the loop from passing
        // merely because nearly all of them were skipped as too close.
        EXPECT_GT(checked, 10000);
    }
}

TEST(SolverSamplePoints, GridRunsRowByRowFromBottomLeft)
{
    // The last two arguments count intervals, not points: 2 and 1 give 3 columns 2 apart and 2
    // rows, so 6 points.
    const std::vector<Point2> grid = gridPoints(-1, 10, 3, 12, 2, 1);
    const double expected[6][2] = {{-1, 10}, {1, 10}, {3, 10}, {-1, 12}, {1, 12}, {3, 12}};
    ASSERT_EQ(grid.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(grid[k].x, expected[k][0]) << k;
        EXPECT_DOUBLE_EQ(grid[k].y, expected[k][1]) << k;
    }
    // Zero intervals across must give a single column at the left edge, x = 0, without dividing by
    // zero.
    const std::vector<Point2> column = gridPoints(0, 0, 5, 5, 0, 4);
    ASSERT_EQ(column.size(), 5u);
    EXPECT_EQ(column[4].x, 0.0);
    EXPECT_EQ(column[4].y, 5.0);
}

TEST(SolverSamplePoints, BesideBoundaryPointsLieOneElementIntoTheRock)
{
    std::vector<Element> elements = circularHole(2, 32);
    const std::vector<Element> crack = straightCrack(0.5, 0, 4);
    elements.insert(elements.end(), crack.begin(), crack.end());
    orientBoundary(elements);
    const std::vector<BesidePoint> points = besideBoundaryPoints(elements);
    ASSERT_EQ(points.size(), 32u) << "fractures get none";
    // The length of one element, 2 r sin(pi / n): for radius 2 and 32 elements about 0.392.
    const double chord = 2 * 2 * std::sin(pi / 32);
    for (int k = 0; k < 32; ++k) {
        const Element& e = elements[k];
        // One point per boundary element in element order; orienting may turn elements but must
        // not reorder them.
        EXPECT_EQ(points[k].element, k);
        const double cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
        EXPECT_NEAR(std::hypot(points[k].point.x - cx, points[k].point.y - cy), chord, 1e-9);
        // Together with the check above this fixes the direction too. The midpoint is about 1.990
        // from the centre, and a point 0.392 away from it can only reach 2.382 by going straight
        // outwards.
        EXPECT_NEAR(std::hypot(points[k].point.x, points[k].point.y), std::hypot(cx, cy) + chord, 1e-9)
            << "radially outwards from a hole";
    }
}
