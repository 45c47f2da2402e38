// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/Grd.h"
#include "fields/LuDecomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace k2d::fields;

namespace {

// Runs CGrd on small sample sets and compares the nodes with a known plane, hand-worked values or
// a brute-force search; the LU solver is tested here as well. Most tests build a GRD_HEADER with
// header() and pass it with the samples to grid(), which returns the nodes together with the
// messages reported on the way. Nodes are stored column by column, node (i, j) at i * NY + j. The
// method numbers used are 0 nearest neighbour, 1 inverse distance, 2 regression, 3 radial basis
// and 4 triangulation, while 7 stands for an unknown one.
float plane(double x, double y) { return static_cast<float>(1 + 2 * x + 3 * y); }

// Sets the size, the limits and the method; other fields keep their starting values. The inverse
// distance tests depend on that: they expect a radius of 3, an offset of 0.3 and a power of 2
// without setting them.
GRD_HEADER header(int nx, int ny, float x0, float x1, float y0, float y1, int method)
{
    GRD_HEADER h;
    h.NX = nx;
    h.NY = ny;
    h.MinX = x0;
    h.MaxX = x1;
    h.MinY = y0;
    h.MaxY = y1;
    h.Method = static_cast<std::uint8_t>(method);
    return h;
}

struct GridRun {
    std::vector<float> grid;
    std::vector<std::string> log, status, errors;
    bool ok = false;
};

GridRun grid(const GRD_HEADER& h, const std::vector<GRD_POINT>& points)
{
    GridRun run;
    FieldReport report;
    // The callbacks write into run by reference, so the report must not be used after this
    // function returns.
    report.log = [&](const std::string& s) { run.log.push_back(s); };
    report.status = [&](const std::string& s) { run.status.push_back(s); };
    report.error = [&](const std::string& s) { run.errors.push_back(s); };
    CGrd grd(report);
    grd.SetHeader(h);
    for (const GRD_POINT& p : points)
        grd.AddPoint(p);
    run.ok = grd.MakeGrid(run.grid);
    return run;
}

std::vector<GRD_POINT> planeSamples()
{
    // Corners of the grid rectangle plus scattered interior points, so the hull covers every node.
    std::vector<GRD_POINT> points;
    // The corners fit a grid from 0 to 4 in x and 0 to 2 in y. A test with wider limits would have
    // nodes outside the hull, where triangulation no longer follows the plane.
    const double xy[][2] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {1.3, 0.7}, {2.9, 1.4}, {2.1, 0.3}, {0.4, 1.8}, {3.5, 1.1}};
    for (const auto& p : xy)
        points.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), plane(p[0], p[1]), 0});
    return points;
}

} // namespace

TEST(Gridding, PlaneIsReproducedByTriangulationAndRegression)
{
    struct Case {
        int method;
        double tolerance;
    } cases[] = {{4, 1e-4}, {2, 1e-3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // 9 x 5 nodes over 4 x 2 give a spacing of 0.5 both ways. Node (3, 2) is entry 17 at (1.5,
        // 1), where the plane is 1 + 3 + 3 = 7.
        const GridRun run = grid(header(9, 5, 0, 4, 0, 2, c.method), planeSamples());
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.grid.size(), 45u);
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 5; ++j)
                EXPECT_NEAR(run.grid[static_cast<std::size_t>(i * 5 + j)], plane(i * 0.5, j * 0.5), c.tolerance) << i << "," << j;
    }
}

TEST(Gridding, NearestNeighbourTakesTheClosestSample)
{
    // Nodes at 0, 1, 2, 3 in x; samples near nodes 0 and 3 and one on MaxX itself.
    const std::vector<GRD_POINT> points = {{0.1f, 0, 10, 0}, {2.2f, 0, 20, 0}, {3, 0, 30, 0}};
    const GridRun run = grid(header(4, 2, 0, 3, 0, 1, 0), points);
    ASSERT_TRUE(run.ok);
    // Node 1 is 0.9 from the sample at 0.1 and 1.2 from the one at 2.2, so it takes 10.
    const float expected[] = {10, 10, 20, 30};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(run.grid[static_cast<std::size_t>(i * 2)], expected[i]) << i;
    // The sample exactly on MaxX is found (it lies on the last bucket's far edge).
    EXPECT_EQ(run.grid[6], 30);
    // Node (3, 1) is 1 away from the sample at (3, 0), closer than to the other two.
    EXPECT_EQ(run.grid[7], 30);
}

