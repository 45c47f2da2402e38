// SPDX-License-Identifier: GPL-3.0-or-later
// Field numerics: gridding by triangulation, contour tracing and the byte image pipeline at the sizes
// the display window meets.
#include "fields/ByteScaling.h"
#include "fields/Contour.h"
#include "fields/Grd.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace k2d::fields;

// A stress-like field around a hole: smooth far away, steep near the centre.
float fieldAt(double x, double y)
{
    // The floor of 0.25 treats radii below 0.5 as 0.5 and keeps the divisions finite at the
    // centre. At (0.5, 0) the bracket is 1 + 2 + 24 = 27, giving -2.7e8.
    const double r2 = std::max(x * x + y * y, 0.25);
    return static_cast<float>(-1e7 * (1 + 0.5 / r2 + 1.5 / (r2 * r2) * std::cos(2 * std::atan2(y, x))));
}

std::vector<GRD_POINT> samples(std::size_t n)
{
    // The fixed seed repeats the same points on every call, so runs stay comparable.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> u(-5, 5);
    std::vector<GRD_POINT> points(n);
    for (GRD_POINT& p : points) {
        p.x = u(random);
        p.y = u(random);
        p.value = fieldAt(p.x, p.y);
    }
    return points;
}

GRD_HEADER squareHeader(int nodes)
{
    GRD_HEADER h;
    h.NX = h.NY = nodes;
    // The same square from which samples() draws its points.
    h.MinX = h.MinY = -5;
    h.MaxX = h.MaxY = 5;
    h.Method = 4;
    return h;
}

void BM_GridTriangulation(benchmark::State& state)
{
    const std::vector<GRD_POINT> points = samples(static_cast<std::size_t>(state.range(0)));
    const GRD_HEADER h = squareHeader(static_cast<int>(state.range(1)));
    std::vector<float> grid;
    for (auto _ : state) {
        // A fresh gridder each pass, so handing over the points is timed along with the gridding.
        CGrd grd;
        grd.SetHeader(h);
        for (const GRD_POINT& p : points)
            grd.AddPoint(p);
        grd.MakeGrid(grid);
        benchmark::DoNotOptimize(grid.data());
    }
}
// Pairs of sample count and nodes per side: the first two have 9 nodes to a point, the last about
// 1.4.
BENCHMARK(BM_GridTriangulation)->Args({3600, 180})->Args({40000, 600})->Args({250000, 600})->Unit(benchmark::kMillisecond);

std::vector<float> smoothGrid(int n)
{
    // Widened before multiplying, so the product is not formed in int. The index i runs along x
    // and is the slow one; n must be at least 2 because the spacing divides by n - 1.
    std::vector<float> grid(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            grid[static_cast<std::size_t>(i) * n + j] = fieldAt(-5 + 10.0 * i / (n - 1), -5 + 10.0 * j / (n - 1));
    return grid;
}

void BM_Contour40Levels(benchmark::State& state)
{
    const int n = 600;
    const std::vector<float> grid = smoothGrid(n);
    const auto [lo, hi] = std::minmax_element(grid.begin(), grid.end());
    for (auto _ : state) {
        ContourMatrix matrix;
        layOutContourMatrix(grid, n, n, 1, n, 1, n, 1, 0, 0, 1600, 1000, matrix);
        ContourTracer tracer(matrix);
        ContourLevelLines lines;
        std::size_t points = 0;
        for (int k = 0; k < 40; ++k) {
            // Levels lie at the middles of 40 equal bands, from 1.25 % to 98.75 % of the range,
            // hence never at the extremes. The flag is true for every fifth level: k = 4, 9, up to
            // 39.
            tracer.traceLevel(*lo + (*hi - *lo) * (k + 0.5f) / 40, (k + 1) % 5 == 0, 40, 12, lines);
            for (const auto& l : lines.lines)
                points += l.size();
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_Contour40Levels)->Unit(benchmark::kMillisecond);

void BM_ByteImage1600x1000(benchmark::State& state)
{
    const int n = 600;
    const std::vector<float> grid = smoothGrid(n);
    // Declared outside the loop so that the passes reuse the same vectors.
    std::vector<std::uint8_t> bytes, window, image;
    for (auto _ : state) {
        ByteScaling scaling;
        scaleToBytes(grid, n, n, scaling, bytes);
        int w = 0, h = 0;
        // The window takes in the whole grid, 1 to n both ways. Its w and h start at zero and go
        // on to the interpolation, so this call must come first.
        GetSubImage(bytes, n, n, 1, n, 1, n, 0, window, w, h);
        NewInterpBytes(window, w, h, 1600, 1000, image);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_ByteImage1600x1000)->Unit(benchmark::kMillisecond);

} // namespace
