// SPDX-License-Identifier: GPL-3.0-or-later
// Stress crosses, displacement arrows and emission events as the symbol layers draw them.
#include "plot/Mymodel.h"
#include "plot/SymbolLayers.h"
#include "layers_fake_mapping.h"
#include "device/RecordingDC.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

using namespace k2d::plot;
using k2d::plot::testing::LayersFakeMapping;
using k2d::device::DrawKind;
using k2d::device::PenSpec;
using k2d::device::Point;
using k2d::device::RecordingDC;

namespace {

constexpr double pi = std::numbers::pi;

// Value-initialises the record, so the fields it takes no argument for, such as tauMax, disp and
// their angles, start at zero; tests that need them set them afterwards.
KELVOR2DSTRESSDATA stressAt(float x, float y, float sigma1, float sigma2, float angle1)
{
    KELVOR2DSTRESSDATA p{};
    p.x = x;
    p.y = y;
    p.sigma1 = sigma1;
    p.sigma2 = sigma2;
    p.angle1 = angle1;
    return p;
}

// Puts a stroke into the form in which the recorder lists a line's points, start first, so a
// comparison also checks the direction of the stroke.
std::vector<Point> pointsOf(const SymbolStroke& s)
{
    return {s.from, s.to};
}

// 100 x 100 pixels over 11 x 11 stress points: one grid cell is 10 pixels.
class LayersSymbols : public ::testing::Test {
protected:
    // Built anew on each call: a test must set zoom, rotation or attributes before it calls this.
    // The 11 x 11 points leave 10 gaps across the 100 pixels, hence the cell of 10.
    SymbolFrame frame() const { return SymbolFrame{mapping, attributes, mapping.rect, 11, 11}; }

    LayersFakeMapping mapping;
    PlotAttributes attributes;
    RecordingDC dc;
};

} // namespace

TEST_F(LayersSymbols, ScaleMakesTheLargestValueOneCellLong)
{
    // The expected values follow cell x zoom x userScale / maximum, where a cell is the plot's
    // extent divided by one less than the number of points. For 11 x 6 that is 100 / 10 = 10
    // across and 100 / 5 = 20 down, and 20 counts. With a maximum of 1e-16 neither the cell nor
    // the division enters, which leaves 3. For 1 x 0 the whole 100 pixels over a maximum of 100
    // give 1.
    struct {
        int nx, ny;
        float zoom, userScale;
        double maximum, expected;
    } const cases[] = {
        {11, 11, 1, 1, 2e6, 10 / 2e6},
        {11, 6, 1, 1, 2e6, 20 / 2e6},    // the larger cell wins
        {11, 11, 2, 1, 2e6, 20 / 2e6},   // zoom
        {11, 11, 1, 3, 2e6, 30 / 2e6},   // StressDispScale
        {11, 11, 1, 3, 1e-16, 3},        // no values: the user's scale alone
        {1, 0, 1, 1, 100, 1},            // fewer than two points: the plot is one cell
    };
    for (const auto& c : cases) {
        mapping.zoom = c.zoom;
        attributes.StressDispScale = c.userScale;
        const SymbolFrame f{mapping, attributes, mapping.rect, c.nx, c.ny};
        EXPECT_DOUBLE_EQ(symbolScale(f, c.maximum), c.expected) << c.nx << "x" << c.ny << " zoom " << c.zoom;
    }
    // Relies on the last case having left zoom and StressDispScale at 1, so the magnifier is the
    // only factor: 10 / 10 x 2 = 2. A new last row with other values would change this result.
    SymbolFrame magnified = frame();
    magnified.magnifierScale = 2;
    EXPECT_DOUBLE_EQ(symbolScale(magnified, 10), 2);
}

