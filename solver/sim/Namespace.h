// SPDX-License-Identifier: GPL-3.0-or-later
// The namespace of solver/sim (the simulation session), with the names of the layers below it in view.
#pragma once

#include "physics/Namespace.h"

namespace k2d::solver::sim {
using namespace k2d::solver::physics;
} // namespace k2d::solver::sim
