// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/PlotFigure.h"

#include "device/qt/PainterDC.h"
#include "plot/ResultPlot.h"

#include <QImage>

namespace k2d::figures {

Figure clientFigure(plot::ResultPlot& plot, int width, int height)
{
    {
        // Every format shows one layout: the one measured as on the window's screen.
        QImage probe = device::screenImage(1, 1);
        device::PainterDC metrics(probe);
        plot.layout(metrics, width, height);
    }
    Figure figure;
    figure.paint = [&plot, width, height](device::DeviceContext& dc) { plot.paint(dc, width, height); };
    figure.screen.pixels = QSize(width, height);
    figure.box = PictureBox{QPoint(0, 0), QSize(width, height)};
    figure.dpi = 96;
    figure.frame = device::Rect{0, 0, width, height};
    figure.title = plot.frame().paras().Title;
    return figure;
}

} // namespace k2d::figures