TEST_F(LayersSymbols, CompressiveMajorAndTensileMinorCross)
{
    // s = 10 px / 2 MPa x 2 = 1e-5 px/Pa: the -2 MPa arm is 20 pixels, the +1 MPa arm 10.
    attributes.StressDispScale = 2;
    // The two widths differ so that the pen checks below can tell which one was used: both arms
    // are expected with 3.
    attributes.TensileStressLineWidth = 3;
    attributes.CompressiveStressLineWidth = 7; // never used for drawing
    const std::vector<KELVOR2DSTRESSDATA> points{stressAt(50, 50, -2e6f, 1e6f, 0)};
    paintPrincipalStressCrosses(dc, frame(), points, 2e6);
    const auto lines = dc.lines();
    ASSERT_EQ(lines.size(), 2u);
    // The record gives the centre of the arm, so its 20 pixels run 10 to either side of x = 50.
    // The negative value selects the compressive colour.
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{40, 50}, {60, 50}}));
    EXPECT_EQ(lines[0].state.pen, (PenSpec{k2d::device::PS_SOLID, 3, attributes.CompressiveStressLineColor}));
    // The minor arm is perpendicular to the major one. Device y grows downwards, so the arm starts
    // below the centre at 55 and ends above it at 45, 5 pixels each way.
    EXPECT_EQ(lines[1].points, (std::vector<Point>{{50, 55}, {50, 45}}));
    EXPECT_EQ(lines[1].state.pen, (PenSpec{k2d::device::PS_SOLID, 3, attributes.TensileStressLineColor}));
}

TEST_F(LayersSymbols, MaxShearCrossUsesTheTensileColourOnBothArms)
{
    KELVOR2DSTRESSDATA p = stressAt(50, 50, 0, 0, 0);
    // Negative on purpose: its size alone sets the length, 10 pixels or 5 each way, and the sign
    // must not switch the arms to the compressive colour.
    p.tauMax = -1e6f;
    p.angleTau = static_cast<float>(pi / 2);
    const std::vector<KELVOR2DSTRESSDATA> points{p};
    paintMaxShearStressCrosses(dc, frame(), points, 1e6);
    const auto lines = dc.lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_EQ(line.state.pen.colour, attributes.TensileStressLineColor);
    // The record's float angle, whose sine is a hair below 1: the arms truncate to 4 pixels.
    EXPECT_EQ(lines[0].points, pointsOf(stressArm({50, 50}, 5, p.angleTau, StressArm::Major)));
    EXPECT_EQ(lines[1].points, pointsOf(stressArm({50, 50}, 5, p.angleTau, StressArm::Minor)));
    // Literal pixels as well, because the two comparisons above would still agree if stressArm
    // itself changed.
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{50, 54}, {50, 46}}));
}

TEST_F(LayersSymbols, RotationTurnsSymbolsWithTheirPositions)
{
    // (60, 50) turned by 30 degrees about (50, 50) lands at (58.66, 55): pixel (59, 45).
    mapping.setRotation(30, 50, 50);
    const Point centre{59, 45};
    // Both stresses equal the maximum, so each arm reaches 5 pixels from the centre. The record's
    // own angles are 0, which leaves the mapping's rotation as the sole source of the pi / 6
    // expected of the cross and the arrow.
    KELVOR2DSTRESSDATA p = stressAt(60, 50, 2e6f, 2e6f, 0);
    p.disp = 1;
    p.angleDisp = 0;
    const std::vector<KELVOR2DSTRESSDATA> points{p};
    paintPrincipalStressCrosses(dc, frame(), points, 2e6);
    auto lines = dc.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, pointsOf(stressArm(centre, 5, pi / 6, StressArm::Major)));
    EXPECT_EQ(lines[1].points, pointsOf(stressArm(centre, 5, pi / 6, StressArm::Minor)));

    dc.clear();
    // The displacement of 1 is twice the maximum passed in, and the length is not cut at one cell:
    // 10 / 0.5 x 1 = 20.
    paintDisplacementArrows(dc, frame(), points, 0.5); // 20 pixels
    const ArrowGeometry arrow = arrowGeometry(centre, 20, pi / 6);
    lines = dc.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].points, pointsOf(arrow.shaft));
    EXPECT_EQ(lines[1].points, pointsOf(arrow.barbs[0]));
    EXPECT_EQ(lines[2].points, pointsOf(arrow.barbs[1]));
    EXPECT_EQ(lines[0].points[1], (Point{59 + 17, 45 - 9})); // trunc(20 cos 30), trunc(20 sin 30) up
    EXPECT_EQ(lines[0].state.pen, (PenSpec{k2d::device::PS_SOLID, 1, attributes.DisplacementLineColor}));
}

