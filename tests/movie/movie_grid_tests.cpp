// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling grid of a replayed run, read off its stress records.
#include "movie/MovieGrid.h"

#include <gtest/gtest.h>

#include <vector>

using k2d::records::ResultArrays;
using k2d::records::ResultCapacities;

namespace {

// nx x ny grid points in row order from (0, 0) with spacing 1, then `extra` points elsewhere.
std::vector<KELVOR2DSTRESSDATA> grid(int nx, int ny, int extra = 0)
{
    std::vector<KELVOR2DSTRESSDATA> points;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            points.push_back({float(i), float(j), 1, 1, 0, 1, 0, 1, 0});
    for (int k = 0; k < extra; ++k)
        points.push_back({0.5f + k, 0.25f, 1, 1, 0, 1, 0, 1, 0});
    return points;
}

} // namespace

TEST(MovieGrid, RegularGridsAreFoundAndAnythingElseKeepsTheDefault)
{
    struct Case {
        const char* name;
        std::vector<KELVOR2DSTRESSDATA> points;
        int nx, ny;
    };
    std::vector<KELVOR2DSTRESSDATA> shuffled = grid(4, 3);
    std::swap(shuffled[1], shuffled[6]);
    // Points outside the rock at the origin, as older engines wrote them, cut the rows short.
    std::vector<KELVOR2DSTRESSDATA> holed = grid(5, 5);
    holed[12].x = 0;
    holed[12].y = 0;
    const Case cases[] = {
        {"31 x 31 with points beside the boundary", grid(31, 31, 64), 31, 31},
        {"wider than high", grid(5, 2), 5, 2},
        {"rows cut short by a point at the origin", holed, 60, 60},
        {"one row", grid(6, 1), 60, 60},
        {"out of order", shuffled, 60, 60},
        {"too few", grid(1, 3), 60, 60},
        {"none", {}, 60, 60},
    };
    for (const Case& c : cases) {
        ResultArrays arrays(ResultCapacities{16, 40, 40});
        // The window the grid of c.nx x c.ny points spans.
        arrays.header.WindowXMin = 0;
        arrays.header.WindowYMin = 0;
        arrays.header.WindowXMax = float(c.nx == 60 ? 4 : c.nx - 1);
        arrays.header.WindowYMax = float(c.ny == 60 ? 4 : c.ny - 1);
        arrays.header.GridNumX = 60;
        arrays.header.GridNumY = 60;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            arrays.stress[i] = c.points[i];
        arrays.header.StressCount1 = int32_t(c.points.size());
        k2d::movie::takeSamplingGrid(arrays);
        EXPECT_EQ(arrays.header.GridNumX, c.nx) << c.name;
        EXPECT_EQ(arrays.header.GridNumY, c.ny) << c.name;
    }
}