TEST(Gridding, TriangulationNodesOnEdgesVerticesAndOutsideTheHull)
{
    // One triangle (0,0) (2,0) (0,2) of the plane, plus a far sample outside the grid for the hull test.
    const std::vector<GRD_POINT> points = {{0, 0, plane(0, 0), 0}, {2, 0, plane(2, 0), 0}, {0, 2, plane(0, 2), 0}};
    const GridRun run = grid(header(3, 3, 0, 2, 0, 2, 4), points);
    ASSERT_TRUE(run.ok);
    auto at = [&](int i, int j) { return run.grid[static_cast<std::size_t>(i * 3 + j)]; };
    struct Node {
        int i, j;
        float value;
    } nodes[] = {
        {0, 0, plane(0, 0)}, {2, 0, plane(2, 0)}, {0, 2, plane(0, 2)}, // vertices
        {1, 0, plane(1, 0)}, {0, 1, plane(0, 1)}, {1, 1, plane(1, 1)}, // edges (1,1 on the hypotenuse)
        {2, 2, plane(2, 0)},                                          // outside: nearest (city-block tie, first met)
    };
    // For node (2, 2) the samples (2, 0) with value 5 and (0, 2) with value 7 are both 2 away, so
    // the expected 5 also fixes which of them wins the tie.
    for (const Node& n : nodes)
        EXPECT_NEAR(at(n.i, n.j), n.value, 1e-5) << n.i << "," << n.j;
}

TEST(Gridding, TriangulationMatchesABruteForceSearchOnRandomSamples)
{
    // A fixed seed keeps the samples the same from run to run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<GRD_POINT> points;
    for (int k = 0; k < 2000; ++k) {
        const float x = u(random), y = u(random);
        points.push_back({x, y, std::sin(6 * x) * std::cos(5 * y), 0});
    }
    // The four corners make the hull cover the unit square. Without them, nodes near the border
    // could lie in no triangle and the count at the end would fall short.
    for (float c : {0.0f, 1.0f})
        for (float d : {0.0f, 1.0f})
            points.push_back({c, d, std::sin(6 * c) * std::cos(5 * d), 0});
    const GridRun run = grid(header(41, 37, 0, 1, 0, 1, 4), points);
    ASSERT_TRUE(run.ok);
    Triangulation reference;
    ASSERT_TRUE(reference.build(points));
    int checked = 0;
    for (int i = 0; i < 41; ++i)
        for (int j = 0; j < 37; ++j) {
            // 41 and 37 nodes make 40 and 36 steps. The last node is set to exactly 1, because a
            // rounded product of index and step could land just outside the hull.
            const double x = i == 40 ? 1.0 : i * 0.025f, y = j == 36 ? 1.0 : j * (1.0f / 36);
            // Any triangle holding the node gives the same value (the surface is continuous).
            for (const auto& t : reference.triangles()) {
                const GRD_POINT &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
                // d is twice the signed area of the triangle. l1, l2 and l3 are the weights of its
                // corners at the node; they add up to 1, and none is negative when the node lies
                // inside.
                const double d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
                const double l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / d;
                const double l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / d;
                const double l3 = 1 - l1 - l2;
                // The small negative allowance keeps nodes on an edge or a corner from being lost
                // to rounding.
                if (l1 >= -1e-9 && l2 >= -1e-9 && l3 >= -1e-9) {
                    const double value = l1 * a.value + l2 * b.value + l3 * c.value;
                    ASSERT_NEAR(run.grid[static_cast<std::size_t>(i * 37 + j)], value, 2e-4) << i << "," << j;
                    ++checked;
                    break;
                }
            }
        }
    // Leaving the loop at the first match counts a node once at most, so 1517 proves that every
    // node was compared. Otherwise a node found in no triangle would pass unnoticed.
    EXPECT_EQ(checked, 41 * 37);
}

