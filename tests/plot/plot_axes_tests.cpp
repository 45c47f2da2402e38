// SPDX-License-Identifier: GPL-3.0-or-later
// Axes as numbers first (tick step, common exponent, number texts, tick and title geometry), then the
// frame routine on a recording device.
#include "plot/Axes.h"
#include "plot/DATAPARAS.h"
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <algorithm>
#include <string>
#include <vector>

using namespace k2d::plot;
using k2d::device::DrawCall;
using k2d::device::Point;
using k2d::device::Rect;
using k2d::device::RecordingDC;
using k2d::device::TextMetrics;

namespace {

// The recording device's metrics of the 10-point tick font: 13 px high, descent 3, 6 px per character.
const TextMetrics kTick{13, 10, 3, 6};
const TextWidth kWidth = [](std::string_view text) { return static_cast<int>(text.size()) * 6; };

AxisSpec horizontalAxis(double va, double vb, double interval, double first = 0)
{
    AxisSpec axis;
    axis.p1 = {0, 500};
    axis.p2 = {500, 500};
    axis.va = va;
    axis.vb = vb;
    axis.interval = interval;
    axis.firstTick = first;
    axis.tickSide = 2;
    axis.titleSide = 2;
    axis.title = "X Axis (m)";
    return axis;
}

std::vector<std::string> textsOf(const AxisLayout& layout)
{
    std::vector<std::string> texts;
    for (const AxisTick& tick : layout.ticks)
        texts.push_back(tick.text);
    return texts;
}

} // namespace

TEST(AxisTickStep, NiceIntervalsFirstTickAndCount)
{
    struct Case {
        double va, vb;
        int n;
        TickStep expected;
    } const cases[] = {
        {0, 10, 7, {6, 2, 0}},         // the worked example
        {10, 0, 7, {6, 2, 0}},         // either order
        {3, 3, 7, {1, 1, 3}},          // zero range: one tick
        {0, 1, 5, {6, 0.2, 0}},
        {-3.7, 12.2, 5, {3, 5, 0}},    // first tick is the lowest multiple at or above the smaller end
        {0, 10, 1, {2, 10, 0}},        // at least two ticks are asked for
        {0, 1.5, 2, {2, 1, 0}},        // an interval wider than the range is halved
    };
    for (const Case& c : cases) {
        const TickStep step = tickStep(c.va, c.vb, c.n);
        EXPECT_EQ(step.count, c.expected.count) << c.va << " ... " << c.vb;
        EXPECT_NEAR(step.interval, c.expected.interval, 1e-12) << c.va << " ... " << c.vb;
        EXPECT_NEAR(step.first, c.expected.first, 1e-12) << c.va << " ... " << c.vb;
    }
}

TEST(AxisTickStep, DecimalExponent)
{
    struct Case {
        double x;
        int expected;
    } const cases[] = {{1, 0}, {9, 0}, {10, 1}, {20000, 4}, {99999, 5}, {0.999, -1}, {0.5, -1},
                       {0.1, -1}, {0.0012, -3}, {0.0001, -4}};
    for (const Case& c : cases)
        EXPECT_EQ(decimalExponent(c.x), c.expected) << c.x;
}

