// SPDX-License-Identifier: GPL-3.0-or-later
// The error that ends a run whose fracture states did not settle: which elements, and what to change.
#pragma once

#include "Namespace.h"

#include "physics/DdmSolver.h"

#include <string>
#include <vector>

namespace k2d::solver::sim {

// "the fracture states did not settle in cycle N (elements 49 and 50 of object 2 (Fracture) switch between
// elastic and open); ..." for the conflicts of DdmSolver::unsettled(). Elements are numbered from 1 in
// the engine's order, objects from 1 in the model's; the kinds come from the elements' types.
std::string unsettledStatesText(int cycle, const std::vector<DdmSolver::StateConflict>& conflicts,
                                const std::vector<Element>& elements);

} // namespace k2d::solver::sim
