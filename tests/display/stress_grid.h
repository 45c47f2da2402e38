// SPDX-License-Identifier: GPL-3.0-or-later
// A display window's results for the field tests: an n x n grid of stress samples (8 x 8 unless told)
// over -4 .. 4 whose principal stresses change along x and along y, so that every field has something
// to show.
#pragma once

#include "records/ResultArrays.h"

#include <cmath>
#include <cstddef>

namespace k2d::testing {

inline void fillStressGrid(records::ResultArrays& a, int side = 8)
{
    a.header.GridNumX = a.header.GridNumY = side;
    a.header.WindowXMin = a.header.WindowYMin = -4;
    a.header.WindowXMax = a.header.WindowYMax = 4;
    int n = 0;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            KELVOR2DSTRESSDATA& r = a.stress[std::size_t(n++)];
            r = {};
            r.x = -4 + i * 8.0f / float(side - 1);
            r.y = -4 + j * 8.0f / float(side - 1);
            r.sigma1 = -1e6f * (3 + r.x);
            r.sigma2 = -1e6f * (2 - r.y);
            r.tauMax = std::fabs(r.sigma1 - r.sigma2) / 2;
            r.disp = 1e-3f;
            r.angleDisp = 0.5f;
        }
    a.header.StressCount1 = n;
}

} // namespace k2d::testing
