// SPDX-License-Identifier: GPL-3.0-or-later
#include "SamplePoints.h"

#include <cmath>

namespace k2d::solver::geometry {

// Generates the positions where results are read, either a regular grid over a window or one point
// beside each boundary element. The two functions are independent and leave their input unchanged.
std::vector<Point2> gridPoints(double xmin, double ymin, double xmax, double ymax, int numx, int numy)
{
    const int nx = numx < 1 ? 1 : numx + 1;
    const int ny = numy < 1 ? 1 : numy + 1;
    const double dx = numx < 1 ? 0.0 : (xmax - xmin) / numx;
    const double dy = numy < 1 ? 0.0 : (ymax - ymin) / numy;
    std::vector<Point2> points;
    points.reserve(std::size_t(nx) * ny);
    // The last column and row take xmax and ymax themselves, so rounding in i * dx cannot miss the
    // window's edge.
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            points.push_back({i + 1 == nx && numx >= 1 ? xmax : xmin + i * dx,
                              j + 1 == ny && numy >= 1 ? ymax : ymin + j * dy});
    return points;
}

std::vector<BesidePoint> besideBoundaryPoints(const std::vector<Element>& elements, double offset)
{
    std::vector<BesidePoint> points;
    for (int k = 0; k < int(elements.size()); ++k) {
        const Element& e = elements[k];
        if (!e.isBoundary())
            continue;
        // Right-hand normal times the length is (dy, -dx).
        const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
        // The normal is not normalised, so offset scales with length: (0,0) to (2,0) with offset 1
        // gives (1,-2).
        points.push_back({{0.5 * (e.x1 + e.x2) + offset * dy, 0.5 * (e.y1 + e.y2) - offset * dx}, k});
    }
    return points;
}

} // namespace k2d::solver::geometry
