// SPDX-License-Identifier: GPL-3.0-or-later
// A field rebuilt after one result event, as the display window does it while a run is paused: the
// grids of the principal-stress view (major, minor and the three factors of safety) gridded from a
// 60 x 60 stress window round a tunnel, then the whole plot painted at 1600 x 1000 with the image,
// contours, colour bar and legend inside the rock.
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

std::shared_ptr<k2d::records::ResultArrays> tunnelRun()
{
    auto arrays = std::make_shared<k2d::records::ResultArrays>(k2d::records::ResultCapacities{4000, 64, 64});
    KELVOR2DRUNHEADER& h = arrays->header;
    h.WindowXMin = h.WindowYMin = -10;
    h.WindowXMax = h.WindowYMax = 10;
    h.GridNumX = h.GridNumY = 60;
    const int elements = 400;
    for (int i = 0; i < elements; ++i) {
        const double a1 = 2 * std::numbers::pi * i / elements, a2 = 2 * std::numbers::pi * (i + 1) / elements;
        arrays->geometry[std::size_t(i)] = {float(3 * std::cos(a1)), float(3 * std::sin(a1)), float(3 * std::cos(a2)),
                                            float(3 * std::sin(a2)), 0, 2, 0, 1};
        arrays->emissions[std::size_t(i)] = {0, 0, -10};
    }
    h.ElementCount = elements;
    int n = 0;
    for (int j = 0; j < 60; ++j)
        for (int i = 0; i < 60; ++i) {
            const float x = -10 + 20.0f * i / 59, y = -10 + 20.0f * j / 59;
            const double r2 = std::max(double(x) * x + double(y) * y, 9.0);
            const double c = std::cos(2 * std::atan2(y, x));
            // Kirsch's hoop stress under vertical load: concentration at the sides of the hole.
            const float s1 = float(-1e7 * (1 + 9 / r2 + 3 * 81 / (r2 * r2) * c) / 2);
            const float s2 = float(-1e7 * (1 - 9 / r2) / 2);
            arrays->stress[std::size_t(n++)] = {x, y, s1, s2, 0.1f, std::fabs(s1 - s2) / 2, 0.8f, 1e-3f, 0.3f};
        }
    h.StressCount1 = n;
    return arrays;
}

void BM_FieldRebuildAndPaint(benchmark::State& state)
{
    k2d::bench::guiApplication();
    using namespace k2d::plot;
    k2d::bench::useDefaultSettings();
    auto arrays = tunnelRun();
    EmissionHistory history;
    PlotSettings settings = defaultPlotSettings();
    settings.view.displacement = false;
    settings.view.principalStress = true;
    ResultPlot plot(arrays, history, settings);
    plot.updateFromResults(true);
    QImage image(1600, 1000, QImage::Format_RGB32);
    {
        k2d::device::PainterDC metrics(image);
        plot.layout(metrics, 1600, 1000);
    }
    for (auto _ : state) {
        plot.updateFromResults(false); // the result event
        plot.clearFields();
        plot.fieldDriver().view().image = true;
        plot.fieldDriver().view().contours = true;
        plot.prepareFields();
        k2d::device::PainterDC dc(image);
        plot.paint(dc, 1600, 1000);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (const char* out = std::getenv("K2D_BENCH_IMAGE"))
        image.save(out);
}
BENCHMARK(BM_FieldRebuildAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
