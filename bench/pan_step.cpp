// SPDX-License-Identifier: GPL-3.0-or-later
// One pan step of the display window: the view of a zoomed 1600 x 1000 plot moves by one scroll bar
// position and the plot is painted again from its own data (field image, contours, 2000 elements and
// the symbols), without gridding anew.
#include "display/ZoomRules.h"
#include "plot/ResultPlot.h"
#include "device/qt/PainterDC.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace {

void BM_PanStep(benchmark::State& state)
{
    k2d::bench::guiApplication();
    using namespace k2d::plot;
    k2d::bench::useDefaultSettings();

    auto arrays = k2d::bench::tunnelResults(2000);

    EmissionHistory history;
    ResultPlot plot(arrays, history, defaultPlotSettings());
    plot.view().principalStress = true;
    plot.view().displacement = true;
    plot.view().displacementStressSymbols = true;
    plot.updateFromResults(true);
    plot.selectField(kMajorStress);
    plot.fieldDriver().view().image = true;
    plot.fieldDriver().view().contours = true;
    if (!plot.prepareFields()) {
        state.SkipWithError("the field was not built");
        return;
    }
    QImage image(1600, 1000, QImage::Format_RGB32);
    DATAPARAS& p = plot.frame().paras();
    // Zoomed to the middle half of the full extent.
    p.XMin = p.FullXMin + (p.FullXMax - p.FullXMin) / 4;
    p.XMax = p.FullXMax - (p.FullXMax - p.FullXMin) / 4;
    p.YMin = p.FullYMin + (p.FullYMax - p.FullYMin) / 4;
    p.YMax = p.FullYMax - (p.FullYMax - p.FullYMin) / 4;
    {
        k2d::device::PainterDC metrics(image);
        plot.layout(metrics, 1600, 1000, {0, 16});
    }
    const int width = plot.frame().plotRect().width();
    int position = width / 4;
    int direction = 1;
    for (auto _ : state) {
        position += direction;
        if (position <= 1 || position >= width / 2)
            direction = -direction;
        k2d::display::scrollHorizontally(p, position, 0, width);
        plot.frame().snapViewToGrid();
        k2d::device::PainterDC dc(image);
        plot.paint(dc, 1600, 1000);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

} // namespace
