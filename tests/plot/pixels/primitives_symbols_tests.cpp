// SPDX-License-Identifier: GPL-3.0-or-later
// Stress cross arms and arrows: their numbers first, then what they draw.
#include "plot/Mymodel.h"
#include "plot/drawTools.h"
#include "device/RecordingDC.h"
#include "device/qt/PainterDC.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <numbers>

using namespace k2d::plot;
using k2d::device::DrawKind;
using k2d::device::PenSpec;
using k2d::device::RecordingDC;
using k2d::device::rgb;

namespace {

constexpr double pi = std::numbers::pi;
// COLORREF keeps red in its low byte, while QImage's qRgb keeps blue there, so the pixel test
// writes its colours with qRgb instead of reusing these constants.
constexpr COLORREF compressive = rgb(0, 0, 255);
constexpr COLORREF tensile = rgb(255, 0, 0);

// The cross of one stress point as the symbol layer draws it: colour by sign, half-length |value| x s x 0.5.
void drawCross(k2d::device::DeviceContext& dc, Point centre, double major, double minor, double angle,
               double scale, int width)
{
    // The sign chooses only the colour and the length takes the absolute value: -2e6 at scale 1e-5
    // gives a half-length of 10. A stress of exactly 0 counts as tensile.
    drawStressArm(dc, centre, std::abs(major) * scale * 0.5, angle, StressArm::Major,
                  major < 0 ? compressive : tensile, width);
    // The minor arm goes second: where the arms cross, its colour covers the major arm's, and the
    // recording test indexes the lines in this order.
    drawStressArm(dc, centre, std::abs(minor) * scale * 0.5, angle, StressArm::Minor,
                  minor < 0 ? compressive : tensile, width);
}

} // namespace

TEST(PrimitivesCross, CompressiveMajorAndTensileMinorAsNumbers)
{
    // sigma1 = -2 MPa, sigma2 = +1 MPa, angle 0, s chosen so that the major arm is 20 pixels long.
    const double s = 1e-5;
    const Point c{100, 80};
    EXPECT_EQ(stressArm(c, 2e6 * s * 0.5, 0, StressArm::Major), (SymbolStroke{{90, 80}, {110, 80}, false}));
    // The minor arm is perpendicular to the major one: at angle 0 its half-length of 5 runs from
    // below the centre, y 85, to above it, y 75. The last field is false because the ends differ;
    // a stroke shrunk to one pixel carries true.
    EXPECT_EQ(stressArm(c, 1e6 * s * 0.5, 0, StressArm::Minor), (SymbolStroke{{100, 85}, {100, 75}, false}));
}

TEST(PrimitivesCross, CompressiveMajorAndTensileMinorOnRecordingDC)
{
    RecordingDC dc;
    drawCross(dc, Point{100, 80}, -2e6, 1e6, 0, 1e-5, 2);
    const auto lines = dc.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{90, 80}, {110, 80}}));
    EXPECT_EQ(lines[0].state.pen, (PenSpec{k2d::device::PS_SOLID, 2, compressive}));
    EXPECT_EQ(lines[1].points, (std::vector<Point>{{100, 85}, {100, 75}}));
    EXPECT_EQ(lines[1].state.pen, (PenSpec{k2d::device::PS_SOLID, 2, tensile}));
    EXPECT_TRUE(dc.pixels().empty());
}

TEST(PrimitivesCross, CompressiveMajorAndTensileMinorInPixels)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block destroys the device context before the loops read the image.
        k2d::device::PainterDC dc(image);
        drawCross(dc, Point{100, 80}, -2e6, 1e6, 0, 1e-5, 1);
    }
    // Counted as not white instead of blue, because the red minor arm is drawn over the crossing
    // pixel (100, 80). A line leaves out its end point: x 90 to 109 makes 20 pixels, and y 85 up
    // to 76 makes 10.
    int horizontal = 0;
    for (int x = 0; x < 200; ++x)
        horizontal += image.pixel(x, 80) != qRgb(255, 255, 255);
    int vertical = 0;
    for (int y = 0; y < 200; ++y)
        vertical += image.pixel(100, y) == qRgb(255, 0, 0);
    EXPECT_EQ(horizontal, 20);
    EXPECT_EQ(image.pixel(90, 80), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(109, 80), qRgb(0, 0, 255));
    EXPECT_EQ(vertical, 10);
    EXPECT_EQ(image.pixel(100, 85), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(100, 76), qRgb(255, 0, 0));
}

