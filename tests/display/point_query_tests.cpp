// SPDX-License-Identifier: GPL-3.0-or-later
// Status readout, Shift+click point query and magnifier lens of the display window through its mouse
// events (the rules alone are in rules/point_query_rules_tests.cpp).
#include "display/PointQueryRules.h"
#include "display/WorkingWnd.h"
#include "plot/Magnifier.h"
#include "ScriptedResponder.h"
#include "platform/qt/Prompts.h"
#include "bridge/Sabrel.h"

#include "../support/TempHome.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

#include <limits>

#include <QAction>
#include <QTest>

#include <cmath>
#include <memory>

using namespace k2d;

namespace {

// Sends simulated mouse events to a real display window and checks what reaches the log, the
// status panels and the magnifier picture. The fixture puts two stress points into the window's
// result arrays, updates the plot, shows the window and collects the bridge's log lines in a list.
// Tests turn plot coordinates into widget positions through the plot frame, which therefore has to
// be set up first. The records they use are zero apart from position and the few values a test
// assigns. The lens geometry is checked separately as plain arithmetic, without a window.
KELVOR2DSTRESSDATA stressAt(float x, float y)
{
    KELVOR2DSTRESSDATA r{};
    r.x = x;
    r.y = y;
    return r;
}

} // namespace

TEST(Magnifier, LensGeometryStopsAtThePlotEdge)
{
    plot::MagnifierParas m; // 200 x 160 at scale 2
    const device::Rect plot{0, 0, 800, 600};
    plot::LensGeometry g = plot::lensGeometry(m, plot, {400, 300});
    EXPECT_EQ(g.source, (device::Rect{350, 260, 450, 340})) << "100 x 80 pixels under the lens";
    EXPECT_EQ(g.lens, (device::Rect{300, 220, 500, 380}));
    // The centre is held back by half the 100 x 80 source: x rises from 5 to 0 + 50 and y drops
    // from 790 to 600 - 40.
    g = plot::lensGeometry(m, plot, {5, 790});
    EXPECT_EQ(g.centre, (device::Point{50, 560}));
}

namespace {

class QueryWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before the window is created, so lines logged during its construction are
        // collected too.
        SabrelSetLogHandler(&QueryWindow::collect, this);
        form = std::make_unique<display::TDrawForm>(frame);
        form->plot().showLegend() = false;
        form->resize(800, 600);
        records::ResultArrays& a = form->arrays();
        a.header.WindowXMin = a.header.WindowYMin = 0;
        a.header.WindowXMax = a.header.WindowYMax = 10;
        // Entries are assigned in place, so the array must already have room; StressCount1 below
        // tells how many of them count.
        a.stress[0] = stressAt(2, 2);
        // The two points differ in displacement, 1 and 3, so a reported value reveals which of
        // them answered.
        a.stress[0].disp = 1;
        a.stress[1] = stressAt(8, 8);
        a.stress[1].disp = 3;
        a.header.StressCount1 = 2;
        a.header.StressCount2 = 0;
        form->plot().view().principalStress = true;
        // Comes after the arrays and the view switch are set, since the update works from both.
        form->plot().updateFromResults(true);
        form->show();
        form->ViewFullPlotClick();
    }
    void TearDown() override
    {
        // The window goes first, while the handler and the fake frame still exist. The handler is
        // then removed, because it holds a pointer to this fixture, which is about to be
        // destroyed.
        form.reset();
        SabrelSetLogHandler(nullptr, nullptr);
    }
    // Static because the handler is a plain function pointer; the fixture travels in the context
    // argument.
    static void collect(const char* line, void* context) { static_cast<QueryWindow*>(context)->lines.push_back(line); }
    QPoint at(float x, float y) const
    {
        const device::Point p = form->plot().frame().toScreen(x, y);
        return {p.x, p.y};
    }

    std::vector<std::string> lines;
    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    std::unique_ptr<display::TDrawForm> form;
};

} // namespace

TEST_F(QueryWindow, ShiftClickReportsTheNearestPointOrWhyNot)
{
    // The point (8, 8) is 1 + 0.5 away from the click and (2, 2) is 5 + 5.5 away, so the record
    // with displacement 3 has to answer.
    QTest::mouseClick(form.get(), Qt::LeftButton, Qt::ShiftModifier, at(7, 7.5f));
    EXPECT_EQ(frame.infoWindowShown, 1);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], display::kQuerySeparator);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the angle after it stays open.
    EXPECT_EQ(lines[2].rfind("Total Displacement = 3 ", 0), 0u) << lines[2];
    lines.clear();
    // These are widget pixels, not plot coordinates: a spot near the window's corner, outside the
    // plot.
    QTest::mouseClick(form.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2));
    EXPECT_EQ(lines, (std::vector<std::string>{display::kQuerySeparator, "Cursor is not in the display area!"}));

    lines.clear();
    form->plot().view().principalStress = false;
    form->plot().view().displacement = false;
    QTest::mouseClick(form.get(), Qt::LeftButton, Qt::ShiftModifier, at(7, 7.5f));
    EXPECT_TRUE(lines.empty()) << "no stress switch: no query";
}

