// SPDX-License-Identifier: GPL-3.0-or-later
// Principal stresses and displacement direction of a point result.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"

namespace k2d::solver::physics {

// Tension positive: sigma1 is the most compressive value; angles in radians from +x (see PrincipalResult).
PrincipalResult principalOf(const PointResult& p);

} // namespace k2d::solver::physics
