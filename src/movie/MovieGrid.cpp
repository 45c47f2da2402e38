// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace k2d::movie {

// Recovers the grid size from the stress records: it measures the first row, counts the rows that
// repeat its x positions, then compares the corners with the header's window. The header's counts
// are written only after these checks pass, so an early return leaves them untouched.
void takeSamplingGrid(records::ResultArrays& arrays)
{
    const int32_t count = arrays.stressCount();
    const KELVOR2DSTRESSDATA* p = arrays.stress.data();
    if (count < 4)
        return;
    int32_t nx = 1;
    while (nx < count && p[nx].y == p[0].y && p[nx].x > p[nx - 1].x)
        ++nx;
    if (nx < 2)
        return;
    int32_t ny = 1;
    // Only whole rows count: with nx 3 and 8 records, ny stops at 2. The 64-bit product cannot
    // overflow.
    while (int64_t(ny + 1) * nx <= count) {
        const KELVOR2DSTRESSDATA* row = p + int64_t(ny) * nx;
        if (row[0].x != p[0].x || !(row[0].y > row[-nx].y))
            break;
        bool regular = true;
        for (int32_t i = 1; i < nx && regular; ++i)
            regular = row[i].y == row[0].y && row[i].x == p[i].x;
        if (!regular)
            break;
        ++ny;
    }
    if (ny < 2)
        return;
    // The grid must span the window; rows cut short (an older engine wrote points outside the rock at the
    // origin) say nothing about the grid.
    const KELVOR2DRUNHEADER& h = arrays.header;
    const double tolerance = 1e-3 * std::max(std::fabs(double(h.WindowXMax) - h.WindowXMin),
                                             std::fabs(double(h.WindowYMax) - h.WindowYMin));
    const KELVOR2DSTRESSDATA& last = p[int64_t(ny) * nx - 1];
    const auto near = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
    // Written as a negation so that a NaN tolerance is rejected along with a window of zero size.
    if (!(tolerance > 0) || !near(p[0].x, h.WindowXMin) || !near(p[0].y, h.WindowYMin) || !near(last.x, h.WindowXMax) ||
        !near(last.y, h.WindowYMax))
        return;
    arrays.header.GridNumX = nx;
    arrays.header.GridNumY = ny;
}

} // namespace k2d::movie