TEST_F(QueryWindow, MouseMoveFillsTheStatusPanels)
{
    QTest::mouseMove(form.get(), at(5, 5));
    EXPECT_EQ(frame.panels[1].rfind("X: ", 0), 0u);
    EXPECT_EQ(frame.panels[2].rfind("Y: ", 0), 0u);
    EXPECT_EQ(frame.panels[3], "") << "no field computed";
}

TEST_F(QueryWindow, LensIsDrawnOverTheSnapshotAndRemovedOnRelease)
{
    // Taken before the button goes down, as the reference for pixels the lens must leave alone.
    const QImage before = form->grab().toImage();
    const QPoint centre = at(5, 5);
    QTest::mousePress(form.get(), Qt::RightButton, {}, centre);
    ASSERT_TRUE(form->pointTools().lensShown());
    const QImage& lens = form->pointTools().lensPicture();
    ASSERT_FALSE(lens.isNull());
    // With a width of 200 the left edge lies 100 pixels left of the centre; the pixel sampled
    // below is one further in, on the border.
    const plot::MagnifierParas& m = plot::magnifierParas();
    // The border in the border colour (red) on the lens's left edge, the picture unchanged far away.
    const QColor edge = lens.pixelColor(centre.x() - m.Width / 2 + 1, centre.y());
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 60);
    EXPECT_EQ(lens.pixel(2, 2), before.pixel(2, 2));
    QTest::mouseRelease(form.get(), Qt::RightButton, {}, centre);
    EXPECT_FALSE(form->pointTools().lensShown());
    EXPECT_TRUE(form->pointTools().lensPicture().isNull());
}

// An elliptical lens shows the magnified plot inside its ellipse only: the corners of its box keep the
// plain picture (here a field image that changes along x, so a magnified corner would differ).
TEST_F(QueryWindow, EllipticalLensIsClippedToItsEllipse)
{
    records::ResultArrays& a = form->arrays();
    int n = 0;
    // 25 points at a spacing of 2.5 cover 0 to 10 both ways. The first stress runs from -1e6 at x
    // = 0 to -1.1e7 at x = 10, the second is constant.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            KELVOR2DSTRESSDATA& r = a.stress[std::size_t(n++)];
            r = stressAt(2.5f * float(i), 2.5f * float(j));
            r.sigma1 = -1e6f * (1 + r.x);
            r.sigma2 = -1e5f;
        }
    a.header.StressCount1 = n;
    // The grid counts agree with the records: 5 x 5 = 25.
    a.header.GridNumX = a.header.GridNumY = 5;
    // Repeated because the fixture's update saw only its own two points.
    form->plot().updateFromResults(true);
    plot::checkExclusively(form->plot().view(), plot::ViewSwitch::PrincipalStress);
    form->plot().fieldDriver().view().image = true;
    // The field image needs gridded data, so this has to succeed before the reference picture is
    // taken.
    ASSERT_TRUE(form->plot().prepareFields());
    form->ViewFullPlotClick();
    const QImage before = form->grab().toImage();
    plot::MagnifierParas& m = plot::magnifierParas();
    // Guards the premise: the corner checks below hold for an elliptical lens, not for geometry
    // type 0.
    ASSERT_NE(m.GeometryType, 0);
    const QPoint centre = at(5, 5);
    QTest::mousePress(form.get(), Qt::RightButton, {}, centre);
    ASSERT_TRUE(form->pointTools().lensShown());
    const QImage& lens = form->pointTools().lensPicture();
    ASSERT_FALSE(lens.isNull());
    // Asked from the tool instead of reusing the clicked position, since the centre can be held
    // back near the plot edge.
    const QPoint c = form->pointTools().lensCentre();
    const int left = c.x() - m.Width / 2, right = c.x() + m.Width / 2;
    const int top = c.y() - m.Height / 2, bottom = c.y() + m.Height / 2;
    // Four pixels inside the box is still outside the ellipse: for 200 x 160 the offsets 96 and 76
    // give 0.96² + 0.95², about 1.82, which is more than 1.
    for (const QPoint& corner : {QPoint(left + 4, top + 4), QPoint(right - 4, top + 4), QPoint(left + 4, bottom - 4),
                                 QPoint(right - 4, bottom - 4)})
        EXPECT_EQ(QColor(lens.pixel(corner)).name().toStdString(), QColor(before.pixel(corner)).name().toStdString()) << corner.x() << "," << corner.y();
    // Inside the ellipse the magnified image: halfway to its left end it shows what lies a quarter of
    // the lens width left of the centre, not the plain picture's colour there.
    const QPoint inside(c.x() - m.Width / 4, c.y());
    EXPECT_NE(QColor(lens.pixel(inside)).name().toStdString(), QColor(before.pixel(inside)).name().toStdString());
    QTest::mouseRelease(form.get(), Qt::RightButton, {}, centre);
}
