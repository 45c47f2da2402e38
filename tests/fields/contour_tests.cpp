// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/Contour.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace k2d::fields;

namespace {

// A matrix of cols x rows with unit spacing in both directions (screen = matrix index).
ContourMatrix matrixOf(int cols, int rows, float (*f)(int, int))
{
    ContourMatrix m;
    m.cols = cols;
    m.rows = rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m.z.push_back(f(c, r));
    for (int c = 0; c < cols; ++c)
        m.xs.push_back(c * 10.0);
    for (int r = 0; r < rows; ++r)
        m.ys.push_back(r * 10.0);
    return m;
}

} // namespace

TEST(ContourLevels, ByCountAndByIncrement)
{
    struct Case {
        float min, max, increment;
        int count;
        std::vector<float> levels;
    } cases[] = {
        {1, 3, 0, 1, {1}},            // one contour: the minimum
        {0, 4, 0, 5, {0, 1, 2, 3, 4}},
        {0, 1, 0.25f, 40, {0, 0.25f, 0.5f, 0.75f, 1}},
        {2, 1, 0.5f, 40, {}},         // first level above the maximum
        {0, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        CONTOUR_PARAS p;
        p.MinLevel = c.min;
        p.MaxLevel = c.max;
        p.Increment = c.increment;
        p.NumberOfContours = c.count;
        EXPECT_EQ(contourLevels(p), c.levels) << c.min << " " << c.max << " " << c.increment << " " << c.count;
    }
    CONTOUR_PARAS runaway;
    runaway.MaxLevel = 1;
    runaway.Increment = 1e-9f;
    EXPECT_EQ(contourLevels(runaway).size(), kMaxContourLevels);
    runaway.Increment = -1;
    EXPECT_EQ(contourLevels(runaway).size(), kMaxContourLevels);
}

TEST(ContourLevels, EveryFifthLevelIsMajor)
{
    CONTOUR_PARAS p;
    std::vector<std::size_t> major;
    for (std::size_t k = 0; k < 16; ++k)
        if (isMajorLevel(p, k))
            major.push_back(k + 1);
    EXPECT_EQ(major, (std::vector<std::size_t>{5, 10, 15}));
    p.LabelInterval = 0;
    EXPECT_FALSE(isMajorLevel(p, 4));
}

TEST(ContourTracing, FlatRegionAtTheLevelDrawsNothing)
{
    const ContourMatrix m = matrixOf(5, 5, [](int, int) { return 2.0f; });
    ContourTracer tracer(m);
    ContourLevelLines out;
    tracer.traceLevel(2.0f, false, 0, 0, out);
    EXPECT_TRUE(out.lines.empty());
}

TEST(ContourTracing, OpenLineCrossesTheMatrixAndClosedCurveEndsOnItsStart)
{
    // A ramp in x: level 1.5 is one straight line from the last row to row 0.
    const ContourMatrix ramp = matrixOf(4, 3, [](int c, int) { return static_cast<float>(c); });
    ContourTracer rampTracer(ramp);
    ContourLevelLines open;
    rampTracer.traceLevel(1.5f, false, 0, 0, open);
    ASSERT_EQ(open.lines.size(), 1u);
    ASSERT_EQ(open.lines[0].size(), 3u);
    EXPECT_DOUBLE_EQ(open.lines[0].front().y, 20);
    EXPECT_DOUBLE_EQ(open.lines[0].back().y, 0);
    for (const ContourPoint& p : open.lines[0])
        EXPECT_DOUBLE_EQ(p.x, 15);

    // A bump in the middle: level 0.5 is a closed curve.
    const ContourMatrix bump = matrixOf(5, 5, [](int c, int r) { return (c >= 1 && c <= 3 && r >= 1 && r <= 3) ? 1.0f : 0.0f; });
    ContourTracer bumpTracer(bump);
    ContourLevelLines closed;
    bumpTracer.traceLevel(0.5f, false, 0, 0, closed);
    ASSERT_EQ(closed.lines.size(), 1u);
    const auto& line = closed.lines[0];
    ASSERT_GT(line.size(), 4u);
    EXPECT_DOUBLE_EQ(line.front().x, line.back().x);
    EXPECT_DOUBLE_EQ(line.front().y, line.back().y);
}

TEST(ContourTracing, LabelsOnlyWhenAllowedAndWhenTheLineIsLongerThanTheLabel)
{
    // A long straight line at x = 150 over a 31 x 31 matrix (300 x 300 pixels).
    const ContourMatrix m = matrixOf(31, 31, [](int c, int) { return static_cast<float>(c); });
    struct Case {
        bool allowed;
        double width, height;
        std::size_t labels;
    } cases[] = {{false, 20, 8, 0}, {true, 20, 8, 1}, {true, 400, 8, 0}};
    for (const Case& c : cases) {
        ContourTracer tracer(m);
        ContourLevelLines out;
        tracer.traceLevel(15.5f, c.allowed, c.width, c.height, out);
        ASSERT_EQ(out.lines.size(), 1u);
        ASSERT_EQ(out.labels.size(), c.labels) << c.allowed << " " << c.width;
        if (c.labels) {
            EXPECT_DOUBLE_EQ(out.labels[0].x, 155);
            EXPECT_DOUBLE_EQ(std::fabs(out.labels[0].angleDegrees), 90);
            // Kept clear of the border: at least one label height below the top.
            EXPECT_GE(300 - out.labels[0].y, 8);
        }
    }
}

TEST(ContourMatrixLayout, OrientationsOfTheGridWindow)
{
    // nx = 3 columns, ny = 2 rows; value = 10 i + j.
    const std::vector<float> grid = {0, 1, 10, 11, 20, 21};
    ContourMatrix m;
    ASSERT_TRUE(layOutContourMatrix(grid, 3, 2, 1, 3, 1, 2, 1, 0, 0, 20, 10, m));
    EXPECT_EQ(m.cols, 3);
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.at(2, 1), 21);
    EXPECT_EQ(m.xs, (std::vector<double>{0, 10, 20}));
    ASSERT_TRUE(layOutContourMatrix(grid, 3, 2, 2, 3, 1, 2, 0, 0, 0, 10, 10, m));
    EXPECT_EQ(m.cols, 2);
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.at(0, 0), 20); // the last grid column is matrix row 0
    EXPECT_EQ(m.at(1, 1), 11);
    EXPECT_FALSE(layOutContourMatrix(grid, 3, 2, 1, 4, 1, 2, 1, 0, 0, 1, 1, m));
}
