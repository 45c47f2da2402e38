// SPDX-License-Identifier: GPL-3.0-or-later
// Real images of the client paint: background, white plot rectangle, black frame; the colour bar of a
// field picture inside the picture.
#include "plot/PlotPainter.h"
#include "plot/PlotSettings.h"
#include "plot/ResultPlot.h"
#include "device/RecordingDC.h"
#include "device/qt/PainterDC.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <memory>
#include <string>

using namespace k2d::plot;
using k2d::device::Rect;
using k2d::device::RecordingDC;

TEST(PlotClientImage, BackgroundWhitePlotAndBlackFrame)
{
    PlotFrame frame;
    frame.paras().BkgColor = k2d::device::rgb(192, 192, 192);
    RecordingDC metrics;
    // The layout has to come first, since it sets the plot rectangle that both the painting and
    // the checks below use.
    ASSERT_TRUE(frame.layout(&metrics, 400, 300));
    const Rect plot = frame.plotRect();
    // Guards the loops and the centre sample, which would prove little on an empty or tiny
    // rectangle.
    ASSERT_GT(plot.width(), 50);

    QImage image(400, 300, QImage::Format_RGB32);
    {
        // The inner scope destroys the device context, and so ends the painting, before the image
        // is read.
        k2d::device::PainterDC dc(image);
        paintClient(dc, 400, 300, frame, PlotLayers{}, PlotViewSwitches{});
    }
    ASSERT_EQ(image.size(), QSize(400, 300));

    const auto isBlack = [&](int x, int y) { return image.pixelColor(x, y) == QColor(0, 0, 0); };
    // right and bottom are exclusive, so the frame's last column and row are right - 1 and bottom
    // - 1.
    for (int x = plot.left; x < plot.right; ++x) {
        EXPECT_TRUE(isBlack(x, plot.top)) << x;
        EXPECT_TRUE(isBlack(x, plot.bottom - 1)) << x;
    }
    for (int y = plot.top; y < plot.bottom; ++y) {
        EXPECT_TRUE(isBlack(plot.left, y)) << y;
        EXPECT_TRUE(isBlack(plot.right - 1, y)) << y;
    }
    // No layers are passed in, so nothing covers the white at the centre.
    EXPECT_EQ(image.pixelColor((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(192, 192, 192));
}

namespace {

// A principal stress field over -2 ... 2 with its image and colour bar, drawn at width x height.
struct FieldPicture {
    QImage image;
    Rect plot;
    COLORBAR bar;
};

// Fills a 5 x 5 grid of stress records with a spacing of 1 and takes it through update, field
// preparation, layout and painting, then returns the image with the rectangles to check.
FieldPicture fieldPicture(int width, int height, bool colourBar)
{
    auto arrays = std::make_shared<k2d::records::ResultArrays>();
    arrays->stress.clear();
    const int n = 5;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            KELVOR2DSTRESSDATA r{};
            r.x = -2 + a;
            r.y = -2 + b;
            // Varies over the grid so that the field has a range to colour: x * y runs from -4 to
            // 4, which gives values from 1e7 down to -7e7.
            r.sigma1 = -1e7f * (3 + r.x * r.y);
            r.sigma2 = -1e6f;
            arrays->stress.push_back(r);
        }
    // Count, grid size and window must agree with the records generated above: 25 points, 5 each
    // way, from -2 to 2.
    arrays->header.StressCount1 = n * n;
    arrays->header.GridNumX = arrays->header.GridNumY = n;
    arrays->header.WindowXMin = arrays->header.WindowYMin = -2;
    arrays->header.WindowXMax = arrays->header.WindowYMax = 2;
    EmissionHistory history;
    PlotSettings settings = defaultPlotSettings();
    settings.view.displacement = false;
    settings.view.principalStress = true;
    ResultPlot plot(arrays, history, settings);
    plot.showLegend() = false;
    plot.showColourBar() = colourBar;
    plot.updateFromResults(true);
    // Set before prepareFields, so that the image is already asked for when the fields are
    // prepared.
    plot.fieldDriver().view().image = true;
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_TRUE(plot.prepareFields());
    FieldPicture picture{k2d::device::screenImage(width, height), {}, {}};
    {
        // The layout needs a device context just to measure text, so a one-pixel image serves.
        QImage probe = k2d::device::screenImage(1, 1);
        k2d::device::PainterDC metrics(probe);
        plot.layout(metrics, width, height);
        k2d::device::PainterDC dc(picture.image);
        plot.paint(dc, width, height);
    }
    picture.plot = plot.frame().plotRect();
    picture.bar = plot.colourBar();
    return picture;
}

} // namespace

// The colour bar's numbers and caption stay inside narrow pictures (the plot moves over for them); a
// picture that had room keeps its layout.
TEST(PlotClientImage, ColourBarCaptionFitsInsideNarrowPictures)
{
    for (const QSize size : {QSize(900, 700), QSize(600, 700), QSize(420, 320)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const FieldPicture p = fieldPicture(size.width(), size.height(), true);
        const QImage& image = p.image;
        ASSERT_LT(p.bar.BarRect.right, size.width());
        // The caption: dark pixels right of the numbers, none in the last columns.
        int captionPixels = 0;
        // Scans everything right of the bar, numbers and caption alike. At a width of 420 a dark
        // pixel in column 418 or 419 counts as cut off.
        for (int x = p.bar.BarRect.right + 1; x < size.width(); ++x)
            for (int y = 0; y < size.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    ASSERT_LT(x, size.width() - 2) << "cut at the right edge, row " << y;
                    ++captionPixels;
                }
        // Without a minimum of ink, a missing caption would pass the edge check.
        EXPECT_GT(captionPixels, 200);
        EXPECT_GE(p.plot.left, 0);
    }
    const FieldPicture wide = fieldPicture(1600, 1000, true);
    // With room to spare, switching the bar on must not move the plot rectangle.
    EXPECT_EQ(wide.plot, fieldPicture(1600, 1000, false).plot);
}
