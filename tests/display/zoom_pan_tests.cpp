// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom and pan of the display window through its own mouse events (rubber band, Shift+click in zoom
// mode, panning, scroll bar at its end); the view arithmetic alone is in rules/zoom_rules_tests.cpp.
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

// Shows a model of 0 .. 100 on both axes in a window of 800 x 600, at full plot and without
// legend, so tests can name mouse positions in model units.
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
    // Arms zoom mode and drags from a to b with a stop halfway, so the band sees movement before
    // its final corner. From (20, 80) to (60, 40) the view becomes x 20 .. 60 and y 40 .. 80, give
    // or take the rounding of the corners to whole pixels.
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
    // Refers to the responder above it and so must come after it. The form is last and is
    // destroyed first, while the frame and the responder still exist.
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
    // Zooming out has to bring back exactly these values, so they are compared without a
    // tolerance.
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
    // A copy, since paras() returns a reference that would follow any change and make the
    // comparison below pass regardless.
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
    // At its maximum the bar puts the right edge of the view on the model's edge without changing
    // the width: a view about 40 wide ends up near 60 .. 100.
    h->setValue(h->maximum());
    EXPECT_FLOAT_EQ(paras().XMax, paras().FullXMax);
    EXPECT_NEAR(paras().XMax - paras().XMin, width, 1e-4);

    // Halfway along, the bar has room on both sides, so the one-pixel pan is not cut off at an
    // end.
    h->setValue(h->maximum() / 2);
    const int before = h->value();
    const QPoint middle = at((paras().XMin + paras().XMax) / 2, (paras().YMin + paras().YMax) / 2);
    QTest::mousePress(form.get(), Qt::LeftButton, {}, middle);
    // Built by hand so that the move carries the held left button and an offset of exactly one
    // pixel.
    QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(1, 0)), form->mapToGlobal(QPointF(middle + QPoint(1, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(form.get(), &move);
    // Dragging right uncovers what lies to the left, so the bar goes down by one.
    EXPECT_EQ(h->value(), before - 1) << "the picture follows the mouse";
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, middle + QPoint(1, 0));
}