TEST(Gridding, GridSizeBelowTwoIsRaisedAndColumnsLieOnTheEnds)
{
    const GridRun run = grid(header(1, 0, 0, 4, 0, 2, 4), planeSamples());
    ASSERT_TRUE(run.ok);
    // Both sizes are raised to 2, which leaves the four corners of the rectangle, expected as 1,
    // 7, 9 and 15.
    ASSERT_EQ(run.grid.size(), 4u);
    EXPECT_NEAR(run.grid[0], plane(0, 0), 1e-5);
    EXPECT_NEAR(run.grid[1], plane(0, 2), 1e-5);
    EXPECT_NEAR(run.grid[2], plane(4, 0), 1e-5);
    EXPECT_NEAR(run.grid[3], plane(4, 2), 1e-5);
}

TEST(Gridding, TooFewSamplesForTrianglesFallBackToNearest)
{
    // Two samples cannot form a triangle. The run still succeeds, and entry 4, node (2, 0), takes
    // the sample lying on it.
    const GridRun run = grid(header(3, 2, 0, 2, 0, 1, 4), {{0, 0, 5, 0}, {2, 0, 7, 0}});
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.grid[0], 5);
    EXPECT_EQ(run.grid[4], 7);
}

TEST(Gridding, InverseDistanceFallsBackToTheNearestThree)
{
    // No sample within the search radius 3 of the node (0, 0): the three nearest are used, keys
    // normalised by the largest (the farthest gets key 1).
    GRD_HEADER h = header(2, 2, 0, 0.001f, 0, 0.001f, 1);
    const std::vector<GRD_POINT> points = {{10, 0, 1, 0}, {20, 0, 2, 0}, {0, 30, 3, 0}, {40, 0, 4, 0}};
    const GridRun run = grid(h, points);
    ASSERT_TRUE(run.ok);
    // Squared distances over the largest of the three, 30 x 30 = 900. The sample at 40 is fourth
    // and must not count.
    const double keys[] = {100.0 / 900, 400.0 / 900, 1.0};
    const double values[] = {1, 2, 3};
    double sum = 0, weights = 0;
    for (int k = 0; k < 3; ++k) {
        // The weights come to about 5.92, 1.80 and 0.59, which gives a node value of about 1.36.
        const double w = 1 / std::pow(keys[k] + 0.3, 2.0);
        sum += w * values[k];
        weights += w;
    }
    EXPECT_NEAR(run.grid[0], sum / weights, 1e-5);
}

TEST(Gridding, RadialBasisAndLogLines)
{
    GRD_HEADER h = header(5, 5, 0, 4, 0, 2, 3);
    h.BasisType = 9; // unknown: the cubic kernel
    const GridRun run = grid(h, planeSamples());
    ASSERT_TRUE(run.ok);
    // at() throws when a line is missing, where an index past the end would be undefined.
    EXPECT_EQ(run.log.at(1), "GRIDDING METHOD: Radial Basis Function.");
    EXPECT_EQ(run.log.at(2), "RADIAL BASIS FUNCTION TYPE: Natural Cubic Spline !");
    // Near the samples the surface follows them (the smoothing term keeps it from passing exactly).
    EXPECT_NEAR(run.grid[0], plane(0, 0), 0.5);
    // Tests the start of the line only; what follows the prefix is left open.
    EXPECT_EQ(run.log.back().rfind("Griding Last: ", 0), 0u);
}

TEST(Gridding, ProgressEndsAtHundredAndIsCleared)
{
    const GridRun run = grid(header(50, 40, 0, 4, 0, 2, 4), planeSamples());
    ASSERT_TRUE(run.ok);
    // Needed before the next line, where size() - 2 would wrap round for a shorter list.
    ASSERT_GE(run.status.size(), 2u);
    EXPECT_EQ(run.status[run.status.size() - 2], "Gridding: ... 100% done!");
    EXPECT_EQ(run.status.back(), "");
}

