// SPDX-License-Identifier: GPL-3.0-or-later
// Where results are sampled: a regular grid over a window, and points beside the boundary elements.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

#include <vector>

namespace k2d::solver::geometry {

// (numx + 1) x (numy + 1) points over [xmin, xmax] x [ymin, ymax], m, row by row from the bottom-left:
// point (i, j) = (xmin + i (xmax - xmin) / numx, ymin + j (ymax - ymin) / numy) at index j (numx + 1) + i.
// A count below 1 gives a single column or row at the low edge.
std::vector<Point2> gridPoints(double xmin, double ymin, double xmax, double ymax, int numx, int numy);

struct BesidePoint {
    Point2 point;
    int element = 0; // the boundary element it belongs to
};

// One point per boundary element (type below 5), in element order: its centre moved offset x its length
// along the normal into the rock (the right of an oriented element). Values read at an element's own
// centre average its two faces, so results of the rock face are read here instead.
std::vector<BesidePoint> besideBoundaryPoints(const std::vector<Element>& elements, double offset = 1.0);

} // namespace k2d::solver::geometry
