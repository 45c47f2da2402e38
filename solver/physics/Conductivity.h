// SPDX-License-Identifier: GPL-3.0-or-later
// Hydraulic conductivity of the fractures around a point by the cubic law: each open element adds
// aperture^3 / 12 times its length per unit area along its own direction, summed over a disc about the point
// and turned into x, y and into radial and tangential axes about a centre.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

#include <vector>

namespace k2d::solver::physics {

struct ConductivityResult {
    double x = 0, y = 0;
    double cx = 0, cy = 0; // m^2
    double cr = 0, cs = 0; // radial and tangential about the centre, m^2
};

// points: where to evaluate (m); elements and results: the solver's; radius: of the averaging disc (m);
// (xc, yc): the centre for the radial axis. Only fracture elements count, with aperture max(dn, 0).
std::vector<ConductivityResult> conductivityAt(const std::vector<Point2>& points, const std::vector<Element>& elements,
                                               const std::vector<ElementResult>& results, double radius, double xc,
                                               double yc);

} // namespace k2d::solver::physics
