// SPDX-License-Identifier: GPL-3.0-or-later
// Water in fractures: a hole whose boundary carries a normal pressure is a pressurised borehole, and the
// fracture elements connected to it fill with water at that pressure, as in hydraulic fracturing. No
// model file field is involved (docs/water-and-creep.md).
#pragma once

#include "Namespace.h"

#include "geometry/BoundaryOrientation.h"
#include "base/SolverTypes.h"

#include <vector>

namespace k2d::solver::physics {

struct Borehole {
    std::vector<int> elements; // its boundary elements
    double pressure = 0;       // Pa, compression positive
};

// Closed holes all of whose elements prescribe a compressive normal traction (kode 1 or 3, bvn < 0): the
// pressure is the mean of -bvn.
std::vector<Borehole> findBoreholes(const std::vector<Element>& elements, const BoundaryOrientation& orientation);

// Per element: the water pressure on its faces (0: dry). Water enters every fracture element that touches a
// borehole (the mouth of the crack), and passes on through shared end points from an element that is open.
std::vector<double> waterPressures(const std::vector<Element>& elements, const std::vector<ElementResult>& results,
                                   const std::vector<Borehole>& boreholes);

} // namespace k2d::solver::physics
