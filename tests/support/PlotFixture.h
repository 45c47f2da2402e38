// SPDX-License-Identifier: GPL-3.0-or-later
// A small but full result plot for export tests: a square boundary with a circular hole of another
// material, fractures in every state (one holding water), principal stresses on a grid and emission events.
#pragma once

#include "plot/EmissionHistory.h"
#include "plot/PlotSettings.h"
#include "plot/ResultPlot.h"
#include "device/DeviceContext.h"
#include "records/ResultArrays.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace k2d::testing {

inline std::shared_ptr<records::ResultArrays> sampleResultArrays()
{
    auto arrays = std::make_shared<records::ResultArrays>();
    std::vector<KELVOR2DMODELGEOMETRY> g;
    // Boundary: a 20 m square from -10 to 10, four elements a side, material 1.
    const float corners[5][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}};
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 4; ++k) {
            const float t0 = k / 4.0f, t1 = (k + 1) / 4.0f;
            const float x0 = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t0;
            const float y0 = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t0;
            const float x1 = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t1;
            const float y1 = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t1;
            g.push_back({x1, y1, x0, y0, 0, 1, 0, 1});
        }
    // A hole of radius 3, 24 elements.
    for (int k = 0; k < 24; ++k) {
        const double a0 = 2 * std::numbers::pi * k / 24, a1 = 2 * std::numbers::pi * (k + 1) / 24;
        g.push_back({float(3 * std::cos(a0)), float(3 * std::sin(a0)), float(3 * std::cos(a1)),
                     float(3 * std::sin(a1)), 0, 2, 0, 2});
    }
    // Fractures: elastic, open, slipping, and one holding water.
    g.push_back({-8, 6, -4, 8, 0, 5, 0, 1});
    g.push_back({4, 5, 8, 7, 1, 5, 0, 1});
    g.push_back({-8, -7, -4, -4, 2, 5, 0, 1});
    g.push_back({4, -6, 8, -8, 1, 5, 1, 1});
    arrays->geometry = g;
    arrays->emissions.assign(g.size(), KELVOR2D_AE{0, 0, -10});
    arrays->emissions[g.size() - 1] = {6, -7, 1.5f};
    arrays->emissions[g.size() - 2] = {-6, -5.5f, 2.5f};
    arrays->header.ElementCount = int32_t(g.size());
    std::vector<KELVOR2DSTRESSDATA> s;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            const float x = -9 + 3 * i, y = -9 + 3 * j;
            if (x * x + y * y < 12)
                continue;
            s.push_back({x, y, 10 + x, 2 + y * 0.2f, 30.0f + 5 * i, 4, 10, 0.01f * (i + 1), 45});
        }
    arrays->stress = s;
    arrays->header.StressCount1 = int32_t(s.size());
    arrays->header.WindowXMin = -12;
    arrays->header.WindowXMax = 12;
    arrays->header.WindowYMin = -12;
    arrays->header.WindowYMax = 12;
    arrays->header.GridNumX = 7;
    arrays->header.GridNumY = 7;
    records::setRunTitle(arrays->header, "Sample export plot");
    return arrays;
}

inline plot::PlotSettings samplePlotSettings()
{
    plot::PlotSettings s = plot::defaultPlotSettings();
    s.view.acousticEmission = true;
    s.view.principalStress = true;
    return s;
}

// The plot of sampleResultArrays, laid out for a client of width x height measured on `metrics`.
struct SamplePlot {
    std::shared_ptr<records::ResultArrays> arrays = sampleResultArrays();
    plot::EmissionHistory history;
    plot::ResultPlot plot;

    SamplePlot(device::DeviceContext& metrics, int width, int height)
        : plot(arrays, history, samplePlotSettings())
    {
        history.append(arrays->emissions.data(), int32_t(arrays->emissions.size()));
        plot.updateFromResults(true);
        plot.layout(metrics, width, height);
    }
};

} // namespace k2d::testing
