// One pan step of the display window: the view of a zoomed 1600 x 1000 plot moves by one scroll bar
// position and the plot is painted again from its own data (field image, contours, 2000 elements and
// the symbols), without gridding anew.
#include "display/ZoomRules.h"
#include "plot/ResultPlot.h"
#include "platform/qt/PainterDC.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace {

QGuiApplication& application()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_pan_step";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

void BM_PanStep(benchmark::State& state)
{
    application();
    using namespace k2d::plot;
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "k2d-bench-home";
    std::filesystem::create_directories(home);
    ::setenv("KELVOR2D_HOME", home.c_str(), 1); // default settings, nothing of the user's

    auto arrays = std::make_shared<k2d::engine::ResultArrays>(k2d::engine::ResultCapacities{4000, 64, 64});
    KELVOR2DRUNHEADER& h = arrays->header;
    h.WindowXMin = -10;
    h.WindowYMin = -10;
    h.WindowXMax = 10;
    h.WindowYMax = 10;
    h.GridNumX = 60;
    h.GridNumY = 60;
    const int elements = 2000;
    for (int i = 0; i < elements; ++i) {
        // Counter-clockwise round the hole: rock outside.
        const double a1 = 2 * std::numbers::pi * i / elements, a2 = 2 * std::numbers::pi * (i + 1) / elements;
        arrays->geometry[std::size_t(i)] = {float(3 * std::cos(a1)), float(3 * std::sin(a1)), float(3 * std::cos(a2)),
                                            float(3 * std::sin(a2)), 0, 2, 0, 1};
        arrays->emissions[std::size_t(i)] = {0, 0, -10};
    }
    h.ElementCount = elements;
    for (int j = 0; j < 60; ++j)
        for (int i = 0; i < 60; ++i) {
            const float x = -10 + 20.0f * i / 59, y = -10 + 20.0f * j / 59;
            arrays->stress[std::size_t(j * 60 + i)] = {x, y, -2e6f - 1e4f * i, 1e6f, 0.01f * (i + j), 1.5e6f, 0.8f,
                                                       1e-3f * (1 + j), 0.3f};
        }
    h.StressCount1 = 3600;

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
        k2d::platform::PainterDC metrics(image);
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
        k2d::platform::PainterDC dc(image);
        plot.paint(dc, 1600, 1000);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

} // namespace
