// SPDX-License-Identifier: GPL-3.0-or-later
// What the plot benchmarks share: an offscreen GUI application for fonts, the program's default settings,
// and the results of a tunnel run to draw.
#pragma once

#include "records/ResultArrays.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>

namespace k2d::bench {

inline QGuiApplication& guiApplication()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "k2d_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// Default settings, nothing of the user's.
inline void useDefaultSettings()
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "k2d-bench-home";
    std::filesystem::create_directories(home);
    ::setenv("KELVOR2D_HOME", home.c_str(), 1);
}

// `elements` boundary elements round a tunnel of radius 3 m (counter-clockwise: rock outside) and 60 x 60
// stress points over -10 ... 10 m with principal stresses, shear and displacement varying over the grid.
inline std::shared_ptr<records::ResultArrays> tunnelResults(int elements = 2000)
{
    auto arrays = std::make_shared<records::ResultArrays>(records::ResultCapacities{4000, 64, 64});
    KELVOR2DRUNHEADER& h = arrays->header;
    h.WindowXMin = -10;
    h.WindowYMin = -10;
    h.WindowXMax = 10;
    h.WindowYMax = 10;
    h.GridNumX = 60;
    h.GridNumY = 60;
    for (int i = 0; i < elements; ++i) {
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
    return arrays;
}

} // namespace k2d::bench
