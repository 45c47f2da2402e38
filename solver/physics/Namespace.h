// SPDX-License-Identifier: GPL-3.0-or-later
// The namespace of solver/physics (the solver, the joint laws and growth), with the names of the layers below it in view.
#pragma once

#include "geometry/Namespace.h"
#include "kernel/Namespace.h"
#include "linear/Namespace.h"

namespace k2d::solver::physics {
using namespace k2d::solver::geometry;
using namespace k2d::solver::kernel;
using namespace k2d::solver::linear;
} // namespace k2d::solver::physics
