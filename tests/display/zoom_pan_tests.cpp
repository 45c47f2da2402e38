// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom and pan of the display window: the view arithmetic as tables, and the tool through the window's
// own mouse events (rubber band, Shift+click in zoom mode, panning, scroll bar at its end).
#include "display/WorkingWnd.h"
#include "display/ZoomRules.h"
#include "ScriptedResponder.h"
#include "platform/qt/Prompts.h"

#include "../support/TempHome.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace k2d;
using display::CursorKind;
using display::ZoomRect;

namespace {

plot::DATAPARAS parasWithView(float x0, float x1, float y0, float y1)
{
    plot::DATAPARAS p;
    p.FullXMin = 0;
    p.FullXMax = 100;
    p.FullYMin = 0;
    p.FullYMax = 50;
    p.XMin = x0;
    p.XMax = x1;
    p.YMin = y0;
    p.YMax = y1;
    return p;
}

} // namespace

TEST(ZoomRules, ScrollNeededOnlyWhenZoomedAndNarrower)
{
    struct Case {
        float x0, x1, y0, y1;
        int depth;
        bool h, v;
    } cases[] = {
        {0, 100, 0, 50, 1, false, false},  {10, 60, 0, 50, 1, true, false}, {0, 100, 5, 30, 1, false, true},
        {10, 60, 5, 30, 0, false, false},  {10, 60, 5, 30, 2, true, true},
    };
    for (const Case& c : cases) {
        const plot::DATAPARAS p = parasWithView(c.x0, c.x1, c.y0, c.y1);
        EXPECT_EQ(display::horizontalScrollNeeded(p, c.depth), c.h) << c.x0 << " " << c.depth;
        EXPECT_EQ(display::verticalScrollNeeded(p, c.depth), c.v) << c.y0 << " " << c.depth;
    }
    plot::DATAPARAS zero = parasWithView(0, 0.5f, 0, 50);
    zero.FullXMax = 0; // a zero full range counts as 1
    EXPECT_TRUE(display::horizontalScrollNeeded(zero, 1));
}

TEST(ZoomRules, PlacingTheBars)
{
    const plot::DATAPARAS p = parasWithView(25, 75, 10, 35);
    const device::Rect plotRect{40, 20, 440, 220};
    const display::ScrollBarPlacement h = display::placeHorizontalBar(p, 1, plotRect, 300, 16, 8);
    EXPECT_TRUE(h.visible);
    EXPECT_EQ(h.rect, (device::Rect{40, 284, 440, 300}));
    EXPECT_EQ(h.maximum, 400);
    EXPECT_EQ(h.position, 100); // 25 of 100 over 400 pixels
    EXPECT_EQ(h.pageSize, 200);
    EXPECT_EQ(h.largeChange, 100);
    const display::ScrollBarPlacement v = display::placeVerticalBar(p, 1, plotRect, 500, 16, 8);
    EXPECT_EQ(v.rect, (device::Rect{484, 20, 500, 220}));
    EXPECT_EQ(v.position, 60); // 15 below the top of 50 over 200 pixels
    EXPECT_FALSE(display::placeHorizontalBar(p, 0, plotRect, 300, 16, 8).visible);
    // The thumb never gets smaller than the system's.
    EXPECT_EQ(display::placeHorizontalBar(parasWithView(0, 0.1f, 0, 50), 1, plotRect, 300, 16, 8).pageSize, 8);
}

TEST(ZoomRules, ScrollingKeepsTheViewSizeAndStopsAtTheFarEdge)
{
    struct Case {
        int position;
        float xMin, xMax;
    } cases[] = {{0, 0, 50}, {100, 25, 75}, {400, 50, 100}, {300, 50, 100}};
    for (const Case& c : cases) {
        plot::DATAPARAS p = parasWithView(25, 75, 10, 35);
        display::scrollHorizontally(p, c.position, 0, 400);
        EXPECT_FLOAT_EQ(p.XMin, c.xMin) << c.position;
        EXPECT_FLOAT_EQ(p.XMax, c.xMax) << c.position;
    }
    plot::DATAPARAS p = parasWithView(25, 75, 10, 35);
    display::scrollVertically(p, 200, 0, 200); // the bottom: YMin on FullYMin
    EXPECT_FLOAT_EQ(p.YMin, 0);
    EXPECT_FLOAT_EQ(p.YMax, 25);
    display::scrollVertically(p, 0, 0, 200);
    EXPECT_FLOAT_EQ(p.YMax, 50);
    EXPECT_FLOAT_EQ(p.YMin, 25);
}

