// SPDX-License-Identifier: GPL-3.0-or-later
// The status readout and the Shift+click point query of the display window as plain rules: tables of
// cases over a small node grid.
#include "display/PointQueryRules.h"
#include "plot/FieldDriver.h"
#include "plot/PlotFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace k2d;

namespace {

KELVOR2DSTRESSDATA stressAt(float x, float y)
{
    KELVOR2DSTRESSDATA r{};
    r.x = x;
    r.y = y;
    return r;
}

// A 4 x 3 node grid over (0..3, 0..2), the node at x = i, y = j holding 10 i + j, in the field driver's
// layout: the grid's first axis is y, so the node is element j * NodesX + i.
plot::DATAPARAS gridParas()
{
    plot::DATAPARAS p;
    p.FullXMin = 0;
    p.FullYMin = 0;
    p.SpacingX = p.SpacingY = 1;
    p.NodesX = 4;
    p.NodesY = 3;
    p.FirstNodeX = p.FirstNodeY = 1;
    p.LastNodeX = 4;
    p.LastNodeY = 3;
    return p;
}

plot::DISPDATA grid()
{
    plot::DISPDATA d;
    d.computed = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            d.values.push_back(float(10 * i + j));
    return d;
}

} // namespace

TEST(PointQueryRules, CoordinateTextHasFiveDecimals)
{
    EXPECT_EQ(display::coordinateText("X: ", 0.1234567), "X: 0.12346");
    EXPECT_EQ(display::coordinateText("Y: ", -12), "Y: -12");
    EXPECT_EQ(display::coordinateText("X: ", 0.5), "X: 0.5");
}