TEST_F(LayersSymbols, FractureArrowsTakeTheirOwnQuantityAndAngle)
{
    KELVOR2D_JOINT j{};
    j.x = 50;
    j.y = 50;
    j.shearDisp = 1;
    j.shearAngle = 0;
    // The three quantities differ in value or angle, so an arrow built from the wrong pair of
    // fields would miss its expected tip.
    j.normalDisp = -2;
    j.normalAngle = static_cast<float>(pi / 2);
    j.aperture = 0;
    j.apertureAngle = 0;
    const std::vector<KELVOR2D_JOINT> joints{j};
    struct {
        FractureQuantity quantity;
        double maximum;
        Point tip;
    } const cases[] = {
        {FractureQuantity::ShearDisplacement, 1, {60, 50}},
        // |value|: a negative value points the same way; 10 x sin(float pi/2) truncates to 9.
        {FractureQuantity::NormalDisplacement, 2, {50, 41}},
    };
    // In both cases the value's size equals the maximum, so the arrow is one cell of 10 pixels: 1
    // x 10 / 1 and |-2| x 10 / 2. Element 1 of the first line is the tip of the shaft.
    for (const auto& c : cases) {
        dc.clear();
        paintFractureArrows(dc, frame(), joints, c.quantity, c.maximum);
        ASSERT_FALSE(dc.lines().empty());
        EXPECT_EQ(dc.lines()[0].points[1], c.tip);
    }
    // A zero aperture is a single pixel for the shaft and each barb, never nothing.
    dc.clear();
    // Unlike a stress record without values, a joint with a zero value still leaves a mark.
    paintFractureArrows(dc, frame(), joints, FractureQuantity::Aperture, 1);
    EXPECT_TRUE(dc.lines().empty());
    EXPECT_EQ(dc.pixels().size(), 3u);
}

TEST_F(LayersSymbols, ZoomDoublesSymbolsButNotEmissionCircles)
{
    attributes.StressDispScale = 2;
    const std::vector<KELVOR2DSTRESSDATA> points{stressAt(50, 50, -2e6f, 1e6f, 0)};
    EmissionHistory history;
    const KELVOR2D_AE event{50, 50, 0};
    history.append(&event, 1);
    ViewSwitches view;
    view.acousticEmission = true;

    // Must come before frame() and both paint calls. The arms double to 40 and 20 pixels, while
    // the event of magnitude 0 keeps its radius of 2 and so its box from 48 to 52.
    mapping.zoom = 2;
    paintPrincipalStressCrosses(dc, frame(), points, 2e6);
    paintEmissionEvents(dc, mapping, attributes, history, view);
    EXPECT_EQ(dc.lines()[0].points, (std::vector<Point>{{30, 50}, {70, 50}}));
    EXPECT_EQ(dc.lines()[1].points, (std::vector<Point>{{50, 60}, {50, 40}}));
    ASSERT_EQ(dc.ellipses().size(), 1u);
    EXPECT_EQ(dc.ellipses()[0].box, (k2d::device::Rect{48, 48, 52, 52}));
}

TEST(LayersEmission, RadiusGrowsOnePixelPerThreeMagnitudes)
{
    // The rows fit (magnitude + 6) / 3 x scaler, rounded to the nearest integer with halves going
    // up: -4.6 gives 0.47 and so 0, -4.5 gives exactly 0.5 and so 1, and 0 with a scaler of 0.7
    // gives 1.4 and so 1.
    struct {
        float magnitude, scaler;
        int radius;
    } const cases[] = {{-6, 1, 0}, {0, 1, 2}, {-4.6f, 1, 0}, {-4.5f, 1, 1}, {3, 1, 3}, {0, 2.5f, 5}, {0, 0.7f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(emissionRadius(c.magnitude, c.scaler), c.radius) << c.magnitude << " x " << c.scaler;
}

TEST_F(LayersSymbols, EmissionEventsByStepAndMagnitude)
{
    attributes.AEPreviourColor = 0x111111;
    attributes.AECurrentColor = 0x2222FF;
    ViewSwitches view;
    view.acousticEmission = true;
    EmissionHistory history;
    // Magnitude -7 lies below -6, where the radius would turn negative, and x = 200 is outside the
    // 100-pixel plot, so just the first of these three leaves a circle.
    const std::vector<KELVOR2D_AE> first{{20, 50, 0}, {30, 50, -7}, {200, 50, 3}}; // no event; out of view
    const std::vector<KELVOR2D_AE> second{{40, 50, -6}, {60, 50, 3}};
    history.append(first.data(), 3);
    // Each append adds one step. The step appended last is drawn in the current colour, earlier
    // ones in the previous colour.
    history.append(second.data(), 2);

    paintEmissionEvents(dc, mapping, attributes, history, view);
    const auto ellipses = dc.ellipses();
    ASSERT_EQ(ellipses.size(), 2u);
    // Radius 2 about (20, 50); the magnitude 3 event below has radius 3 about (60, 50).
    EXPECT_EQ(ellipses[0].box, (k2d::device::Rect{18, 48, 22, 52}));
    EXPECT_EQ(ellipses[0].state.brush.colour, 0x111111u);
    EXPECT_EQ(ellipses[0].state.pen, (PenSpec{k2d::device::PS_SOLID, 1, 0x111111u}));
    EXPECT_EQ(ellipses[1].box, (k2d::device::Rect{57, 47, 63, 53}));
    EXPECT_EQ(ellipses[1].state.brush.colour, 0x2222FFu);
    // Magnitude -6 is an event of radius 0: a point in the current colour.
    const auto pixels = dc.pixels();
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0].points[0], (Point{40, 50}));
    EXPECT_EQ(pixels[0].colour, 0x2222FFu);

    dc.clear();
    view.acousticEmission = false;
    paintEmissionEvents(dc, mapping, attributes, history, view);
    EXPECT_TRUE(dc.calls().empty());
}