TEST(PrimitivesCross, ArmGeometryTruncatesTowardZero)
{
    struct Case {
        double halfLength;
        double angle;
        StressArm arm;
        SymbolStroke expected;
    };
    const Point c{50, 50};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both ends come from one truncated offset: at 45 degrees 50 - 7 and 50 + 7 give 43 and 57,
    // whereas truncating the coordinate 50 - 7.07 = 42.93 would give 42. Half-lengths of 0.99, 0
    // and NaN end as the centre pixel with the flag set.
    const Case cases[] = {
        // Up on screen is -y: a vertical major arm runs from below to above the centre.
        {10, pi / 2, StressArm::Major, {{50, 60}, {50, 40}, false}},
        {10, pi / 2, StressArm::Minor, {{60, 50}, {40, 50}, false}},
        // 10 cos 45 = 7.07 -> 7.
        {10, pi / 4, StressArm::Major, {{43, 57}, {57, 43}, false}},
        {10, -pi / 4, StressArm::Major, {{43, 43}, {57, 57}, false}},
        {10, pi, StressArm::Major, {{60, 50}, {40, 50}, false}},
        {0.99, 0.3, StressArm::Major, {{50, 50}, {50, 50}, true}},
        {0, 1.0, StressArm::Minor, {{50, 50}, {50, 50}, true}},
        {nan, 1.0, StressArm::Major, {{50, 50}, {50, 50}, true}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(stressArm(c, k.halfLength, k.angle, k.arm), k.expected)
            << k.halfLength << " at " << k.angle << (k.arm == StressArm::Major ? " major" : " minor");
}

TEST(PrimitivesArrow, ShaftAndBarbGeometry)
{
    struct Case {
        double length;
        double angle;
        ArrowGeometry expected;
    };
    const Point o{50, 50};
    const SymbolStroke dot{o, o, true};
    // Barb ends are measured from the origin, not back from the tip: with length 20 they lie 0.65
    // x 20 = 13 out, 0.3 radians to either side of the shaft, so x is 50 + 12 = 62 and y is 47 or
    // 53. barbs[0] is the one at angle + 0.3.
    const Case cases[] = {
        // f = 20: tip (70, 50); f' = 13: 13 cos 0.3 = 12.42, 13 sin 0.3 = 3.84.
        {20, 0, {{o, {70, 50}, false}, {SymbolStroke{{70, 50}, {62, 47}, false}, SymbolStroke{{70, 50}, {62, 53}, false}}}},
        // Straight up: cos(pi/2) x 10 truncates to 0; barbs at 6.5 x (cos, sin)(pi/2 +/- 0.3) = (-+1.92, 6.21).
        {10, pi / 2, {{o, {50, 40}, false}, {SymbolStroke{{50, 40}, {49, 44}, false}, SymbolStroke{{50, 40}, {51, 44}, false}}}},
        // A shaft of one pixel whose barbs are too short: the barbs become the origin pixel.
        {1.2, 0, {{o, {51, 50}, false}, {dot, dot}}},
        {0.5, 1.0, {dot, {dot, dot}}},
    };
    for (const Case& k : cases) {
        const ArrowGeometry arrow = arrowGeometry(o, k.length, k.angle);
        EXPECT_EQ(arrow.shaft, k.expected.shaft) << k.length << " at " << k.angle;
        EXPECT_EQ(arrow.barbs[0], k.expected.barbs[0]) << k.length << " at " << k.angle;
        EXPECT_EQ(arrow.barbs[1], k.expected.barbs[1]) << k.length << " at " << k.angle;
    }
}

TEST(PrimitivesSymbols, ZeroLengthSymbolsSetOnePixel)
{
    RecordingDC dc;
    drawStressArm(dc, Point{10, 10}, 0.0, 0.0, StressArm::Major, tensile, 3);
    drawArrow(dc, Point{20, 20}, 0.0, 1.0, compressive, 2);
    EXPECT_TRUE(dc.lines().empty());
    const auto pixels = dc.pixels();
    // Shaft and barbs that shrink to a point are each set on the same pixel, so the arrow alone
    // records three calls; the loop below starts after the arm's entry.
    ASSERT_EQ(pixels.size(), 4u) << "one arm, then the arrow's shaft and both barbs";
    EXPECT_EQ(pixels[0].points.at(0), (Point{10, 10}));
    EXPECT_EQ(pixels[0].colour, tensile);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(pixels[i].points.at(0), (Point{20, 20}));
        EXPECT_EQ(pixels[i].colour, compressive);
    }
}

TEST(PrimitivesSymbols, ArrowDrawsShaftThenBarbsWithOnePen)
{
    RecordingDC dc;
    // Each barb starts at the tip (70, 50), and all three strokes must carry the style, width and
    // colour given here.
    drawArrow(dc, Point{50, 50}, 20, 0, compressive, 2, k2d::device::PS_DOT);
    const auto lines = dc.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{50, 50}, {70, 50}}));
    EXPECT_EQ(lines[1].points, (std::vector<Point>{{70, 50}, {62, 47}}));
    EXPECT_EQ(lines[2].points, (std::vector<Point>{{70, 50}, {62, 53}}));
    for (const auto& line : lines)
        EXPECT_EQ(line.state.pen, (PenSpec{k2d::device::PS_DOT, 2, compressive}));
}