TEST(PointQueryRules, NearestNodeRowIsYColumnIsXAndConductivityAsPowerOfTen)
{
    const plot::DATAPARAS p = gridParas();
    const plot::DISPDATA d = grid();
    struct Case {
        double x, y, value;
    } cases[] = {{0, 0, 0}, {2.2, 1.4, 21}, {3, 2, 32}, {9, 9, 32}, {-5, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(display::nodeValue(p, d, plot::kMajorStress, c.x, c.y), c.value) << c.x << "," << c.y;
    EXPECT_NEAR(*display::nodeValue(p, d, plot::kConductivityX, 0, 1), 10.0, 1e-9);
    // Intact rock has no value in a conductivity grid: its conductivity is 0, not 10^0 = 1.
    plot::DISPDATA intact = d;
    intact.values[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(display::nodeValue(p, intact, plot::kConductivityX, 0, 0), 0.0);
    plot::DISPDATA empty;
    EXPECT_FALSE(display::nodeValue(p, empty, plot::kMajorStress, 0, 0));
    plot::DISPDATA stale = d; // a grid of other node counts than the view's
    stale.values.pop_back();
    EXPECT_FALSE(display::nodeValue(p, stale, plot::kMajorStress, 0, 0));
}

// The readout of a field the driver grids, on a window wider than high (as the tunnel's): the value under
// a point follows the field's own x and y.
TEST(PointQueryRules, ReadoutFollowsTheDriversGrid)
{
    auto arrays = std::make_shared<records::ResultArrays>();
    arrays->stress.clear();
    const int nx = 9, ny = 5;
    for (int b = 0; b < ny; ++b)
        for (int a = 0; a < nx; ++a) {
            KELVOR2DSTRESSDATA r = stressAt(-4 + a, -2 + b);
            r.sigma1 = -1e6f * (10 + r.x); // varies along x only
            r.sigma2 = 1e6f * (10 + r.y);  // along y only
            arrays->stress.push_back(r);
        }
    arrays->header.StressCount1 = nx * ny;
    arrays->header.GridNumX = nx;
    arrays->header.GridNumY = ny;
    plot::PlotFrame frame;
    plot::DATAPARAS& p = frame.paras();
    p.FullXMin = p.XMin = -4;
    p.FullXMax = p.XMax = 4;
    p.FullYMin = p.YMin = -2;
    p.FullYMax = p.YMax = 2;
    plot::FieldDriver driver;
    plot::ViewSwitches view;
    view.displacement = false;
    view.principalStress = true;
    driver.view().image = true;
    ASSERT_TRUE(driver.prepare(view, *arrays, frame));
    for (const auto& [x, y] : {std::pair{-4.0, -2.0}, {3.0, -1.0}, {-2.0, 1.5}, {4.0, 2.0}, {0.5, 0.0}}) {
        const auto major = display::nodeValue(p, driver.field(plot::kMajorStress), plot::kMajorStress, x, y);
        const auto minor = display::nodeValue(p, driver.field(plot::kMinorStress), plot::kMinorStress, x, y);
        ASSERT_TRUE(major && minor);
        // Within half a node spacing of the point.
        EXPECT_NEAR(*major, -1e6 * (10 + x), 1e6 * p.SpacingX / 2 + 1) << x << "," << y;
        EXPECT_NEAR(*minor, 1e6 * (10 + y), 1e6 * p.SpacingY / 2 + 1) << x << "," << y;
    }
}

TEST(PointQueryRules, ReadoutFieldByViewAndButtons)
{
    std::array<plot::DISPDATA, plot::kFieldCount> fields{};
    for (int f : {plot::kMajorStress, plot::kTotalDisplacement, plot::kDisplacementY, plot::kConductivityR})
        fields[std::size_t(f)] = grid();
    struct Case {
        const char* what;
        plot::ViewSwitches view;
        plot::FieldButtons buttons;
        int field;
    };
    plot::ViewSwitches none;
    none.displacement = false;
    plot::ViewSwitches principal = none, disp = none, cond = none, shear = none;
    principal.principalStress = true;
    disp.displacement = true;
    cond.hydraulicConductivity = true;
    shear.maxShearStress = true;
    plot::FieldButtons fos;
    fos.major = false;
    fos.tensileFos = true;
    plot::FieldButtons dy;
    dy.dx = false;
    dy.dy = true;
    plot::FieldButtons cr;
    cr.cx = false;
    cr.cr = true;
    const Case cases[] = {
        {"major", principal, {}, plot::kMajorStress},      {"tensile fos", principal, fos, plot::kTensileFos},
        {"dx without grid", disp, {}, -1},                 {"dy", disp, dy, plot::kDisplacementY},
        {"shear without grid", shear, {}, -1},             {"cx without grid", cond, {}, -1},
        {"cr", cond, cr, plot::kConductivityR},            {"nothing", none, {}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display::readoutField(c.view, c.buttons, fields), c.field) << c.what;
}

TEST(PointQueryRules, StatusPanels)
{
    std::array<plot::DISPDATA, plot::kFieldCount> fields{};
    fields[plot::kConductivityX] = grid();
    plot::ViewSwitches view;
    view.displacement = false;
    view.hydraulicConductivity = true;
    display::ReadoutInputs in;
    in.stressCount = 1;
    in.inRock = true;
    in.x = 1;
    in.y = 2;
    display::StatusTexts t = display::statusReadout(in, gridParas(), view, {}, fields);
    EXPECT_EQ(t.x, "X: 1");
    EXPECT_EQ(t.y, "Y: 2");
    EXPECT_EQ(t.value, "V: 1e+12") << "10 raised to the gridded log10 value 12";
    in.inRock = false;
    t = display::statusReadout(in, gridParas(), view, {}, fields);
    EXPECT_EQ(t.x, "X: 1");
    EXPECT_EQ(t.value, "") << "outside the rock only the coordinates";
    in.smartCursor = false;
    t = display::statusReadout(in, gridParas(), view, {}, fields);
    EXPECT_EQ(t.x + t.y + t.value, "");
}

TEST(PointQueryRules, NearestStressPointByCityBlockEarlierWinsTies)
{
    const KELVOR2DSTRESSDATA records[] = {stressAt(5, 5), stressAt(1, 0), stressAt(0, 1), stressAt(0.5f, 0.4f)};
    const plot::PlotRotation none;
    EXPECT_EQ(display::nearestStressPoint(std::span(records, 3), none, 0, 0), 1) << "a tie: the earlier one";
    EXPECT_EQ(display::nearestStressPoint(records, none, 0, 0), 3);
    // With the plot turned by 90 degrees a record at (1, 0) is drawn at (0, 1).
    const plot::PlotRotation quarter = plot::makePlotRotation(90, 0, 0);
    const KELVOR2DSTRESSDATA turned[] = {stressAt(0, 1), stressAt(1, 0)};
    EXPECT_EQ(display::nearestStressPoint(turned, quarter, 0, 1), 1);
    EXPECT_EQ(display::nearestStressPoint({}, none, 0, 0), -1);

    // A record without values (a sampling point in a hole or on its wall) answers no query in rock,
    // however near it is; the test sees the rotated position.
    KELVOR2DSTRESSDATA wall = stressAt(0.1f, 0), rock = stressAt(0.4f, 0);
    rock.sigma1 = -2e6f;
    const KELVOR2DSTRESSDATA beside[] = {wall, rock};
    EXPECT_FALSE(display::holdsValues(wall));
    const display::RockSampleTest valued = [](const KELVOR2DSTRESSDATA& r, plot::WorldPoint) { return display::holdsValues(r); };
    EXPECT_EQ(display::nearestStressPoint(beside, none, 0, 0), 0);
    EXPECT_EQ(display::nearestStressPoint(beside, none, 0, 0, valued), 1);
    std::vector<plot::WorldPoint> seen;
    display::nearestStressPoint(turned, quarter, 0, 1, [&](const KELVOR2DSTRESSDATA&, plot::WorldPoint at) {
        seen.push_back(at);
        return true;
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1].y, 1, 1e-6);
}

TEST(PointQueryRules, QueryLines)
{
    KELVOR2DSTRESSDATA r = stressAt(1, 2);
    r.disp = 2;
    r.angleDisp = float(M_PI / 2);
    r.sigma1 = -3e6f;
    r.sigma2 = -1e6f;
    r.angle1 = float(M_PI);
    r.tauMax = 1e6f;
    r.angleTau = float(M_PI / 4);
    const std::vector<std::string> lines = display::queryLines(r, 1.5, -2);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], std::string(41, '~'));
    EXPECT_EQ(lines[1], "Attributes at Point (1.5, -2) : ");
    EXPECT_EQ(lines[2], "Total Displacement = 2 Angle = 90 degrees");
    EXPECT_EQ(lines[4], "Displacement Dy = 2");
    EXPECT_EQ(lines[5], "Principal Stress Sigma1 = -3e+06 Sigma2 = -1e+06  Angle = 180 degrees");
    EXPECT_EQ(lines[6], "Max. Principal Stress Sigma12 = 1e+06  Angle = 45 degrees");
}
