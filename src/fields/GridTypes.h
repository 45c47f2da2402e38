// SPDX-License-Identifier: GPL-3.0-or-later
// Scattered samples and the grid description of the gridding engine. A grid is NX x NY float32 values
// stored column by column: node (i, j), at x = MinX + i*DX and y = MinY + j*DY, is element i*NY + j.
#pragma once

#include <cstdint>

namespace k2d::fields {

// One sample, model metres in the plot's frame.
struct GRD_POINT {
    float x = 0;
    float y = 0;
    float value = 0;
    float key = 0; // working value of inverse distance (normalised squared distance)
};
static_assert(sizeof(GRD_POINT) == 16);

struct GRD_HEADER {
    std::int32_t NX = 39; // nodes along x; raised to at least 2 when gridding
    std::int32_t NY = 50; // nodes along y; raised to at least 2
    float MinX = 0;
    float MaxX = 0;
    float MinY = 0;
    float MaxY = 0;
    float DX = 0; // recomputed when gridding
    float DY = 0;
    std::uint8_t Method = 4;    // 0 nearest, 1 inverse distance, 2 regression, 3 radial basis, 4 triangulation
    std::uint8_t BasisType = 3; // radial basis kernel 0 ... 5
    std::int32_t MaxNeighbours = 3;
    float SearchRadius = 6.0f; // set to 3.0 at the start of every gridding run
    float Power = 2.0f;
    float IdwOffset = 0.3f;
    float SmoothingFactor = 0.001f; // set to 0.1 at the start of every gridding run
    std::int32_t OrderX = 1;
    std::int32_t OrderY = 1;
    std::int32_t OrderTotal = 2;
};

} // namespace k2d::fields