TEST(Gridding, UnknownMethodFailsAndKeepsTheCallersGrid)
{
    GRD_HEADER h = header(3, 3, 0, 1, 0, 1, 7);
    GridRun run;
    FieldReport report;
    report.log = [&](const std::string& s) { run.log.push_back(s); };
    CGrd grd(report);
    grd.SetHeader(h);
    // A marker value shows that a failed run leaves the grid alone. The helper grid() cannot show
    // this, since it starts from an empty one.
    std::vector<float> previous = {42};
    EXPECT_FALSE(grd.MakeGrid(previous));
    EXPECT_EQ(previous, std::vector<float>{42});
    EXPECT_EQ(run.log.back(), "Not recognized Gridding Type!");
}

TEST(LuDecomposition, SolvesInBothPrecisionsAndReportsSingularMatrices)
{
    const double a[9] = {2, 1, 1, 4, -6, 0, -2, 7, 2};
    const double b[3] = {5, -2, 9}; // solution (1, 1, 2)
    double ad[9], bd[3];
    float af[9], bf[3];
    // ludcmp puts the factors in place of the matrix and LuSolve puts the solution in place of the
    // right side, so each precision works on its own copies.
    for (int k = 0; k < 9; ++k) {
        ad[k] = a[k];
        af[k] = static_cast<float>(a[k]);
    }
    for (int k = 0; k < 3; ++k) {
        bd[k] = b[k];
        bf[k] = static_cast<float>(b[k]);
    }
    int index[3];
    double parityD;
    float parityF;
    // index carries the row exchanges from ludcmp to LuSolve. Both precisions share it, so the
    // double system has to be solved before the float matrix is factored.
    ASSERT_TRUE(ludcmp(ad, 3, index, parityD));
    LuSolve(ad, 3, index, bd);
    ASSERT_TRUE(ludcmp(af, 3, index, parityF));
    LuSolve(af, 3, index, bf);
    const double expected[] = {1, 1, 2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(bd[k], expected[k], 1e-12);
        EXPECT_NEAR(bf[k], expected[k], 1e-5);
    }

    std::string error;
    FieldReport report;
    report.error = [&](const std::string& s) { error = s; };
    // The second row is zero, so no pivot can be found for it.
    double singular[4] = {1, 2, 0, 0};
    EXPECT_FALSE(ludcmp(singular, 2, index, parityD, report));
    EXPECT_EQ(error, "Singular matrix in routine ludcmp");
}

TEST(Gridding, InverseDistanceWithinTheRadiusMatchesABruteForceSum)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-2, 12); // some samples lie outside the grid
    std::vector<GRD_POINT> points;
    for (int k = 0; k < 400; ++k) {
        const float x = u(random), y = u(random);
        // The product x * y is not linear, so wrong weights show up in the result.
        points.push_back({x, y, x * y, 0});
    }
    const GridRun run = grid(header(21, 11, 0, 10, 0, 5, 1), points);
    ASSERT_TRUE(run.ok);
    for (int i = 0; i < 21; i += 4)
        for (int j = 0; j < 11; j += 3) {
            const double x = i * 0.5, y = j * 0.5;
            double sum = 0, weights = 0;
            for (const GRD_POINT& p : points) {
                const double d2 = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
                // 9 is the squared radius. Samples outside the grid count too when they are near
                // enough.
                if (d2 <= 9) {
                    // The key runs from 0 at the node to 1 at the radius, so a weight lies between
                    // 1 / 0.09, about 11.1, and 1 / 1.69, about 0.59.
                    const double w = 1 / std::pow(static_cast<float>(d2 / 9) + 0.3, 2.0);
                    sum += w * p.value;
                    weights += w;
                }
            }
            // Guards the division and shows that the node has samples within the radius.
            ASSERT_GT(weights, 0);
            EXPECT_NEAR(run.grid[static_cast<std::size_t>(i * 11 + j)], sum / weights, 1e-3) << i << "," << j;
        }
}
