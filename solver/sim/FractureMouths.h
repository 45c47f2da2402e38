// SPDX-License-Identifier: GPL-3.0-or-later
// Fractures drawn from a wall: their ends are made to meet the wall's elements at a node.
#pragma once

#include "Namespace.h"

#include "base/SolverTypes.h"
#include "model/PropertyParams.h"

#include <vector>

namespace k2d::solver::sim {

// For every end of a fracture object that lies on an edge, or on an arc or its chords (within `tolerance`,
// m): an end
// within a tenth of a boundary element of one of its nodes is moved onto that node (the fracture is divided
// again, into as many elements), otherwise the boundary element is split into two at the end. An end
// already on a node is left as it is. A constant element meets another only at its nodes: a mouth that
// falls beside a wall element's centre, where that element's equations are collocated, gives equations
// that admit no consistent fracture states. `elements` are those of buildModelElements, in model order,
// before orientation. Returns the number of boundary elements added by splits.
int placeFractureMouths(const model::PropertyParams& model, std::vector<Element>& elements, double tolerance);

} // namespace k2d::solver::sim