TEST(AxisNumbers, CommonExponentDecimalsAndZero)
{
    struct Case {
        const char* name;
        AxisSpec axis;
        int exponent;
        std::vector<std::string> texts;
        std::string title;
    } const cases[] = {
        {"large values share E5", horizontalAxis(0, 100000, 20000), 5, {"0", "0.2", "0.4", "0.6", "0.8", "1.0"},
         "X Axis (m) xE5"},
        {"small values share E-3 (float inputs)", horizontalAxis(0.0012f, 0.0018f, 0.0001f), -3,
         {"1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8"}, "X Axis (m) xE-3"},
        {"interval 0.25 gives two decimals", horizontalAxis(0, 2, 0.25), 0,
         {"0", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00"}, "X Axis (m)"},
        {"negative values, zero without sign or decimals", horizontalAxis(-1, 1, 0.5), 0,
         {"-1.0", "-0.5", "0", "0.5", "1.0"}, "X Axis (m)"},
        {"a rounding residue at zero is written 0", horizontalAxis(-0.3, 0.3, 0.1), 0,
         {"-0.3", "-0.2", "-0.1", "0", "0.1", "0.2", "0.3"}, "X Axis (m)"},
        {"automatic interval from the axis length", horizontalAxis(0, 10, 0), 0,
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "X Axis (m)"},
        {"first tick off the range repeats into it", horizontalAxis(0, 10, 2, 1001), 0, {"1", "3", "5", "7", "9"},
         "X Axis (m)"},
    };
    for (const Case& c : cases) {
        const AxisLayout layout = layoutAxis(c.axis, kTick, kWidth);
        EXPECT_EQ(layout.exponent, c.exponent) << c.name;
        EXPECT_EQ(textsOf(layout), c.texts) << c.name;
        EXPECT_EQ(layout.title, c.title) << c.name;
    }
}

TEST(AxisNumbers, LogarithmicAxisShowsPowersOfTenAndNoExponentSuffix)
{
    AxisSpec axis = horizontalAxis(-2, 2, 1);
    axis.logarithmic = true;
    axis.minorTicks = 5;
    const AxisLayout layout = layoutAxis(axis, kTick, kWidth);
    EXPECT_EQ(textsOf(layout), (std::vector<std::string>{"0.01", "0.1", "1", "1E+01", "1E+02"}));
    EXPECT_TRUE(layout.minorTicks.empty());
    EXPECT_EQ(layout.title, "X Axis (m)");
}

TEST(AxisGeometry, TicksNumbersAndTitleOfABottomAxis)
{
    AxisSpec axis = horizontalAxis(0, 10, 2);
    axis.p1 = {100, 460};
    axis.p2 = {700, 460};
    axis.minorTicks = 5;
    const AxisLayout layout = layoutAxis(axis, kTick, kWidth);
    ASSERT_EQ(layout.ticks.size(), 6u);
    EXPECT_EQ(layout.ticks[1].at, (Point{220, 460}));
    EXPECT_EQ(layout.majorTicks[1], (AxisSegment{{220, 460}, {220, 466}})); // length c, downwards
    EXPECT_EQ(layout.ticks[5].textAt, (Point{700 - 6, 460 + 3 + 13}));     // "10" centred under its tick
    // Title centred along the axis, below its numbers: x = 100 + (600 - 60) / 2, baseline 460 + 2h + c.
    EXPECT_EQ(layout.titleAt, (Point{370, 492}));
    EXPECT_EQ(layout.titleEscapement, 0);

    // XTics 5: four minor ticks between two numbered ones, 0.6 of the numbered tick's length.
    const auto between = std::count_if(layout.minorTicks.begin(), layout.minorTicks.end(), [](const AxisSegment& s) {
        return s.from.x > 100 && s.from.x < 220;
    });
    EXPECT_EQ(between, 4);
    EXPECT_EQ(layout.minorTicks[3].to.y - layout.minorTicks[3].from.y, 3);
}

TEST(AxisGeometry, VerticalAxesTickOutwardAndWriteTheirTitleUpwards)
{
    AxisSpec left;
    left.p1 = {100, 0};
    left.p2 = {100, 500};
    left.va = 10; // top value
    left.vb = 0;
    left.interval = 5;
    left.tickSide = 1;
    left.titleSide = 1;
    left.numbersAcross = 1;
    left.title = "Y";
    const AxisLayout layout = layoutAxis(left, kTick, kWidth);
    ASSERT_EQ(layout.ticks.size(), 3u);
    EXPECT_EQ(layout.ticks[0].value, 0);
    EXPECT_EQ(layout.ticks[0].at, (Point{100, 500}));
    EXPECT_EQ(layout.majorTicks[0], (AxisSegment{{100, 500}, {94, 500}}));
    // "10": x = 100 - 1.4c - dsc - 2hw = 100 - 8.4 - 3 - 12.
    EXPECT_EQ(layout.ticks[2].textAt, (Point{76, 3}));
    EXPECT_EQ(layout.longestNumber, 2);
    EXPECT_EQ(layout.titleAt, (Point{100 - 5 * 6, (500 + 6) / 2}));
    EXPECT_EQ(layout.titleEscapement, 900);

    AxisSpec right = left;
    right.tickSide = right.titleSide = 2;
    const AxisLayout rightLayout = layoutAxis(right, kTick, kWidth);
    EXPECT_EQ(rightLayout.majorTicks[0], (AxisSegment{{100, 500}, {106, 500}}));
    EXPECT_EQ(rightLayout.ticks[0].textAt, (Point{100 + 6 + 3, 503}));
    EXPECT_EQ(rightLayout.titleAt.x, 100 + 4 * 6 + 13);

    AxisSpec both = left;
    both.tickSide = 3;
    EXPECT_EQ(layoutAxis(both, kTick, kWidth).majorTicks[0], (AxisSegment{{94, 500}, {106, 500}}));
}

TEST(AxisGeometry, DegenerateAxesStayBounded)
{
    AxisSpec dot = horizontalAxis(0, 10, 2);
    dot.p2 = dot.p1;
    EXPECT_TRUE(layoutAxis(dot, kTick, kWidth).tooShort);

    // A zero range has a single tick at the start of the axis.
    const AxisLayout flat = layoutAxis(horizontalAxis(4, 4, 0), kTick, kWidth);
    ASSERT_EQ(flat.ticks.size(), 1u);
    EXPECT_EQ(flat.ticks[0].at, (Point{0, 500}));

    // An interval far too fine for the range falls back to the automatic one instead of millions of ticks.
    AxisSpec fine = horizontalAxis(0, 1e6, 1e-3);
    fine.minorTicks = 1000000;
    const AxisLayout bounded = layoutAxis(fine, kTick, kWidth);
    EXPECT_LE(bounded.ticks.size(), 20u);
    EXPECT_LE(bounded.minorTicks.size(), 20000u);
}

// Ranges from a damaged file: every layout ends, with no numbers where there is no finite range.
TEST(AxisGeometry, RangesThatAreNotFiniteEndWithoutNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double va, vb, interval;
    } const cases[] = {
        {"NaN start", nan, 10, 0},        {"NaN end", 0, nan, 2},          {"both NaN", nan, nan, 0},
        {"infinite end", 0, inf, 0},      {"both infinite", -inf, inf, 0}, {"NaN interval", 0, 10, nan},
        {"range beyond double", -1.7e308, 1.7e308, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AxisSpec axis = horizontalAxis(c.va, c.vb, c.interval);
        axis.minorTicks = 5;
        const AxisLayout layout = layoutAxis(axis, kTick, kWidth);
        EXPECT_LE(layout.ticks.size(), 1002u);
        EXPECT_LE(layout.minorTicks.size(), 20000u);
        for (const AxisTick& tick : layout.ticks)
            EXPECT_TRUE(std::isfinite(tick.value));
        const TickStep step = tickStep(c.va, c.vb, 6);
        EXPECT_TRUE(std::isfinite(step.first));
        EXPECT_GE(step.count, 1);
    }
}

namespace {

DATAPARAS framedParas()
{
    DATAPARAS paras = displayWindowPlotParas();
    paras.XMin = paras.AxisXMin = 0;
    paras.XMax = paras.AxisXMax = 10;
    paras.YMin = paras.AxisYMin = 0;
    paras.YMax = paras.AxisYMax = 5;
    paras.XTicInterval = paras.TopXTicInterval = 2;
    paras.YTicInterval = paras.RightYTicInterval = 1;
    return paras;
}

const Rect kPlot{100, 60, 700, 460};

bool hasLine(const std::vector<DrawCall>& lines, Point from, Point to)
{
    return std::any_of(lines.begin(), lines.end(), [&](const DrawCall& call) {
        return call.points.size() == 2 && call.points[0] == from && call.points[1] == to;
    });
}

} // namespace

TEST(FrameAndAxes, RecordsFrameTicksNumbersAndTitle)
{
    RecordingDC dc;
    DATAPARAS paras = framedParas();
    paras.FrameWidth = 2;
    drawFrameAndAxes(dc, kPlot, paras);

    const auto rectangles = dc.rectangles();
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0].box, kPlot);
    EXPECT_EQ(rectangles[0].state.pen.colour, 0u);
    EXPECT_EQ(rectangles[0].state.pen.width, 2);
    EXPECT_EQ(rectangles[0].state.brush.style, k2d::device::BS_NULL);

    const auto lines = dc.lines();
    EXPECT_TRUE(hasLine(lines, {100, 460}, {700, 460})); // bottom axis
    EXPECT_TRUE(hasLine(lines, {100, 60}, {100, 460}));  // left axis
    for (int x : {100, 220, 340, 460, 580, 700}) {
        EXPECT_TRUE(hasLine(lines, {x, 460}, {x, 466})) << "bottom tick at " << x;
        EXPECT_TRUE(hasLine(lines, {x, 60}, {x, 54})) << "top tick at " << x;
    }
    EXPECT_TRUE(hasLine(lines, {100, 220}, {94, 220})); // left tick of y = 3
    EXPECT_TRUE(hasLine(lines, {700, 220}, {706, 220})); // right tick of y = 3
    for (const DrawCall& line : lines)
        EXPECT_EQ(line.state.pen.width, 2);

    const auto textCalls = dc.texts();
    std::vector<std::string> texts;
    for (const DrawCall& text : textCalls)
        texts.push_back(text.text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "10"), 2); // top and bottom
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "X Axis (m)"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Y Axis (m)"), 2);
    const auto title = std::find_if(textCalls.begin(), textCalls.end(),
                                    [](const DrawCall& call) { return call.text == "Title"; });
    ASSERT_NE(title, textCalls.end());
    // Title font 16 px (descent 4, 8 px a character): x = (100 + 700 - 40) / 2, baseline 60 - 8 - 2.5 x 13.
    EXPECT_EQ(title->points[0], (Point{380, 19}));
    EXPECT_EQ(title->state.textColour, 255u);
}