TEST_F(LayersSymbols, LayersDrawOnlyWithTheirSwitches)
{
    // Every quantity is non-zero and equal to its maximum, so each symbol is made of real lines
    // and the counts below are not upset by strokes that shrink to pixels.
    KELVOR2DSTRESSDATA p = stressAt(50, 50, 1e6f, 1e6f, 0);
    p.tauMax = 1e6f;
    p.disp = 1;
    const std::vector<KELVOR2DSTRESSDATA> points{p};
    KELVOR2D_JOINT j{};
    j.x = 50;
    j.y = 50;
    j.shearDisp = j.normalDisp = j.aperture = 1;
    const std::vector<KELVOR2D_JOINT> joints{j};
    const SymbolMaxima maxima{1e6f, 1e6f, 1, 1, 1, 1};

    // A cross is 2 lines and an arrow 3. With everything on there are two crosses and four arrows:
    // the displacement at the stress point and three quantities at the joint, 16 lines in all.
    struct {
        const char* what;
        ViewSwitches view;
        std::size_t lines;
    } cases[] = {{"start values: displacement", {}, 3}, {"symbols off", {}, 0}, {"everything", {}, 2 + 2 + 3 * 4}};
    // Turns off all symbols at once: the displacement switch keeps its start value, on, and still
    // nothing is drawn.
    cases[1].view.displacementStressSymbols = false;
    // Displacement is not in the list because it is on from the start.
    for (ViewSwitch s : {ViewSwitch::PrincipalStress, ViewSwitch::MaxShearStress, ViewSwitch::ShearDisplacement,
                         ViewSwitch::NormalDisplacement, ViewSwitch::Aperture})
        cases[2].view[s] = true;
    for (const auto& c : cases) {
        dc.clear();
        paintSymbolLayers(dc, frame(), c.view, points, joints, maxima);
        EXPECT_EQ(dc.lines().size(), c.lines) << c.what;
    }
    dc.clear();
    paintSymbolLayers(dc, frame(), cases[2].view, {}, {}, maxima);
    EXPECT_TRUE(dc.calls().empty());
}

// A point outside the rock has its position and no values: no symbol of any kind, not even a pixel.
TEST_F(LayersSymbols, PointsWithoutValuesGetNoSymbol)
{
    // The second point has a single non-zero stress, which is enough for it to count as having
    // values.
    const std::vector<KELVOR2DSTRESSDATA> points{stressAt(60, 50, 0, 0, 0), stressAt(70, 50, 1e6f, 0, 0)};
    paintPrincipalStressCrosses(dc, frame(), points, 2e6);
    const auto crosses = dc.calls().size();
    EXPECT_GT(crosses, 0u) << "the point with a value is drawn";
    dc.clear();
    const std::vector<KELVOR2DSTRESSDATA> outside{stressAt(60, 50, 0, 0, 0)};
    paintPrincipalStressCrosses(dc, frame(), outside, 2e6);
    paintMaxShearStressCrosses(dc, frame(), outside, 2e6);
    paintDisplacementArrows(dc, frame(), outside, 0.5);
    // Checks calls() rather than lines(), so a stray pixel would fail the test too.
    EXPECT_TRUE(dc.calls().empty());
}