TEST(ZoomRules, EitherDragDirectionGivesTheSameView)
{
    const plot::DATAPARAS start = parasWithView(0, 100, 0, 50);
    const device::Rect r{0, 0, 400, 200};
    const auto zoom = [&](device::Point a, device::Point b) {
        plot::DATAPARAS p = start;
        const plot::WorldPoint w = display::zoomCorner(p, r, a.x, a.y);
        ZoomRect top{w.x, w.y, w.x, w.y};
        display::finishZoom(p, top, display::zoomCorner(p, r, b.x, b.y), a, b);
        return std::array<float, 4>{p.XMin, p.XMax, p.YMin, p.YMax};
    };
    const std::array<float, 4> expected{25, 50, 25, 45};
    EXPECT_EQ(zoom({100, 20}, {200, 100}), expected);
    EXPECT_EQ(zoom({200, 100}, {100, 20}), expected);
    EXPECT_EQ(zoom({100, 100}, {200, 20}), expected);
    EXPECT_EQ(zoom({200, 20}, {100, 100}), expected);
    // Outside the plot rectangle the corner is cut at the view on that side.
    EXPECT_EQ(zoom({-30, -5}, {200, 100}), (std::array<float, 4>{0, 50, 25, 50}));
    EXPECT_EQ(zoom({100, 20}, {900, 700}), (std::array<float, 4>{25, 100, 0, 45}));
}

