// SPDX-License-Identifier: GPL-3.0-or-later
// Painting the result plot into an image as the window's buffer does: an empty 1600 x 1000 plot (frame,
// axes, title) and a full result plot.
#include "plot/PlotPainter.h"
#include "plot/ResultPlot.h"
#include "device/RecordingDC.h"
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

void BM_PaintEmptyPlot(benchmark::State& state)
{
    k2d::bench::guiApplication();
    using namespace k2d::plot;
    PlotFrame frame;
    frame.paras().YGridType = k2d::device::PS_DOT;
    frame.paras().XGridType = k2d::device::PS_DOT;
    k2d::device::RecordingDC metrics(1600, 1000);
    frame.layout(&metrics, 1600, 1000);
    QImage image(1600, 1000, QImage::Format_RGB32);
    const PlotLayers layers;
    const PlotViewSwitches switches;
    for (auto _ : state) {
        k2d::device::PainterDC dc(image);
        paintClient(dc, 1600, 1000, frame, layers, switches);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintEmptyPlot)->Unit(benchmark::kMillisecond);

// A full repaint as the window does it: 2000 boundary elements round a tunnel, 60 x 60 stress points with
// principal stress crosses and displacement arrows, material backgrounds through the clip regions.
void BM_PaintResultPlot(benchmark::State& state)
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
    QImage image(1600, 1000, QImage::Format_RGB32);
    {
        k2d::device::PainterDC metrics(image);
        plot.layout(metrics, 1600, 1000);
    }
    for (auto _ : state) {
        k2d::device::PainterDC dc(image);
        plot.paint(dc, 1600, 1000);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintResultPlot)->Unit(benchmark::kMillisecond);

} // namespace
