// Painting the result plot into the window buffer: an empty 1600 x 1000 plot (frame, axes, title).
// Layers join the paint as they arrive.
#include "display/PlotBuffer.h"
#include "display/PlotPainter.h"
#include "platform/RecordingDC.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

namespace {

QGuiApplication& application()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_plot_paint";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

void BM_PaintEmptyPlot(benchmark::State& state)
{
    application();
    using namespace k2d::display;
    PlotFrame frame;
    frame.paras().YGridType = k2d::platform::PS_DOT;
    frame.paras().XGridType = k2d::platform::PS_DOT;
    k2d::platform::RecordingDC metrics(1600, 1000);
    frame.layout(&metrics, 1600, 1000);
    PlotBuffer buffer;
    const PlotLayers layers;
    const PlotViewSwitches switches;
    for (auto _ : state) {
        const QImage& image = buffer.render(1600, 1000, frame.paras().BkgColor, frame.plotRect(),
                                            [&](k2d::platform::DeviceContext& dc) { PaintPlot(dc, frame, layers, switches); });
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintEmptyPlot)->Unit(benchmark::kMillisecond);

} // namespace