TEST(ZoomRules, PanStepIsAtLeastOnePositionTowardTheMouse)
{
    struct Case {
        int pixels;
        double view, full;
        int step;
    } cases[] = {{1, 10, 100, 1}, {-1, 10, 100, -1}, {30, 50, 100, 15}, {-30, 50, 100, -15}, {5, 10, 0, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(display::panStep(c.pixels, c.view, c.full), c.step) << c.pixels;
}

TEST(ZoomRules, CursorChoiceInOrder)
{
    using In = display::CursorInputs;
    struct Case {
        In in;
        CursorKind cursor;
    } cases[] = {
        {{true, true, true, true, true, true, true}, CursorKind::SizeAll},
        {{false, true, true, true, true, true, true}, CursorKind::AppStart},
        {{false, false, false, true, true, true, true}, CursorKind::Default},
        {{false, false, true, true, true, true, true}, CursorKind::None},
        {{false, false, true, false, true, true, true}, CursorKind::Cross},
        {{false, false, true, false, false, true, true}, CursorKind::HandClose},
        {{false, false, true, false, false, true, false}, CursorKind::Default},
        {{false, false, true, false, false, false, false}, CursorKind::Default},
        {{false, false, true, false, false, false, true}, CursorKind::HandStretch},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(display::chooseCursor(cases[i].in), cases[i].cursor) << i;
}

namespace {

class ZoomWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<display::TDrawForm>(frame);
        form->plot().showLegend() = false;
        form->resize(800, 600);
        records::ResultArrays& a = form->arrays();
        a.header.WindowXMin = 0;
        a.header.WindowXMax = 100;
        a.header.WindowYMin = 0;
        a.header.WindowYMax = 100;
        form->plot().updateFromResults(true);
        form->show();
        form->zoomPan().ViewFullPlotClick();
    }

    plot::DATAPARAS& paras() { return form->plot().frame().paras(); }
    QPoint at(float x, float y) const
    {
        const device::Point p = form->plot().frame().toScreen(x, y);
        return {p.x, p.y};
    }
    void zoomBand(QPoint a, QPoint b)
    {
        form->ZoomIn1Click();
        QTest::mousePress(form.get(), Qt::LeftButton, {}, a);
        QTest::mouseMove(form.get(), (a + b) / 2);
        QTest::mouseMove(form.get(), b);
        QTest::mouseRelease(form.get(), Qt::LeftButton, {}, b);
    }

    k2d::testing::TempHome home;
    platform::ScriptedResponder responder;
    platform::Prompts::ScopedResponder scoped{responder};
    k2d::testing::FakeFrame frame;
    std::unique_ptr<display::TDrawForm> form;
};

} // namespace

TEST_F(ZoomWindow, RubberBandZoomThenZoomOutAndFullPlot)
{
    const display::TDrawForm::Actions& a = form->actions();
    EXPECT_FALSE(a.ZoomOut1->isEnabled());
    EXPECT_FALSE(a.ViewFullPlot->isEnabled());
    zoomBand(at(20, 80), at(60, 40));
    EXPECT_FALSE(a.ZoomIn1->isChecked()) << "the band ends zoom mode";
    EXPECT_TRUE(a.ZoomIn1->isEnabled());
    EXPECT_TRUE(a.ZoomOut1->isEnabled());
    EXPECT_EQ(form->zoomPan().stack().depth, 1);
    EXPECT_NEAR(paras().XMin, 20, 1.0);
    EXPECT_NEAR(paras().XMax, 60, 1.0);
    EXPECT_NEAR(paras().YMin, 40, 1.0);
    EXPECT_NEAR(paras().YMax, 80, 1.0);
    EXPECT_TRUE(form->zoomPan().horizontalBar()->isVisible());
    const std::array<float, 4> first{paras().XMin, paras().XMax, paras().YMin, paras().YMax};

    zoomBand(at(30, 70), at(40, 60));
    EXPECT_EQ(form->zoomPan().stack().depth, 2);
    a.ZoomOut1->trigger();
    EXPECT_EQ((std::array<float, 4>{paras().XMin, paras().XMax, paras().YMin, paras().YMax}), first);
    a.ZoomOut1->trigger(); // depth 1: the full plot
    EXPECT_EQ(form->zoomPan().stack().depth, 0);
    EXPECT_FLOAT_EQ(paras().XMin, paras().FullXMin);
    EXPECT_FLOAT_EQ(paras().YMax, paras().FullYMax);
    EXPECT_FALSE(a.ZoomOut1->isEnabled());
    EXPECT_FALSE(a.ViewFullPlot->isEnabled());
    EXPECT_FALSE(form->zoomPan().horizontalBar()->isVisible());
    form->ZoomOut1Click(); // depth 0: nothing
    EXPECT_EQ(form->zoomPan().stack().depth, 0);
}

TEST_F(ZoomWindow, ShiftClickInZoomModeLeavesZoomArmed)
{
    form->ZoomIn1Click();
    const plot::DATAPARAS before = paras();
    QTest::mouseClick(form.get(), Qt::LeftButton, Qt::ShiftModifier, at(50, 50));
    EXPECT_TRUE(form->actions().ZoomIn1->isChecked());
    EXPECT_EQ(form->zoomPan().stack().depth, 0);
    EXPECT_EQ(paras().XMin, before.XMin);
    EXPECT_EQ(paras().XMax, before.XMax);
}

TEST_F(ZoomWindow, BarAtItsEndAndPanByOnePixel)
{
    zoomBand(at(20, 80), at(60, 40));
    QScrollBar* h = form->zoomPan().horizontalBar();
    const float width = paras().XMax - paras().XMin;
    h->setValue(h->maximum());
    EXPECT_FLOAT_EQ(paras().XMax, paras().FullXMax);
    EXPECT_NEAR(paras().XMax - paras().XMin, width, 1e-4);

    h->setValue(h->maximum() / 2);
    const int before = h->value();
    const QPoint middle = at((paras().XMin + paras().XMax) / 2, (paras().YMin + paras().YMax) / 2);
    QTest::mousePress(form.get(), Qt::LeftButton, {}, middle);
    QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(1, 0)), form->mapToGlobal(QPointF(middle + QPoint(1, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form.get(), &move);
    EXPECT_EQ(h->value(), before - 1) << "the picture follows the mouse";
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, middle + QPoint(1, 0));
}
