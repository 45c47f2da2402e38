// One real image of the client paint: background, white plot rectangle, black frame.
#include "plot/PlotPainter.h"
#include "platform/RecordingDC.h"
#include "platform/qt/PainterDC.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

using namespace k2d::plot;
using k2d::platform::Rect;
using k2d::platform::RecordingDC;

TEST(PlotClientImage, BackgroundWhitePlotAndBlackFrame)
{
    PlotFrame frame;
    frame.paras().BkgColor = k2d::platform::rgb(192, 192, 192);
    RecordingDC metrics;
    ASSERT_TRUE(frame.layout(&metrics, 400, 300));
    const Rect plot = frame.plotRect();
    ASSERT_GT(plot.width(), 50);

    QImage image(400, 300, QImage::Format_RGB32);
    {
        k2d::platform::PainterDC dc(image);
        paintClient(dc, 400, 300, frame, PlotLayers{}, PlotViewSwitches{});
    }
    ASSERT_EQ(image.size(), QSize(400, 300));

    const auto isBlack = [&](int x, int y) { return image.pixelColor(x, y) == QColor(0, 0, 0); };
    for (int x = plot.left; x < plot.right; ++x) {
        EXPECT_TRUE(isBlack(x, plot.top)) << x;
        EXPECT_TRUE(isBlack(x, plot.bottom - 1)) << x;
    }
    for (int y = plot.top; y < plot.bottom; ++y) {
        EXPECT_TRUE(isBlack(plot.left, y)) << y;
        EXPECT_TRUE(isBlack(plot.right - 1, y)) << y;
    }
    EXPECT_EQ(image.pixelColor((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(192, 192, 192));
}
