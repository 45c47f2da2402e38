#include "movie/MovieGrid.h"

#include <cstdint>

namespace k2d::movie {

void takeSamplingGrid(engine::ResultArrays& arrays)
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
    arrays.header.GridNumX = nx;
    arrays.header.GridNumY = ny;
}

} // namespace k2d::movie