TEST(FrameAndAxes, HiddenAxesGridLinesAndTitleWithoutTopAxis)
{
    RecordingDC dc;
    DATAPARAS paras = framedParas();
    paras.ShowTopAxis = paras.ShowBottomAxis = paras.ShowLeftAxis = paras.ShowRightAxis = 0;
    paras.YGridType = k2d::device::PS_DOT;   // lines parallel to y, at the x ticks
    paras.XGridType = k2d::device::PS_SOLID; // lines parallel to x, at the y ticks
    paras.GridWidth = 1;
    drawFrameAndAxes(dc, kPlot, paras);

    const auto texts = dc.texts();
    ASSERT_EQ(texts.size(), 1u); // only the title
    EXPECT_EQ(texts[0].points[0], (Point{380, 52})); // 2.5 tick-font heights lower than with the top axis

    // Grid lines keep to the bottom and left axes' ticks although those axes are hidden.
    const auto lines = dc.lines();
    int vertical = 0;
    int horizontal = 0;
    for (const DrawCall& line : lines) {
        if (line.state.pen.colour != paras.GridColor)
            continue;
        if (line.state.pen.style == k2d::device::PS_DOT) {
            ++vertical;
            EXPECT_EQ(line.points[1].y, 59) << line.points[0].x;
        } else {
            ++horizontal;
            EXPECT_EQ(line.points[1].x, 701) << line.points[0].y;
        }
    }
    EXPECT_EQ(vertical, 6);
    EXPECT_EQ(horizontal, 6);
    EXPECT_EQ(dc.rectangles().size(), 1u);
}
